// Saving clips: their records, aspect colours, gains, titles and
// unnumbered markers.
#include <cstring>
#include <vector>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

// Passes existingIDs a test that FindClip still finds the clip; every loop below calls recordOf
// only on the IDs this returns.
std::vector<int32_t> listedClips(Handle clipList) {
  return existingIDs(longsOf(clipList), [](int32_t id) { return FindClip(id) != nullptr; });
}

// Dereferences the clip's handle with no check, so its callers pass only IDs from listedClips.
const ClipRecord &recordOf(int32_t clipID) { return *reinterpret_cast<const ClipRecord *>(*FindClip(clipID)); }

// The record with the IDs it is saved under.
void numberForSaving(Handle stream, ClipRecord &clip) {
  // The clip's own ID and each relation are rewritten into the numbering of the stream, and the
  // file into its file numbering, so that loading can map them back through its clip and file
  // maps.
  const auto saved = [&](int32_t id) { return savedClipID(stream, id); };
  clip.clipID = saved(clip.clipID);
  clip.parentID = saved(clip.parentID);
  clip.childID = saved(clip.childID);
  clip.sib = {saved(clip.sib.prevID), saved(clip.sib.nextID)};
  clip.links = {saved(clip.links.prevID), saved(clip.links.nextID)};
  clip.fileID = savedFileID(stream, clip.fileID);
}

}  // namespace

extern "C" {

// Writes every clip record first, then one aspect record per clip, then the gain records, each run
// in the same clip order. Each record is a copy, so renumbering leaves the live clip unchanged,
// and each clip's file is added to the file list before the copy's file ID is renumbered.
OSErr SaveClips(Handle stream, Handle clipList, Handle fileList) {
  const std::vector<int32_t> ids = listedClips(clipList);
  for (const int32_t id : ids) {
    ZeroedRecord<ClipRecord> clip;
    std::memcpy(clip.get(), &recordOf(id), sizeof(ClipRecord));
    AddToFileList(fileList, clip->fileID);
    numberForSaving(stream, *clip);
    if (const OSErr error = WriteSaveClipRec(stream, clip.get())) return error;
  }
  for (const int32_t id : ids) {
    const ClipAspectRec aspect{savedClipID(stream, id), recordOf(id).aspectcolor};
    if (const OSErr error = writeRecord(stream, kClipAspectRecord, &aspect)) return error;
  }
  for (const int32_t id : ids) {
    const ClipGainRec gain{savedClipID(stream, id), GetClipGain(id)};
    // A clip at unity gain gets no gain record; only the others are written.
    if (gain.gainPercent == kClipGainUnity) continue;
    if (const OSErr error = writeRecord(stream, kClipGainRecord, &gain)) return error;
  }
  return noErr;
}

OSErr SaveClipTitles(Handle stream, Handle clipList) {
  for (const int32_t id : listedClips(clipList)) {
    ClipTitleRec title{savedClipID(stream, id), {}};
    std::memcpy(title.title, recordOf(id).title, sizeof title.title);
    // Forces a terminator into the last byte, so a title that fills the field loses its last
    // character instead of going out unended.
    title.title[sizeof title.title - 1] = 0;
    // A clip with an empty title writes no title record.
    if (title.title[0] == 0) continue;
    if (const OSErr error = writeRecord(stream, kClipTitleRecord, &title)) return error;
  }
  return noErr;
}

OSErr SaveClipMarkers(Handle stream, Handle clipList) {
  for (const int32_t id : listedClips(clipList)) {
    const ClipRecord &clip = recordOf(id);
    const Handle markers = loadField32<Handle>(&clip, offsetof(ClipRecord, moremarkers));
    // Only the markers that both the count and the list hold.
    const int32_t count = markers ? std::min<int32_t>(clip.markcount, GetHandleSize(markers) / 4) : 0;
    // A clip with no list, a count of zero or less, or an empty list writes nothing at all, not
    // even its ID section.
    if (count <= 0) continue;
    // The ID, count and marker sections go out in the order in which LoadClipMarkers reads them
    // back.
    OSErr error = WriteClipID(stream, savedClipID(stream, id));
    if (error == noErr) error = WriteMarkerCount(stream, kClipMarkerCountTag, count);
    if (error == noErr) error = WriteMarkerHandle(stream, count, markers);
    if (error != noErr) return error;
  }
  return noErr;
}

}  // extern "C"
