/*
 * Describes compositing-product blocks as short format texts and turns those texts back into
 * packing descriptors. blockFormat writes "K" with the header's version, size and count, then a
 * type letter and byte length per parameter index, or "N0;" when it is absent. keyframesFormat
 * puts "X", the count and the block size before one such text per keyframe. descriptorOf parses
 * either form into header fields, each definition's head and typed fields, and padding for bytes
 * the letters leave uncovered.
 */
#include "engine/video/spec_lx_format.hpp"

#include <array>
#include <charconv>
#include <limits>

#include "engine/video/spec_layout.hpp"
#include "engine/video/spec_lx.hpp"

namespace luma::specs::lx {
namespace {

// Links a parameter type to its letter in format texts and to the type string of the fields after
// a definition's head.
struct Letter {
  char letter;
  int32_t type;
  std::string_view types;
};
constexpr std::array<Letter, 11> kLetters = {{{'L', 0, "LLLLLLLSSSSLL[8]L"},
                                              {'I', 1, "LC[32]C[32]LLLLL"},
                                              {'F', 2, "LC[32]C[32]LLLLLSS"},
                                              {'A', 3, "LL"},
                                              {'B', 4, "LCCS"},
                                              {'C', 5, "CCCCCCCC"},
                                              {'T', 6, "LLC[3]CLL"},
                                              {'P', 7, "LSS"},
                                              {'D', 10, "DDC[32]FFFFFSSLF"},
                                              {'R', 11, "SS"},
                                              {'H', 12, "LLL"}}};

// Every number ends with ';', e.g. version 3, size 900 and 2 parameters give "K3;900;2;".
void appendNumber(std::string &text, int64_t value) {
  text += std::to_string(value);
  text += ';';
}

// Reads "<number>;" from the front of the text.
std::optional<int32_t> number(std::string_view &text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number must end with ';'. A missing separator or the end of the text fails instead of
  // running on.
  if (error != std::errc{} || end == text.data() + text.size() || *end != ';') return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
  return value;
}

std::optional<char> letter(std::string_view &text) {
  if (text.empty()) return std::nullopt;
  const char c = text.front();
  text.remove_prefix(1);
  return c;
}

void append(Descriptor &descriptor, std::string_view types, std::string_view names, std::span<const int32_t> sizes) {
  descriptor.types += types;
  descriptor.names += names;
  descriptor.sizes.insert(descriptor.sizes.end(), sizes.begin(), sizes.end());
}

// Appends fixed types with their sizes and one name per field.
bool appendFixed(Descriptor &descriptor, std::string_view types, std::string_view name) {
  const auto sizes = fieldSizes(types);
  if (!sizes) return false;
  std::string names;
  // Every field of the fixed types gets the same name, e.g. letter 'D' names each of its fields
  // "D,".
  for (size_t i = 0; i < sizes->size(); ++i) names += name;
  append(descriptor, types, names, *sizes);
  return true;
}

int32_t sum(std::span<const int32_t> sizes) {
  int64_t total = 0;
  for (const int32_t size : sizes) total += size;
  // The total saturates at the int32 maximum instead of wrapping.
  return static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

// One block's descriptor from the front of the text; the bytes it
// describes in *described.
bool blockDescriptor(std::string_view &text, Descriptor &descriptor, int64_t &described) {
  const auto mark = letter(text);
  if (mark != 'K') return false;
  const auto version = number(text);
  const auto size = number(text);
  const auto count = number(text);
  // The count is bounded, so a damaged text cannot drive a long loop.
  if (!version || !size || !count || *count < 0 || *count > kLXMaxParams) return false;
  const size_t before = descriptor.sizes.size();
  append(descriptor, kHeaderTypes, kHeaderNames, *fieldSizes(kHeaderTypes));
  for (int32_t i = 0; i < *count; ++i) {
    const auto kind = letter(text);
    const auto bytes = number(text);
    if (!kind || !bytes) return false;
    // An absent parameter has no definition and adds no fields; its byte number is read and
    // ignored.
    if (*kind == 'N') continue;
    const std::string_view types = letterTypes(*kind);
    // 'U' is letterOf's fallback for unknown types: its definition gets only the head, and the
    // rest becomes padding.
    if (types.empty() && *kind != 'U') return false;
    if (!appendFixed(descriptor, kDefinitionHeadTypes, "K,")) return false;
    const std::string name{*kind, ','};
    if (!types.empty() && !appendFixed(descriptor, types, name)) return false;
    // For 'U' the types are empty and sum to 0. Example: an entry of 200 bytes whose head and
    // typed fields cover 180 gets a 20-byte "Kpad," field.
    const int32_t covered = kDefinitionHeadBytes + sum(*fieldSizes(types));
    if (*bytes > covered) {
      append(descriptor, bytesCode(*bytes - covered), "Kpad,", std::array{*bytes - covered});
    }
  }
  // described counts every byte this block added, header included, so the caller can compare it
  // with the keyframe's block size.
  described = 0;
  for (size_t i = before; i < descriptor.sizes.size(); ++i) described += descriptor.sizes[i];
  return true;
}

}  // namespace

std::string_view letterTypes(char letter) {
  for (const Letter &entry : kLetters) {
    if (entry.letter == letter) return entry.types;
  }
  return {};
}

char letterOf(int32_t type) {
  for (const Letter &entry : kLetters) {
    if (entry.type == type) return entry.letter;
  }
  return 'U';
}

std::optional<std::string> blockFormat(std::span<const uint8_t> block) {
  if (!isBlock(block)) return std::nullopt;
  const LXSpecHeader h = header(block);
  const int32_t count = std::clamp<int32_t>(h.nParams, 0, kLXMaxParams);
  std::string text = "K";
  for (const int32_t value : {h.ver, h.size, count}) appendNumber(text, value);
  const std::vector<Param> present = presentParams(block);
  size_t next = 0;
  for (int32_t i = 0; i < count; ++i) {
    // present is in index order, so one cursor walks it alongside i; an index other than the
    // cursor's is absent.
    if (next == present.size() || present[next].index != i) {
      text += "N0;";
      continue;
    }
    const Param &param = present[next++];
    const int64_t offset = static_cast<int64_t>(param.offset - kHeaderBytes);
    // A definition runs to the next present offset, or for the last one to the header's size minus
    // the header. Example: relative offsets 0 and 148 with size 836 give lengths 148 and 836 − 536
    // − 148 = 152.
    const int64_t end = next < present.size() ? static_cast<int64_t>(present[next].offset - kHeaderBytes)
                                              : int64_t{h.size} - static_cast<int64_t>(kHeaderBytes);
    text += letterOf(paramType(block, param));
    // A negative length, from out-of-order offsets or a size too small for the data, is written as
    // 0.
    appendNumber(text, std::max<int64_t>(end - offset, 0));
  }
  return text;
}

std::optional<std::string> keyframesFormat(std::span<const uint8_t> compSpec) {
  // Only a CompSpec whose size matches its header exactly is described.
  const auto keyframes = ConstKeyframes::of(compSpec);
  if (!keyframes) return std::nullopt;
  std::string text = "X";
  appendNumber(text, keyframes->count());
  appendNumber(text, keyframes->specSize());
  for (int32_t i = 0; i < keyframes->count(); ++i) {
    const auto block = blockFormat(keyframes->block(i));
    if (!block) return std::nullopt;
    text += *block;
  }
  return text;
}

std::optional<Descriptor> descriptorOf(std::string_view format) {
  Descriptor descriptor;
  int64_t described = 0;
  // A text starting with 'K' is a lone block and must be consumed entirely.
  if (!format.empty() && format.front() == 'K') {
    if (!blockDescriptor(format, descriptor, described) || !format.empty()) return std::nullopt;
    return descriptor;
  }
  if (letter(format) != 'X') return std::nullopt;
  const auto count = number(format);
  const auto specSize = number(format);
  if (!count || !specSize || *count < 0 || *specSize < 0) return std::nullopt;
  append(descriptor, kKeyframesTypes, kKeyframesNames, *fieldSizes(kKeyframesTypes));
  for (int32_t i = 0; i < *count; ++i) {
    append(descriptor, "L", "time,", std::array{4});
    if (!blockDescriptor(format, descriptor, described)) return std::nullopt;
    // When a block describes fewer bytes than specSize, an "Xpad," field fills the gap, e.g. 800
    // described against 836 adds "B[36]"; describing more adds nothing.
    if (described < *specSize) {
      const int64_t missing = *specSize - described;
      append(descriptor, bytesCode(missing), "Xpad,", std::array{static_cast<int32_t>(missing)});
    }
  }
  // Text left after the last keyframe rejects the whole format.
  if (!format.empty()) return std::nullopt;
  return descriptor;
}

}  // namespace luma::specs::lx
