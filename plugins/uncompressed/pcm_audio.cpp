/*
 * Turns a WAVE format record into a PcmFormat, and serves sound as 8-bit unsigned or 16-bit signed
 * little-endian frames. parsePcmFormat accepts 1 or 2 channels of 8, 16, 24 or 32-bit integers or
 * 32-bit floats, plain or in the extensible form. readDelivered maps a byte position in the
 * delivered stream onto the PcmRun list, which gives the file offset of each run of frames. It
 * reads the stored frames in blocks and converts them with deliverFrames. Positions before the
 * start or past the last frame read as silence.
 */
#include "uncompressed/pcm_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/import_results.hpp"
#include "common/little_endian.hpp"

namespace importers {
namespace {

constexpr uint16_t kTagPcm = 0x0001;
constexpr uint16_t kTagFloat = 0x0003;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The base record is 16 bytes; the extensible one is at least 40, with its GUID at byte 24.
constexpr size_t kBaseRecordBytes = 16;
constexpr size_t kExtensibleBytes = 40;
// The GUID of an extensible format carries the tag in its first two bytes;
// the other fourteen are always these.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

int16_t clip16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767)); }

int32_t signed24(const uint8_t *p) {
  const int32_t value = p[0] | p[1] << 8 | p[2] << 16;
  // Sign extension of 24 bits: 0xFFFFFF ^ 0x800000 is 0x7FFFFF, and minus 0x800000 gives -1.
  return (value ^ 0x800000) - 0x800000;
}

int16_t fromFloat(float x) {
  if (std::isnan(x)) return 0;
  const double scaled = static_cast<double>(x) * 32768.0;
  // Full scale 1.0 would give 32768, so it is clipped to 32767; -1.0 gives -32768 exactly; 0.5
  // gives 16384.
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<int16_t>(std::lround(scaled));
}

void store16(uint8_t *destination, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  destination[0] = static_cast<uint8_t>(bits);
  destination[1] = static_cast<uint8_t>(bits >> 8);
}

}  // namespace

int32_t parsePcmFormat(std::span<const uint8_t> record, PcmFormat &format) {
  if (record.size() < kBaseRecordBytes) return kTruncatedHeader;
  const uint8_t *p = record.data();
  uint16_t tag = le16(p);
  const uint16_t channels = le16(p + 2);
  const uint32_t rate = le32(p + 4);
  const uint16_t blockAlign = le16(p + 12);
  const uint16_t bits = le16(p + 14);
  if (tag == kTagExtensible) {
    if (record.size() < kExtensibleBytes) return kTruncatedHeader;
    if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0) return kUnsupportedVariant;
    // The tag is the GUID's first two bytes, and the checks below then apply to it as to a plain
    // record.
    tag = le16(p + 24);
    // Fewer valid bits than the container holds are delivered by the
    // container's size: the unused low bits are zero.
  }
  if (channels != 1 && channels != 2) return kUnsupportedVariant;
  if (rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate)) return kUnsupportedVariant;
  if (tag == kTagPcm && bits == 8) {
    format.encoding = SampleEncoding::Unsigned8;
  } else if (tag == kTagPcm && bits == 16) {
    format.encoding = SampleEncoding::Signed16;
  } else if (tag == kTagPcm && bits == 24) {
    format.encoding = SampleEncoding::Signed24;
  } else if (tag == kTagPcm && bits == 32) {
    format.encoding = SampleEncoding::Signed32;
  } else if (tag == kTagFloat && bits == 32) {
    format.encoding = SampleEncoding::Float32;
  } else {
    return kUnsupportedVariant;
  }
  // The block must be exactly the samples: 2 channels of 24 bits need 6 bytes.
  if (blockAlign != channels * (bits / 8)) return kUnsupportedVariant;
  format.channels = channels;
  format.rate = static_cast<int32_t>(rate);
  format.blockAlign = blockAlign;
  return kImportOk;
}

