// Loading filter lists and single spec handles. Every block is made at the
// size its own text states (bounded by the data and a cap) and read through
// a walk that cannot leave it: a format text that describes more than its
// block is refused (10), never written past.
#include <charconv>
#include <climits>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/persist/proj_stream.hpp"
#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "engine/persist/sections.hpp"
#include "engine/persist/spec_sections.hpp"
#include "engine/video/spec_layout.hpp"
#include "engine/video/spec_lx.hpp"
#include "engine/video/spec_lx_format.hpp"
#include "engine/video/spec_module.hpp"
#include "lumacore/alert.h"
#include "lumacore/clips.h"
#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/video_filters.h"
#include "platform/dialogs.hpp"

namespace luma::persist {

namespace {

constexpr FourCC kProjectWindowOwner = LUMA_FOURCC('P', 'W', 'I', 'N');
constexpr int32_t kNotLoadable = 2;
// The largest block a format or a declaration may ask for.
constexpr int64_t kMaxSpecBytes = 4 << 20;
// Text takes at least a character for each 8 bytes of a block (a double
// written as "0"); a block larger than that is no block of this data.
constexpr int64_t kBytesPerTextByte = 8;

std::span<uint8_t> bytesOf(Handle h) {
  if (!h || !*h) return {};
  return {reinterpret_cast<uint8_t *>(*h), static_cast<size_t>(GetHandleSize(h))};
}

bool sizeFits(Handle stream, int64_t bytes) {
  const StreamState *state = streamState(stream);
  if (!state || bytes <= 0 || bytes > kMaxSpecBytes) return false;
  const int64_t left = state->dataEnd - (state->bufferStart + state->position);
  return bytes <= left * kBytesPerTextByte + 1024;
}

// A cleared Handle of the size, when the data can hold its text.
OSErr newBlock(Handle stream, int64_t bytes, FourCC tag, Handle *out) {
  *out = nullptr;
  if (!sizeFits(stream, bytes)) return sectionFailed(tag, kPackShortSection);
  *out = NewHandleClear(static_cast<int32_t>(bytes));
  return *out ? OSErr{noErr} : sectionFailed(tag, memFullErr);
}

// The plug-in's settings cannot be read: the user is told once per entry.
void reportNotLoadable(int16_t module) {
  char name[kFSSpecPathBytes] = {};
  GetFileText(module, name);
  platform::dialogs().messageBox(platform::AlertRequest{
      "", std::string("The settings of the plug-in ") + name + " cannot be read (" + std::to_string(kNotLoadable) +
              "); it is used with its defaults.",
      platform::AlertIcon::Exclamation, platform::AlertButtons::Ok, 0});
}

// "K<version>;<size>;..." or "X<count>;<specSize>;...": the bytes of the
// block the text describes.
std::optional<int64_t> formatBytes(std::string_view format) {
  if (format.size() < 2 || (format[0] != 'K' && format[0] != 'X')) return std::nullopt;
  int64_t numbers[2] = {};
  const char *at = format.data() + 1;
  const char *end = format.data() + format.size();
  for (int64_t &n : numbers) {
    const auto [next, error] = std::from_chars(at, end, n);
    if (error != std::errc{} || next == end || *next != ';') return std::nullopt;
    at = next + 1;
  }
  if (format[0] == 'K') return numbers[1];
  const auto bytes = specs::compSpecBytes(numbers[0], numbers[1]);
  return bytes ? std::optional<int64_t>(*bytes) : std::nullopt;
}

// Blocks of a compositing-product filter take the new number of their
// module.
void setModule(std::span<uint8_t> block, int16_t module) {
  if (!specs::lx::isBlock(block)) return;
  const int32_t fID = module;
  std::memcpy(block.data() + offsetof(LXSpecHeader, fID), &fID, sizeof fID);
}

// A format text ("LXSK" or "LXSX") and its data ("LXSD"): the block read
// and unflattened, in *out.
OSErr readFormatted(Handle stream, FourCC formatTag, int16_t module, Handle *out) {
  *out = nullptr;
  std::string format(static_cast<size_t>(specs::lx::kFormatBytes), '\0');
  const std::string type = "C[" + std::to_string(specs::lx::kFormatBytes) + "]";
  const int32_t formatSizes[] = {specs::lx::kFormatBytes, 0};
  if (const OSErr error =
          readNextSection(stream, formatTag, type.c_str(), formatSizes, format.data(), specs::lx::kFormatBytes)) {
    return error;
  }
  format.resize(std::strlen(format.c_str()));
  const auto d = specs::lx::descriptorOf(format);
  const auto bytes = formatBytes(format);
  if (!d || !bytes) return sectionFailed(formatTag, kPackShortSection);
  Handle block = nullptr;
  if (const OSErr error = newBlock(stream, *bytes, formatTag, &block)) return error;
  const std::vector<int32_t> sizes = sizeTable(*d);
  HLock(block);
  OSErr error = readNextSection(stream, kFormatDataTag, d->types.c_str(), sizes.data(), *block,
                                GetHandleSize(block));
  HUnlock(block);
  const bool keyframes = formatTag == kKeyframesFormatTag;
  if (error == noErr) {
    error = (keyframes ? UnflattenCompSpec(block) : UnflattenSingleSpec(block)) == 0
                ? OSErr{noErr}
                : sectionFailed(kFormatDataTag, kPackShortSection);
  }
  if (error != noErr) {
    DisposeHandle(block);
    return error;
  }
  if (const auto frames = keyframes ? specs::Keyframes::of(bytesOf(block)) : std::nullopt) {
    for (int32_t i = 0; i < frames->count(); ++i) setModule(frames->block(i), module);
  } else {
    setModule(bytesOf(block), module);
  }
  *out = block;
  return noErr;
}

// The count section and the CompSpec after it, through the module's
// declarations, or as hexadecimal bytes (only for the project window's
// streams; others skip it and tell the user).
OSErr readKeyframed(Handle stream, int16_t module, FourCC tag, ListTags tags, Handle *out) {
  *out = nullptr;
  int32_t count = 0;
  if (const OSErr error = readValueSection(stream, tags.count, 'L', &count)) return error;
  // A negative count stands for blocks of size 0; INT_MIN has no magnitude.
  if (count == INT_MIN) return sectionFailed(tags.count, kPackShortSection);
  count = count < 0 ? -count : count;
  if (count > kProjMaxKeyframes || !countFits(stream, count, 3, kProjMaxKeyframes)) {
    return sectionFailed(tags.count, kPackShortSection);
  }
  const auto declarations = specs::readDeclarations(module);
  const auto d = declarations ? specs::compSpecDescriptor(*declarations, count) : std::nullopt;
  char record[6] = {};
  if (d) {
    const std::vector<int32_t> sizes = sizeTable(*d);
    Handle comp = nullptr;
    // The descriptor's first field is the module's number; the rest is the
    // CompSpec.
    if (const OSErr error = newBlock(stream, CheckPackingSize(sizes.data()) - int64_t{2}, tag, &comp)) return error;
    storeField32(record, 2, comp);
    OSErr error = readNextSection(stream, tag, d->types.c_str(), sizes.data(), record, sizeof record);
    const auto header = specs::headerOf(bytesOf(comp));
    if (error == noErr && (!header || header->count != count || !specs::Keyframes::of(bytesOf(comp)))) {
      error = sectionFailed(tag, kPackShortSection);
    }
    if (error != noErr) {
      DisposeHandle(comp);
      return error;
    }
    *out = comp;
    return noErr;
  }
  if (GetProjBufOwner(stream) != kProjectWindowOwner) {
    reportNotLoadable(module);
    if (nextTagIs(stream, tag)) skipSection(stream);
    return noErr;
  }
  const int32_t hexSizes[] = {4, 0};
  if (const OSErr error = readNextSection(stream, tag, "Z", hexSizes, record + 2, 4)) return error;
  *out = loadField32<Handle>(record, 2);
  return noErr;
}

// Disposes what a partly read entry holds.
void disposeEntry(char *entry) {
  DisposeCompSpec(loadField32<Handle>(entry, offsetof(FilterEntry, compSpec)));
  DisposeSingleSpec(loadField32<Handle>(entry, offsetof(FilterEntry, singleSpec)));
  DisposeHandle(loadField32<Handle>(entry, offsetof(FilterEntry, sequencedata)));
}

// Skips the sections of an entry whose plug-in was not loaded.
void skipEntry(Handle stream, FourCC tag, ListTags tags) {
  for (FourCC next = 0; GetStructInfo(stream, &next);) {
    if (next != kFlagAreaTag && next != kBlockFormatTag && next != kKeyframesFormatTag && next != kFormatDataTag &&
        next != tags.count && next != tag) {
      return;
    }
    skipSection(stream);
  }
}

OSErr loadEntry(Handle stream, Handle fileMap, FourCC tag, ListTags tags, Handle *list) {
  int32_t saved = 0;
  if (const OSErr error = readValueSection(stream, tags.id, 'S', &saved)) return error;
  const auto module = static_cast<int16_t>(LookupClip(saved, fileMap));
  if (module == 0) {
    skipEntry(stream, tag, tags);
    return noErr;
  }
  char entry[sizeof(FilterEntry)] = {};
  std::memcpy(entry, &module, sizeof module);
  OSErr error = noErr;
  if (nextTagIs(stream, kFlagAreaTag)) {
    error = readNextSection(stream, kFlagAreaTag, kFlagAreaTypes, kFlagAreaSizes, entry + kFilterFlagAreaOffset,
                            kFilterFlagAreaSize);
  } else {
    entry[offsetof(FilterEntry, animate)] = 1;
  }
  Handle spec = nullptr;
  if (error == noErr && nextTagIs(stream, kBlockFormatTag)) {
    error = readFormatted(stream, kBlockFormatTag, module, &spec);
    if (error == noErr) storeField32(entry, offsetof(FilterEntry, singleSpec), spec);
  } else if (error == noErr && nextTagIs(stream, kKeyframesFormatTag)) {
    error = readFormatted(stream, kKeyframesFormatTag, module, &spec);
    if (error == noErr) storeField32(entry, offsetof(FilterEntry, compSpec), spec);
  } else if (error == noErr) {
    error = readKeyframed(stream, module, tag, tags, &spec);
    if (error == noErr) storeField32(entry, offsetof(FilterEntry, compSpec), spec);
  }
  if (error == noErr && !*list && !(*list = NewHandle(0))) error = memFullErr;
  if (error == noErr && PtrAndHand(entry, *list, sizeof entry) != noErr) error = memFullErr;
  if (error != noErr) disposeEntry(entry);
  return sectionFailed(tags.id, error);
}

}  // namespace

}  // namespace luma::persist

