// The compiler's sound: the audio of a run of frames at the project's rate
// and format, the timeline's through its mix and a clip's from its file,
// each frame holding the samples that fall within it (so the frames add up
// to the rate exactly, whatever the frame rate).
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/export/compile_run.hpp"
#include "engine/export/compile_seams.hpp"
#include "lumacore/media_fetch.h"
#include "lumacore/plugin_utilities.h"

namespace luma::compile {
namespace {

// The most one call hands over; a request beyond it gets compBufferFull
// with the frames that fit.
constexpr size_t kMaxAudioBytes = size_t{8} << 20;

struct Format {
  int16_t flags;
  int32_t rate;
  int32_t blockAlign;
};

Format formatOf(const ProjectSettings &s) {
  const bool stereo = s.audio.audstereo != 0, wide = s.audio.audsamplesize != 0;
  return {static_cast<int16_t>((stereo ? kAudioStereo : 0) | (wide ? kAudio16Bit : 0)), s.audio.audrate,
          (stereo ? 2 : 1) * (wide ? 2 : 1)};
}

// The first sample of frame n at the rate.
int64_t firstSample(const CompileRun &run, int32_t frame, int32_t rate) {
  return int64_t{frame} * run.exportBase.samp * rate / run.exportBase.scale;
}

// A clip's samples [from, from + count) of its timeline, second by second
// from its file (silence where it has none).
// The second last read is kept in the run for the next frame.
int32_t clipSamples(CompileRun &run, const Format &format, int64_t from, int32_t count, uint8_t *out) {
  std::vector<uint8_t> &second = run.clipSecond;
  second.resize(static_cast<size_t>(format.rate) * format.blockAlign);
  // The start of the range (the clip's in point and the first frame), as samples.
  const int64_t inSample = int64_t{run.startOffset} * format.rate / run.timelineBase.scale;
  for (int32_t k = 0; k < count;) {
    const int64_t sample = inSample + from + k;
    const int64_t index = sample / format.rate;
    if (index != run.clipSecondIndex) {
      const int16_t fetched = GetClipAudioSec(static_cast<int32_t>(index), run.clipID, second.data(), format.flags,
                                               format.rate);
      if (fetched != 0 && fetched != kFetchUnknownSound) return fetched;
      run.clipSecondIndex = index;
    }
    const int64_t within = sample - index * format.rate;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(count - k, format.rate - within));
    std::memcpy(out + static_cast<size_t>(k) * format.blockAlign,
                second.data() + static_cast<size_t>(within) * format.blockAlign,
                static_cast<size_t>(take) * format.blockAlign);
    k += take;
  }
  return 0;
}

int32_t frameSound(CompileRun &run, const Format &format, int32_t frame, uint8_t *out, int32_t bytes) {
  const int64_t from = firstSample(run, frame, format.rate);
  if (run.clipID != 0) return clipSamples(run, format, from, bytes / format.blockAlign, out);
  TDB span = run.exportBase;
  const int32_t spanStart = TDB_TimePosConvert(frameTime(run, frame), &run.timelineBase, &run.exportBase);
  // The mix rounds its span on its own and may give a sample more or less
  // than the frame holds: it writes into a buffer with room for the whole
  // span (4 bytes a sample frame, and one more), and the frame takes exactly
  // its samples, silence after a short span.
  static thread_local std::vector<uint8_t> mixed;
  const int64_t room = int64_t{format.rate} * 4 * std::max(span.samp, 1) / std::max(span.scale, 1) + 8;
  if (room > int64_t{64} << 20) return compBufferFull;
  if (static_cast<int64_t>(mixed.size()) < room) mixed.resize(static_cast<size_t>(room));
  int32_t written = 0;
  const int32_t result = timelineRendering().mix(run.timeline, spanStart, span, format.flags, format.rate,
                                                 run.values().rendering.ignoreaudfilters == 0, mixed.data(), &written);
  if (result != 0) return result;
  const int32_t taken = std::clamp(written, 0, bytes);
  std::memcpy(out, mixed.data(), static_cast<size_t>(taken));
  if (taken < bytes)
    std::memset(out + taken, (format.flags & kAudio16Bit) ? 0 : 0x80, static_cast<size_t>(bytes - taken));
  return 0;
}

}  // namespace

int32_t getAudio(int32_t firstFrame, int32_t *frameCount, int32_t *byteCount, int32_t byteOffset, void **buffer) {
  CompileRun *run = activeRun();
  if (run == nullptr || frameCount == nullptr || byteCount == nullptr || buffer == nullptr) return compNoCompileRecord;
  const int32_t key[3] = {firstFrame, *frameCount, byteOffset};
  if (std::equal(std::begin(key), std::end(key), std::begin(run->audioKey))) {
    *frameCount = run->audioFrames;
    *byteCount = run->audioBytes;
    *buffer = run->audio.data();
    return run->audioResult;
  }
  const Format format = formatOf(run->values());
  if (format.rate <= 0 || firstFrame < 0 || *frameCount < 0 || byteOffset < 0) return paramErr;
  const int32_t wanted = std::min(*frameCount, run->frameCount - firstFrame);
  // Frame by frame until the count or the buffer's end.
  std::vector<uint8_t> &audio = run->audio;
  audio.clear();
  int32_t done = 0, result = 0;
  for (; done < std::max(wanted, 0); ++done) {
    const int32_t frame = firstFrame + done;
    const auto bytes = static_cast<size_t>(firstSample(*run, frame + 1, format.rate) - firstSample(*run, frame, format.rate)) *
                       static_cast<size_t>(format.blockAlign);
    if (audio.size() + bytes > kMaxAudioBytes) {
      result = compBufferFull;
      break;
    }
    const size_t at = audio.size();
    audio.resize(at + bytes);
    if ((result = frameSound(*run, format, frame, audio.data() + at, static_cast<int32_t>(bytes))) != 0) break;
  }
  const auto offset = std::min(static_cast<size_t>(byteOffset), audio.size());
  audio.erase(audio.begin(), audio.begin() + static_cast<ptrdiff_t>(offset));
  std::copy(std::begin(key), std::end(key), std::begin(run->audioKey));
  run->audioFrames = *frameCount = done;
  run->audioBytes = *byteCount = static_cast<int32_t>(audio.size());
  run->audioResult = result;
  *buffer = audio.data();
  return result;
}

}  // namespace luma::compile
