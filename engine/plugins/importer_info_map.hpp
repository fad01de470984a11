// The importer's file information (ImporterFileInfo) and the host's
// (FileInfoRec), mapped both ways: a described file is shown to its
// importer as it was answered before, and each answer becomes the host's
// record.
#pragma once

#include <cstdint>

#include "engine/media/file_record.hpp"
#include "lumacore/importers.h"

namespace luma::importers {

// A still-like medium lasts this long in its own time base.
inline constexpr int32_t kStillSeconds = 13981;

// The importer's view of a described file (its stored information and file
// record fields).
ImporterFileInfo importerViewOf(const media::FileRecord &record);

// What the host takes from an answer besides the information itself.
struct TranslatedInfo {
  FileInfoRec info{};
  bool isStill = false;
  bool drawsOnscreen = false;
  // The pixel aspect halves the answer gave (an aspect code as x/256); both
  // 0 when it gave none, and the file's 'ScxA' metadata is asked.
  int32_t aspectNum = 0;
  int32_t aspectDen = 0;
};
// The host record of an answer. defaultStillFrames is global slot 37. The
// pixel aspect record is left for the caller, which may have to read the
// file's metadata first.
TranslatedInfo translateAnswer(const ImporterFileInfo &answer, int32_t defaultStillFrames);

}  // namespace luma::importers
