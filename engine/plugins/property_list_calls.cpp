// The exported readers of plug-in property lists.
#include <algorithm>
#include <cstring>

#include "engine/plugins/property_list.hpp"
#include "engine/runtime/byte_reader.hpp"
#include "lumacore/memory.h"
#include "lumacore/property_lists.h"
#include "lumacore/resources.h"

namespace {

using luma::plugins::PropertyList;

// The resource type GetPiPLHandle looks up.
constexpr FourCC kPropertyListType = LUMA_FOURCC('P', 'i', 'P', 'L');

// When the bytes cannot hold the header this gives nullopt, and every getter below then falls back
// to its empty result.
std::optional<PropertyList> listOf(Handle list) { return PropertyList::of(luma::handleBytes(list)); }

void copyText(std::optional<std::string_view> text, char *destination) {
  if (destination == nullptr) return;
  // Text is cut to kPropertyTextBytes - 1 bytes so the terminator fits, so destination must hold
  // kPropertyTextBytes. Absent text writes an empty string.
  const size_t length = text ? std::min(text->size(), size_t{kPropertyTextBytes - 1}) : 0;
  if (length != 0) std::memcpy(destination, text->data(), length);
  destination[length] = '\0';
}

void copyHostText(Handle list, FourCC key, char *destination) {
  const auto properties = listOf(list);
  copyText(properties ? properties->text(luma::plugins::kVendorHost, key) : std::nullopt, destination);
}

int32_t copyBlock(Handle list, FourCC key, int32_t number, void *destination, int32_t capacity) {
  const auto properties = listOf(list);
  const auto data = properties ? properties->find(luma::plugins::kVendorHost, key, number) : std::nullopt;
  // Sizes over INT32_MAX, and absent properties, report 0.
  if (!data || data->size() > INT32_MAX) return 0;
  // Copies only when all the data fits, and never partially. For example, a capacity of 8 with 12
  // bytes of data copies nothing but still returns 12, so a caller can pass null first to learn
  // the size.
  if (destination != nullptr && capacity >= 0 && data->size() <= static_cast<size_t>(capacity) && !data->empty())
    std::memcpy(destination, data->data(), data->size());
  return static_cast<int32_t>(data->size());
}

// A new handle of the bytes, with a zero byte after them when asked.
Handle newHandleOf(std::span<const uint8_t> bytes, bool terminate) {
  const size_t size = bytes.size() + (terminate ? 1 : 0);
  // Checked before narrowing to the int32_t that NewHandleClear takes.
  if (size > INT32_MAX) return nullptr;
  // The handle is cleared, so the terminator byte is already zero.
  Handle h = NewHandleClear(static_cast<int32_t>(size));
  if (h != nullptr && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

}  // namespace

extern "C" {

Handle GetPiPLHandle(int32_t module) {
  // Switches to the module's resource file so the lookup searches that file. If the switch does
  // not take, the function returns null instead of searching another file, and it restores the
  // previous file either way.
  const int32_t previous = CurResFile();
  UseResFile(module);
  // Only the first 'PiPL' resource by index is used.
  Handle list = CurResFile() == module ? GetIndexedResource(kPropertyListType, 1) : nullptr;
  UseResFile(previous);
  return list;
}

void GetPiPLName(Handle list, char *destination) { copyHostText(list, luma::plugins::kPropertyName, destination); }

void GetPiPLMatchName(Handle list, char *destination) {
  copyHostText(list, luma::plugins::kPropertyMatchName, destination);
}

void GetPiPLCat(Handle list, char *destination) { copyHostText(list, luma::plugins::kPropertyCategory, destination); }

void GetPiPLKind(Handle list, FourCC *destination) {
  if (destination == nullptr) return;
  const auto properties = listOf(list);
  // An absent kind, or one not exactly 4 bytes long, writes 0.
  const auto kind = properties ? properties->value(luma::plugins::kVendorHost, luma::plugins::kPropertyKind) : std::nullopt;
  *destination = kind.value_or(0);
}

int16_t GetPiPLCode(Handle list, char *destination) {
  const auto properties = listOf(list);
  const auto data = properties ? properties->find(luma::plugins::kVendorHost, luma::plugins::kPropertyEntryPoint)
                               : std::nullopt;
  // The entry-point name is read as zero-terminated text, and 1 is returned only when it is found.
  const auto name = data ? luma::ByteReader(*data).zeroTerminated() : std::nullopt;
  copyText(name, destination);
  return name ? 1 : 0;
}

int32_t GetAnimFilterInfo(Handle list, void *destination, int32_t capacity) {
  return copyBlock(list, luma::plugins::kPropertyFilterInfo, 0, destination, capacity);
}

int32_t GetAnimParamProperty(Handle list, int32_t number, void *destination, int32_t capacity) {
  return copyBlock(list, luma::plugins::kPropertyParameter, number, destination, capacity);
}

Handle GetPiPLSPFXDesc(Handle list) {
  const auto properties = listOf(list);
  const auto text = properties ? properties->text(luma::plugins::kVendorProgram, luma::plugins::kPropertyDescription)
                               : std::nullopt;
  if (!text) return nullptr;
  // The description comes back as a new, zero-terminated handle; null when absent.
  return newHandleOf({reinterpret_cast<const uint8_t *>(text->data()), text->size()}, true);
}

Handle GetPiPLpOpt(Handle list) {
  const auto properties = listOf(list);
  const auto data = properties ? properties->find(luma::plugins::kVendorProgram, luma::plugins::kPropertyOptions)
                               : std::nullopt;
  // The options are copied raw, without a terminator.
  return data ? newHandleOf(*data, false) : nullptr;
}

int32_t GetPiPLpWIP(Handle list) {
  const auto properties = listOf(list);
  const auto data =
      properties ? properties->find(luma::plugins::kVendorProgram, luma::plugins::kPropertyWip) : std::nullopt;
  // Absent or empty data, or a first byte of 0, gives 0.
  if (!data || data->empty() || (*data)[0] == 0) return 0;
  uint32_t value = 0;
  // Data shorter than 4 bytes fills only the low-address bytes of a zeroed value. For example, the
  // bytes 01 02 give 0x0201 on a little-endian host.
  std::memcpy(&value, data->data(), std::min(data->size(), sizeof value));
  return static_cast<int32_t>(value);
}

}  // extern "C"
