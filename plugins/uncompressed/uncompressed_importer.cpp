// The importer of uncompressed media: WAVE sound, BMP stills (alone or as
// numbered frame stores) and AVI movies with PCM sound. It opens the files
// itself, with 64-bit offsets, so that movies past 2 GiB read as any
// other; each open file keeps its parsed headers and index in its private
// data. Formats are told apart by their contents, not by the file type.
#include <cstring>
#include <memory>
#include <variant>

#include "common/file_description.hpp"
#include "common/file_state.hpp"
#include "common/importer_entry.hpp"
#include "lumacore/importers.h"
#include "uncompressed/avi_format.hpp"
#include "uncompressed/bmp_format.hpp"
#include "uncompressed/wave_format.hpp"

namespace {

using namespace importers;

// The file types the host is given for the formats listed by format(); openMedia picks the parser
// from the file's first bytes, not from these.
constexpr FourCC kWaveType = LUMA_FOURCC('W', 'A', 'V', 'E');
constexpr FourCC kBmpType = LUMA_FOURCC('B', 'M', 'P', ' ');
constexpr FourCC kAviType = LUMA_FOURCC('A', 'V', 'I', 'V');

// One open file: its bytes, what its headers say, and the buffers its
// pictures are drawn through.
struct MediaFile {
  // The path is handed to FileSource here; whether it opened is only checked afterwards, in
  // openMedia, through source.ok().
  explicit MediaFile(std::string path) : source(std::move(path)) {}
  FileSource source;
  // Exactly one parsed header set per file; which alternative it holds decides how info, image and
  // audio answer.
  std::variant<WaveInfo, BmpInfo, AviInfo> media;
  // Prepared only for a BMP, or an AVI with video, that parsed; WAVE files and AVI files without
  // video leave it unprepared.
  DibScratch scratch;
};

// The name field need not end in a zero byte, so strnlen stops at the array's size; a name filling
// every byte becomes the whole path.
std::string pathOf(const ImporterAccessRec &access) {
  return std::string(access.name, strnlen(access.name, sizeof access.name));
}

// Only the first 12 bytes pick the parser: 'BM' for BMP, "AVI " at bytes 8 to 11 for AVI, anything
// else to the WAVE parser, which returns kNotThisFormat itself when there is no 'RIFF' 'WAVE'
// signature. out is set only on success, so a failed parse leaves the caller's pointer empty and
// the file is dropped.
int32_t openMedia(const std::string &path, std::unique_ptr<MediaFile> &out) {
  auto file = std::make_unique<MediaFile>(path);
  if (!file->source.ok()) return fnfErr;
  uint8_t signature[12] = {};
  // A file shorter than the signature reads only what it has: a 5-byte file reads 5 bytes, can
  // still match 'BM', but can never match "AVI ", which needs all 12.
  const size_t length = std::min<uint64_t>(sizeof signature, file->source.size());
  if (!file->source.read(0, {signature, length})) return kReadFailed;
  int32_t result = kNotThisFormat;
  if (length >= 2 && signature[0] == 'B' && signature[1] == 'M') {
    BmpInfo bmp;
    result = parseBmp(file->source, bmp);
    if (result == kImportOk) file->scratch.prepare(bmp.layout);
    file->media = bmp;
  } else if (length == sizeof signature && std::memcmp(signature + 8, "AVI ", 4) == 0) {
    AviInfo avi;
    result = parseAvi(file->source, avi);
    if (result == kImportOk && avi.hasVideo) file->scratch.prepare(avi.layout);
    file->media = std::move(avi);
  } else {
    WaveInfo wave;
    result = parseWave(file->source, wave);
    file->media = wave;
  }
  if (result == kImportOk) out = std::move(file);
  return result;
}

int16_t depthOf(const DibLayout &layout) { return layout.bitsPerPixel == 32 ? 32 : 24; }

class UncompressedImporter final : public Importer {
 public:
  int32_t init(ImporterCaps &caps) override {
    caps.opensOwnFiles = 1;
    // Lets the host hand a 'movi' of another coding to another importer of the same type.
    caps.deferrable = 1;  // a movi of another coding goes to another importer of the type
    return kImportOk;
  }

  // Indexes 0 to 2 describe WAVE, BMP and AVI; any other index sets fileType to 0, which ends the
  // host's walk over the list.
  int32_t format(int32_t index, ImporterFormatRec &format) override {
    switch (index) {
      case 0:
        describeFormat(format, kWaveType, kFormatSoundFile, "Waveform Audio", "WAVE", {"wav", "wave"});
        break;
      case 1:
        describeFormat(format, kBmpType, kFormatStill, "Bitmap Picture", "BMP", {"bmp", "dib"});
        break;
      case 2:
        describeFormat(format, kAviType, 0, "Uncompressed AVI Movie", "AVI", {"avi"});
        break;
      default:
        format.fileType = 0;  // the end of the list
        break;
    }
    return kImportOk;
  }

