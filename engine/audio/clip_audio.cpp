// GetAudioBlip: bytes of a clip's sound across its seconds, and the clip's
// channel mode.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/audio/sample_format.hpp"
#include "engine/media/frame_cache.hpp"
#include "engine/media/frame_memory.hpp"
#include "engine/plugins/media_fetch_sound.hpp"
#include "engine/plugins/media_fetch_time.hpp"
#include "lumacore/frame_cache.h"
#include "engine/timeline/clip_table.hpp"
#include "lumacore/audio_render.h"
#include "lumacore/clips.h"
#include "lumacore/media_fetch.h"

namespace {

using namespace luma::audio;

constexpr int16_t kBadRequest = -50;
constexpr int16_t kNoFile = 1;

// One second of sound for the pieces that start or end inside a second;
// grown to the largest second asked for and kept (no allocation per span).
std::vector<uint8_t> &secondBuffer() {
  static std::vector<uint8_t> buffer;
  return buffer;
}

// A slice of a second the audio-second cache holds, copied straight from
// the cached second, under the key GetClipAudioSec looks it up by: a span
// takes its few kilobytes, not a copy of the whole second. False when the
// cache does not hold the second.
bool sliceFromCache(int32_t clipID, int32_t second, int64_t at, int64_t bytes, uint8_t *out, int16_t flags,
                    int32_t rate) {
  const ClipRecord *clip = luma::clips::clipRecord(clipID);
  int32_t speed = 0;
  if (clip == nullptr || !luma::fetch::clipSoundSpeed(clip->rate, speed)) return false;
  const FrameRef entry = FindAudioSec(luma::fetch::soundKey(clip->fileID, speed), second,
                                      static_cast<uint16_t>(flags | kFetchAudioUseCache), rate);
  const luma::media::cache::CacheEntry *record = entry != 0 ? luma::media::cache::entryOf(entry) : nullptr;
  const uint8_t *data = record != nullptr ? luma::media::fmem::address(record->data) : nullptr;
  if (data == nullptr || record->size < at + bytes) return false;
  std::memcpy(out, data + at, static_cast<size_t>(bytes));
  return true;
}

}  // namespace

extern "C" {

LUMA_API int16_t GetAudioBlip(int32_t clipID, int32_t second, int32_t offset, int32_t length, void *destination,
                              int16_t flags, int32_t rate) {
  const Format format = formatOfFlags(flags);
  const int64_t secondBytes = int64_t{rate} * frameBytes(format);
  if (destination == nullptr || length < 0) return kBadRequest;
  auto *out = static_cast<uint8_t *>(destination);
  const int silenceByte = is16Bit(format) ? 0 : 128;
  const auto silence = [&](int64_t from) { std::memset(out + from, silenceByte, static_cast<size_t>(length - from)); };
  if (rate <= 0 || offset < 0 || offset >= secondBytes || secondBytes > kFetchBufferLimit) {
    silence(0);
    return kBadRequest;
  }
  if (ClipFile(clipID) <= 0) {
    silence(0);
    return kNoFile;
  }
  int64_t done = 0;
  int64_t at = offset;
  for (int64_t s = second; done < length; ++s, at = 0) {
    const int64_t piece = std::min<int64_t>(length - done, secondBytes - at);
    if (s < 0) {
      // Before the file's start: silence.
      std::memset(out + done, silenceByte, static_cast<size_t>(piece));
    } else if (at == 0 && piece == secondBytes) {
      const int16_t result = GetClipAudioSec(static_cast<int32_t>(s), clipID, out + done,
                                             static_cast<int16_t>(flags | kFetchAudioUseCache), rate);
      if (result != 0) {
        silence(done);
        return result;
      }
    } else if (!sliceFromCache(clipID, static_cast<int32_t>(s), at, piece, out + done, flags, rate)) {
      std::vector<uint8_t> &buffer = secondBuffer();
      if (buffer.size() < static_cast<size_t>(secondBytes)) buffer.resize(static_cast<size_t>(secondBytes));
      const int16_t result = GetClipAudioSec(static_cast<int32_t>(s), clipID, buffer.data(),
                                             static_cast<int16_t>(flags | kFetchAudioUseCache), rate);
      if (result != 0) {
        silence(done);
        return result;
      }
      std::memcpy(out + done, buffer.data() + at, static_cast<size_t>(piece));
    }
    done += piece;
  }
  return 0;
}

LUMA_API int16_t GetClipChannelMode(int32_t clipID) {
  const ClipAudioSettings *audio = luma::clips::clipAudioSettings(clipID);
  return audio != nullptr ? audio->channelMode : int16_t{kChannelsAsRecorded};
}

LUMA_API void SetClipChannelMode(int32_t clipID, int16_t mode) {
  if (mode < kChannelsAsRecorded || mode > kChannelsSwap) return;
  if (ClipAudioSettings *audio = luma::clips::clipAudioSettings(clipID)) audio->channelMode = mode;
}

}  // extern "C"
