// The compilers installed, as validation sees them: what the compiler host
// keeps of their start-up reports (lumacore/compiler_host.h), and which
// kinds of output each serves.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/compilers.h"

namespace luma::settings {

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
