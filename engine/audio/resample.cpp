// DoResample: the band-limited resampler. Each channel is taken to 16-bit
// working samples, filtered with a windowed sinc around each output
// position, scaled and written in the output format; the lowest quality
// and rates far apart stretch instead.
#include <algorithm>
#include <cmath>

#include "engine/audio/resample_filter.hpp"
#include "engine/audio/resampler_state.hpp"
#include "engine/audio/sample_format.hpp"
#include "engine/audio/stretch_audio.hpp"
#include "engine/runtime/kernel_loops.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/files.h"

namespace luma::audio {
namespace {

// Filters by quality: taps, cutoff when the output has fewer frames than
// the source, Kaiser beta. Quality 0 has none.
constexpr FilterSpec kQualityFilters[3] = {{0, 0.0, 0.0}, {13, 0.41, 4.0}, {27, 0.46, 4.0}};

// A request whose counts, rates and addresses have been checked.
struct Job {
  const void *source;
  int32_t pad, bufferFrames, sourceFrames;
  Format from, to;
  uint8_t *out;
  int32_t frames;
  int32_t channels;  // working channels: 2 only when both sides are stereo
};

// A request that makes no sound leaves silence, not what was there before.
OSErr silent(const Job &job, OSErr error) {
  fillSilence(job.out, static_cast<size_t>(job.frames), job.to);
  return error;
}

// Source frames [first, first + count) of the buffer as working samples,
// one run of `count` per channel; frames outside the buffer are 0. A
// stereo source for one working channel is averaged.
template <bool Source16, bool SourceStereo>
void loadRun(const Job &job, const int16_t *expansion, int64_t first, size_t count, int16_t *work) {
  const int64_t begin = std::clamp<int64_t>(-first, 0, static_cast<int64_t>(count));
  const int64_t end = std::clamp<int64_t>(job.bufferFrames - first, begin, static_cast<int64_t>(count));
  const auto sample = [&](size_t index) -> int16_t {
    if constexpr (Source16)
      return static_cast<const int16_t *>(job.source)[index];
    else
      return expansion[static_cast<const uint8_t *>(job.source)[index]];
  };
  for (int32_t c = 0; c < job.channels; ++c) {
    int16_t *run = work + static_cast<size_t>(c) * count;
    std::fill(run, run + begin, int16_t{0});
    std::fill(run + end, run + count, int16_t{0});
  }
  int16_t *left = work, *right = work + count;
  for (int64_t j = begin; j < end; ++j) {
    const auto frame = static_cast<size_t>(first + j);
    if constexpr (!SourceStereo) {
      left[j] = sample(frame);
    } else if (job.channels == 2) {
      left[j] = sample(2 * frame);
      right[j] = sample(2 * frame + 1);
    } else {
      left[j] = static_cast<int16_t>((sample(2 * frame) + sample(2 * frame + 1)) >> 1);
    }
  }
}

void loadWorking(const Job &job, const int16_t *expansion, int64_t first, size_t count, int16_t *work) {
  constexpr decltype(&loadRun<false, false>) loads[4] = {loadRun<false, false>, loadRun<false, true>,
                                                         loadRun<true, false>, loadRun<true, true>};
  loads[job.from & 3](job, expansion, first, count, work);
}

// Writes `count` frames of working values (left and right runs; the same
// run twice for one working channel) in the output format. 8-bit output
// takes the high byte, or is dithered frame by frame, left before right.
void writeFrames(const int16_t *left, const int16_t *right, size_t count, Format to, uint8_t *out, Dither *dither) {
  const bool stereo = isStereo(to);
  if (is16Bit(to)) {
    auto *d = reinterpret_cast<int16_t *>(out);
    if (stereo) {
      forEachIndex(count, [&](size_t i) {
        d[2 * i] = left[i];
        d[2 * i + 1] = right[i];
      });
    } else {
      forEachIndex(count, [&](size_t i) { d[i] = left[i]; });
    }
  } else if (dither == nullptr) {
    const auto high = [](int16_t v) { return static_cast<uint8_t>((v >> 8) + 128); };
    if (stereo) {
      forEachIndex(count, [&](size_t i) {
        out[2 * i] = high(left[i]);
        out[2 * i + 1] = high(right[i]);
      });
    } else {
      forEachIndex(count, [&](size_t i) { out[i] = high(left[i]); });
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      *out++ = dither->reduce(left[i]);
      if (stereo) *out++ = dither->reduce(right[i]);
    }
  }
}

// Output frames [done, done + count) from one run per working channel.
void writeOutputs(const int16_t *left, const int16_t *right, const Job &job, size_t done, size_t count,
                  Dither *dither) {
  writeFrames(left, job.channels == 2 ? right : left, count, job.to,
              job.out + done * static_cast<size_t>(frameBytes(job.to)), dither);
}

// Equal rates: the frames from the pad on, only converted. Frames past the
// buffer are silence and make the result -50.
OSErr convertOnly(ResamplerState &state, const Job &job, Dither *dither) {
  const auto frames = static_cast<size_t>(job.frames);
  const auto whole = static_cast<size_t>(std::clamp<int64_t>(int64_t{job.bufferFrames} - job.pad, 0, job.frames));
  if (!reserveValues(state.work, state.workCapacity, 2 * kOutputBlock)) return silent(job, memFullErr);
  for (size_t done = 0; done < whole; done += kOutputBlock) {
    const size_t count = std::min(kOutputBlock, whole - done);
    loadWorking(job, state.expansion, job.pad + static_cast<int64_t>(done), count, state.work);
    writeOutputs(state.work, state.work + count, job, done, count, dither);
  }
  fillSilence(job.out + whole * static_cast<size_t>(frameBytes(job.to)), frames - whole, job.to);
  return whole == frames ? OSErr{noErr} : OSErr{paramErr};
}

// Where one output frame's coefficients come from: the filter's phases for
// ratios of at least 1, else gathered for each frame into the state.
struct Wings {
  const FilterTable *filter;
  int32_t tableStep;   // below a ratio of 1: table entries per frame, in 1/128 entry
  int32_t wingFrames;  // coefficients start wingFrames - 1 frames before the position's frame
  int32_t window;      // coefficients per output frame, a multiple of kDotBlock
};

// Below a ratio of 1 the wings step through the table by tableStep from
// p x tableStep >> 15 (left) and from (32768 - p) x tableStep >> 15 (right,
// whose fraction is 0 rather than a whole frame when p is 0, the right
// wing then starting one step on), each table value at position >> 7; the
// right wing stops one entry before the end.
const int16_t *gatheredCoefficients(const Wings &w, int32_t p, int16_t *c) {
  std::fill(c, c + w.window, int16_t{0});
  const int16_t *values = w.filter->values;
  const int32_t length = w.filter->length, s = w.tableStep;
  int16_t *left = c + w.wingFrames - 1, *right = c + w.wingFrames;
  for (int32_t position = (p * s) >> 15; (position >> 7) < length; position += s) *left-- = values[position >> 7];
  int32_t position = (((32768 - p) & 0x7FFF) * s) >> 15;
  if (p == 0) position += s;
  for (; (position >> 7) < length - 1; position += s) *right++ = values[position >> 7];
  return c;
}

// The output value from the sum of both wings: (g x (sum >> 2)) >> 13,
// held to 16 bits.
int16_t scaled(int32_t gain, int32_t sum) {
  return static_cast<int16_t>(std::clamp<int64_t>((int64_t{gain} * (sum >> 2)) >> 13, -32768, 32767));
}

// The wings' reach and the buffers for the ratio: 0, or an error when the
// filter cannot be used or the memory cannot be had.
OSErr prepareWings(ResamplerState &state, double x, Wings &w) {
  if (x >= 1.0) {
    w.wingFrames = w.filter->wingFrames();
    w.window = w.filter->window;
    return noErr;
  }
  w.tableStep = static_cast<int32_t>(std::trunc(std::min(x * 256.0, 256.0) * 128.0 + 0.5));
  // Below 1/65536 the table would not advance at all.
  if (w.tableStep == 0) return paramErr;
  const int64_t reach = (int64_t{128} * w.filter->length + w.tableStep - 1) / w.tableStep;
  const int64_t window = (2 * reach + kDotBlock - 1) / kDotBlock * kDotBlock;
  if (window > INT32_MAX / 4) return memFullErr;
  w.wingFrames = static_cast<int32_t>(reach);
  w.window = static_cast<int32_t>(window);
  return reserveValues(state.coefficients, state.coefficientCapacity, static_cast<size_t>(window)) ? OSErr{noErr}
                                                                                                   : OSErr{memFullErr};
}

OSErr filterJob(ResamplerState &state, const Job &job, int32_t quality, Dither *dither) {
  const double x = static_cast<double>(job.frames) / job.sourceFrames;
  const bool up = x >= 1.0;
  FilterSpec spec = kQualityFilters[quality];
  if (up) spec.cutoff = 0.5;
  Wings w{nullptr, 0, 0, 0};
  if (const OSErr error = cachedFilter(state, spec, up, w.filter); error != noErr) return silent(job, error);
  const int32_t gain = up ? w.filter->gain : static_cast<int32_t>(std::trunc(x * w.filter->gain + 0.5));
  const auto margin = static_cast<int64_t>(std::trunc((spec.taps + 1) / 2.0 * std::max(1.0, 1.0 / x) + 10.0));
  if (job.sourceFrames < 2 * margin) return silent(job, paramErr);
  if (const OSErr error = prepareWings(state, x, w); error != noErr) return silent(job, error);
  // The working samples of a block of source frames, refilled when an
  // output frame's window leaves it.
  const size_t capacity = kOutputBlock + static_cast<size_t>(w.window);
  if (!reserveValues(state.work, state.workCapacity, 2 * capacity)) return silent(job, memFullErr);
  bool loaded = false;
  int64_t loadedFirst = 0;
  // Positions in source frames with 15 fraction bits, the first output
  // frame on the pad.
  const auto advance = static_cast<int64_t>(std::trunc(32768.0 / x + 0.5));
  const int64_t origin = int64_t{job.pad} << 15;
  const auto frames = static_cast<size_t>(job.frames);
  for (size_t done = 0; done < frames; done += kOutputBlock) {
    const size_t count = std::min(kOutputBlock, frames - done);
    for (size_t i = 0; i < count; ++i) {
      const int64_t position = origin + static_cast<int64_t>(done + i) * advance;
      const auto p = static_cast<int32_t>(position & 0x7FFF);
      const int64_t first = (position >> 15) - (w.wingFrames - 1);
      if (!loaded || first < loadedFirst || first + w.window > loadedFirst + static_cast<int64_t>(capacity)) {
        loadWorking(job, state.expansion, first, capacity, state.work);
        loaded = true;
        loadedFirst = first;
      }
      const int16_t *c = up ? w.filter->phases + static_cast<size_t>(phaseIndex(p)) * static_cast<size_t>(w.window)
                            : gatheredCoefficients(w, p, state.coefficients);
      for (int32_t channel = 0; channel < job.channels; ++channel) {
        const int16_t *samples = state.work + static_cast<size_t>(channel) * capacity + (first - loadedFirst);
        state.outputs[channel][i] = scaled(gain, roundedDot(c, samples, static_cast<size_t>(w.window)));
      }
    }
    writeOutputs(state.outputs[0], state.outputs[1], job, done, count, dither);
  }
  return noErr;
}

// Quality 0: stretching from outputStart x source rate / output rate -
// secondOffset frames after the pad frame.
OSErr stretchJob(const Job &job, const ResampleRequest &request) {
  const double step = static_cast<double>(request.sourceRate) / request.outputRate * 65536.0;
  if (!(step >= 1.0 && step <= INT32_MAX)) return silent(job, paramErr);
  const auto whole = static_cast<int32_t>(step);
  const int64_t start =
      int64_t{job.pad} * 65536 + int64_t{whole} * request.outputStart - int64_t{request.secondOffset} * 65536;
  return mungeFrames(job.source, job.bufferFrames, job.from, job.out, job.frames, job.to, start, whole);
}

OSErr resample(const ResampleRequest &request, const Job &job) {
  const ResampleSettings settings = projectResampleSettings();
  int32_t quality = settings.quality >= 0 && settings.quality <= 2 ? settings.quality : 1;
  const int64_t sourceRate = request.sourceRate, outputRate = request.outputRate;
  if (sourceRate > 10 * outputRate || outputRate > 10 * sourceRate) quality = 0;
  if (quality == 0) return stretchJob(job, request);
  ResamplerState *state = resamplerState();
  if (state == nullptr) return silent(job, memFullErr);
  Dither *dither = settings.dither ? &state->dither : nullptr;
  if (sourceRate == outputRate) return convertOnly(*state, job, dither);
  return filterJob(*state, job, quality, dither);
}

}  // namespace
}  // namespace luma::audio

using namespace luma::audio;

extern "C" int16_t DoResample(const ResampleRequest *request) {
  if (request == nullptr || request->destination == nullptr || request->destination->data == nullptr ||
      request->destination->frames <= 0)
    return paramErr;
  const ResampleRequest &r = *request;
  const Format from = formatOfFlags(r.sourceFormat), to = formatOfFlags(r.outputFormat);
  const Job job{r.source,
                r.pad,
                r.bufferFrames,
                r.sourceFrames,
                from,
                to,
                static_cast<uint8_t *>(r.destination->data),
                r.destination->frames,
                isStereo(from) && isStereo(to) ? 2 : 1};
  const bool usable = r.source != nullptr && r.sourceFrames > 0 && r.pad >= 0 &&
                      int64_t{r.pad} + r.sourceFrames <= r.bufferFrames && r.sourceRate > 0 && r.outputRate > 0;
  return usable ? resample(r, job) : silent(job, paramErr);
}
