// Export Waveform: SaveWAVEFile and WriteWAVEFile.
#include "lumacore/wave_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/sample_channels.hpp"
#include "engine/audio/sample_format.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/alert.h"
#include "lumacore/audio_render.h"
#include "lumacore/clips.h"
#include "lumacore/files.h"
#include "lumacore/handlers.h"
#include "lumacore/project_settings.h"
#include "lumacore/riff_writer.h"
#include "platform/dialogs.hpp"
#include "platform/keyboard_state.hpp"

namespace {

using namespace luma::audio;

// Returned by WriteWAVEFile for a clip without sound, before any argument check and without an
// alert.
constexpr OSErr kNoSound = 1;
// Returned when the user stops the export; the file is closed with what was written, and no alert
// is shown.
constexpr OSErr kStopped = 2;
constexpr int16_t kErrorList = 1007;
constexpr int16_t kSaveFailed = 31;
constexpr int16_t kErrorTexts = 1010;
constexpr int16_t kTitleList = 1028;
constexpr int16_t kExportTitle = 9;
constexpr uint8_t kStopKey = 0x1B;  // Escape
constexpr FourCC kWaveType = LUMA_FOURCC('W', 'A', 'V', 'E');

#pragma pack(push, 1)
// Packed so the fields follow each other without padding; the assertion checks the 16-byte layout
// of the PCM 'fmt ' chunk.
struct WaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSecond;
  uint32_t bytesPerSecond;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 16 && offsetof(WaveFormat, samplesPerSecond) == 4 &&
                  offsetof(WaveFormat, blockAlign) == 12,
              "the 'fmt ' chunk of PCM");

bool hasSound(int32_t clipID) { return (ScClipFlags(clipID) & kClipAudio) != 0; }

// Moves the progress bar; true when the user asked to stop.
bool stopAsked(int32_t done, int32_t total) {
  // Escape is checked first, so it stops the export even with no progress window; otherwise a
  // progress answer of 1 means stop.
  if (platform::keyDown(kStopKey)) return true;
  return GetFirstWind(kProgressKind) != 0 && SDSendMessage(kProgressKind, kMsgProgress, done, total, 0, 0) == 1;
}

// The pieces gathered before they go to the file.
class PieceWriter {
 public:
  // Pieces are copied into one buffer of kWaveWriteBufferBytes and written together; each piece is
  // assumed to fit the buffer on its own.
  explicit PieceWriter(RiffWriter *riff) : riff_(riff) {}
  OSErr add(const uint8_t *data, int32_t bytes) {
    // A piece that would not fit sends the buffer to the file first, so pieces are never split
    // across writes.
    if (fill_ + static_cast<size_t>(bytes) > kWaveWriteBufferBytes) {
      if (const OSErr error = flush()) return error;
    }
    std::memcpy(buffer_.data() + fill_, data, static_cast<size_t>(bytes));
    fill_ += static_cast<size_t>(bytes);
    return noErr;
  }
  OSErr flush() {
    // Writes even an empty buffer; fill_ goes back to 0 whether or not the write succeeded.
    const OSErr error = RiffWrite(riff_, buffer_.data(), static_cast<uint32_t>(fill_));
    fill_ = 0;
    return error;
  }

 private:
  RiffWriter *riff_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kWaveWriteBufferBytes);
  size_t fill_ = 0;
};

// The byte of unit i (a thirtieth of a second) of the clip's sound.
int64_t byteOfUnit(int64_t unit, int32_t rate, int32_t d) {
  // Whole seconds and the remainder are converted separately, the remainder rounded down to a
  // frame as the loop does. Example: rate 44100, 4-byte frames, unit 31 gives 176400 + 1470 x 4 =
  // 182280.
  const int64_t second = unit / kWavePiecesPerSecond;
  return second * rate * d + (unit % kWavePiecesPerSecond) * rate / kWavePiecesPerSecond * d;
}

