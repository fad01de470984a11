// GetAudioSec and GetAudio: seconds of a file's sound in the caller's
// format, rate and speed, and its raw bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "engine/audio/sample_format.hpp"
#include "engine/media/media_seams.hpp"
#include "engine/plugins/audio_peaks.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/media_fetch_scratch.hpp"
#include "engine/plugins/media_fetch_sound.hpp"
#include "engine/plugins/media_fetch_time.hpp"
#include "engine/plugins/plugin_status.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/media_fetch.h"

namespace luma::fetch {
namespace {

using audio::formatOfFlags;

constexpr FourCC kLayerType = LUMA_FOURCC('L', 'A', 'Y', 'R');
constexpr int32_t kFormatBits = kAudioStereo | kAudio16Bit;
// Preroll on each side of a second converted by the resampler: a 24th of
// the second, at least this many frames.
constexpr int64_t kLeastPad = 100;
constexpr int64_t kPadShare = 24;

int32_t frameBytes(int32_t flags) { return audio::frameBytes(formatOfFlags(flags)); }

// Reads bytes of the file's sound in its own format through its plug-in.
int32_t readSound(const importers::ImporterFile &file, int16_t fileID, int32_t position, int32_t count,
                  void *buffer) {
  if (!file.isImporter) return importers::callMediaAccess(file.key, drawGetAudio, fileID, position, count,
                                                          reinterpret_cast<intptr_t>(buffer));
  const importers::HostReference ref(fileID, false);
  if (!ref) return kFetchUnknownSound;
  const importers::LockedPrefs prefs(fileID);
  const media::FileRecord *record = media::fileRecord(fileID);
  if (record == nullptr) return kFetchUnknownSound;
  ImportAudioRec request{};
  request.bytePosition = position;
  request.byteCount = count;
  request.buffer = buffer;
  request.privateData = record->privateData.get();
  request.preferences = prefs.data();
  char line[kFSSpecPathBytes + 96];
  std::snprintf(line, sizeof line, "imImportAudio: filename:%s, in=%d, out=%d, sample=%d, size=%d", record->spec.name,
                0, 0, static_cast<int>(position), static_cast<int>(count));
  media::debugLine(line);
  return importers::callImporter(file.key, imImportAudio, ref.ref(), reinterpret_cast<intptr_t>(&request));
}

// One second of a file's sound, asked for and as the file holds it.
struct SoundSecond {
  int16_t fileID = 0;
  importers::ImporterFile file;
  int32_t second = 0;
  int32_t flags = 0;  // the caller's, 16 bits
  int32_t rate = 0;
  int32_t speed = 0;
  int32_t outBytes = 0;
  int32_t sourceFlags = 0;  // the file's audflags
  int64_t sourceFrames = 0;
  int32_t sourceBytes = 0;
  int32_t position = 0;  // of the second's first byte in the file
};

// Source frames per output second: speed x the file's rate / 100; with an
// assumed video rate the importer's sound follows the pictures, x video
// scale / samp x native samp / scale, each step truncated in that order.
int16_t describeSource(SoundSecond &s) {
  const FileInfoRec &info = s.file.record->info;
  s.sourceFlags = static_cast<uint16_t>(info.audflags);
  if (info.audio.scale <= 0 || s.speed <= 0 || s.second < 0) return kFetchBadRequest;
  int64_t frames = int64_t{s.speed} * info.audio.scale / 100;
  const TDB native = media::originalBase(info);
  if (s.file.isImporter && native.scale > 0 && native.samp > 0) {
    if (info.video.scale <= 0 || info.video.samp <= 0) return kFetchBadRequest;
    frames = frames * info.video.scale / info.video.samp * native.samp / native.scale;
  }
  const int64_t bytes = frames * frameBytes(s.sourceFlags);
  // A second that rounds to no sample, or one larger than any conversion
  // may allocate, is no second to fetch.
  if (frames <= 0 || bytes > kFetchBufferLimit) return kFetchBadRequest;
  s.sourceFrames = frames;
  s.sourceBytes = static_cast<int32_t>(bytes);
  return fits32(bytes * s.second, s.position) ? 0 : kFetchBadRequest;
}

// The source second in the file's own format from the audio-second cache,
// when it holds exactly those bytes.
bool sourceFromCache(const SoundSecond &s, uint8_t *source) {
  const int32_t rate = s.file.record->info.audio.scale;
  const FrameRef entry = FindAudioSec(soundKey(s.fileID, s.speed), s.second, s.sourceFlags, rate);
  if (entry == 0 || int64_t{rate} * frameBytes(s.sourceFlags) != s.sourceBytes) return false;
  return CopyAudioSec(entry, source, s.sourceBytes) == s.sourceBytes;
}

int32_t convertPeaks(const SoundSecond &s, const uint8_t *source, void *buffer) {
  const auto *table = reinterpret_cast<const int8_t *>(
      GetAGlobal((s.flags & kFetchAudioPeakCurve) != 0 ? kSlotAudioPeakTable : kSlotAudioLevelTable));
  if (table == nullptr) return kFetchNoMemory;
  // Importers deliver signed little-endian samples; a media-access module's
  // bytes are taken as it delivers them.
  buildPeakPairs({source, static_cast<size_t>(s.sourceBytes)}, (s.sourceFlags & kAudio16Bit) != 0,
                 s.file.isImporter ? PeakBytes::highByteOfPCM : PeakBytes::asDelivered, table,
                 {static_cast<uint8_t *>(buffer), static_cast<size_t>(s.outBytes)});
  return 0;
}

int32_t fetchSecond(SoundSecond &s, void *buffer) {
  if (const int16_t error = describeSource(s); error != 0) return error;
  const bool peaks = (s.flags & kFetchAudioPeaks) != 0;
  if (!peaks && s.outBytes == s.sourceBytes && ((s.flags ^ s.sourceFlags) & kFormatBits) == 0) {
    return readSound(s.file, s.fileID, s.position, s.sourceBytes, buffer);
  }
  const int32_t sourceFrameBytes = frameBytes(s.sourceFlags);
  const bool preroll = !peaks && (s.file.isImporter || GetAGlobal(kSlotAudioPreroll) != 0);
  const int64_t pad = preroll ? std::max(s.sourceFrames / kPadShare, kLeastPad) : 0;
  const int64_t padBytes = pad * sourceFrameBytes;
  const int64_t bufferBytes = s.sourceBytes + 2 * padBytes;
  if (bufferBytes > kFetchBufferLimit) return kFetchBadRequest;
  const ScratchBlock block(static_cast<size_t>(bufferBytes));
  if (!block) return kFetchNoMemory;
  uint8_t *source = block.data();

  const int32_t differs = (s.flags ^ s.sourceFlags) & (kFormatBits | kAudioExtraFormat);
  const bool cacheServes = differs != 0 && (s.file.isImporter ? peaks : !preroll);
  if (!cacheServes || !sourceFromCache(s, source)) {
    // Before the file's start the preroll is silence.
    const int64_t start = s.position - padBytes;
    const int64_t missing = std::max<int64_t>(0, -start);
    audio::fillSilence(source, static_cast<size_t>(missing / sourceFrameBytes), formatOfFlags(s.sourceFlags));
    const int32_t result = readSound(s.file, s.fileID, static_cast<int32_t>(start + missing),
                                     static_cast<int32_t>(bufferBytes - missing), source + missing);
    if (result != 0) return result;
  }
  if (peaks) return convertPeaks(s, source, buffer);
  if (preroll) {
    SampleDestination destination{buffer, s.rate};
    ResampleRequest request{};
    request.source = source;
    request.pad = static_cast<int32_t>(pad);
    request.bufferFrames = static_cast<int32_t>(bufferBytes / sourceFrameBytes);
    request.sourceFrames = static_cast<int32_t>(s.sourceFrames);
    request.sourceFormat = static_cast<int16_t>(s.sourceFlags & kFormatBits);
    request.destination = &destination;
    request.outputFormat = static_cast<int16_t>(s.flags & kFormatBits);
    request.sourceRate = static_cast<int32_t>(s.sourceFrames);
    request.outputRate = s.rate;
    return DoResample(&request);
  }
  const auto key = static_cast<int16_t>(formatOfFlags(s.flags) | (s.sourceFlags & kFormatBits));
  return StretchAudio(source, s.sourceBytes, buffer, s.outBytes, key);
}

}  // namespace

int16_t fetchSoundSecond(int32_t second, int16_t fileID, void *buffer, int32_t flags, int32_t rate, int32_t speed) {
  const int64_t outBytes = int64_t{rate} * frameBytes(flags);
  if (buffer == nullptr || rate <= 0 || outBytes > INT32_MAX) return kFetchBadRequest;
  SoundSecond s;
  s.fileID = fileID;
  s.second = second;
  s.flags = flags;
  s.rate = rate;
  s.speed = speed;
  s.outBytes = static_cast<int32_t>(outBytes);
  const int32_t key = soundKey(fileID, speed);
  if (const FrameRef entry = FindAudioSec(key, second, flags, rate); entry != 0) {
    CopyAudioSec(entry, buffer, s.outBytes);
    return 0;
  }
  s.file = importers::importerFile(fileID);
  int32_t result = kFetchUnknownSound;
  if (s.file.record != nullptr) {
    if (s.file.record->framesTemporary != 0 && GetAGlobal(kSlotCompileState) == 0) s.flags &= ~kFetchAudioUseCache;
    result = fetchSecond(s, buffer);
  }
  if (result != 0) {
    fillSoundSilence(buffer, flags, rate);
    return pluginStatus(result);
  }
  const media::FileRecord *record = media::fileRecord(fileID);
  const bool layer = record != nullptr && record->fileType == kLayerType;
  if ((s.flags & kFetchAudioUseCache) != 0 && !(layer && FindAudioSec(key, second, flags, rate) != 0)) {
    AddAudioSec(key, second, flags, rate, buffer, s.outBytes);
  }
  return 0;
}

void fillSoundSilence(void *buffer, int32_t flags, int32_t rate) {
  const int64_t bytes = int64_t{rate} * frameBytes(flags);
  if (buffer == nullptr || rate <= 0 || bytes > INT32_MAX) return;
  // Peaks of silence are 0, as 16-bit samples are; 8-bit samples are 128.
  const bool zero = (flags & kFetchAudioPeaks) != 0 || (flags & kAudio16Bit) != 0;
  std::memset(buffer, zero ? 0 : 128, static_cast<size_t>(bytes));
}

}  // namespace luma::fetch

using namespace luma::fetch;

extern "C" {

LUMA_API int16_t GetAudioSec(int32_t second, int16_t fileID, void *buffer, int16_t flags, int32_t rate,
                             int32_t speed) {
  return fetchSoundSecond(second, fileID, buffer, static_cast<uint16_t>(flags), rate, speed);
}

LUMA_API int16_t GetAudio(int16_t fileID, int32_t position, int32_t count, void *buffer) {
  const luma::importers::ImporterFile file = luma::importers::importerFile(fileID);
  if (file.record == nullptr) return kFetchUnknownSound;
  if (buffer == nullptr || position < 0 || count < 0) return kFetchBadRequest;
  return luma::pluginStatus(readSound(file, fileID, position, count, buffer));
}

}  // extern "C"
