// Compositing-filter blocks read back from a project, brought in line with
// the module as it is now: parameter names and texts refreshed from the
// module's current definitions, and the blocks of three modules that
// gained a parameter upgraded to it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/video/spec_lx.hpp"

namespace luma::specs::lx {

// A module's current definition of one parameter, as its host keeps it: the
// 148 bytes, and for check boxes (type 4) and lists (type 7) its text.
struct Definition {
  std::array<uint8_t, kDefinitionBytes> bytes{};
  std::string text;
  int32_t type() const;
};

// Blocks grow by this much for each parameter an upgrade adds.
inline constexpr int32_t kAddedParamBytes = 212;

// When the block holds as many present parameters as there are
// definitions, each must have its definition's type (false: the block does
// not match, nothing is changed); then each one's name (32 bytes at 16) is
// taken from its definition, and its text (at 64: at most 63 characters
// for type 4, the room the block gives it for type 7). A block holding
// another number of parameters is left as it is.
bool refreshBlock(std::span<uint8_t> block, std::span<const Definition> definitions);

// The modules whose blocks are upgraded, by match name, when they hold one
// parameter fewer than the module defines: "KORMLX Geometry" gains its
// definition 2 at index 2, the others their last definition after their
// last parameter (whose own 212 bytes must end the block).
//
// A CompSpec's bytes with every keyframe 212 bytes longer (times stay);
// nullopt when there is nothing to upgrade: another module, or a keyframe
// of another shape (the spec is then left as it is). The caller puts the
// bytes into the spec's handle.
std::optional<std::vector<uint8_t>> upgradedKeyframes(std::span<const uint8_t> compSpec, std::string_view matchName,
                                                      std::span<const Definition> definitions);
// A single block only counts one parameter more, marked absent; its bytes
// keep their size. False when there is nothing to upgrade.
bool upgradeSingle(std::span<uint8_t> block, std::string_view matchName, std::span<const Definition> definitions);

}  // namespace luma::specs::lx
