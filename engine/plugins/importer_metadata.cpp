// Reading and writing a media file's metadata and time information through
// its importer, and the three atoms the host itself understands.
#include <cstring>
#include <vector>

#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/importer_ops.hpp"
#include "engine/plugins/metadata_atoms.hpp"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"

namespace luma::importers {
namespace {

// Message code broadcast to all handlers before and after a write to a media file.
constexpr int32_t kFileChangeMessage = 251;
// Marker written into timeText1 to flag the cached time texts as stale; importGetTimeInfo compares
// against it.
constexpr char kTimeCacheEmpty[] = "NOTINITED";

// The bytes of a Handle, copied out.
std::vector<uint8_t> bytesOf(Handle h) {
  // Returns an empty vector for a null or empty handle, so callers parse zero bytes instead of
  // dereferencing.
  if (h == nullptr || *h == nullptr) return {};
  const auto *data = reinterpret_cast<const uint8_t *>(*h);
  return std::vector<uint8_t>(data, data + GetHandleSize(h));
}

// A write to the media file: the file is quieted, windows are told before
// and after, and the importer gets the host's write reference (or 1 when it
// opens its own files). fill(record) completes the selector's record from
// the file's private data and preferences.
template <class Record, class Fill>
int32_t writeToFile(int16_t fileID, int32_t selector, Record &record, Fill fill) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter) return kImportUnknownFile;
  // The file is quieted first, then handlers hear that a change is starting (false). Each later
  // return, including the failed open, sends the matching true.
  ForceFileQuiet(fileID);
  announceFileChange(fileID, false);
  const bool ownFiles = file.caps.opensOwnFiles != 0;
  int32_t ref = kImporterOwnFileRef;
  // A host-opened file gets a write reference from OpenScxFile(fileID, 1), which is released after
  // the call. If the result is -1, the importer is not called at all.
  if (!ownFiles) {
    ref = OpenScxFile(fileID, 1);
    if (ref == -1) {
      announceFileChange(fileID, true);
      return kImportUnknownFile;
    }
  }
  int32_t result = 0;
  {
    // Preferences stay locked only while the record is filled and the importer runs. The private
    // data is looked up in the table again instead of being taken from file.record.
    const LockedPrefs prefs(fileID);
    fill(record, media::fileRecord(fileID)->privateData.get(), prefs.data());
    result = callImporter(file.key, selector, ref, reinterpret_cast<intptr_t>(&record));
  }
  if (!ownFiles) ReleaseFile(fileID);
  announceFileChange(fileID, true);
  return result;
}

// Zeroes timeText1 and then copies the marker with its terminator, so the next importGetTimeInfo
// asks the importer again.
void markTimeCacheEmpty(int16_t fileID) {
  if (media::FileRecord *record = media::fileRecord(fileID)) {
    std::memset(record->info.timeText1, 0, sizeof record->info.timeText1);
    std::memcpy(record->info.timeText1, kTimeCacheEmpty, sizeof kTimeCacheEmpty);
  }
}

// Copies the five texts between records with fields of the same sizes,
// each ended within its field.
template <class To, class From>
void copyTimeTexts(To &to, const From &from) {
  // Each copy is bounded by the source field's size, which the destination field must match.
  copyBoundedText(to.text1, from.text1, sizeof from.text1);
  copyBoundedText(to.timecode, from.timecode, sizeof from.timecode);
  copyBoundedText(to.text2, from.text2, sizeof from.text2);
  copyBoundedText(to.text3, from.text3, sizeof from.text3);
  copyBoundedText(to.text4, from.text4, sizeof from.text4);
}

}  // namespace

// Broadcasts to every handler, with param[0] the file and param[1] 0 before a change or 1 after
// it.
void announceFileChange(int16_t fileID, bool changed) {
  HandlerMessage message{};
  message.code = kFileChangeMessage;
  message.param[0] = fileID;
  message.param[1] = changed ? 1 : 0;
  MessageAll(&message);
}

}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

