// What one compile asks for: the output file, the frames, the picture and
// the sound, read from the compile record and from the settings block that
// the engine installs for the compile (global slot 342, validated).
#pragma once

#include <cstdint>

#include "lumacore/compilers.h"
#include "uncompressed_export/file_records.hpp"

namespace uncompressed_export {

inline constexpr FourCC kAviType = LUMA_FOURCC('A', 'V', 'I', 'V');
inline constexpr FourCC kWaveType = LUMA_FOURCC('W', 'A', 'V', 'E');
inline constexpr FourCC kBmpType = LUMA_FOURCC('B', 'M', 'P', ' ');

struct CompileJob {
  FourCC fileType = 0;
  int32_t fileRef = -1;        // open for writing, at its start
  int32_t first = 0, last = 0;  // frames of the export time base, both written
  bool video = false, audio = false;
  int32_t width = 0, height = 0;
  int32_t depth = 32;          // 24 or 32
  int32_t scale = 0, samplesize = 0;  // scale / samplesize frames per second
  int32_t audioRate = 0;
  uint16_t channels = 0, bits = 0;

  int32_t frameCount() const { return last - first + 1; }
  uint16_t blockAlign() const { return static_cast<uint16_t>(channels * bits / 8); }
  // Bytes of one stored row and picture: rows padded to 4 bytes.
  int32_t rowBytes() const { return (width * (depth / 8) + 3) & ~3; }
  uint32_t pictureBytes() const { return static_cast<uint32_t>(rowBytes()) * static_cast<uint32_t>(height); }
};

// The formats of the picture (bottom-up rows) and of the sound (PCM).
BitmapInfoHeader pictureFormat(const CompileJob &job);
WaveFormat soundFormat(const CompileJob &job);

// 0, or paramErr when the record or the settings ask for nothing that can
// be written (no settings block, no frames, a size outside 1 ... 4000, a
// time base of no ticks, a sound rate outside 1 ... 1,000,000, a file
// type we do not write).
int32_t readJob(const CompileRec &record, CompileJob &job);

}  // namespace uncompressed_export
