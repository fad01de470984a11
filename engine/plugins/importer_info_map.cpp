/*
 * Converts between the host's stored FileInfoRec and the importer-facing ImporterFileInfo, in both
 * directions. importerViewOf rebuilds what an importer sees for a file that has already been
 * described: it derives width and height from the frame rectangle, splits the packed audio flags
 * into booleans and reads the described pixel aspect from its stored bytes. translateAnswer goes
 * the other way. It packs the booleans back into flag words and copies video fields only when the
 * answer has video, and audio fields only when it has audio. It also replaces the durations of
 * still-like media with a fixed span in each medium's own scale.
 */
#include "engine/plugins/importer_info_map.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "lumacore/memory.h"
#include "lumacore/time.h"

namespace luma::importers {
namespace {

// Bits of audflags: importerViewOf tests each one and translateAnswer ORs them back, so no other
// audflags bit survives a round trip.
constexpr int16_t kAudioStereo = 0x0100;
constexpr int16_t kAudioSixteenBit = 0x0200;
constexpr int16_t kAudioExtra = 0x1000;
// Denominator paired with a bare aspect code when the answer gives no explicit ratio; a code of
// 384 becomes 384/256.
constexpr int32_t kAspectCodeUnit = 256;
// Position of privateData inside ImporterFileInfo, through which importerViewOf stores the
// record's handle with storeField32 instead of a member assignment.
constexpr size_t kPrivateDataOffset = offsetof(ImporterFileInfo, privateData);

// The matte colour: bytes red, green, blue of the answer, 0x00BBGGRR in the
// host's record.
int32_t packMatte(const uint8_t bytes[3]) { return bytes[2] << 16 | bytes[1] << 8 | bytes[0]; }
// Inverse of packMatte: a matte of 0x00332211 gives bytes 0x11, 0x22, 0x33, and the top byte is
// dropped.
void unpackMatte(int32_t matte, uint8_t bytes[3]) {
  bytes[0] = static_cast<uint8_t>(matte);
  bytes[1] = static_cast<uint8_t>(matte >> 8);
  bytes[2] = static_cast<uint8_t>(matte >> 16);
}

// kStillSeconds in ticks of the scale; 0 when it does not fit.
int32_t stillDuration(int32_t scale) {
  // kStillSeconds is expressed at scale 1 and samp 1, then TDB_ConvTime re-expresses it in the
  // given scale; any nonzero return gives 0.
  const TDB still{kStillSeconds, 1, 1};
  TDB converted{};
  return TDB_ConvTime(&still, scale, &converted, nullptr) == 0 ? converted.value : 0;
}

// duration / samp, held within 32 bits (INT32_MIN / -1 does not fit).
int32_t framesOf(int32_t duration, int32_t samp) {
  // Dividing in 64 bits lets INT32_MIN / -1 yield 2147483648, which the clamp turns into
  // 2147483647. samp must be nonzero, and translateAnswer checks that before calling.
  const int64_t frames = static_cast<int64_t>(duration) / samp;
  return static_cast<int32_t>(
      std::clamp<int64_t>(frames, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

ImporterFileInfo importerViewOf(const media::FileRecord &record) {
  const FileInfoRec &stored = record.info;
  ImporterFileInfo view{};
  view.hasVideo = (stored.flags & kMediaHasVideo) != 0;
  view.hasAudio = (stored.flags & kMediaHasAudio) != 0;
  // frame holds left and top in [0] and [1], right and bottom in [2] and [3]. translateAnswer
  // writes width and height into [2] and [3] with a zero origin, so these subtractions return them
  // unchanged.
  view.width = stored.frame[2] - stored.frame[0];
  view.height = stored.frame[3] - stored.frame[1];
  view.depth = stored.depth;
  view.videoSubtype = stored.videoSubtype;
  view.fieldType = stored.fieldType;
  view.fieldsStacked = stored.fieldsStacked;
  view.hasPulldown = stored.hasPulldown;
  view.pulldownPhase = stored.pulldownPhase;
  view.alphaType = stored.alphaType;
  unpackMatte(stored.matteColor, view.matteColor);
  view.alphaInverted = stored.alphaInverted;
  view.isVectors = stored.isVectors;
  view.drawsExternal = stored.drawsExternal;
  view.reserved29 = stored.reserved74;
  view.dontObscure = stored.dontObscure;
  // A framestore is never shown as still; translateAnswer applies the same rule when it sets
  // isStill.
  view.isStill = record.isStill && !stored.isFramestore;
  view.noDuration = stored.noDuration;
  view.isFramestore = stored.isFramestore;
  // The ratio the file was described with: numerator in the high half.
  uint32_t described = 0;
  // The described ratio is in the four bytes at offset 4 of pixelAspect, read with memcpy in host
  // order. For example, 0x000A000B gives 10/11.
  std::memcpy(&described, stored.pixelAspect + 4, sizeof described);
  view.pixelAspectNum = static_cast<int32_t>(described >> 16);
  view.pixelAspectDen = static_cast<int32_t>(described & 0xFFFF);
  const TDB video = stored.video;
  view.vidScale = video.scale;
  view.vidSamp = video.samp;
  view.vidDuration = video.value;
  // A still-like file with no duration shows a duration rebuilt from its stored frame count. For
  // example, 30 frames at samp 100 show as 3000, which undoes the division in translateAnswer; the
  // 64-bit product is cut to 32 bits.
  if (stored.noDuration == 1 && stored.stillFrames != 0) {
    view.vidDuration = static_cast<int32_t>(static_cast<int64_t>(stored.stillFrames) * video.samp);
  }
  view.drawsOnscreen = record.drawsOnscreen != 0;
  view.stereo = (stored.audflags & kAudioStereo) != 0;
  view.sixteenBit = (stored.audflags & kAudioSixteenBit) != 0;
  view.extraAudioFormat = (stored.audflags & kAudioExtra) != 0;
  view.audioSubtype = stored.audioSubtype;
  const TDB audio = stored.audio;
  view.audScale = audio.scale;
  view.audSamp = audio.samp;
  view.audDuration = audio.value;
  storeField32<Handle>(&view, kPrivateDataOffset, record.privateData.get());
  view.canAnalyzeDataRate = stored.canAnalyzeDataRate;
  return view;
}

TranslatedInfo translateAnswer(const ImporterFileInfo &answer, int32_t defaultStillFrames) {
  TranslatedInfo result;
  FileInfoRec &info = result.info;
  // The record starts value-initialized, so every field not set below stays zero, including all
  // video fields when hasVideo is 0 and all audio fields when hasAudio is 0.
  info.flags = static_cast<int16_t>((answer.hasVideo ? kMediaHasVideo : 0) | (answer.hasAudio ? kMediaHasAudio : 0));
  // Any nonzero noDuration is stored as 1, but the frame count below is derived only when the
  // answer itself said exactly 1.
  info.noDuration = answer.noDuration != 0 ? 1 : 0;
  info.isFramestore = answer.isFramestore;
  info.canAnalyzeDataRate = answer.canAnalyzeDataRate;
  result.isStill = answer.isStill != 0 && answer.isFramestore == 0;
  result.drawsOnscreen = answer.drawsOnscreen != 0;
  if (answer.hasVideo) {
    info.frame[2] = answer.width;
    info.frame[3] = answer.height;
    info.depth = answer.depth;
    info.videoSubtype = answer.videoSubtype;
    info.fieldType = answer.fieldType;
    info.fieldsStacked = answer.fieldsStacked;
    info.hasPulldown = answer.hasPulldown;
    info.pulldownPhase = answer.pulldownPhase;
    info.alphaType = answer.alphaType;
    info.matteColor = packMatte(answer.matteColor);
    info.alphaInverted = answer.alphaInverted;
    info.isVectors = answer.isVectors;
    info.drawsExternal = answer.drawsExternal;
    info.reserved74 = answer.reserved29;
    info.dontObscure = answer.dontObscure;
    TDB video{answer.vidDuration, answer.vidScale, answer.vidSamp};
    // Still-like video keeps its scale and samp, but its value becomes kStillSeconds in vidScale.
    // stillFrames is vidDuration / vidSamp (3000 / 100 = 30) only for noDuration 1 with a nonzero
    // samp; otherwise it is defaultStillFrames.
    if (answer.noDuration != 0 || result.isStill) {
      info.stillFrames = answer.noDuration == 1 && answer.vidSamp != 0 ? framesOf(answer.vidDuration, answer.vidSamp)
                                                                       : defaultStillFrames;
      video.value = stillDuration(answer.vidScale);
    }
    info.video = video;
  }
  if (answer.hasAudio) {
    TDB audio{answer.audDuration, answer.audScale, answer.audSamp};
    // Audio gets the still span only for noDuration, not for isStill alone as the video branch
    // does.
    if (answer.noDuration != 0) audio.value = stillDuration(answer.audScale);
    info.audio = audio;
    info.audflags =
        static_cast<int16_t>((answer.stereo ? kAudioStereo : 0) | (answer.sixteenBit ? kAudioSixteenBit : 0) |
                             (answer.extraAudioFormat ? kAudioExtra : 0));
    info.audioSubtype = answer.audioSubtype;
  }
  result.aspectNum = answer.pixelAspectNum;
  result.aspectDen = answer.pixelAspectDen;
  // An explicit ratio needs both halves to be nonzero. Otherwise aspectCode is used over 256, and
  // a zero code leaves both halves 0.
  if (result.aspectNum == 0 || result.aspectDen == 0) {
    result.aspectNum = answer.aspectCode;
    result.aspectDen = answer.aspectCode != 0 ? kAspectCodeUnit : 0;
  }
  return result;
}

}  // namespace luma::importers
