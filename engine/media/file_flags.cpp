// Per-file flags and fields, the bad-file list and the file's time format.
// Every call answers 0 or does nothing for an unknown fileID.
#include <algorithm>
#include <cstring>

#include "engine/media/file_record.hpp"
#include "engine/media/file_sequence.hpp"
#include "engine/media/media_seams.hpp"
#include "engine/time/timecode_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/timecode.h"

using luma::media::FileRecord;
using luma::media::fileRecord;

namespace {

// Reads a field of the record, or fallback for an unknown ID.
template <class Read>
auto readField(int16_t fileID, Read read) {
  // For an unknown ID the lambda is never called and the value-initialized result of its return
  // type is answered instead, so every getter below gives 0 (or a zeroed FourCC) for an unknown
  // fileID.
  const FileRecord *record = fileRecord(fileID);
  return record != nullptr ? read(*record) : decltype(read(*record)){};
}

// Writes a field of the record when it exists.
template <class Write>
void writeField(int16_t fileID, Write write) {
  // For an unknown ID nothing is written, so every setter below is then a no-op.
  if (FileRecord *record = fileRecord(fileID)) write(*record);
}

// Setters store only 0 or 1 through this, so a Boolean of 5 is kept as 1 and the getters that
// compare with 0 stay consistent.
Boolean flag(bool value) { return value ? 1 : 0; }

// Answers from the flags of the file's type, not of the file itself; an unknown ID answers false.
bool typeFlag(int16_t fileID, int32_t bit) {
  const FileRecord *record = fileRecord(fileID);
  return record != nullptr && (GetTypeFlags(record->fileType) & bit) != 0;
}

// Rates below this are not taken as timecode rates; GetFileTimeFormat replaces them with the
// project's rounded frame rate.
constexpr int32_t kSmallestTimecodeRate = 24;

}  // namespace

extern "C" {

// Content is present exactly when the file is not offline.
Boolean GetFileContent(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(!r.offline); });
}
Boolean GetFileUntitled(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return r.untitled; });
}
void SetFileUntitled(int16_t fileID, Boolean untitled) {
  writeField(fileID, [&](FileRecord &r) { r.untitled = flag(untitled); });
}
Boolean GetFileDirty(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.dirty != 0); });
}
void SetFileDirty(int16_t fileID, Boolean dirty) {
  writeField(fileID, [&](FileRecord &r) { r.dirty = flag(dirty); });
}
Boolean GetFileIsCap(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.isCap != 0); });
}
void SetFileIsCap(int16_t fileID, Boolean isCap) {
  writeField(fileID, [&](FileRecord &r) { r.isCap = flag(isCap); });
}
Boolean GetFileFramesTemporary(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.framesTemporary != 0); });
}
void SetFileFramesTemporary(int16_t fileID, Boolean temporary) {
  writeField(fileID, [&](FileRecord &r) { r.framesTemporary = flag(temporary); });
}
Boolean GetFileIsStill(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return r.isStill; });
}
int16_t GetFileNoDuration(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return static_cast<int16_t>(r.info.noDuration); });
}
// A still counts as infinite even when its information gives it a duration.
Boolean FileIsInfinite(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.info.noDuration != 0 || r.isStill); });
}
Boolean GetFileNotReal(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.notReal != 0); });
}
void SetFileNotReal(int16_t fileID, Boolean notReal) {
  writeField(fileID, [&](FileRecord &r) { r.notReal = flag(notReal); });
}
Boolean GetFileDelete(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.deleteOnClose != 0); });
}
void SetFileDelete(int16_t fileID, Boolean deleteOnClose) {
  writeField(fileID, [&](FileRecord &r) { r.deleteOnClose = flag(deleteOnClose); });
}
FourCC GetFileTypeID(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return r.fileType; });
}
int32_t GetFileVersion(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return r.fileVersion; });
}
void SetFileVersion(int16_t fileID, int32_t version) {
  writeField(fileID, [&](FileRecord &r) { r.fileVersion = version; });
}
Boolean GetFileIsFramestore(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return flag(r.info.isFramestore != 0); });
}
FourCC GetFileDraw(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return r.drawType; });
}
int16_t GetFileSubscribers(int16_t fileID) {
  return readField(fileID, [](const FileRecord &r) { return r.subscribers; });
}