// Works in two passes: the first call has no buffer and learns request.size, then a zeroed handle
// of the accepted size is filled by a second call. On success the caller owns *out. On every
// failure *out stays null, and any handle that was allocated is disposed.
int32_t importGetMetaData(int16_t fileID, FourCC kind, Handle *out) {
  if (out == nullptr) return kImportUnknownFile;
  *out = nullptr;
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter) return kImportUnknownFile;
  const HostReference ref(fileID, false);
  if (!ref) return kImportUnknownFile;
  const LockedPrefs prefs(fileID);
  ImporterMetaDataRec request{};
  // Both passes share one request, and the private data and preferences are set again before each
  // call.
  const auto ask = [&]() {
    request.privateData = luma::media::fileRecord(fileID)->privateData.get();
    request.preferences = prefs.data();
    request.kind = kind;
    return callImporter(file.key, imGetMetaData, ref.ref(), reinterpret_cast<intptr_t>(&request));
  };
  if (const int32_t result = ask(); result != 0) return result;
  // A size that acceptedBufferSize rejects, or a size of 0, fails instead of allocating.
  const auto size = acceptedBufferSize(request.size);
  if (!size || *size == 0) return kImportUnknownFile;
  Handle data = NewHandleClear(*size);
  if (data == nullptr) return memFullErr;
  // Locked so that *data stays in place while the importer writes through request.buffer.
  HLock(data);
  request.size = *size;
  request.buffer = *data;
  const int32_t result = ask();
  HUnlock(data);
  if (result != 0) {
    DisposeHandle(data);
    return result;
  }
  *out = data;
  return 0;
}

// The bytes go to the importer as given; the atom setters below byte-swap their copy first.
int32_t importSetMetaData(int16_t fileID, FourCC kind, const void *data, int32_t size) {
  ImporterMetaDataRec record{};
  return writeToFile(fileID, imSetMetaData, record, [&](ImporterMetaDataRec &r, Handle privateData, void *prefs) {
    r.privateData = privateData;
    r.preferences = prefs;
    r.kind = kind;
    r.size = size;
    r.buffer = const_cast<void *>(data);
  });
}

// The fetched handle is copied and disposed before the result is checked, so it is released on
// both paths; DisposeHandle receives null when nothing was read.
int32_t importGetCreatorInfo(int16_t fileID, CreatorAtom *out) {
  if (out == nullptr) return kCreatorAtomNull;
  Handle atom = nullptr;
  const int32_t result = importGetMetaData(fileID, kCreatorAtomKind, &atom);
  const std::vector<uint8_t> bytes = bytesOf(atom);
  DisposeHandle(atom);
  if (result != 0) return result;
  return creatorFromBytes(bytes, *out);
}

int32_t importSetCreatorInfo(int16_t fileID, const CreatorAtom *atom) {
  // An invalid atom is refused with the validator's code. Only a copy is swapped, so the caller's
  // atom keeps its byte order.
  if (const int32_t invalid = CR8R_ValidateCreatorAtom(atom); invalid != 0) return invalid;
  CreatorAtom stored = *atom;
  CR8R_SwapCreatorAtom(&stored);
  return importSetMetaData(fileID, kCreatorAtomKind, &stored, sizeof stored);
}

int32_t importGetProjectLinkInfo(int16_t fileID, ProjectLinkAtom *out) {
  if (out == nullptr) return kProjectLinkAtomNull;
  Handle atom = nullptr;
  const int32_t result = importGetMetaData(fileID, kProjectLinkAtomKind, &atom);
  const std::vector<uint8_t> bytes = bytesOf(atom);
  DisposeHandle(atom);
  if (result != 0) return result;
  return projectLinkFromBytes(bytes, *out);
}

int32_t importSetProjectLinkInfo(int16_t fileID, const ProjectLinkAtom *atom) {
  if (const int32_t invalid = EMBED_ValidateProjectLinkAtom(atom); invalid != 0) return invalid;
  ProjectLinkAtom stored = *atom;
  EMBED_SwapProjectLinkAtom(&stored);
  return importSetMetaData(fileID, kProjectLinkAtomKind, &stored, sizeof stored);
}