void deliverFrames(const PcmFormat &format, const uint8_t *source, uint8_t *destination, size_t frames) {
  const size_t samples = frames * static_cast<size_t>(format.channels);
  switch (format.encoding) {
    case SampleEncoding::Unsigned8:
      std::memcpy(destination, source, samples);
      return;
    case SampleEncoding::Signed16:
      std::memcpy(destination, source, samples * 2);
      return;
    case SampleEncoding::Signed24:
      // The top 16 bits, rounded: 0x7FFFFF + 128 shifts to 32768 and clips to 32767.
      for (size_t i = 0; i < samples; ++i) store16(destination + 2 * i, clip16((signed24(source + 3 * i) + 128) >> 8));
      return;
    case SampleEncoding::Signed32:
      for (size_t i = 0; i < samples; ++i)
        store16(destination + 2 * i, clip16((int64_t{les32(source + 4 * i)} + 32768) >> 16));
      return;
    case SampleEncoding::Float32:
      for (size_t i = 0; i < samples; ++i) {
        float x;
        std::memcpy(&x, source + 4 * i, sizeof x);
        store16(destination + 2 * i, fromFloat(x));
      }
      return;
  }
}

int32_t readDelivered(const ByteSource &source, const PcmFormat &format, std::span<const PcmRun> runs,
                      int64_t position, std::span<uint8_t> out) {
  constexpr size_t kBlockBytes = 16384;
  uint8_t fileBytes[kBlockBytes];
  uint8_t delivered[kBlockBytes];
  const int64_t frameBytes = format.deliveredFrameBytes();
  const int64_t blockFrames = static_cast<int64_t>(kBlockBytes) / format.blockAlign;
  // Silence is 0 for signed 16-bit samples and the midpoint 128 for unsigned 8-bit ones.
  const uint8_t silence = format.sixteenBit() ? 0 : 128;
  const int64_t totalFrames = runs.empty() ? 0 : runs.back().firstFrame + runs.back().frames;

  size_t written = 0;
  while (written < out.size()) {
    const int64_t cursor = position + static_cast<int64_t>(written);
    // Floor division, so that a negative position starts in silence.
    const int64_t frame = cursor >= 0 ? cursor / frameBytes : -((-cursor + frameBytes - 1) / frameBytes);
    const int64_t within = cursor - frame * frameBytes;
    const size_t wanted = out.size() - written;
    if (frame < 0 || frame >= totalFrames) {
      // Before the start, silence runs up to frame 0: frame -1 and within 3 give 1 byte. Past the
      // end it fills everything wanted.
      const int64_t silentFrames = frame < 0 ? -frame : INT64_MAX / frameBytes;
      const size_t count = static_cast<size_t>(std::min<int64_t>(silentFrames * frameBytes - within,
                                                                  static_cast<int64_t>(wanted)));
      std::memset(out.data() + written, silence, count);
      written += count;
      continue;
    }
    // The run holding the frame: the last one that starts at or before it.
    const auto run = std::prev(std::upper_bound(runs.begin(), runs.end(), frame,
                                                [](int64_t f, const PcmRun &r) { return f < r.firstFrame; }));
    const int64_t inRun = frame - run->firstFrame;
    const int64_t needed = (within + static_cast<int64_t>(wanted) + frameBytes - 1) / frameBytes;
    // Frames stop at the end of the run, at what fits in fileBytes, and at what covers the rest of
    // out from within on.
    const int64_t frames = std::min({run->frames - inRun, blockFrames, needed});
    if (!source.read(run->offset + static_cast<uint64_t>(inRun * format.blockAlign),
                     {fileBytes, static_cast<size_t>(frames * format.blockAlign)}))
      return kReadFailed;
    // deliverFrames never writes more bytes than it reads, so delivered holds any block that
    // fileBytes holds.
    deliverFrames(format, fileBytes, delivered, static_cast<size_t>(frames));
    const size_t count = static_cast<size_t>(std::min<int64_t>(frames * frameBytes - within, static_cast<int64_t>(wanted)));
    // within is nonzero only when the first frame of the block was already partly written.
    std::memcpy(out.data() + written, delivered + within, count);
    written += count;
  }
  return kImportOk;
}

}  // namespace importers