// Clearing always applies; setting applies only when the check below passes.
void SetFileIsFramestore(int16_t fileID, Boolean isFramestore) {
  FileRecord *record = fileRecord(fileID);
  if (record == nullptr) return;
  if (!isFramestore) {
    record->info.isFramestore = 0;
    return;
  }
  // A framestore is a numbered sequence: the next number must exist and be
  // a file of the same type (as its name tells).
  FSSpec next = record->spec;
  if (!luma::media::incrementSpec(next) || !exists(next.name) ||
      FSSpecToFileType(&next) != FSSpecToFileType(&record->spec)) {
    // On a failed check the flag is left as it was, not cleared.
    return;
  }
  // A framestore is no longer a still, so FileIsInfinite then depends only on noDuration.
  record->info.isFramestore = 1;
  record->isStill = 0;
}

// A null out is ignored; an unknown ID yields a zeroed time base.
void GetFileTimeBase(int16_t fileID, TDB *out, Boolean audio) {
  if (out == nullptr) return;
  const FileRecord *record = fileRecord(fileID);
  if (record == nullptr) {
    *out = TDB{};
  } else if (audio) {
    *out = record->info.audio;
  } else {
    *out = record->info.video;
  }
}

Boolean GetFileInfo(int16_t fileID, FileInfoRec *out) {
  const FileRecord *record = fileRecord(fileID);
  // On failure out is left untouched.
  if (record == nullptr || out == nullptr) return 0;
  *out = record->info;
  return 1;
}

Boolean SetFileInfo(int16_t fileID, const FileInfoRec *info) {
  FileRecord *record = fileRecord(fileID);
  if (record == nullptr || info == nullptr) return 0;
  record->info = *info;
  return 1;
}

// The rate starts at 1 and no drop frame, so a file without timecode can be recognised by a rate
// left at 1.
int32_t GetFileTimeFormat(int16_t fileID) {
  int32_t rate = 1;
  bool dropFrame = false;
  const auto timecodeOf = luma::media::mediaSeams().fileTimecode;
  const bool carriesTimecode =
      fileRecord(fileID) != nullptr && timecodeOf != nullptr && timecodeOf(fileID, &rate, &dropFrame);
  // Only when no timecode was reported and the rate is still 1 does the project's own format
  // apply.
  if (!carriesTimecode && rate == 1) return luma::timecode::projectTimeFormat();
  // A rate below any timecode rate stands for the project's: its frames per
  // second, rounded (30 for a 2997/100 project).
  if (rate < kSmallestTimecodeRate) {
    // The floor of 1 keeps a project sample size of 0 or below from being divided by.
    const int32_t samp = std::max(luma::timecode::projectSampleSize(), 1);
    // Rounds to the nearest frame rate: a scale of 24000 with sample size 1001 gives (24000 + 500)
    // / 1001 = 24.
    rate = (luma::timecode::projectScale() + samp / 2) / samp;
  }
  // The drop-frame or non-drop bit is combined with the rate, e.g. non-drop with 25 for a 25 fps
  // timecode.
  return (dropFrame ? kTimeFormatDropFrame : kTimeFormatNonDrop) | rate;
}

Boolean GetFileCanWriteTimecode(int16_t fileID) { return flag(typeFlag(fileID, kTypeCanWriteTimecode)); }
Boolean GetFileCanWriteMetaData(int16_t fileID) { return flag(typeFlag(fileID, kTypeCanWriteMetaData)); }
Boolean GetFileCantBatchProcess(int16_t fileID) { return flag(typeFlag(fileID, kTypeCantBatchProcess)); }

// The bad-file list is a handle of int16 file IDs kept in a global slot; a missing handle or an
// empty master pointer means no file is bad.
Boolean FileIsBad(int16_t fileID) {
  const auto list = reinterpret_cast<Handle>(GetAGlobal(kSlotEmptyHandle60));
  if (list == nullptr || *list == nullptr) return 0;
  // A trailing odd byte of the handle is not counted as an entry.
  const int32_t count = GetHandleSize(list) / static_cast<int32_t>(sizeof(int16_t));
  for (int32_t i = count - 1; i >= 0; --i) {
    int16_t id = 0;
    // Each entry is copied out rather than read through a cast, so the handle's bytes need no
    // particular alignment.
    std::memcpy(&id, *list + i * sizeof(int16_t), sizeof id);
    if (id == fileID) return 1;
  }
  return 0;
}

}  // extern "C"
