// Numbered frame stores: a file marked as a frame store whose name ends in
// a number stands for the sequence of stills numbered from it. Frame n is
// read from the file n numbers on.
#pragma once

#include <cstdint>

#include "lumacore/media_files.h"

namespace luma::fetch {

// For the scope of one fetch, the file's registration moves to the still
// of the frame: the file is closed, its name advanced (at most to the last
// frame of its duration), the still opened (by its importer when that opens
// its own files, else by the host for the scope) and described. Afterwards
// the still is closed, the first name restored and the file opened again
// as it was and described again; the description it had before the visit
// is then put back, since a still's importer describes one frame, not the
// sequence. Nothing moves for frame 0 or a file that is no numbered frame
// store.
class FramestoreVisit {
 public:
  FramestoreVisit(int16_t fileID, int32_t frame);
  ~FramestoreVisit();
  FramestoreVisit(const FramestoreVisit &) = delete;
  FramestoreVisit &operator=(const FramestoreVisit &) = delete;

  // 0, or the error that kept the still from being opened or described.
  int32_t result() const { return result_; }

 private:
  int16_t fileID_;
  bool moved_ = false;
  bool wasOpen_ = false;
  bool hostOpened_ = false;
  FSSpec first_{};
  FileInfoRec described_{};
  int32_t result_ = 0;
};

}  // namespace luma::fetch
