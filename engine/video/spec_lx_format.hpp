// Blocks of compositing-product filters in project files. Their layout
// depends on the parameters a block holds, so the project keeps a format
// text beside them that records that shape, and the descriptor to write and
// read the blocks is built from the text.
//
// Block text: "K<version>;<size>;<count>;" then per parameter, in index
// order, its type letter and its bytes ("N0;" for one not in the block):
// the distance to the next present parameter's definition, or for the last
// the block's size - 536 - its offset. Keyframes text: "X<count>;<block
// size>;" then each keyframe's block text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/video/spec_descriptors.hpp"

namespace luma::specs::lx {

// The project's descriptor of a format text: "C[4999]", field "paramFormat".
inline constexpr std::string_view kFormatTypes = "C[4999]";
inline constexpr std::string_view kFormatNames = "paramFormat,";
inline constexpr int32_t kFormatBytes = 4999;
// A block's header, and the first 56 bytes of each parameter's definition.
inline constexpr std::string_view kHeaderTypes = "LLLLLLLL[127]";
inline constexpr std::string_view kHeaderNames = "m1,m2,ver,size,fID,flat,nParams,offsets,";
inline constexpr std::string_view kDefinitionHeadTypes = "LLSSLC[32]LL";
inline constexpr std::string_view kDefinitionHeadNames = "K,K,K,K,K,K,K,K,";
inline constexpr int32_t kDefinitionHeadBytes = 56;
// The keyframes' header.
inline constexpr std::string_view kKeyframesTypes = "TTLL";
inline constexpr std::string_view kKeyframesNames = "mag1,mag2,nSpecs,specSize,";

// The rest of a definition by its letter: its type string (empty for 'U'
// and 'N').
std::string_view letterTypes(char letter);
char letterOf(int32_t type);

// The texts of a block, or of a CompSpec of blocks; nullopt when the bytes
// are not such.
std::optional<std::string> blockFormat(std::span<const uint8_t> block);
std::optional<std::string> keyframesFormat(std::span<const uint8_t> compSpec);

// The descriptor a format text yields; nullopt for a text that is not one
// (the text comes from a project file).
std::optional<Descriptor> descriptorOf(std::string_view format);

}  // namespace luma::specs::lx
