// The pixel aspect ratio of a clip's file, which the user may reinterpret.
#include "engine/video/pixel_aspect_clips.hpp"

#include <cstring>

#include "lumacore/clips.h"
#include "lumacore/media_files.h"

namespace luma::aspect {
namespace {

// The media information of the clip's file, or false when there is none.
bool clipFileInfo(int32_t clipID, int16_t &fileID, FileInfoRec &info) {
  fileID = ClipFile(clipID);
  return fileID > 0 && GetFileInfo(fileID, &info);
}

PixelAspectRec aspectOf(const FileInfoRec &info) {
  PixelAspectRec record;
  std::memcpy(&record, info.pixelAspect, sizeof record);
  return record;
}

}  // namespace

std::optional<PixelAspectRec> clipFileAspect(int32_t clipID) {
  int16_t fileID = 0;
  FileInfoRec info;
  if (!clipFileInfo(clipID, fileID, info)) return std::nullopt;
  return aspectOf(info);
}

}  // namespace luma::aspect

using namespace luma::aspect;

extern "C" {

LUMA_API uint32_t GetPixelAspectRatio(int32_t clipID) {
  const auto record = clipFileAspect(clipID);
  return record ? record->current : 0;
}

LUMA_API uint32_t SetPixelAspectRatio(int32_t clipID, uint32_t ratio) {
  int16_t fileID = 0;
  FileInfoRec info;
  if (!clipFileInfo(clipID, fileID, info)) return 0;
  PixelAspectRec record = aspectOf(info);
  const uint32_t previous = record.current;
  record.current = ratio;
  std::memcpy(info.pixelAspect, &record, sizeof record);
  SetFileInfo(fileID, &info);
  return previous;
}

}  // extern "C"
