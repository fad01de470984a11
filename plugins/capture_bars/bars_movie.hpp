// The movie the bars recorder writes: an AVI file of one 'RIFF' 'AVI '
// segment with uncompressed frames (24 or 32 bits, lines bottom first) and
// 16-bit PCM sound, interleaved frame by frame, with an 'idx1' index. The
// header is written when the file is made and its counts are filled in
// when it is finished; a file that was not finished has no index and
// counts of 0, which readers that walk the 'movi' list still read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "capture_bars/bars_source.hpp"

namespace capture {

struct MovieFormat {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 24;    // 24 or 32
  FrameRate rate;
  int32_t channels = 0;  // 0 (no sound), 1 or 2
  int32_t audioRate = kToneRate;
};

// The size one segment of this kind may reach; a chunk that would pass it
// is refused with kMovieFull.
inline constexpr int64_t kMaxMovieBytes = int64_t{1} << 30;
inline constexpr int32_t kMovieFull = 1;

class AviRecording {
 public:
  // Makes the file (replacing one of that path) and writes its header: 0,
  // or openErr / writErr (lumacore/files.h).
  static int32_t create(const char *path, const MovieFormat &format, std::unique_ptr<AviRecording> &out);
  ~AviRecording();
  AviRecording(const AviRecording &) = delete;
  AviRecording &operator=(const AviRecording &) = delete;

  // One frame of width x height 32-bit pixels, lines bottom first.
  int32_t addFrame(std::span<const uint32_t> pixels);
  // Interleaved 16-bit samples, whole sample frames.
  int32_t addSound(std::span<const int16_t> samples);
  // Writes the index and the counts and closes the file: 0 or writErr.
  int32_t finish();

  int64_t frames() const { return frames_; }

 private:
  struct IndexEntry {
    char id[4];
    uint32_t flags;
    uint32_t offset;  // from the 'movi' form type
    uint32_t size;
  };
  static_assert(sizeof(IndexEntry) == 16, "idx1 entries are 16 bytes");

  AviRecording(std::FILE *file, const MovieFormat &format) : file_(file), format_(format) {}
  int32_t writeHeader();
  int32_t addChunk(const char (&id)[5], const void *data, uint32_t size);
  bool put(const void *data, size_t size);
  bool putAt(int64_t position, uint32_t value);
  int64_t position() const;

  std::FILE *file_ = nullptr;
  MovieFormat format_;
  int64_t frames_ = 0;
  int64_t soundFrames_ = 0;
  int64_t moviForm_ = 0;  // where the 'movi' form type lies
  int64_t totalFramesAt_ = 0, videoLengthAt_ = 0, soundLengthAt_ = 0;
  std::vector<IndexEntry> index_;
  std::vector<uint8_t> line_;
  bool failed_ = false;
};

}  // namespace capture
