// Track items in the project file: "TITM" with the item's fields (its
// Handles omitted), then the sections of what it holds: the gain band
// ("GBND" and its points "GBPT"), the pan band ("PBND", "PBPT") and the
// motion settings ("MOT5" and their points "MOPT"), the filters ("VFLT" for
// the items of picture tracks, "AFLT" for sound, lumacore/project_file.h)
// and a transition's settings ("SPFX").
#include "engine/persist/timeline_items.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/persist/motion_sections.hpp"
#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "engine/timeline/track_item_handles.hpp"
#include "lumacore/memory.h"
#include "lumacore/motion.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/ppix.h"
#include "lumacore/rubber_bands.h"
#include "lumacore/video_filters.h"

namespace luma::persist {

namespace {

constexpr FourCC kItemTag = LUMA_FOURCC('T', 'I', 'T', 'M');
// The two layouts share their prefix and differ in the tail. The current one ends "OSB3L2", while
// the old one ends in a single 17-byte block. loadItem picks one by the file's version, and
// saveItem always writes the current one.
constexpr const char *kItemType = "LSLLOOLLS5L[8]B11S3LP3OOOLLOLS2B3OSB3L2";
constexpr const char *kItemTypeOld = "LSLLOOLLS5L[8]B11S3LP3OOOLLOLS2B3B[17]";
constexpr const char *kItemNames =
    "clipID,itemOptions,start,end,gainBand,panBand,keyColor,keyValue,keyParam0,keyParam1,keyParam2,keyParam3,"
    "keyType,garbageMatte,transEdges,transSelected,transSymmetric,transExclusive,transHasReverse,"
    "transHasAntiAlias,transCarried0,transCarried1,transTrackOrder,transReverse,transAntiAlias,"
    "transStartPercent,transEndPercent,transBorderWidth,transBorderColor,transStart,transEnd,transCentre,"
    "transSettings,transIcon,filters,carried129,carried133,motion,keyData,fieldOptions,opacityPercent,"
    "carried149,frameRate,carried151,clipH,carried156,keyOption,motionDisabled,carried160,holdStart,holdEnd";

std::array<int32_t, kItemPackingEntries + 1> itemSizes(int32_t version) {
  // The array has one slot more than the packing entries and starts zeroed, so the last slot stays
  // the walker's closing 0 once FindTrackRecPacking fills the rest for the given version.
  std::array<int32_t, kItemPackingEntries + 1> sizes{};
  FindTrackRecPacking(sizes.data(), nullptr, version);
  return sizes;
}

// Image and difference mattes name the file of their still in keyData;
// -1 there marks a matte already drawn, which a file does not keep.
constexpr int16_t kImageMatteKey = 7, kDifferenceMatteKey = 8;
// Only key types 7 and 8 treat keyData as a file ID. For every other key type, keyData is saved
// and loaded unchanged.
bool keyNamesFile(const TrackItem &item) {
  return item.keyType == kImageMatteKey || item.keyType == kDifferenceMatteKey;
}

// ---- Bands ----
struct BandTags {
  // A band's two section tags, header and points, together with the item handle field that holds
  // the band.
  FourCC header;
  FourCC points;
  tracks::ItemHandle field;
};
constexpr BandTags kGainTags{LUMA_FOURCC('G', 'B', 'N', 'D'), LUMA_FOURCC('G', 'B', 'P', 'T'),
                             tracks::ItemHandle::GainBand};
constexpr BandTags kPanTags{LUMA_FOURCC('P', 'B', 'N', 'D'), LUMA_FOURCC('P', 'B', 'P', 'T'),
                            tracks::ItemHandle::PanBand};

// Five sizes for the "SSBBS" header type, built from the header's field offsets and its total
// size, so the reserved field is saved as two separate bytes.
constexpr auto kBandHeaderSizes = sizesFromOffsets<5>(
    {offsetof(RubberBandHeader, range), offsetof(RubberBandHeader, count), offsetof(RubberBandHeader, reserved),
     offsetof(RubberBandHeader, reserved) + 1, offsetof(RubberBandHeader, kind)},
    sizeof(RubberBandHeader));
constexpr const char *kBandHeaderType = "SSBBS";
constexpr const char *kBandHeaderNames = "range,count,reserved0,reserved1,kind";
constexpr int32_t kMaxBandPoints = 32767;  // the count is a short
// countFits takes this as each point's least text, so a count the rest of the stream cannot hold
// is refused before anything is allocated.
constexpr int64_t kMinPointText = 3 * 3;   // three one-digit lines

// One "LSS" per point: two points give "LSSLSS". This 4+2+2 layout is why points are counted as 8
// bytes each here and in loadBand.
std::string pointsType(int32_t count) {
  std::string type;
  for (int32_t i = 0; i < count; ++i) type += "LSS";
  return type;
}

std::vector<int32_t> pointsSizes(int32_t count) {
  // The vector starts zero-filled and has one slot more than count times the per-point entries, so
  // its last slot is the closing 0.
  std::vector<int32_t> sizes(static_cast<size_t>(count) * kBandPointPackingEntries + 1);
  FindRubberHandPtsPacking(sizes.data(), count, nullptr);
  return sizes;
}

OSErr saveBand(Handle stream, Handle band, const BandTags &tags) {
  // A null band, or one shorter than its header, writes no sections and still succeeds.
  if (!band || GetHandleSize(band) < static_cast<int32_t>(sizeof(RubberBandHeader))) return noErr;
  RubberBandHeader header;
  std::memcpy(&header, *band, sizeof header);
  // The points that both the count and the block hold.
  const int32_t held = (GetHandleSize(band) - static_cast<int32_t>(sizeof header)) / 8;
  // The count is clamped on a local copy only; the band is left as it was. A header plus 20 bytes
  // holds 2 points, so a stored count of 5 is saved as 2. A negative count becomes 0, and then
  // nothing is written.
  header.count = static_cast<int16_t>(std::clamp<int32_t>(header.count, 0, held));
  if (header.count == 0) return noErr;
  if (const OSErr error =
          WriteStruct(stream, tags.header, kBandHeaderType, kBandHeaderNames, kBandHeaderSizes.data(), &header)) {
    return error;
  }
  const std::vector<int32_t> sizes = pointsSizes(header.count);
  // The band is locked because the points are written from inside its block.
  HLock(band);
  const OSErr error =
      WriteStruct(stream, tags.points, pointsType(header.count).c_str(), "", sizes.data(), *band + sizeof header);
  HUnlock(band);
  return error;
}

// A new band from the sections that follow, or null when none does.
OSErr loadBand(Handle stream, const BandTags &tags, Handle *band) {
  *band = nullptr;
  // When no header section comes next, the item has no band of this kind: *band stays null and the
  // result is noErr.
  if (!nextTagIs(stream, tags.header)) return noErr;
  RubberBandHeader header{};
  if (const OSErr error = readNextSection(stream, tags.header, kBandHeaderType, kBandHeaderSizes.data(), &header,
                                          sizeof header)) {
    return error;
  }
  // A count below 1, or one that countFits refuses (more than 32767, or more points than the
  // remaining text can hold at 9 bytes each), fails as a short section before any allocation.
  if (header.count < 1 || !countFits(stream, header.count, kMinPointText, kMaxBandPoints)) {
    return sectionFailed(tags.header, kPackShortSection);
  }
  const int32_t pointBytes = header.count * 8;
  // The new band holds the header followed by count × 8 zeroed point bytes: 3 points need sizeof
  // header + 24.
  Handle made = NewHandleClear(static_cast<int32_t>(sizeof header) + pointBytes);
  if (!made) return sectionFailed(tags.header, memFullErr);
  std::memcpy(*made, &header, sizeof header);
  const std::vector<int32_t> sizes = pointsSizes(header.count);
  HLock(made);
  const OSErr error = readNextSection(stream, tags.points, pointsType(header.count).c_str(), sizes.data(),
                                      *made + sizeof header, pointBytes);
  HUnlock(made);
  // If reading the points fails, the new band is disposed and *band stays null, so the caller owns
  // nothing.
  if (error != noErr) {
    DisposeHandle(made);
    return error;
  }
  *band = made;
  return noErr;
}

void disposeFilterList(Handle list) {
  if (!list) return;
  // The size is read again on each pass and only whole entries are visited. Each entry's CompSpec,
  // single spec and sequencedata handles are disposed before the list itself.
  for (int32_t i = 0; i < GetHandleSize(list) / static_cast<int32_t>(sizeof(FilterEntry)); ++i) {
    const char *entry = *list + i * sizeof(FilterEntry);
    DisposeCompSpec(loadField32<Handle>(entry, offsetof(FilterEntry, compSpec)));
    DisposeSingleSpec(loadField32<Handle>(entry, offsetof(FilterEntry, singleSpec)));
    DisposeHandle(loadField32<Handle>(entry, offsetof(FilterEntry, sequencedata)));
  }
  DisposeHandle(list);
}

constexpr FourCC kVideoFilters = LUMA_FOURCC('V', 'F', 'L', 'T');
constexpr FourCC kAudioFilters = LUMA_FOURCC('A', 'F', 'L', 'T');
constexpr FourCC kTransitionSettings = LUMA_FOURCC('S', 'P', 'F', 'X');
// Any audio bit in the track's type gives "AFLT", which equals kAudioListTag, so SaveSpecs uses
// the "AFID"/"AFNS" tags for sound items.
FourCC filterTag(const TrackRec &track) { return (track.type & kTrackAudio) != 0 ? kAudioFilters : kVideoFilters; }

}  // namespace

OSErr saveItem(Handle stream, const TrackItem &item, const TrackRec &track, const SaveLists &lists) {
  // The item is written from a zeroed copy, so the caller's item keeps its in-memory clip and file
  // IDs. Sections follow in the order loadItem reads them: record, gain, pan, motion, filters,
  // settings.
  ZeroedRecord<TrackItem> saved;
  std::memcpy(saved.get(), &item, sizeof(TrackItem));
  AddToClipList(lists.clips, item.clipID);
  saved->clipID = savedClipID(stream, item.clipID);
  if (keyNamesFile(item)) {
    if (item.keyData > 0) AddToFileList(lists.files, static_cast<int16_t>(item.keyData));
    // A matte's positive keyData is registered as a file and saved under that file's saved ID.
    // Zero and negative values, such as -1 for a drawn matte, are saved as 0.
    saved->keyData = item.keyData > 0 ? savedFileID(stream, static_cast<int16_t>(item.keyData)) : 0;
  }
  const auto sizes = itemSizes(kProjVersion);
  if (const OSErr error = WriteStruct(stream, kItemTag, kItemType, kItemNames, sizes.data(), saved.get())) return error;
  if (const OSErr error = saveBand(stream, tracks::loadHandle(item, kGainTags.field), kGainTags)) return error;
  if (const OSErr error = saveBand(stream, tracks::loadHandle(item, kPanTags.field), kPanTags)) return error;
  const Handle motion = tracks::loadHandle(item, tracks::ItemHandle::Motion);
  if (motion) {
    if (const OSErr error = writeMotion(stream, motion)) return error;
  }
  const Handle filters = tracks::loadHandle(item, tracks::ItemHandle::Filters);
  // An empty filter list writes no section. A non-empty one first adds its filters' files to the
  // save file list.
  if (filters && GetHandleSize(filters) > 0) {
    AddFilterFiles(lists.files, filters);
    if (const OSErr error = SaveSpecs(stream, filters, filterTag(track))) return error;
  }
  const Handle settings = tracks::loadHandle(item, tracks::ItemHandle::TransSettings);
  // The settings are described through the item's in-memory clip ID, not the saved one.
  return settings ? WriteSpecsHandle(stream, item.clipID, settings) : OSErr{noErr};
}

namespace {

// The motion settings that follow an item, or null.
OSErr loadMotion(Handle stream, Handle *motion) {
  const OSErr error = readMotion(stream, motion);
  // readMotion reports a missing motion section as -1. Every other result, noErr included, is
  // passed through sectionFailed with the motion header tag.
  if (error == -1) return noErr;  // the item has none
  return sectionFailed(kMotionHeaderTag, error);
}

}  // namespace

OSErr loadItem(Handle stream, Handle items, int32_t &end, const TrackRec &track, const LoadMaps &maps) {
  ZeroedRecord<TrackItem> read;
  const auto sizes = itemSizes(maps.version);
  // The packing table and the type string both follow the file's version, so older files read
  // their 17-byte tail as a block.
  const char *type = maps.version >= kItemPackingNewVersion ? kItemType : kItemTypeOld;
  if (const OSErr error = readNextSection(stream, kItemTag, type, sizes.data(), read.get(), sizeof(TrackItem))) {
    return error;
  }
  TrackItem &item = *read;
  // The old layout's last block held a clip address; it means nothing here.
  tracks::storeHandle(item, tracks::ItemHandle::ClipH, nullptr);
  // Items follow each other in time without overlapping.
  if (item.start >= item.end || item.start < end) return sectionFailed(kItemTag, kPackShortSection);
  // The end moves forward on each item, so the next item must start at or after it. With end 100,
  // an item at 90 fails, while one from 100 to 150 is accepted and sets end to 150.
  end = item.end;
  // A clip ID that maps to 0 marks an item left out. Its band, motion and filter sections are
  // still read so the stream stays in step, its settings are skipped, and with no Ptr made
  // everything is discarded and noErr is returned.
  const int32_t clipID = LookupClip(item.clipID, maps.clips);
  Handle gain = nullptr, pan = nullptr, motion = nullptr, filters = nullptr, settings = nullptr;
  OSErr error = loadBand(stream, kGainTags, &gain);
  if (error == noErr) error = loadBand(stream, kPanTags, &pan);
  if (error == noErr) error = loadMotion(stream, &motion);
  if (error == noErr) error = LoadSpecs(stream, maps.files, &filters, filterTag(track));
  // Settings are read only when the next section is "SPFX"; otherwise the item keeps null
  // settings.
  if (error == noErr && nextTagIs(stream, kTransitionSettings)) {
    // The module of an item left out is not known: its settings are passed.
    if (clipID != 0) {
      error = ReadSpecsHandle(stream, clipID, &settings);
    } else {
      skipSection(stream);
    }
  }
  Ptr made = nullptr;
  if (error == noErr && clipID != 0) {
    made = NewPtrClear(sizeof(TrackItem));
    if (!made) error = sectionFailed(kItemTag, memFullErr);
  }
  const auto discard = [&] {
    DisposeHandle(gain);
    DisposeHandle(pan);
    DisposeHandle(motion);
    disposeFilterList(filters);
    DisposeHandle(settings);
    DisposePtr(made);
  };
  // The discard path covers both real errors and left-out items. Every handle loaded so far, and
  // the new Ptr, is released.
  if (error != noErr || !made) {
    discard();
    return error;
  }
  item.clipID = clipID;
  // A positive matte keyData is mapped through the file map. Zero or negative values become 0.
  if (keyNamesFile(item)) item.keyData = item.keyData > 0 ? LookupClip(item.keyData, maps.files) : 0;
  tracks::storeHandle(item, tracks::ItemHandle::ClipH, FindClip(clipID));
  tracks::storeHandle(item, kGainTags.field, gain);
  tracks::storeHandle(item, kPanTags.field, pan);
  tracks::storeHandle(item, tracks::ItemHandle::Motion, motion);
  tracks::storeHandle(item, tracks::ItemHandle::Filters, filters);
  tracks::storeHandle(item, tracks::ItemHandle::TransSettings, settings);
  // The record is copied into the new Ptr only after all its handles are stored, and the Ptr's
  // address is appended to items. If the append fails, the discard releases the handles and the
  // Ptr, and memFullErr is reported for the item.
  std::memcpy(made, read.get(), sizeof(TrackItem));
  const Ptr32 entry = made;
  if (PtrAndHand(&entry, items, sizeof entry) != noErr) {
    discard();
    return sectionFailed(kItemTag, memFullErr);
  }
  return noErr;
}

void disposeItem(Ptr p) {
  // A null pointer is ignored. The item's own handles are released, the icon through ppixDispose
  // and the filters through disposeFilterList. The clip handle is left, and ClipCancel gets the
  // clip ID before the record is freed.
  if (!p) return;
  auto &item = *reinterpret_cast<TrackItem *>(p);
  using tracks::ItemHandle;
  DisposeHandle(tracks::loadHandle(item, ItemHandle::GainBand));
  DisposeHandle(tracks::loadHandle(item, ItemHandle::PanBand));
  DisposeHandle(tracks::loadHandle(item, ItemHandle::TransSettings));
  if (const PPix icon = tracks::loadHandle(item, ItemHandle::TransIcon)) ppixDispose(icon);
  disposeFilterList(tracks::loadHandle(item, ItemHandle::Filters));
  DisposeHandle(tracks::loadHandle(item, ItemHandle::Motion));
  ClipCancel(item.clipID);
  DisposePtr(p);
}

}  // namespace luma::persist
