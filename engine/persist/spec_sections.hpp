// Filter and effect specs in the project file: what saving and loading a
// filter list and a single spec handle share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/video/spec_descriptors.hpp"
#include "lumacore/types.h"

namespace luma::persist {

inline constexpr FourCC kFlagAreaTag = LUMA_FOURCC('F', 'S', 'T', 'A');
inline constexpr FourCC kBlockFormatTag = LUMA_FOURCC('L', 'X', 'S', 'K');
inline constexpr FourCC kKeyframesFormatTag = LUMA_FOURCC('L', 'X', 'S', 'X');
inline constexpr FourCC kFormatDataTag = LUMA_FOURCC('L', 'X', 'S', 'D');
inline constexpr FourCC kSpecHandleTag = LUMA_FOURCC('S', 'P', 'F', 'X');
inline constexpr FourCC kAudioListTag = LUMA_FOURCC('A', 'F', 'L', 'T');

// The per-entry tags of a list saved under a tag: "AFID"/"AFNS" for "AFLT",
// "VFID"/"VFNS" for any other.
struct ListTags {
  FourCC id;
  FourCC count;
};
ListTags listTagsFor(FourCC tag);

// The flag area of an entry (bytes 10 ... 61): "CCCCWLLL".
extern const char *const kFlagAreaTypes;
extern const char *const kFlagAreaNames;
extern const int32_t kFlagAreaSizes[];

// The descriptor of a module's parameter block: one code per declared
// parameter (bytes for the types without a code), each parameter's size in
// the table; nullopt when the module declares no complete set.
std::optional<specs::Descriptor> parameterDescriptor(int16_t module);

// The walker's size table of a descriptor (its sizes and a closing 0).
std::vector<int32_t> sizeTable(const specs::Descriptor &d);

}  // namespace luma::persist
