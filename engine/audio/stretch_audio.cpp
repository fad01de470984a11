// Conversion between the four sample formats while stretching: each output
// frame is the nearest earlier source frame under a 16.16 step.
#include "engine/audio/stretch_audio.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/runtime/kernel_loops.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/files.h"

namespace luma::audio {
namespace {

template <Format F>
using Sample = std::conditional_t<is16Bit(F), int16_t, uint8_t>;

// One sample to the destination's width: 8-bit u to u x 257 - 32768 (0 to
// -32768, 255 to 32767), 16-bit s to (s >> 8) + 128.
template <Format From, Format To>
Sample<To> toWidth(Sample<From> v) {
  if constexpr (is16Bit(From) == is16Bit(To))
    return v;
  else if constexpr (is16Bit(To))
    return static_cast<int16_t>(v * 257 - 32768);
  else
    return static_cast<uint8_t>((v >> 8) + 128);
}

// A stereo frame to one sample: averaged at the narrower of the two widths.
template <Format From, Format To>
Sample<To> mixDown(Sample<From> left, Sample<From> right) {
  if constexpr (!is16Bit(From)) {
    return toWidth<From, To>(static_cast<uint8_t>((left + right) >> 1));
  } else if constexpr (is16Bit(To)) {
    return static_cast<int16_t>((left + right) >> 1);
  } else {
    return static_cast<uint8_t>((((left >> 8) + (right >> 8)) >> 1) + 128);
  }
}

template <Format From, Format To>
inline void convertFrame(const Sample<From> *source, size_t k, Sample<To> *destination, size_t i) {
  if constexpr (isStereo(From) && !isStereo(To)) {
    destination[i] = mixDown<From, To>(source[2 * k], source[2 * k + 1]);
  } else if constexpr (isStereo(From)) {
    destination[2 * i] = toWidth<From, To>(source[2 * k]);
    destination[2 * i + 1] = toWidth<From, To>(source[2 * k + 1]);
  } else if constexpr (isStereo(To)) {
    const Sample<To> v = toWidth<From, To>(source[k]);
    destination[2 * i] = v;
    destination[2 * i + 1] = v;
  } else {
    destination[i] = toWidth<From, To>(source[k]);
  }
}

// Converts `count` frames whose source frames all lie in the source. A
// step of one whole frame from a whole position reads the frames in order,
// a loop the compiler vectorises; other steps pick frame by frame.
template <Format From, Format To>
void convertRun(const void *source, void *destination, int64_t start, int64_t step, size_t count) {
  const auto *s = static_cast<const Sample<From> *>(source);
  auto *d = static_cast<Sample<To> *>(destination);
  if (step == 65536 && (start & 0xFFFF) == 0) {
    const auto *first = s + channelsOf(From) * (start >> 16);
    forEachIndex(count, [&](size_t i) { convertFrame<From, To>(first, i, d, i); });
    return;
  }
  int64_t position = start;
  for (size_t i = 0; i < count; ++i, position += step)
    convertFrame<From, To>(s, static_cast<size_t>(position >> 16), d, i);
}

using RunFunction = void (*)(const void *, void *, int64_t, int64_t, size_t);

// The sixteen conversions by key: source format x 4 + destination format.
template <size_t... Keys>
constexpr std::array<RunFunction, 16> makeRuns(std::index_sequence<Keys...>) {
  return {convertRun<Keys / 4, Keys % 4>...};
}
constexpr auto kRuns = makeRuns(std::make_index_sequence<16>());

// ceil(a / b) for b > 0.
int64_t ceilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// Output frames [first, end) have their source frame inside the source;
// the rest are silence, which makes the result -50.
OSErr runFrames(const void *source, int32_t sourceFrames, Format from, void *destination, Format to, int64_t start,
                int64_t step, size_t count) {
  const int64_t end64 = static_cast<int64_t>(sourceFrames) * 65536;
  const auto n = static_cast<int64_t>(count);
  int64_t first = 0, end = n;
  if (step == 0) {
    if (start < 0 || start >= end64) first = end = 0;
  } else {
    first = std::clamp<int64_t>(start >= 0 ? 0 : ceilDiv(-start, step), 0, n);
    end = std::clamp<int64_t>(ceilDiv(end64 - start, step), first, n);
  }
  auto *out = static_cast<uint8_t *>(destination);
  const int32_t outFrame = frameBytes(to);
  fillSilence(out, static_cast<size_t>(first), to);
  kRuns[from * 4 + to](source, out + first * outFrame, start + first * step, step, static_cast<size_t>(end - first));
  fillSilence(out + end * outFrame, static_cast<size_t>(n - end), to);
  return first == 0 && end == n ? OSErr{noErr} : OSErr{paramErr};
}

// Below this many source frames every position of a block fits 32 bits.
constexpr int32_t kDirectFrames = 65001;
constexpr double kChunkFrames = 65000.0;

}  // namespace

OSErr mungeFrames(const void *source, int32_t sourceFrames, Format from, void *destination, int32_t destinationFrames,
                  Format to, int64_t start, int32_t step) {
  const auto n = static_cast<size_t>(destinationFrames);
  if (sourceFrames < kDirectFrames) return runFrames(source, sourceFrames, from, destination, to, start, step, n);
  // Long blocks in chunks of at most 65000 source frames, each starting from
  // the exact position of its first frame (taken in floating point, as the
  // integer part and a 16-bit fraction).
  const double ratio = step / 65536.0;
  const auto chunk = static_cast<int64_t>(kChunkFrames / ratio);
  auto *out = static_cast<uint8_t *>(destination);
  OSErr result = noErr;
  for (int64_t written = 0; written < destinationFrames; written += chunk) {
    const double position = start / 65536.0 + static_cast<double>(written) * ratio;
    const double frame = std::floor(position);
    const auto chunkStart = static_cast<int64_t>(frame) * 65536 + static_cast<int64_t>((position - frame) * 65536.0);
    const auto count = static_cast<size_t>(std::min<int64_t>(chunk, destinationFrames - written));
    if (runFrames(source, sourceFrames, from, out + written * frameBytes(to), to, chunkStart, step, count) != noErr)
      result = paramErr;
  }
  return result;
}

}  // namespace luma::audio

