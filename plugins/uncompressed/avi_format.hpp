// AVI movies of uncompressed video (24 or 32 bits, rows bottom-up or
// top-down) with PCM sound, in one 'RIFF' 'AVI ' segment or, past 1 GiB,
// with the extension's 'RIFF' 'AVIX' segments. The chunks of each stream
// are found through the extension's indexes ('indx' super index in the
// stream header, 'ix##' standard indexes), else through 'idx1', else by
// walking the 'movi' lists; a segment that 'idx1' does not cover is walked.
// The first video stream and the first PCM audio stream are read; a
// stream of another kind is passed over.
//
// A file is truncated when a 'RIFF' segment states more bytes than the
// file holds: what lies past the end is dropped (frames from the first one
// missing, sound from the first missing byte). In a file that is whole, an
// index entry that points outside the file is damage.
//
// Results of parseAvi: kNotThisFormat (no 'RIFF' 'AVI '), kTruncatedHeader
// (the file ends inside 'hdrl'), kChunkPastEnd (a chunk runs past its
// list), kMissingChunk (no 'hdrl', 'avih', 'strh' or 'strf', no stream we
// read, no 'movi'), kUnsupportedVariant (compressed video, another depth,
// a time base of 0), kBadFrameSize (a side of 0 or above
// kMaxPictureSide), kBadCount (a stream or file length that is negative
// or larger than the file could hold, an index whose entry count exceeds
// its chunk, more than kMaxIndexEntries), kIndexOutsideFile (an index or
// an indexed chunk outside the file), kReadFailed.
#pragma once

#include <cstdint>
#include <vector>

#include "uncompressed/dib_rows.hpp"
#include "uncompressed/pcm_audio.hpp"

namespace importers {

// Index entries one stream may have: over 38 hours of frames at 30 per
// second. Bounds what a damaged index can make us allocate.
inline constexpr size_t kMaxIndexEntries = size_t{1} << 22;

struct AviChunkRef {
  uint64_t offset = 0;  // of the data
  uint32_t size = 0;
};

struct AviInfo {
  bool hasVideo = false;
  DibLayout layout;
  int32_t scale = 0;  // ticks per second (the stream's dwRate)
  int32_t samp = 0;   // ticks per frame (its dwScale)
  std::vector<AviChunkRef> frames;

  bool hasAudio = false;
  PcmFormat audio;
  std::vector<PcmRun> audioRuns;

  bool truncated = false;
  int32_t segments = 0;  // 'RIFF' segments read

  int64_t audioFrames() const { return audioRuns.empty() ? 0 : audioRuns.back().firstFrame + audioRuns.back().frames; }
};

int32_t parseAvi(const ByteSource &source, AviInfo &avi);

// Frame n (0 from the start); a frame stored empty repeats the one before
// it. kFrameMissing for a frame the file does not hold.
int32_t drawAviFrame(const ByteSource &source, const AviInfo &avi, int64_t frame, const PixelTarget &target,
                     DibScratch &scratch);

inline int32_t readAviAudio(const ByteSource &source, const AviInfo &avi, int64_t position, std::span<uint8_t> out) {
  return readDelivered(source, avi.audio, avi.audioRuns, position, out);
}

}  // namespace importers
