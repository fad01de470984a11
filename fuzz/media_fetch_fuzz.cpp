// What media fetch takes from media descriptions and sample data that
// importers and projects hand over: a file's video time bases against a
// caller's time, a clip's speed and base, frame sizes and pixel aspects to
// fit, and sample bytes to turn into waveform peaks. No description may
// make the arithmetic divide by zero, overflow or read outside the bytes,
// and every answer given must be the one the rules define.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/plugins/aspect_fit.hpp"
#include "engine/plugins/audio_peaks.hpp"
#include "engine/plugins/media_fetch_time.hpp"

namespace {

using namespace luma::fetch;

void require(bool condition) {
  if (!condition) std::abort();
}

TDB timeBase(FuzzedDataProvider &in) {
  TDB base{};
  base.value = in.ConsumeIntegral<int32_t>();
  base.scale = in.ConsumeIntegral<int32_t>();
  base.samp = in.ConsumeIntegral<int32_t>();
  return base;
}

void checkFramePosition(FuzzedDataProvider &in, luma::media::FileRecord &record) {
  record.info.video = timeBase(in);
  luma::media::setOriginalBase(record.info, timeBase(in));
  record.isStill = in.ConsumeBool() ? 1 : 0;
  record.info.noDuration = in.ConsumeIntegralInRange<uint8_t>(0, 2);
  TDB time = timeBase(in);
  const TDB asked = time;
  FramePosition at;
  if (framePosition(record, time, at) != 0) return;
  if (record.isStill) {
    require(time.value == 0 && at.frame == 0 && at.position == 0);
    return;
  }
  const TDB video = record.info.video;
  const int64_t position = int64_t{asked.value} * video.scale / asked.scale;
  require(at.frame == position / video.samp);
  const TDB native = luma::media::originalBase(record.info);
  if (native.scale > 0 && native.samp > 0) {
    require(at.position == int64_t{at.frame} * native.samp);
  } else {
    require(at.position == position);
  }
}

void checkClipTime(FuzzedDataProvider &in, const luma::media::FileRecord &record) {
  // A packed record holding handle fields is never constructed: zeroed bytes.
  alignas(8) unsigned char bytes[sizeof(ClipRecord)] = {};
  auto &clip = *reinterpret_cast<ClipRecord *>(bytes);
  const auto rateBits = in.ConsumeIntegral<uint32_t>();
  float rate = 0;
  std::memcpy(&rate, &rateBits, sizeof rate);
  clip.rate = rate;
  clip.tdb = timeBase(in);
  TDB out{};
  clipFileTime(clip, record, in.ConsumeBool(), in.ConsumeIntegral<int32_t>(), out);
  int32_t speed = 0;
  if (clipSoundSpeed(rate, speed)) require(speed >= 1 && speed <= 1000);
}

int64_t area(const LRect &r) {
  return r.right > r.left && r.bottom > r.top ? int64_t{r.right - r.left} * (r.bottom - r.top) : 0;
}

bool within(const LRect &inner, const LRect &outer) {
  return area(inner) == 0 || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                              inner.bottom <= outer.bottom);
}

void checkFit(FuzzedDataProvider &in) {
  const auto width = in.ConsumeIntegral<int32_t>(), height = in.ConsumeIntegral<int32_t>();
  const auto frameRatio = in.ConsumeIntegral<uint32_t>();
  // Rectangles of a picture: edges within 16 bits of each other.
  LRect rect{};
  rect.left = in.ConsumeIntegralInRange<int32_t>(-65536, 65536);
  rect.top = in.ConsumeIntegralInRange<int32_t>(-65536, 65536);
  rect.right = rect.left + in.ConsumeIntegralInRange<int32_t>(-16, 65536);
  rect.bottom = rect.top + in.ConsumeIntegralInRange<int32_t>(-16, 65536);
  const AspectFit fit = fitAspect(width, height, frameRatio, rect, in.ConsumeIntegral<uint32_t>());
  if (area(fit.bands[0]) == 0 && area(fit.bands[1]) == 0) return;
  // The picture and its bands lie in the rectangle and cover it.
  require(area(rect) > 0 && within(fit.picture, rect) && within(fit.bands[0], rect) && within(fit.bands[1], rect));
  require(area(fit.picture) + area(fit.bands[0]) + area(fit.bands[1]) == area(rect));
}

void checkPeaks(FuzzedDataProvider &in) {
  static const std::vector<int8_t> linear = [] {
    std::vector<int8_t> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<int8_t>(i - 128);
    return table;
  }();
  const auto pairs = in.ConsumeIntegralInRange<size_t>(0, 4096);
  const bool sixteenBit = in.ConsumeBool();
  const PeakBytes bytes = in.ConsumeBool() ? PeakBytes::asDelivered : PeakBytes::highByteOfPCM;
  // Exact sizes, so that a read or write past either is reported.
  const std::vector<uint8_t> source = in.ConsumeRemainingBytes<uint8_t>();
  std::vector<uint8_t> out(pairs * 2);
  buildPeakPairs(source, sixteenBit, bytes, linear.data(), out);
  // Every pair spans the centre line.
  for (size_t p = 0; p < pairs; ++p) require(static_cast<int8_t>(out[2 * p]) <= 0 && static_cast<int8_t>(out[2 * p + 1]) >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  luma::media::FileRecord record{};
  checkFramePosition(in, record);
  checkClipTime(in, record);
  checkFit(in);
  checkPeaks(in);
  return 0;
}