  int32_t open(ImporterOpenSlot &slot) override {
    const auto held = luma::loadField32<Handle>(&slot.open, offsetof(ImporterOpenRec, privateData));
    // A state already held from an earlier call means the headers are parsed; the source is only
    // reopened, not parsed again.
    if (MediaFile *file = stateOf<MediaFile>(held)) {
      if (!file->source.reopen()) return fnfErr;
      slot.fileRef = file->source.descriptor();
      return kImportOk;
    }
    std::unique_ptr<MediaFile> file;
    if (const int32_t result = openMedia(pathOf(slot.open.access), file); result != kImportOk) return result;
    // The descriptor is taken before the file is moved into the handle, since the unique_ptr is
    // empty after the move.
    const int32_t descriptor = file->source.descriptor();
    const Handle handle = newStateHandle(std::move(file));
    if (handle == nullptr) return memFullErr;
    // Stored so that later calls on this file can find the state through stateOf.
    luma::storeField32(&slot.open, offsetof(ImporterOpenRec, privateData), handle);
    slot.fileRef = descriptor;
    return kImportOk;
  }

  int32_t quiet(ImporterFileSlot &, Handle privateData) override {
    // The parsed headers stay in the state; a later open() finds them and only reopens the source.
    if (MediaFile *file = stateOf<MediaFile>(privateData)) file->source.quiet();
    return kImportOk;
  }

  int32_t close(ImporterFileSlot &, Handle privateData) override {
    disposeStateHandle<MediaFile>(privateData);
    return kImportOk;
  }

  int32_t info(ImporterAccessRec &access, ImporterFileInfo &info) override {
    constexpr size_t kPrivate = offsetof(ImporterFileInfo, privateData);
    // info may come before any open: with no state yet, the file is parsed here and the new handle
    // is stored in info's privateData.
    MediaFile *file = stateOf<MediaFile>(luma::loadField32<Handle>(&info, kPrivate));
    if (file == nullptr) {
      std::unique_ptr<MediaFile> opened;
      if (const int32_t result = openMedia(pathOf(access), opened); result != kImportOk) return result;
      file = opened.get();
      const Handle handle = newStateHandle(std::move(opened));
      if (handle == nullptr) return memFullErr;
      luma::storeField32(&info, kPrivate, handle);
    }
    if (const auto *wave = std::get_if<WaveInfo>(&file->media)) {
      info.hasVideo = 0;
      // parseWave rejects more than INT32_MAX frames, so this cast keeps the count.
      describeAudio(info, {wave->format.rate, static_cast<int32_t>(wave->data.frames), wave->format.stereo(),
                           wave->format.sixteenBit()});
    } else if (const auto *bmp = std::get_if<BmpInfo>(&file->media)) {
      info.hasAudio = 0;
      describeStill(info, bmp->layout.width, bmp->layout.height, depthOf(bmp->layout));
    } else if (const auto *avi = std::get_if<AviInfo>(&file->media)) {
      // Both flags are cleared first, so an AVI with only sound reports no video and one with only
      // pictures reports no sound.
      info.hasVideo = 0;
      info.hasAudio = 0;
      if (avi->hasVideo) {
        describeVideo(info, {avi->layout.width, avi->layout.height, depthOf(avi->layout), avi->scale, avi->samp,
                             static_cast<int32_t>(avi->frames.size())});
      }
      if (avi->hasAudio) {
        describeAudio(info, {avi->audio.rate, static_cast<int32_t>(avi->audioFrames()), avi->audio.stereo(),
                             avi->audio.sixteenBit()});
      }
    }
    return kImportOk;
  }

  int32_t image(int32_t, ImportImageRec &request) override {
    MediaFile *file = stateOf<MediaFile>(request.privateData);
    if (file == nullptr) return kNoFileState;
    PixelTarget target;
    if (const int32_t result = PixelTarget::from(request, target); result != kImportOk) return result;
    if (const auto *bmp = std::get_if<BmpInfo>(&file->media)) return drawBmp(file->source, *bmp, target, file->scratch);
    if (const auto *avi = std::get_if<AviInfo>(&file->media))
      return drawAviFrame(file->source, *avi, frameAtPosition(request, avi->scale, avi->samp), target, file->scratch);
    return kBadRequest;  // sound has no pictures
  }

  int32_t audio(int32_t, ImportAudioRec &request) override {
    MediaFile *file = stateOf<MediaFile>(request.privateData);
    if (file == nullptr) return kNoFileState;
    // A null buffer is accepted only with a count of zero, which gives an empty span.
    if (request.byteCount < 0 || (request.buffer == nullptr && request.byteCount > 0)) return kBadRequest;
    const std::span out(static_cast<uint8_t *>(request.buffer), static_cast<size_t>(request.byteCount));
    if (const auto *wave = std::get_if<WaveInfo>(&file->media))
      return readWaveAudio(file->source, *wave, request.bytePosition, out);
    // An AVI without sound falls through to kBadRequest, as does a BMP.
    if (const auto *avi = std::get_if<AviInfo>(&file->media); avi != nullptr && avi->hasAudio)
      return readAviAudio(file->source, *avi, request.bytePosition, out);
    return kBadRequest;  // no sound
  }

};

}  // namespace

extern "C" LUMA_API int32_t xImportEntry(int32_t selector, ImporterStdParms *, intptr_t p1, intptr_t p2) {
  // A single importer serves every call; the static local is built on the first call.
  static UncompressedImporter importer;
  return dispatchImporter(importer, selector, p1, p2);
}
