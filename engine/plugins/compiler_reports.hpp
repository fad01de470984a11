// What the engine writes into the records a compiler reports at start-up,
// before the call (prefill) and after it (settle): the engine's own fields
// are put back whatever the compiler wrote there, names are ended within
// their fields and given their defaults, and out-of-range values are
// corrected rather than refused. The compiler's own areas are kept as
// they came back.
#pragma once

#include <cstdint>
#include <string_view>

#include "lumacore/compilers.h"

namespace luma::compilers {

inline constexpr int32_t kDefaultDepthMask = 60;  // depths 4, 8, 16 and 32
inline constexpr int32_t kPresetLong269 = 4;
inline constexpr int32_t kPresetLong311 = -1;
inline constexpr int32_t kMaxQuality = 100;

// The unit's file number and index, and the module's display name in place
// of an empty name.
void settleCompiler(CompilerRec &record, int16_t fileNumber, int32_t unit, std::string_view moduleName);

// rawName: the name of an unnamed kRawSubtype subtype or compressor.
void prefillSubtype(CompilerSubtypeRec &record, const CompilerRec &compiler);
void settleSubtype(CompilerSubtypeRec &record, const CompilerRec &compiler, std::string_view rawName);
void prefillAudio(CompilerAudioRec &record, const CompilerRec &compiler);
void settleAudio(CompilerAudioRec &record, const CompilerRec &compiler, std::string_view rawName);

}  // namespace luma::compilers