// The piece of len bytes at byte `at` of the clip's sound, as the clip
// plays it: a clip that plays backwards gives the mirrored piece of the
// range [first, last) turned round; then the clip's channel mode.
void clipPiece(int32_t clipID, int64_t at, int32_t len, int64_t first, int64_t last, uint8_t *piece, int16_t flags,
               int32_t rate) {
  const Format format = formatOfFlags(flags);
  const int64_t secondBytes = int64_t{rate} * frameBytes(format);
  const bool backwards = GetClipBackwards(clipID) != 0;
  // The piece is mirrored inside [first, last): with first 0 and last 100, a 10-byte piece at 0 is
  // fetched from 90 and then reversed by frames.
  const int64_t from = backwards ? first + last - at - len : at;
  // A piece that cannot be fetched is silence; the export goes on.
  GetAudioBlip(clipID, static_cast<int32_t>(from / secondBytes), static_cast<int32_t>(from % secondBytes), len, piece,
               flags, rate);
  if (backwards) reverseFrames(piece, len, format);
  applyChannelMode(piece, len, format, GetClipChannelMode(clipID));
}

// The clip's pieces into the open data chunk. noErr, kStopped or the
// writer's failure.
OSErr writePieces(int32_t clipID, PieceWriter &out, int32_t rate, int16_t flags) {
  const int32_t d = frameBytes(formatOfFlags(flags));
  TDB base{};
  GetClipTimeBase(clipID, &base);
  // A clip without a usable time base writes an empty data chunk and succeeds.
  if (base.scale <= 0) return noErr;
  // The clip's times in thirtieths of a second: the loop counts pieces.
  const int64_t in = GetClipIn(clipID, &base);
  const int64_t start = in * kWavePiecesPerSecond / base.scale;
  const int64_t end = (in + ClipWidth(clipID, &base)) * kWavePiecesPerSecond / base.scale;
  // The longest piece: rate / 30 frames, one more where the division
  // rounds.
  std::vector<uint8_t> piece(static_cast<size_t>(d) * (static_cast<size_t>(rate) / kWavePiecesPerSecond + 1));
  for (int64_t i = start; i < end; ++i) {
    if (stopAsked(static_cast<int32_t>(i - start), static_cast<int32_t>(end - start))) return kStopped;
    const auto second = static_cast<int32_t>(i / kWavePiecesPerSecond);
    const auto p = static_cast<int32_t>(i % kWavePiecesPerSecond);
    // l is the piece's first byte within its second. len runs to the next piece's first byte. Both
    // are whole frames, so a second's pieces add up to exactly rate frames. Example at 11025 Hz:
    // piece 0 has 367 frames, piece 1 has 368.
    const int32_t l = static_cast<int32_t>(int64_t{p} * rate / kWavePiecesPerSecond) * d;
    const int32_t len = static_cast<int32_t>(int64_t{rate} * (p + 1) / kWavePiecesPerSecond) * d - l;
    clipPiece(clipID, int64_t{second} * rate * d + l, len, byteOfUnit(start, rate, d), byteOfUnit(end, rate, d),
              piece.data(), flags, rate);
    if (const OSErr error = out.add(piece.data(), len)) return error;
  }
  return noErr;
}

OSErr writeFile(int32_t clipID, int32_t fileRef, int32_t rate, int16_t flags) {
  RiffWriter *riff = nullptr;
  if (const OSErr opened = RiffOpenWriter(fileRef, &riff)) return opened;
  const Format format = formatOfFlags(flags);
  WaveFormat fmt{};
  // Format tag 1 is PCM. The byte rate follows from the frame size: 44100 x 4 = 176400 bytes a
  // second for stereo 16-bit.
  fmt.formatTag = 1;
  fmt.channels = static_cast<uint16_t>(channelsOf(format));
  fmt.samplesPerSecond = static_cast<uint32_t>(rate);
  fmt.bytesPerSecond = static_cast<uint32_t>(rate * frameBytes(format));
  fmt.blockAlign = static_cast<uint16_t>(frameBytes(format));
  fmt.bitsPerSample = is16Bit(format) ? 16 : 8;
  OSErr result = RiffBeginList(riff, "RIFF", "WAVE");
  if (result == noErr) result = RiffWriteChunk(riff, "fmt ", &fmt, sizeof fmt);
  if (result == noErr) result = RiffBeginChunk(riff, "data");
  if (result == noErr) {
    PieceWriter pieces(riff);
    result = writePieces(clipID, pieces, rate, flags);
    // A stopped export keeps what was written: the chunks are closed on it.
    if (result == noErr || result == kStopped) {
      const OSErr flushed = pieces.flush();
      if (flushed != noErr) result = flushed;
    }
  }
  // Closing ends the data chunk (its pad byte) and the RIFF chunk.
  const OSErr closed = RiffCloseWriter(riff);
  // A close failure is reported only when nothing failed before it.
  return result != noErr ? result : closed;
}

