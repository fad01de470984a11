// Describing media files: GetInfo answers from the file table or asks the
// file's importer (imGetInfo) or media-access module, and importGetInfo
// turns the importer's answer into the host's record.
#include <cstring>

#include "engine/media/file_sequence.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/importer_info_map.hpp"
#include "engine/plugins/importer_ops.hpp"
#include "engine/plugins/importer_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/pixel_aspect.h"

namespace luma::importers {
namespace {

// The subtype both video and audio get in a file never described.
constexpr FourCC kRawSubtype = LUMA_FOURCC('R', 'A', 'W', ' ');
constexpr uint8_t kFieldTypeDefault = 3;
// Written, with its final zero, into timeText1 of both the cleared result and the translated
// record.
constexpr char kTimeCacheEmpty[] = "NOTINITED";
// The two values kept with the information, returned at 464 and 466.
constexpr size_t kExtraShortOffset = 464;
constexpr size_t kExtraByteOffset = 466;
// Fallback scales when there is no current time base: 44100 for audio, 30 for video.
constexpr int32_t kDefaultAudioScale = 44100;
constexpr int32_t kDefaultVideoScale = 30;

TDB currentBase(bool audio, int32_t fallbackScale) {
  const TDB *base = GetCurrentTimeBase(audio);
  // With no current base the value is {0, fallback scale, 1}.
  return base != nullptr ? *base : TDB{0, fallbackScale, 1};
}

int32_t defaultStillFrames() { return static_cast<int32_t>(GetAGlobal(kSlotDefaultStillFrames)); }

// The answer's starting point for a file never described.
ImporterFileInfo defaultsFor(const media::FileRecord &record) {
  ImporterFileInfo info{};
  const TDB video = currentBase(false, kDefaultVideoScale);
  const TDB audio = currentBase(true, kDefaultAudioScale);
  info.vidScale = video.scale;
  info.vidSamp = video.samp;
  // Duration is still frames times samp, e.g. 5 still frames with samp 1 gives 5; the product is
  // taken in 64 bits, then narrowed.
  info.vidDuration = static_cast<int32_t>(static_cast<int64_t>(defaultStillFrames()) * video.samp);
  info.audScale = audio.scale;
  info.audSamp = audio.samp;
  info.audDuration = static_cast<int32_t>(static_cast<int64_t>(defaultStillFrames()) * audio.samp);
  // Private data goes into the record's 32-bit field through storeField32 rather than plain
  // assignment.
  storeField32<Handle>(&info, offsetof(ImporterFileInfo, privateData), record.privateData.get());
  info.isFramestore = record.info.isFramestore;
  info.width = projectOutputWidth();
  info.height = projectOutputHeight();
  info.videoSubtype = static_cast<int32_t>(kRawSubtype);
  info.audioSubtype = static_cast<int32_t>(kRawSubtype);
  info.fieldType = kFieldTypeDefault;
  info.stereo = projectIsStereo() ? 1 : 0;
  info.sixteenBit = projectIs16BitAudio() ? 1 : 0;
  return info;
}

// The ratio of the file's 'ScxA' metadata, 0/0 when it has none.
void metadataAspect(int16_t fileID, int32_t &numerator, int32_t &denominator) {
  numerator = denominator = 0;
  Handle atom = nullptr;
  if (importGetMetaData(fileID, kPixelAspectAtomKind, &atom) == 0 && atom != nullptr) {
    PAR_ReadPixelAspectAtom(*atom, GetHandleSize(atom), &numerator, &denominator);
  }
  DisposeHandle(atom);
}

// The frames of a new framestore: this file and the numbered files after
// it that exist with the same type.
int32_t framestoreLength(const media::FileRecord &record) {
  const FourCC type = FSSpecToFileType(&record.spec);
  FSSpec next = record.spec;
  int32_t count = 1;
  while (media::incrementSpec(next) && exists(next.name) && FSSpecToFileType(&next) == type) ++count;
  return count;
}

// A file-creating importer runs setup before the file is opened; any other gets the open reference
// in setup. Setup runs only when the importer has one, the file has no preferences yet and noSetup
// is false.
int32_t askImporter(int16_t fileID, const ImporterFile &file, ImporterFileInfo &answer, bool noSetup) {
  const bool createsFiles = file.caps.createsFiles != 0;
  int32_t ref = -1;
  if (!createsFiles) {
    ref = OpenScxFile(fileID, 0);
    if (ref == -1) return kImportNoPlugin;
  }
  int32_t result = 0;
  const media::FileRecord *record = media::fileRecord(fileID);
  if (file.caps.hasSetup != 0 && record->prefsKind == kImporterPrefsNone && !noSetup) {
    result = runSetup(fileID, ref, nullptr);
  }
  if (createsFiles && result != imCancelled) {
    ref = OpenScxFile(fileID, 0);
    // kImportNoPlugin only when setup succeeded or was skipped but the open failed; a failed setup
    // keeps its own result.
    if (ref == -1 && result == 0) return kImportNoPlugin;
  }
  // imGetInfo is asked only when setup succeeded or did not run.
  if (result == 0) {
    const LockedPrefs prefs(fileID);
    media::FileRecord *current = media::fileRecord(fileID);
    if (createsFiles) current->synthetic = 0;
    ImporterAccessRec access = accessRecord(*current, ref);
    // The open above may have given the file its private data: the importer
    // sees that, not what the file held before, or the open's would be lost.
    luma::storeField32<Handle>(&answer, offsetof(ImporterFileInfo, privateData), current->privateData.get());
    result =
        callImporter(file.key, imGetInfo, reinterpret_cast<intptr_t>(&access), reinterpret_cast<intptr_t>(&answer));
  }
  // Releases whichever open succeeded, on every path past it.
  if (ref != -1) ReleaseFile(fileID);
  return result;
}

// GetInfo and GetInfoNoPrefs: the stored information of a described file,
// else the plug-in's answer.
int32_t describe(int16_t fileID, FileInfoRec *out, bool reread, bool noSetup) {
  FileInfoRec local{};
  // With a null out the answer goes to a local record and only the result code reaches the caller.
  FileInfoRec &result = out != nullptr ? *out : local;
  result = FileInfoRec{};
  result.audio = TDB{0, kDefaultAudioScale, 1};
  result.video = TDB{0, kDefaultVideoScale, 1};
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr) return kImportUnknownFile;
  // Nonzero flags mark a described file: its first 464 bytes come from the stored information, and
  // the two extra values from their own record fields.
  if (!reread && file.record->info.flags != 0) {
    std::memcpy(&result, &file.record->info, kExtraShortOffset);
    std::memcpy(reinterpret_cast<char *>(&result) + kExtraShortOffset, &file.record->infoExtraShort,
                sizeof file.record->infoExtraShort);
    std::memcpy(reinterpret_cast<char *>(&result) + kExtraByteOffset, &file.record->infoExtraByte,
                sizeof file.record->infoExtraByte);
    return 0;
  }
  if (file.isImporter) return importGetInfo(fileID, &result, 0, noSetup ? 1 : 0);
  const int32_t answer = callMediaAccess(file.key, drawGetInfo, fileID, reinterpret_cast<intptr_t>(&result));
  if (answer == 0) {
    // The record is looked up again after the call and updated only on success.
    if (luma::media::FileRecord *record = luma::media::fileRecord(fileID)) record->info = result;
  }
  return answer;
}

}  // namespace
}  // namespace luma::importers

