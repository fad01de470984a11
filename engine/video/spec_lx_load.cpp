/*
 * Brings compositing-filter blocks read from a project in line with the module's current
 * definitions. refreshBlock copies each present parameter's name and text from its definition, but
 * only after every type has matched. upgradedKeyframes builds a new CompSpec whose keyframes are
 * each 212 bytes longer: upgradeFor picks the upgrade by match name and definition count, and
 * upgraded inserts the missing parameter into every block. upgradeSingle only renumbers a single
 * block's header and marks the new slot absent. Offsets in the header count from the header's end,
 * while Param offsets from presentParams count from the block's start.
 */
#include "engine/video/spec_lx_load.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/video/spec_layout.hpp"

namespace luma::specs::lx {
namespace {

// Width of a definition's name field, copied whole from the definition, zeros included.
constexpr size_t kNameBytes = 32;
// Characters a check box's text keeps; callers pass one more as room for the ending zero.
constexpr size_t kCheckboxTextLimit = 63;

// One module whose blocks gained a parameter: the block is expected to hold definitions - 1
// parameters.
struct Upgrade {
  std::string_view matchName;
  int32_t definitions;  // the module's count; blocks hold one fewer
  bool atIndexTwo;      // else after the last parameter
};
// An upgrade applies only when the module's definition count equals the listed count exactly.
constexpr std::array<Upgrade, 3> kUpgrades = {{{"KORMLX Geometry", 11, true},
                                               {"KORMLX Fast Blur", 3, false},
                                               {"KORMLX Drop Shadow", 6, false}}};

// Needs both the name and the count to match; any other module, or the same module with another
// count, gets nullopt and so is left alone.
std::optional<Upgrade> upgradeFor(std::string_view matchName, size_t definitions) {
  for (const Upgrade &upgrade : kUpgrades) {
    if (upgrade.matchName == matchName && static_cast<size_t>(upgrade.definitions) == definitions) return upgrade;
  }
  return std::nullopt;
}

// Writes text at the definition's text field, cut to `room` bytes less the
// ending zero and zero-filled after it.
void writeText(std::span<uint8_t> definition, std::string_view text, size_t room) {
  // Does nothing when there is no room or the span cannot hold the whole field. For example, with
  // room 64 and a 100-character text, 63 characters are kept and byte 63 of the field is zeroed.
  if (room == 0 || definition.size() < kDefData + room) return;
  const size_t kept = std::min(text.size(), room - 1);
  std::memcpy(definition.data() + kDefData, text.data(), kept);
  std::fill(definition.begin() + static_cast<ptrdiff_t>(kDefData + kept),
            definition.begin() + static_cast<ptrdiff_t>(kDefData + room), uint8_t{0});
}

// The 212 bytes of an added parameter: its definition with its text.
std::array<uint8_t, kAddedParamBytes> addedParam(const Definition &definition) {
  // Zero-initialised, so any parameter other than a check box or list has zeros after its
  // definition bytes.
  std::array<uint8_t, kAddedParamBytes> bytes{};
  std::memcpy(bytes.data(), definition.bytes.data(), kDefinitionBytes);
  const int32_t type = definition.type();
  // Here the text may fill everything from the text field to the end of the 212 bytes, with no
  // 63-character limit for check boxes.
  if (type == kCheckbox || type == kPopup) writeText(bytes, definition.text, kAddedParamBytes - kDefData);
  return bytes;
}

// Overwrites the block's first sizeof(LXSpecHeader) bytes; the block must be at least that long.
void setHeader(std::span<uint8_t> block, const LXSpecHeader &h) { std::memcpy(block.data(), &h, sizeof h); }

// The block with the parameter added, 212 bytes longer; nullopt when the
// block does not hold the parameters the upgrade expects.
std::optional<std::vector<uint8_t>> upgraded(std::span<const uint8_t> block, const Upgrade &upgrade,
                                             std::span<const Definition> definitions) {
  if (!isBlock(block)) return std::nullopt;
  LXSpecHeader h = header(block);
  // The header must count exactly one parameter fewer than the module defines, and its size must
  // equal the span, so the header and the bytes agree before anything is moved.
  if (h.nParams != upgrade.definitions - 1 || h.size != static_cast<int32_t>(block.size())) return std::nullopt;
  const std::vector<Param> present = presentParams(block);
  // presentParams must find at least one parameter, because the append case reads the last one.
  if (present.empty()) return std::nullopt;
  // The slot in offsets that the new parameter takes.
  const int32_t index = upgrade.atIndexTwo ? 2 : h.nParams;
  // Where the new definition goes, counted from the end of the header: at
  // parameter 2's place, or 212 bytes after the last parameter, which must
  // then end the block (its own 212 bytes), so that nothing is overwritten.
  const int32_t at = upgrade.atIndexTwo ? h.offsets[2] : h.offsets[present.back().index] + kAddedParamBytes;
  // The insert point must lie inside the block.
  if (at < 0 || static_cast<size_t>(at) + kHeaderBytes > block.size()) return std::nullopt;
  // For an append, the last parameter's 212 bytes must reach the block's end exactly. For example,
  // with the last offset o and a block of header + o + 212 bytes, at is o + 212, which sits at the
  // end.
  if (!upgrade.atIndexTwo && static_cast<size_t>(at) + kHeaderBytes != block.size()) return std::nullopt;
  std::vector<uint8_t> grown(block.begin(), block.end());
  // The inserted definition is the module's definition 2, or its last one.
  const auto added = addedParam(definitions[static_cast<size_t>(upgrade.atIndexTwo ? 2 : definitions.size() - 1)]);
  grown.insert(grown.begin() + static_cast<ptrdiff_t>(kHeaderBytes + static_cast<size_t>(at)), added.begin(),
               added.end());
  // Moves each slot from index up by one. Offsets at or after the insert point shift by 212
  // because their bytes moved; those before it stay. For index 2, the old parameter 2 ends up at
  // slot 3 with offset at + 212.
  for (int32_t i = h.nParams; i > index; --i) {
    h.offsets[i] = h.offsets[i - 1];
    if (h.offsets[i] >= at) h.offsets[i] += kAddedParamBytes;
  }
  h.offsets[index] = at;
  h.nParams += 1;
  h.size += kAddedParamBytes;
  setHeader(grown, h);
  return grown;
}

}  // namespace

// Reads the 32-bit type field with memcpy, so the bytes need no alignment.
int32_t Definition::type() const {
  int32_t value;
  std::memcpy(&value, bytes.data() + kDefType, sizeof value);
  return value;
}

bool refreshBlock(std::span<uint8_t> block, std::span<const Definition> definitions) {
  // A span that isn't a block counts as nothing to refresh and reports success.
  if (!isBlock(block)) return true;
  const std::vector<Param> present = presentParams(block);
  // With a different number of present parameters the block is left as it is, and this still
  // returns true.
  if (present.size() != definitions.size()) return true;
  for (size_t i = 0; i < present.size(); ++i) {
    // Types are all checked before anything is written, so a mismatch returns false with the block
    // untouched.
    if (paramType(block, present[i]) != definitions[i].type()) return false;
  }
  const LXSpecHeader h = header(block);
  for (size_t i = 0; i < present.size(); ++i) {
    const Param &param = present[i];
    const std::span<uint8_t> definition = block.subspan(param.offset);
    std::memcpy(definition.data() + kDefName, definitions[i].bytes.data() + kDefName, kNameBytes);
    const int32_t type = definitions[i].type();
    // A list's text fills the room up to the next parameter (or the block's end).
    const size_t end = i + 1 < present.size() ? present[i + 1].offset : std::min<size_t>(block.size(), h.size);
    // A definition too short to reach past its text field gets room 0, and writeText then leaves
    // it unchanged.
    const size_t room = end > param.offset + kDefData ? end - param.offset - kDefData : 0;
    // A check box gets at most 64 bytes (63 characters and the zero), and less when the block
    // gives it less room.
    if (type == kCheckbox) writeText(definition, definitions[i].text, std::min(kCheckboxTextLimit + 1, room));
    if (type == kPopup) writeText(definition, definitions[i].text, room);
  }
  return true;
}

std::optional<std::vector<uint8_t>> upgradedKeyframes(std::span<const uint8_t> compSpec, std::string_view matchName,
                                                      std::span<const Definition> definitions) {
  const auto upgrade = upgradeFor(matchName, definitions.size());
  const auto keyframes = ConstKeyframes::of(compSpec);
  if (!upgrade || !keyframes) return std::nullopt;
  const int32_t count = keyframes->count();
  // The size is widened to 64 bits before 212 is added, so a specSize near the 32-bit limit cannot
  // wrap. compSpecBytes giving no total ends the upgrade.
  const auto total = compSpecBytes(count, int64_t{keyframes->specSize()} + kAddedParamBytes);
  if (!total) return std::nullopt;
  std::vector<uint8_t> grown(static_cast<size_t>(*total));
  writeHeader(grown, count, keyframes->specSize() + kAddedParamBytes);
  const auto into = Keyframes::of(grown);
  for (int32_t i = 0; i < count; ++i) {
    // Each keyframe is upgraded on its own. The first one of another shape abandons the whole new
    // buffer, so the caller's spec stays as it was.
    const auto block = upgraded(keyframes->block(i), *upgrade, definitions);
    if (!block) return std::nullopt;
    into->setTime(i, keyframes->time(i));
    // Each upgraded block is 212 bytes longer than its old one, which matches the grown specSize
    // written into the new header.
    std::memcpy(into->block(i).data(), block->data(), block->size());
  }
  return grown;
}

// Only the header changes. Slots from index up move one place, the new slot gets offset -1, and
// h.size and the bytes stay the same. Unlike upgraded, it does not check h.size against the span.
bool upgradeSingle(std::span<uint8_t> block, std::string_view matchName, std::span<const Definition> definitions) {
  const auto upgrade = upgradeFor(matchName, definitions.size());
  if (!upgrade || !isBlock(block)) return false;
  LXSpecHeader h = header(block);
  if (h.nParams != upgrade->definitions - 1) return false;
  const int32_t index = upgrade->atIndexTwo ? 2 : h.nParams;
  for (int32_t i = h.nParams; i > index; --i) h.offsets[i] = h.offsets[i - 1];
  h.offsets[index] = -1;
  h.nParams += 1;
  setHeader(block, h);
  return true;
}

}  // namespace luma::specs::lx
