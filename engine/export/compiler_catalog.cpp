#include "engine/export/compiler_catalog.hpp"

#include <cstring>

#include "lumacore/globals.h"
#include "lumacore/project_settings.h"

namespace luma::settings {
namespace {

// The first record of the slot's table that matches. Records are copied
// out, as their fields sit at any offset.
template <typename Record, typename Match>
std::optional<Record> firstIn(int32_t slot, Match match) {
  const auto table = reinterpret_cast<Handle>(GetAGlobal(slot));
  if (table == nullptr || *table == nullptr) return std::nullopt;
  const int32_t count = GetHandleSize(table) / static_cast<int32_t>(sizeof(Record));
  for (int32_t i = 0; i < count; ++i) {
    Record record;
    std::memcpy(&record, *table + static_cast<size_t>(i) * sizeof(Record), sizeof record);
    if (match(record)) return record;
  }
  return std::nullopt;
}

// Subtypes and audio compressors carry their compiler's file number, file
// type and class.
template <typename Record>
bool belongsTo(const Record &record, const CompilerRec &compiler) {
  return record.fileNumber == compiler.fileNumber && record.fileType == compiler.fileType &&
         record.classID == compiler.classID;
}

}  // namespace

std::optional<CompilerRec> findCompiler(FourCC fileType, FourCC classID) {
  if (auto exact = firstIn<CompilerRec>(kSlotCompilerTable, [&](const CompilerRec &c) {
        return c.fileType == fileType && c.classID == classID;
      }))
    return exact;
  return firstIn<CompilerRec>(kSlotCompilerTable,
                              [&](const CompilerRec &c) { return c.fileType == fileType && c.classID == kAnyClassID; });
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
  return firstIn<CompilerRec>(kSlotCompilerTable, [kind](const CompilerRec &c) { return servesKind(c, kind); });
}

std::optional<CompilerSubtypeRec> findSubtype(const CompilerRec &compiler, std::optional<FourCC> code) {
  return firstIn<CompilerSubtypeRec>(kSlotSubtypeTable, [&](const CompilerSubtypeRec &s) {
    return belongsTo(s, compiler) && (!code || s.subtype == *code);
  });
}

std::optional<CompilerAudioRec> findAudioCompressor(const CompilerRec &compiler, std::optional<FourCC> code) {
  return firstIn<CompilerAudioRec>(kSlotAudioCompressorTable, [&](const CompilerAudioRec &a) {
    return belongsTo(a, compiler) && (!code || a.code == *code);
  });
}

}  // namespace luma::settings
