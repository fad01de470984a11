// The single-record sections of the project header and of clips: "HEAD",
// "CLIP", "CLPD", "MRKC" / "MRKT" and "CLPM".
#include <cstring>
#include <string>
#include <vector>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

// The shortest line of a marker time: one digit and the line end.
constexpr int64_t kMinMarkerLine = 3;

// "L" once per marker.
std::string markerType(int32_t count) { return std::string(static_cast<size_t>(count), 'L'); }

std::vector<int32_t> markerSizes(int32_t count) {
  std::vector<int32_t> sizes(static_cast<size_t>(count), 4);
  sizes.push_back(0);
  return sizes;
}

}  // namespace

extern "C" {

OSErr WriteProjHeader(Handle stream, const ProjHeader *header) { return writeSection(stream, kHeaderRecord, header); }

OSErr ReadProjHeader(Handle stream, ProjHeader *header) {
  if (!SearchType(stream, kHeaderRecord.tag)) return sectionFailed(kHeaderRecord.tag, kPackNoSection);
  return readSection(stream, kHeaderRecord, header, Follows::anywhere);
}

OSErr WriteSaveClipRec(Handle stream, const ClipRecord *clip) {
  if (!clip) return paramErr;
  // The marker list is saved in "CLPM" and the file in the file sections;
  // their addresses mean nothing in a file, so the fields go out empty.
  ZeroedRecord<ClipRecord> saved;
  std::memcpy(saved.get(), clip, sizeof(ClipRecord));
  luma::storeField32<Handle>(saved.get(), offsetof(ClipRecord, moremarkers), nullptr);
  luma::storeField32<Handle>(saved.get(), offsetof(ClipRecord, fileH), nullptr);
  return writeRecord(stream, kClipRecord, saved.get());
}

OSErr ReadSaveClipRec(Handle stream, ClipRecord *clip, int32_t version) {
  if (!clip) return paramErr;
  ZeroedRecord<ClipRecord> read;
  const RecordDescriptor &d = version >= kProjFirstNewVersion ? kClipRecord : kClipRecordOld;
  const OSErr error = sectionFailed(d.tag, readRecord(stream, d, read.get(), sizeof(ClipRecord)));
  // The W field made a block of the size written; it stands for nothing,
  // and the marker list's number is no list here.
  DisposeHandle(luma::loadField32<Handle>(read.get(), offsetof(ClipRecord, fileH)));
  std::memset(reinterpret_cast<char *>(read.get()) + offsetof(ClipRecord, fileH), 0, 4);
  std::memset(reinterpret_cast<char *>(read.get()) + offsetof(ClipRecord, moremarkers), 0, 4);
  if (error == noErr) std::memcpy(clip, read.get(), sizeof(ClipRecord));
  return error;
}

OSErr WriteClipID(Handle stream, int32_t clipID) {
  return writeValueSection(stream, kClipIDTag, "clipID", 'L', clipID);
}

OSErr ReadClipID(Handle stream, int32_t *clipID) {
  if (!clipID) return paramErr;
  return readValueSection(stream, kClipIDTag, 'L', clipID);
}

OSErr WriteMarkerCount(Handle stream, FourCC tag, int32_t count) {
  return writeValueSection(stream, tag, kMarkerCountName, 'L', count);
}

OSErr ReadMarkerCount(Handle stream, FourCC tag, int32_t *count) {
  if (!count) return paramErr;
  *count = 0;
  int32_t read = 0;
  if (const OSErr error = readValueSection(stream, tag, 'L', &read)) return error;
  // Every marker needs a line of its own in what follows.
  if (!countFits(stream, read, kMinMarkerLine, kProjMaxMarkers)) return sectionFailed(tag, kPackShortSection);
  *count = read;
  return noErr;
}

OSErr WriteMarkerHandle(Handle stream, int32_t count, Handle markers) {
  if (count <= 0) return noErr;
  if (!markers || GetHandleSize(markers) < count * 4) return paramErr;
  const std::vector<int32_t> sizes = markerSizes(count);
  HLock(markers);
  const OSErr error = WriteStruct(stream, kClipMarkersTag, markerType(count).c_str(), "", sizes.data(), *markers);
  HUnlock(markers);
  return error;
}

OSErr ReadMarkerHandle(Handle stream, int32_t count, Handle *markers) {
  if (!markers) return paramErr;
  *markers = nullptr;
  if (count == 0) return noErr;
  if (!countFits(stream, count, kMinMarkerLine, kProjMaxMarkers)) {
    return sectionFailed(kClipMarkersTag, kPackShortSection);
  }
  Handle read = NewHandleClear(count * 4);
  if (!read) return sectionFailed(kClipMarkersTag, memFullErr);
  const std::vector<int32_t> sizes = markerSizes(count);
  HLock(read);
  const OSErr error =
      readNextSection(stream, kClipMarkersTag, markerType(count).c_str(), sizes.data(), *read, count * 4);
  HUnlock(read);
  if (error != noErr) {
    DisposeHandle(read);
    return error;
  }
  *markers = read;
  return noErr;
}

}  // extern "C"
