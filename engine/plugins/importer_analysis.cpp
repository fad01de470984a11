// The file's analysis: the host's description followed by the importer's
// text, and the importer's data-rate analysis.
#include <cstring>
#include <string>

#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/importer_host.h"
#include "lumacore/timecode.h"

namespace luma::importers {
namespace {

// The string list whose entries label the description's lines; line() puts the entry before the
// value and ends the result with CR LF.
constexpr int16_t kAnalysisList = 1066;
constexpr int32_t kFirstAnalysisBuffer = 32767;
constexpr char kLineEnd[] = "\r\n";

std::string line(int16_t index, const std::string &value) {
  return indexedString(kAnalysisList, index) + value + kLineEnd;
}

// The host's own lines: the file, its size, its picture and its sound.
std::string hostDescription(int16_t fileID) {
  const media::FileRecord *record = media::fileRecord(fileID);
  if (record == nullptr) return {};
  std::string text = line(1, record->spec.name);
  int64_t size = 0;
  int32_t ref = -1;
  // When the data fork cannot be opened the size stays 0, so the size line still appears.
  if (FSpOpenDF(&record->spec, 1, &ref) == noErr) {
    GetFileSize64(ref, &size);
    FSClose(ref);
  }
  char bytes[kNumberTextSize];
  ScBytes64ToStr(size, bytes, 2);
  text += line(2, bytes);
  const FileInfoRec &info = record->info;
  if ((info.flags & kMediaHasVideo) != 0) {
    // Width and height come from the frame rectangle's corners, e.g. {0, 0, 720, 480} gives "720 x
    // 480".
    text +=
        line(3, std::to_string(info.frame[2] - info.frame[0]) + " x " + std::to_string(info.frame[3] - info.frame[1]));
    text += line(4, std::to_string(info.depth));
  }
  if ((info.flags & kMediaHasAudio) != 0) {
    const TDB audio = info.audio;
    // The rate is scale over samp, so scale 44100 with samp 1 gives 44100; samp 0 gives 0 instead
    // of dividing by zero.
    text += line(5, std::to_string(audio.samp != 0 ? audio.scale / audio.samp : 0) + indexedString(kAnalysisList, 6));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The importer's text: a buffer of 32767 bytes, or once more of the size
// it asks for. Empty when it has none.
std::string importerText(int16_t fileID, const ImporterFile &file) {
  const HostReference ref(fileID, false);
  if (!ref) return {};
  const LockedPrefs prefs(fileID);
  int32_t size = kFirstAnalysisBuffer;
  // A second pass happens only when the importer asks for another buffer size.
  for (int pass = 0; pass < 2; ++pass) {
    Handle buffer = NewHandleClear(size);
    if (buffer == nullptr) return {};
    HLock(buffer);
    ImporterAnalysisRec request{media::fileRecord(fileID)->privateData.get(), prefs.data(), size, *buffer};
    const int32_t result = callImporter(file.key, imAnalysis, ref.ref(), reinterpret_cast<intptr_t>(&request));
    // strnlen bounds the read to the buffer, since the importer may fill it without a final zero.
    std::string text(*buffer, strnlen(*buffer, static_cast<size_t>(size)));
    DisposeHandle(buffer);
    if (result != 0) return {};
    // An unchanged size means the text is complete; on the second pass the text is kept whatever
    // size is asked.
    if (request.bufferSize == size || pass == 1) return text;
    const auto asked = acceptedBufferSize(request.bufferSize);
    // A negative or zero request keeps the first pass's text; a larger one is capped by
    // acceptedBufferSize before the retry.
    if (!asked || *asked == 0) return text;
    size = *asked;
  }
  return {};
}

}  // namespace
}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

// Always returns 0; *out stays null when both the host's and the importer's text are empty.
int32_t importAnalysis(int16_t fileID, Handle *out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  const ImporterFile file = importerFile(fileID);
  std::string text;
  if (file.record != nullptr && file.isImporter) text = importerText(fileID, file);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  std::string description = hostDescription(fileID);
  if (!text.empty()) description += std::string(kLineEnd) + text;
  // The size includes the final zero, so the handle holds a C string.
  if (!description.empty()) PtrToHand(description.c_str(), out, static_cast<int32_t>(description.size() + 1));
  return 0;
}

// True only for a known file that has video and whose record says its data rate can be analysed.
Boolean importCanDataRateAnalysis(int16_t fileID) {
  const luma::media::FileRecord *record = luma::media::fileRecord(fileID);
  return record != nullptr && (record->info.flags & kMediaHasVideo) != 0 && record->info.canAnalyzeDataRate != 0;
}

// Two importer calls: the first, with size 0 and no buffer, learns the size; the second fills a
// zeroed buffer of the accepted size.
int32_t importDataRateAnalysis(int16_t fileID, Handle *out, void **result) {
  if (out != nullptr) *out = nullptr;
  if (result != nullptr) *result = nullptr;
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter || out == nullptr) return kImportUnknownFile;
  const HostReference ref(fileID, false);
  if (!ref) return kImportUnknownFile;
  const LockedPrefs prefs(fileID);
  ImporterDataRateRec request{luma::media::fileRecord(fileID)->privateData.get(), prefs.data(), 0, nullptr, nullptr};
  if (const int32_t error = callImporter(file.key, imDataRateAnalysis, ref.ref(), reinterpret_cast<intptr_t>(&request));
      error != 0) {
    return error;
  }
  const auto size = acceptedBufferSize(request.size);
  if (!size) return kImportUnknownFile;
  // An importer that reports size 0 has nothing to analyse, and no second call is made.
  if (*size == 0) return kImportNothingToDo;
  Handle buffer = NewHandleClear(*size);
  if (buffer == nullptr) return memFullErr;
  HLock(buffer);
  request.size = *size;
  request.buffer = *buffer;
  const int32_t error = callImporter(file.key, imDataRateAnalysis, ref.ref(), reinterpret_cast<intptr_t>(&request));
  HUnlock(buffer);
  *out = buffer;
  if (result != nullptr) *result = request.result;
  return error;
}

}  // extern "C"
