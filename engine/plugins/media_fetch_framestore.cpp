/*
 * Moves the file's registration to a later still for one fetch and puts it back afterwards. The
 * constructor reads the file's record, clamps the frame to the last one of the duration, and
 * advances a copy of the name one number per step. It saves the first name, the description and
 * whether the data fork was open, then closes the file, registers the still, opens it and
 * describes it. The destructor undoes this only when moved_ is set.
 */
#include "engine/plugins/media_fetch_framestore.hpp"

#include <algorithm>

#include "engine/media/file_sequence.hpp"
#include "engine/plugins/importer_files.hpp"
#include "lumacore/importer_host.h"
#include "lumacore/media_fetch.h"

namespace luma::fetch {

FramestoreVisit::FramestoreVisit(int16_t fileID, int32_t frame) : fileID_(fileID) {
  const importers::ImporterFile file = importers::importerFile(fileID);
  if (file.record == nullptr || file.record->info.isFramestore == 0 || !media::isIncremental(file.record->spec.name)) {
    return;
  }
  const TDB video = file.record->info.video;
  // The frame count is the duration over the frame length: 300 ticks with samp 10 give 30 frames,
  // so frame 45 takes 29 steps; without a frame length the count is 1.
  const int32_t count = video.samp > 0 ? video.value / video.samp : 1;
  const int32_t steps = std::clamp(frame, 0, std::max(count - 1, 0));
  if (steps == 0) return;
  FSSpec still = file.record->spec;
  for (int32_t i = 0; i < steps; ++i) {
    // A failed step returns before the record is touched, so moved_ stays false and the destructor
    // leaves the file as it was.
    if (!media::incrementSpec(still)) {
      result_ = kFetchBadRequest;
      return;
    }
  }
  first_ = file.record->spec;
  described_ = file.record->info;
  wasOpen_ = file.record->dataState == media::ForkState::open;
  FileClose(fileID);
  // The records are re-read after every call into an importer.
  media::fileRecord(fileID)->spec = still;
  moved_ = true;
  if (file.caps.opensOwnFiles != 0) {
    result_ = FileOpen(fileID);
  } else {
    hostOpened_ = OpenScxFile(fileID, 0) != -1;
    if (!hostOpened_) result_ = kFetchUnknownFile;
  }
  if (result_ == 0) result_ = GetInfo(fileID, nullptr, 1);
}

FramestoreVisit::~FramestoreVisit() {
  if (!moved_) return;
  // The host's own open is released before the close.
  if (hostOpened_) ReleaseFile(fileID_);
  FileClose(fileID_);
  if (media::FileRecord *record = media::fileRecord(fileID_)) record->spec = first_;
  if (wasOpen_) FileOpen(fileID_);
  GetInfo(fileID_, nullptr, 1);
  if (media::FileRecord *record = media::fileRecord(fileID_)) record->info = described_;
}

}  // namespace luma::fetch
