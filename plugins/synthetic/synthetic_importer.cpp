// The importer of synthetic media: the colour matte (file type and key
// 'COLR') and bars and tone ('BARS'). It reads no file: opening succeeds
// without one, and every picture and sound comes from the preferences
// (synthetic_media.hpp). There is no dialog a plug-in can show through the
// public headers, so the setup (the second imGetPrefs call) keeps
// preferences it recognises, those a saved project or a script gave, and
// fills any others with the defaults.
//
// Sizes and rates: the pictures take the size the host describes the file
// with (the project's output size for a new file) and are drawn at the
// size each request asks for; the frame rate is the host's. The tone is
// always 48 kHz 16-bit stereo, which the host converts like any file's.
#include <cstring>

#include "common/file_description.hpp"
#include "common/importer_entry.hpp"
#include "lumacore/importers.h"
#include "synthetic/synthetic_media.hpp"

namespace {

using namespace importers;

constexpr FourCC kMatteType = LUMA_FOURCC('C', 'O', 'L', 'R');
constexpr FourCC kBarsType = LUMA_FOURCC('B', 'A', 'R', 'S');
// The picture size when the host gives none.
constexpr int32_t kFallbackWidth = 640;
constexpr int32_t kFallbackHeight = 480;

class SyntheticImporter final : public Importer {
 public:
  int32_t init(ImporterCaps &caps) override {
    caps.opensOwnFiles = 1;  // there is no file for the host to open
    caps.isSynthetic = 1;
    caps.hasSetup = 1;
    caps.setupOnDblClk = 1;
    return kImportOk;
  }

  int32_t format(int32_t index, ImporterFormatRec &format) override {
    switch (index) {
      case 0:
        describeFormat(format, kMatteType, kFormatStill, "Color Matte", "Matte", {});
        break;
      case 1:
        describeFormat(format, kBarsType, 0, "Bars and Tone", "Bars", {});
        break;
      default:
        format.fileType = 0;
        break;
    }
    return kImportOk;
  }

  int32_t preferences(ImporterFileSlot &slot, ImporterPrefsRec &prefs) override {
    const FourCC type = slot.access.fileType;
    if (type != kMatteType && type != kBarsType) return kNotThisFormat;
    if (prefs.data == nullptr) {
      prefs.size = kSyntheticPrefsBytes;  // the first call asks for the size only
      return kImportOk;
    }
    if (prefs.size < kSyntheticPrefsBytes) return kBadRequest;
    // The setup: recognised preferences stay, anything else becomes the
    // defaults (read*Prefs gives the defaults for what it does not know).
    if (type == kMatteType) {
      const MattePrefs kept = readMattePrefs(prefs.data, prefs.size);
      std::memcpy(prefs.data, &kept, sizeof kept);
    } else {
      const BarsPrefs kept = readBarsPrefs(prefs.data, prefs.size);
      std::memcpy(prefs.data, &kept, sizeof kept);
    }
    return kImportOk;
  }

  int32_t open(ImporterOpenSlot &slot) override {
    slot.fileRef = 0;  // a reference other than -1: the file is open
    return kImportOk;
  }

  int32_t info(ImporterAccessRec &access, ImporterFileInfo &info) override {
    const FourCC type = access.fileType;
    if (type != kMatteType && type != kBarsType) return kNotThisFormat;
    info.hasVideo = 1;
    if (info.width <= 0 || info.height <= 0) {
      info.width = kFallbackWidth;
      info.height = kFallbackHeight;
    }
    info.depth = 24;
    describeEndless(info);
    if (type == kBarsType) {
      const int64_t frames = int64_t{info.vidDuration} * kToneRate / info.vidScale;
      describeAudio(info, {kToneRate, static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX)), true, true});
    } else {
      info.hasAudio = 0;
    }
    return kImportOk;
  }

  int32_t image(int32_t, ImportImageRec &request) override {
    PixelTarget target;
    if (const int32_t result = PixelTarget::from(request, target); result != kImportOk) return result;
    if (isBars(request.preferences)) {
      drawBars(target);
    } else {
      drawMatte(readMattePrefs(request.preferences, kSyntheticPrefsBytes), target);
    }
    return kImportOk;
  }

  int32_t audio(int32_t, ImportAudioRec &request) override {
    if (request.byteCount < 0 || (request.buffer == nullptr && request.byteCount > 0)) return kBadRequest;
    if (!isBars(request.preferences)) return kBadRequest;  // a matte has no sound
    readTone(readBarsPrefs(request.preferences, kSyntheticPrefsBytes), request.bytePosition,
             {static_cast<uint8_t *>(request.buffer), static_cast<size_t>(request.byteCount)});
    return kImportOk;
  }

 private:
  // The requests carry the preferences but not the file type: the
  // signature tells the media apart.
  static bool isBars(const void *prefs) {
    uint32_t signature = 0;
    if (prefs != nullptr) std::memcpy(&signature, prefs, sizeof signature);
    return signature == kBarsSignature;
  }
};

}  // namespace

extern "C" LUMA_API int32_t xImportEntry(int32_t selector, ImporterStdParms *, intptr_t p1, intptr_t p2) {
  static SyntheticImporter importer;
  return dispatchImporter(importer, selector, p1, p2);
}