// Builds a versioned atom holding the given ratio and a zero field, then swaps it and writes it
// like the other atoms.
int32_t importSetPixelAspectRatio(int16_t fileID, int32_t numerator, int32_t denominator) {
  PixelAspectAtom atom{
      kPixelAspectAtomSignature, sizeof(PixelAspectAtom), kMetaDataAtomVersion, 0, numerator, denominator};
  PAR_SwapPixelAspectAtom(&atom);
  return importSetMetaData(fileID, kPixelAspectAtomKind, &atom, sizeof atom);
}

// Returns the cached texts when the file is described (depth or flags nonzero) and timeText1 is
// not the marker. Otherwise it describes an undescribed file first, asks the importer and caches
// the answer. A file without an importer returns imUnsupported.
int32_t importGetTimeInfo(int16_t fileID, ImportTimeTexts *out) {
  if (out == nullptr) return kImportUnknownFile;
  *out = ImportTimeTexts{};
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr) return kImportUnknownFile;
  if (!file.isImporter) return imUnsupported;
  const FileInfoRec &stored = file.record->info;
  const bool described = stored.depth != 0 || stored.flags != 0;
  if (described && std::strncmp(stored.timeText1, kTimeCacheEmpty, sizeof stored.timeText1) != 0) {
    const FileInfoRec cached = stored;
    copyBoundedText(out->text1, cached.timeText1, sizeof cached.timeText1);
    copyBoundedText(out->timecode, cached.timecode, sizeof cached.timecode);
    copyBoundedText(out->text2, cached.timeText2, sizeof cached.timeText2);
    copyBoundedText(out->text3, cached.timeText3, sizeof cached.timeText3);
    copyBoundedText(out->text4, cached.timeText4, sizeof cached.timeText4);
    return 0;
  }
  if (!described) {
    if (const int32_t error = GetInfoNoPrefs(fileID, nullptr, 1); error != 0) return error;
  }
  const HostReference ref(fileID, false);
  if (!ref) return kImportUnknownFile;
  ImporterTimeInfoRec texts{};
  int32_t result = 0;
  {
    const LockedPrefs prefs(fileID);
    texts.privateData = luma::media::fileRecord(fileID)->privateData.get();
    texts.preferences = prefs.data();
    result = callImporter(file.key, imGetTimeInfo, ref.ref(), reinterpret_cast<intptr_t>(&texts));
  }
  // imTimeInfoPartial still counts as an answer: its texts are returned and cached, and that code
  // is passed back to the caller.
  if (result != 0 && result != imTimeInfoPartial) return result;
  copyTimeTexts(*out, texts);
  // The record is looked up again after the importer call rather than reused from file.record.
  if (luma::media::FileRecord *record = luma::media::fileRecord(fileID)) {
    FileInfoRec &info = record->info;
    copyBoundedText(info.timeText1, out->text1, sizeof out->text1);
    copyBoundedText(info.timecode, out->timecode, sizeof out->timecode);
    copyBoundedText(info.timeText2, out->text2, sizeof out->text2);
    copyBoundedText(info.timeText3, out->text3, sizeof out->text3);
    copyBoundedText(info.timeText4, out->text4, sizeof out->text4);
  }
  return result;
}

int32_t importSetTimeInfo(int16_t fileID, const ImportTimeTexts *texts) {
  if (texts == nullptr) return kImportUnknownFile;
  ImporterTimeInfoRec record{};
  const int32_t result =
      writeToFile(fileID, imSetTimeInfo, record, [&](ImporterTimeInfoRec &r, Handle privateData, void *prefs) {
        r.privateData = privateData;
        r.preferences = prefs;
        copyTimeTexts(r, *texts);
      });
  // The cache is marked empty whatever the write returned, so the next read asks the importer.
  markTimeCacheEmpty(fileID);
  return result;
}

}  // extern "C"
