// The importer of every format the installed FFmpeg libraries read: movies,
// pictures and sound. It opens its files itself; each open file keeps its
// reader (description and decoders) in its private data. Pictures are
// frame-exact at the file's steady rate and converted straight into the
// request's pixels; sound is 16-bit at the file's own rate. The formats are
// those of the libraries installed (format_list.hpp), told apart by their
// contents.
#include <cstring>
#include <memory>

#include "av_common/format_list.hpp"
#include "av_common/media_reader.hpp"
#include "common/file_description.hpp"
#include "common/file_state.hpp"
#include "common/importer_entry.hpp"
#include "lumacore/importers.h"

namespace {

using namespace importers;
using av::MediaReader;

std::string pathOf(const ImporterAccessRec &access) {
  return std::string(access.name, strnlen(access.name, sizeof access.name));
}

int32_t openReader(const ImporterAccessRec &access, Handle &handle) {
  std::unique_ptr<MediaReader> reader;
  if (const int32_t result = MediaReader::open(pathOf(access), reader); result != kImportOk) return result;
  handle = newStateHandle(std::move(reader));
  return handle != nullptr ? int32_t{kImportOk} : int32_t{memFullErr};
}

template <size_t N>
void copyText(char (&field)[N], const std::string &text) {
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

class AvImporter final : public Importer {
 public:
  int32_t init(ImporterCaps &caps) override {
    caps.opensOwnFiles = 1;
    caps.deferrable = 1;  // a file the libraries refuse may go to another importer of its type
    return kImportOk;
  }

  int32_t format(int32_t index, ImporterFormatRec &format) override {
    const auto &formats = av::mediaFormats();
    if (index < 0 || static_cast<size_t>(index) >= formats.size()) {
      format.fileType = 0;  // the end of the list
      return kImportOk;
    }
    const av::MediaFormat &f = formats[static_cast<size_t>(index)];
    describeFormat(format, f.fileType, f.flags, f.name, f.shortName, f.extensions);
    return kImportOk;
  }

  int32_t open(ImporterOpenSlot &slot) override {
    const auto held = luma::loadField32<Handle>(&slot.open, offsetof(ImporterOpenRec, privateData));
    if (stateOf<MediaReader>(held) == nullptr) {
      Handle handle = nullptr;
      if (const int32_t result = openReader(slot.open.access, handle); result != kImportOk) return result;
      luma::storeField32(&slot.open, offsetof(ImporterOpenRec, privateData), handle);
    }
    slot.fileRef = kImporterOwnFileRef;  // the readers open the file as they need it
    return kImportOk;
  }

  int32_t quiet(ImporterFileSlot &, Handle privateData) override {
    if (MediaReader *reader = stateOf<MediaReader>(privateData)) reader->release();
    return kImportOk;
  }

  int32_t close(ImporterFileSlot &, Handle privateData) override {
    disposeStateHandle<MediaReader>(privateData);
    return kImportOk;
  }

  int32_t info(ImporterAccessRec &access, ImporterFileInfo &info) override {
    constexpr size_t kPrivate = offsetof(ImporterFileInfo, privateData);
    MediaReader *reader = stateOf<MediaReader>(luma::loadField32<Handle>(&info, kPrivate));
    if (reader == nullptr) {
      Handle handle = nullptr;
      if (const int32_t result = openReader(access, handle); result != kImportOk) return result;
      luma::storeField32(&info, kPrivate, handle);
      reader = stateOf<MediaReader>(handle);
    }
    const av::MediaDescription &media = reader->description();
    info.hasVideo = 0;
    info.hasAudio = 0;
    if (const auto &video = media.video) {
      const int16_t depth = video->alpha ? 32 : 24;
      if (video->still) {
        describeStill(info, video->width, video->height, depth);
      } else {
        describeVideo(info, {video->width, video->height, depth, video->scale, video->samp,
                             static_cast<int32_t>(video->frames)});
      }
      info.pixelAspectNum = video->aspectNum;
      info.pixelAspectDen = video->aspectDen;
      info.fieldType = video->fieldType;
    }
    if (const auto &audio = media.audio)
      describeAudio(info, {audio->rate, static_cast<int32_t>(audio->frames), audio->channels == 2, true});
    return kImportOk;
  }

  int32_t image(int32_t, ImportImageRec &request) override {
    MediaReader *reader = stateOf<MediaReader>(request.privateData);
    if (reader == nullptr) return kNoFileState;
    const auto &video = reader->description().video;
    if (!video) return kBadRequest;
    PixelTarget target;
    if (const int32_t result = PixelTarget::from(request, target); result != kImportOk) return result;
    return reader->drawFrame(frameAtPosition(request, video->scale, video->samp), target);
  }

  int32_t audio(int32_t, ImportAudioRec &request) override {
    MediaReader *reader = stateOf<MediaReader>(request.privateData);
    if (reader == nullptr) return kNoFileState;
    const auto &audio = reader->description().audio;
    if (!audio) return kBadRequest;
    const int32_t frameBytes = 2 * audio->channels;
    if (request.byteCount < 0 || request.bytePosition < 0 || request.byteCount % frameBytes != 0 ||
        request.bytePosition % frameBytes != 0 || (request.buffer == nullptr && request.byteCount > 0))
      return kBadRequest;
    const std::span out(static_cast<int16_t *>(request.buffer), static_cast<size_t>(request.byteCount / 2));
    return reader->readAudio(request.bytePosition / frameBytes, out);
  }

  // The file's timecode; texts 1 and 2 name the format, so that the
  // engine counts the information as present.
  int32_t timeInfo(int32_t, ImporterTimeInfoRec &request) override {
    const MediaReader *reader = stateOf<MediaReader>(request.privateData);
    if (reader == nullptr || reader->description().timecode.empty()) return imUnsupported;
    copyText(request.timecode, reader->description().timecode);
    copyText(request.text1, reader->description().formatName);
    copyText(request.text2, reader->description().formatName);
    return kImportOk;
  }
};

}  // namespace

extern "C" LUMA_API int32_t xImportEntry(int32_t selector, ImporterStdParms *, intptr_t p1, intptr_t p2) {
  static AvImporter importer;
  return dispatchImporter(importer, selector, p1, p2);
}
