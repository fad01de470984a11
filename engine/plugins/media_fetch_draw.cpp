#include "engine/plugins/media_fetch_draw.hpp"

#include <cstdio>

#include "engine/media/media_seams.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/media_fetch_framestore.hpp"
#include "engine/plugins/media_fetch_scratch.hpp"
#include "lumacore/globals.h"

namespace luma::fetch {
namespace {

// The times of an image request, in ticks of the plug-in's time base.
struct ImageTimes {
  int32_t scale = 0, samp = 0, in = 0, out = 0, pos = 0;
  int32_t secondField = 0;  // pos of the second field's render
};

// In and out are the caller's span (in the file's video base, taken to
// the plug-in's own base frame by frame when the user assumed another
// rate), else 0 and the duration; for synthetic media and media without a
// duration a span's times count from its in point. Rendering fields
// doubles the scale and every time; the second field is half a frame on.
bool imageTimes(const VideoFetch &fetch, const media::FileRecord &record, ImageTimes &out) {
  const TDB base = fetch.at.base;
  const TDB video = record.info.video;
  const TDB native = media::originalBase(record.info);
  int64_t in = 0, last = base.value, pos = fetch.at.position;
  if (fetch.span != nullptr) {
    in = fetch.span->in;
    last = fetch.span->out;
    if (native.scale > 0 && native.samp > 0 && video.samp > 0) {
      in = in / video.samp * native.samp;
      last = last / video.samp * native.samp;
    }
    if (fetch.file.caps.isSynthetic != 0 || record.info.noDuration != 0) {
      pos -= in;
      last -= in;
      in = 0;
    }
  }
  int64_t scale = base.scale;
  if (fetch.fieldType != 0) {
    scale *= 2;
    in *= 2;
    last *= 2;
    pos *= 2;
  }
  out.samp = base.samp;
  return fits32(scale, out.scale) && fits32(in, out.in) && fits32(last, out.out) && fits32(pos, out.pos) &&
         fits32(pos + base.samp, out.secondField);
}

int32_t importImage(const VideoFetch &fetch, const DrawTarget &target, const ImageTimes &times, int32_t pos) {
  const importers::HostReference ref(fetch.fileID, false);
  if (!ref) return kFetchUnknownFile;
  const importers::LockedPrefs prefs(fetch.fileID);
  const media::FileRecord *record = media::fileRecord(fetch.fileID);
  if (record == nullptr) return kFetchUnknownFile;
  ImportImageRec request{};
  request.area = {target.width(), target.height(), target.area.left, target.area.top};
  request.areaAgain = request.area;
  request.rowBytes = ppixGetRowbytes(target.pix);
  request.pixels = target.bottomLeft();
  request.size = request.rowBytes * target.height();
  request.depth = pwGetDepth(target.world);
  request.flags = ((fetch.flags & kFetchImporterFlag) != 0 ? kImportImageCallerFlag : 0) |
                  (GetAGlobal(kSlotFieldPass) != 0 ? kImportImageSlot380 : 0);
  request.scale = times.scale;
  request.samp = times.samp;
  request.in = times.in;
  request.out = times.out;
  request.pos = pos;
  request.privateData = record->privateData.get();
  request.preferences = prefs.data();
  request.ppix = target.pix;
  request.world = target.world;
  char line[kFSSpecPathBytes + 96];
  std::snprintf(line, sizeof line, "imImportImage: filename:%s, in=%d, out=%d, pos=%d", record->spec.name,
                static_cast<int>(times.in), static_cast<int>(times.out), static_cast<int>(pos));
  media::debugLine(line);
  // A frame store's still may have been handed to another importer.
  return importers::callImporter(record->drawType, imImportImage, ref.ref(), reinterpret_cast<intptr_t>(&request));
}

int32_t importFrame(const VideoFetch &fetch, const DrawTarget &target) {
  const FramestoreVisit still(fetch.fileID, fetch.at.frame);
  if (still.result() != 0) return still.result();
  const media::FileRecord *record = media::fileRecord(fetch.fileID);
  if (record == nullptr) return kFetchUnknownFile;
  ImageTimes times;
  if (!imageTimes(fetch, *record, times)) return kFetchBadRequest;
  int32_t result = importImage(fetch, target, times, times.pos);
  if (result != 0 || fetch.fieldType == 0) return result;
  const ScratchPicture second(target.width(), target.height());
  if (!second) return kFetchNoWorld;
  const DrawTarget other{second.world(), second.pix(), {0, 0, target.width(), target.height()}};
  result = importImage(fetch, other, times, times.secondField);
  // The second render gives the lines of the field that comes second.
  if (result == 0) copyField(other, target, fetch.fieldType == 1 ? 1 : 0);
  return result;
}

int32_t mediaAccessFrame(const VideoFetch &fetch, const DrawTarget &target) {
  LRect rect = target.inBounds();
  return importers::callMediaAccess(fetch.file.key, drawGetVideo, fetch.at.frame, fetch.fileID, target.world,
                                    reinterpret_cast<intptr_t>(&rect), fetch.depth,
                                    reinterpret_cast<intptr_t>(fetch.span));
}

}  // namespace

int32_t drawFrame(const VideoFetch &fetch, const DrawTarget &target) {
  if (!fetch.file.isImporter) return mediaAccessFrame(fetch, target);
  const int32_t result = importFrame(fetch, target);
  SetAGlobal(kSlotLastImportFile, fetch.fileID);
  SetAGlobal(kSlotLastImportTime, fetch.timeValue);
  SetAGlobal(kSlotFieldPass, 0);
  return result;
}

}  // namespace luma::fetch
