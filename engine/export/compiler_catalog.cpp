#include "engine/export/compiler_catalog.hpp"

#include "lumacore/compiler_host.h"
#include "lumacore/project_settings.h"

namespace luma::settings {
namespace {

// Subtypes and audio compressors carry their compiler's file number, file
// type and class. Fields of the packed records are read as values.
template <typename Record>
bool belongsTo(const Record &record, const CompilerRec &compiler) {
  return record.fileNumber == compiler.fileNumber && record.fileType == compiler.fileType &&
         record.classID == compiler.classID;
}

// The first record of a host table that matches.
template <typename Record, typename Indexed, typename Match>
std::optional<Record> firstOf(Indexed indexed, Match match) {
  Record record;
  for (int32_t index = 0; indexed(index, &record); ++index) {
    if (match(record)) return record;
  }
  return std::nullopt;
}

// The compiler's record of that code (found by the host's lookup), or its
// first one (the first of the host's table that belongs to it).
template <typename Record, typename Find, typename Indexed>
std::optional<Record> ownedBy(const CompilerRec &compiler, std::optional<FourCC> code, Find find, Indexed indexed) {
  Record record;
  if (code) {
    if (!find(compiler.fileNumber, compiler.fileType, compiler.classID, *code, &record)) return std::nullopt;
    return record;
  }
  return firstOf<Record>(indexed, [&](const Record &r) { return belongsTo(r, compiler); });
}

}  // namespace

std::optional<CompilerRec> findCompiler(FourCC fileType, FourCC classID) {
  CompilerRec compiler;
  if (!FindCompiler(fileType, classID, &compiler)) return std::nullopt;
  return compiler;
}

bool servesKind(const CompilerRec &compiler, int32_t kind) {
  if (compiler.custom != 0 || kind == kSettingsForCustom) return compiler.custom != 0 && kind == kSettingsForCustom;
  switch (kind) {
    case kSettingsForProject:
    case kSettingsForMovie:
    case kSettingsForStill:
      return findSubtype(compiler, std::nullopt).has_value();
    case kSettingsForAudio:
      return findAudioCompressor(compiler, std::nullopt).has_value();
    default:
      return true;
  }
}

std::optional<CompilerRec> firstCompilerServing(int32_t kind) {
  return firstOf<CompilerRec>(GetIndexedCompilerEntry, [kind](const CompilerRec &c) { return servesKind(c, kind); });
}

std::optional<CompilerSubtypeRec> findSubtype(const CompilerRec &compiler, std::optional<FourCC> code) {
  return ownedBy<CompilerSubtypeRec>(compiler, code, FindCompilerSubtype, GetIndexedCompilerSubTypeEntry);
}

std::optional<CompilerAudioRec> findAudioCompressor(const CompilerRec &compiler, std::optional<FourCC> code) {
  return ownedBy<CompilerAudioRec>(compiler, code, FindCompilerAudioCompressor, GetIndexedCompilerAudioEntry);
}

}  // namespace luma::settings