using namespace luma::persist;

extern "C" {

OSErr LoadSpecs(Handle stream, Handle fileMap, Handle *filterList, FourCC tag) {
  if (!filterList) return paramErr;
  const ListTags tags = listTagsFor(tag);
  while (nextTagIs(stream, tags.id)) {
    if (const OSErr error = loadEntry(stream, fileMap, tag, tags, filterList)) return error;
  }
  return noErr;
}

OSErr ReadSpecsHandle(Handle stream, int32_t clipID, Handle *spec) {
  if (!spec) return paramErr;
  const int16_t module = ClipFile(clipID);
  if (!nextTagIs(stream, kSpecHandleTag) && !SearchType(stream, kSpecHandleTag)) {
    return sectionFailed(kSpecHandleTag, kPackNoSection);
  }
  // The hexadecimal form is one unnamed line; the declared form names its
  // fields.
  auto in = streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  const int64_t header = in->tell();
  in->skipLine();
  bool named = false;
  for (int c = in->peek(), k = 0; c >= 0 && c != '\r' && c != '\n'; c = in->peek(++k)) named = named || c == '=';
  in->seek(header);
  const auto d = named ? parameterDescriptor(module) : std::nullopt;
  if (named && !d) return sectionFailed(kSpecHandleTag, kPackShortSection);
  if (d) {
    const std::vector<int32_t> sizes = sizeTable(*d);
    Handle block = nullptr;
    if (const OSErr error = newBlock(stream, CheckPackingSize(sizes.data()), kSpecHandleTag, &block)) return error;
    HLock(block);
    const OSErr error =
        readNextSection(stream, kSpecHandleTag, d->types.c_str(), sizes.data(), *block, GetHandleSize(block));
    HUnlock(block);
    if (error != noErr) {
      DisposeHandle(block);
      return error;
    }
    *spec = block;
    return noErr;
  }
  char field[4] = {};
  const int32_t hexSizes[] = {4, 0};
  if (const OSErr error = sectionFailed(kSpecHandleTag, ReadStructBounded(stream, kSpecHandleTag, "Z", hexSizes, field, 4))) {
    return error;
  }
  Handle read = loadField32<Handle>(field, 0);
  if (GetProjBufOwner(stream) != kProjectWindowOwner && !parameterDescriptor(module)) {
    // Without the module's description the bytes cannot be trusted to it.
    DisposeHandle(read);
    read = nullptr;
    reportNotLoadable(module);
  }
  *spec = read;
  return noErr;
}

}  // extern "C"