using namespace luma::importers;
using luma::media::FileRecord;

extern "C" {

int32_t importGetInfo(int16_t fileID, FileInfoRec *out, int32_t, Boolean noSetup) {
  FileInfoRec local{};
  FileInfoRec &result = out != nullptr ? *out : local;
  result = FileInfoRec{};
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr) return kImportUnknownFile;
  file.record->importerOpens = file.caps.opensOwnFiles != 0;
  file.record->synthetic = file.caps.isSynthetic != 0;
  std::memcpy(result.timeText1, kTimeCacheEmpty, sizeof kTimeCacheEmpty);

  // A nonzero depth marks a file described before; its current view, video base and pixel aspect
  // are carried into the new answer.
  const bool described = file.record->info.depth != 0;
  ImporterFileInfo answer{};
  bool keptVideo = false;
  TDB videoKept{};
  uint32_t aspectKept = 0;
  if (described) {
    answer = importerViewOf(*file.record);
    const TDB native = luma::media::originalBase(file.record->info);
    // The current video base is kept only when the stored original base is valid.
    if (native.scale != 0 && native.samp != 0) {
      keptVideo = true;
      videoKept = file.record->info.video;
    }
    PixelAspectRec aspect{};
    std::memcpy(&aspect, file.record->info.pixelAspect, sizeof aspect);
    aspectKept = ScGetPixelAspectRatioForFile(&aspect);
  } else {
    answer = defaultsFor(*file.record);
  }

  // Any failure returns before the file record is changed.
  if (const int32_t error = askImporter(fileID, file, answer, noSetup != 0); error != 0) return error;

  TranslatedInfo translated = translateAnswer(answer, defaultStillFrames());
  FileInfoRec &info = translated.info;
  std::memcpy(info.timeText1, kTimeCacheEmpty, sizeof kTimeCacheEmpty);
  // A ratio missing from the answer is taken from the file's metadata.
  if (translated.aspectNum == 0 || translated.aspectDen == 0) {
    metadataAspect(fileID, translated.aspectNum, translated.aspectDen);
  }
  PixelAspectRec aspect{};
  ScInitPixelAspectRec(&aspect, &info, static_cast<uint32_t>(translated.aspectNum),
                       static_cast<uint32_t>(translated.aspectDen));
  // A ratio set earlier for the file overrides the one just built.
  if (aspectKept != 0) aspect.current = aspectKept;
  std::memcpy(info.pixelAspect, &aspect, sizeof aspect);

  if (keptVideo) {
    const TDB native = info.video;
    // The importer's base becomes the original base, while the kept base stays current.
    luma::media::setOriginalBase(info, native);
    TDB restored = videoKept;
    if (native.samp != 0) {
      // The length is moved to the kept base: native value 300 with samp 10 is 30 frames, times a
      // kept samp of 2 gives 60.
      restored.value = static_cast<int32_t>(static_cast<int64_t>(native.value) / native.samp * videoKept.samp);
    }
    info.video = restored;
  }

  FileRecord *record = luma::media::fileRecord(fileID);
  if (record == nullptr) return kImportUnknownFile;
  // Only a new framestore gets its length from the numbered files: 3 files with samp 1 give a
  // value of 3.
  if (!described && info.isFramestore != 0) {
    TDB video = info.video;
    video.value = static_cast<int32_t>(static_cast<int64_t>(framestoreLength(*record)) * video.samp);
    info.video = video;
  }
  record->info = info;
  record->isStill = translated.isStill ? 1 : 0;
  record->drawsOnscreen = translated.drawsOnscreen ? 1 : 0;
  // Private data the host does not accept is stored as null.
  record->privateData =
      acceptedPrivateData(luma::loadField32<Handle>(&answer, offsetof(ImporterFileInfo, privateData)));
  // The creator check runs after the record holds the new information.
  noteCreator(fileID);
  result = info;
  return 0;
}

int32_t GetInfo(int16_t fileID, FileInfoRec *out, Boolean reread) { return describe(fileID, out, reread, false); }

// Same as GetInfo, but an importer's setup is never run.
int32_t GetInfoNoPrefs(int16_t fileID, FileInfoRec *out, Boolean reread) { return describe(fileID, out, reread, true); }

}  // extern "C"