std::string exportTitle() { return luma::indexedString(kTitleList, kExportTitle); }

}  // namespace

extern "C" {

LUMA_API OSErr WriteWAVEFile(int32_t clipID, const char *path, int32_t rate, int16_t flags) {
  // Checked before the arguments, so a silent clip returns kNoSound even with a bad path.
  if (!hasSound(clipID)) return kNoSound;
  if (path == nullptr || rate <= 0 || rate > kWaveMaxRate) return paramErr;
  FSSpec spec{};
  // The path must fit spec.name together with its terminating zero.
  if (std::strlen(path) >= sizeof spec.name) return paramErr;
  std::strcpy(spec.name, path);
  flags = static_cast<int16_t>(flags & (kAudioStereo | kAudio16Bit));
  // Any existing file is deleted first; the result is not checked, so a missing file is no error.
  FSpDelete(&spec);
  OSErr result = noErr;
  int32_t fileRef = kNoFileRef;
  if (const int32_t created = FSpCreate(&spec); created != 0) {
    result = ScTranslateError(created, ioErr);
  } else {
    result = FSpOpenDF(&spec, fsRdWrPerm, &fileRef);
  }
  if (result == noErr) {
    result = writeFile(clipID, fileRef, rate, flags);
    // The file is closed whenever it was opened; its close error counts only if writing succeeded.
    const OSErr closed = FSClose(fileRef);
    if (result == noErr) result = closed;
  }
  // Every failure except a stop raises the alert; kNoSound returns earlier and never reaches it.
  if (result != noErr && result != kStopped) AlertSystem(0, 0, kErrorList, kSaveFailed, kErrorTexts, result);
  return result;
}

LUMA_API void SaveWAVEFile(int32_t clipID) {
  if (!hasSound(clipID)) return;
  const auto path = platform::dialogs().chooseFile(platform::FileRequest{exportTitle(), {kWaveType}});
  if (!path) return;
  // Defaults used when there is no project settings block: 44100, stereo, 16-bit.
  int32_t rate = 44100;
  int32_t stereo = 1;
  int32_t wide = 1;
  if (const Handle settings = psetGetGlobalSetting(); settings != nullptr && *settings != nullptr) {
    rate = psetGetAudRate(settings);
    stereo = psetIsStereo(settings) ? 1 : 0;
    wide = psetIs16BitAudio(settings) ? 1 : 0;
  }
  platform::DialogRequest request{kWaveExportDialog, exportTitle(),
                                  {{kWaveDialogRate, std::to_string(rate), 0, true},
                                   {kWaveDialogStereo, {}, stereo, true},
                                   {kWaveDialog16Bit, {}, wide, true}}};
  const platform::DialogResult answer = platform::dialogs().runDialog(request);
  // Any answer but 1 ends without writing.
  if (answer.result != 1) return;
  if (const platform::DialogItem *item = answer.find(kWaveDialogRate)) {
    int32_t typed = 0;
    const auto [end, error] = std::from_chars(item->text.data(), item->text.data() + item->text.size(), typed);
    // The rate is taken only when the whole text parses as an integer; otherwise the earlier rate
    // stays, and WriteWAVEFile checks the range.
    if (error == std::errc{} && end == item->text.data() + item->text.size()) rate = typed;
  }
  if (const platform::DialogItem *item = answer.find(kWaveDialogStereo)) stereo = item->value;
  if (const platform::DialogItem *item = answer.find(kWaveDialog16Bit)) wide = item->value;
  const auto flags = static_cast<int16_t>((stereo != 0 ? kAudioStereo : 0) | (wide != 0 ? kAudio16Bit : 0));
  WriteWAVEFile(clipID, path->c_str(), rate, flags);
  ActivateTopChildDoc();
}

}  // extern "C"
