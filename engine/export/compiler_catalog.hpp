// The compilers installed, as validation sees them: the tables that
// start-up fills with what each compiler reports (global slots 339, 340
// and 348, Handles of consecutive records), read record by record.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/compilers.h"

namespace luma::settings {

inline constexpr int32_t kSlotCompilerTable = 339;
inline constexpr int32_t kSlotSubtypeTable = 340;
inline constexpr int32_t kSlotAudioCompressorTable = 348;

// The compiler of that file type and class; else the one of that file type
// for any class.
std::optional<CompilerRec> findCompiler(FourCC fileType, FourCC classID);
// Whether the compiler serves a kind of output (kSettingsFor...).
bool servesKind(const CompilerRec &compiler, int32_t kind);
std::optional<CompilerRec> firstCompilerServing(int32_t kind);

// The compiler's subtype or audio compressor of that code; its first one
// for nullopt.
std::optional<CompilerSubtypeRec> findSubtype(const CompilerRec &compiler, std::optional<FourCC> code);
std::optional<CompilerAudioRec> findAudioCompressor(const CompilerRec &compiler, std::optional<FourCC> code);

}  // namespace luma::settings