using namespace luma::audio;

extern "C" {

OSErr StretchAudio(const void *source, int32_t sourceBytes, void *destination, int32_t destinationBytes,
                   int16_t conversionKey) {
  const Format from = formatOfFlags(conversionKey), to = static_cast<Format>(conversionKey) & 3u;
  if (destination == nullptr || destinationBytes < frameBytes(to)) return paramErr;
  const int32_t destinationFrames = destinationBytes / frameBytes(to);
  const int32_t sourceFrames = source != nullptr ? std::max(sourceBytes, 0) / frameBytes(from) : 0;
  if (sourceFrames == 0) {
    fillSilence(destination, static_cast<size_t>(destinationFrames), to);
    return paramErr;
  }
  if (sourceFrames < kDirectFrames) {
    // source frames x 65536 fits 32 bits unsigned here.
    const uint32_t step = static_cast<uint32_t>(sourceFrames) * 65536u / static_cast<uint32_t>(destinationFrames);
    return runFrames(source, sourceFrames, from, destination, to, 0, step, static_cast<size_t>(destinationFrames));
  }
  const auto step = static_cast<int32_t>(static_cast<double>(sourceFrames) / destinationFrames * 65536.0);
  return mungeFrames(source, sourceFrames, from, destination, destinationFrames, to, 0, step);
}

OSErr DoAudioMunge(const AudioMungeRec *record) {
  if (record == nullptr || record->destination == nullptr || record->destination->data == nullptr ||
      record->destination->frames <= 0)
    return paramErr;
  const SampleDestination &out = *record->destination;
  const Format from = formatOfFlags(record->sourceFormat), to = formatOfFlags(record->destinationFormat);
  if (record->source == nullptr || record->sourceFrames <= 0 || record->step <= 0) {
    fillSilence(out.data, static_cast<size_t>(out.frames), to);
    return paramErr;
  }
  return mungeFrames(record->source, record->sourceFrames, from, out.data, out.frames, to, record->start, record->step);
}

}  // extern "C"
