// The descriptors of the project file's sections and the packing tables
// that the window handlers ask for.
#include "engine/persist/project_descriptors.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/persist/project_sections.hpp"
#include "engine/persist/type_string.hpp"
#include "lumacore/project_file.h"

namespace luma::persist {

namespace {

// ---- Header ----
constexpr auto kHeaderSizes = sizesFromOffsets<4>(
    {offsetof(ProjHeader, signature), offsetof(ProjHeader, version), offsetof(ProjHeader, dirOffset),
     offsetof(ProjHeader, platform)},
    sizeof(ProjHeader));

// ---- Clips ----
constexpr std::array<size_t, 32> kClipOffsets{
    offsetof(ClipRecord, magicS),     offsetof(ClipRecord, parentID),    offsetof(ClipRecord, childID),
    offsetof(ClipRecord, sib.prevID), offsetof(ClipRecord, sib.nextID),  offsetof(ClipRecord, clipID),
    offsetof(ClipRecord, fileID),     offsetof(ClipRecord, users),       offsetof(ClipRecord, pubChildren),
    offsetof(ClipRecord, backwards),  offsetof(ClipRecord, revision),    offsetof(ClipRecord, revcount),
    offsetof(ClipRecord, rate),       offsetof(ClipRecord, markers),     offsetof(ClipRecord, vidMarkIn),
    offsetof(ClipRecord, vidMarkOut), offsetof(ClipRecord, audMarkIn),   offsetof(ClipRecord, audMarkOut),
    offsetof(ClipRecord, tdb.value),  offsetof(ClipRecord, tdb.scale),   offsetof(ClipRecord, tdb.samp),
    offsetof(ClipRecord, links.prevID), offsetof(ClipRecord, links.nextID), offsetof(ClipRecord, lockaspect),
    offsetof(ClipRecord, data),       offsetof(ClipRecord, mediaType),   offsetof(ClipRecord, title),
    offsetof(ClipRecord, aspectcolor), offsetof(ClipRecord, markcount),  offsetof(ClipRecord, moremarkers),
    offsetof(ClipRecord, fileH),      offsetof(ClipRecord, magicE)};
// Widths for the current clip layout: 32 fields, the last running to sizeof(ClipRecord).
constexpr auto kClipSizes = sizesFromOffsets(kClipOffsets, sizeof(ClipRecord));
// Older clips have no links: the time base's samp field reaches to
// lockaspect, and the links stay 0.
constexpr auto oldClipOffsets() {
  // Copies kClipOffsets in order, leaving out the two link offsets, so 32 entries become 30.
  std::array<size_t, 30> offsets{};
  size_t n = 0;
  for (const size_t at : kClipOffsets) {
    if (at != offsetof(ClipRecord, links.prevID) && at != offsetof(ClipRecord, links.nextID)) offsets[n++] = at;
  }
  return offsets;
}
// The end is still sizeof(ClipRecord), so magicE keeps the same width in both layouts.
constexpr auto kClipSizesOld = sizesFromOffsets(oldClipOffsets(), sizeof(ClipRecord));
// One comma-separated name per entry of kClipOffsets, in the same order.
constexpr const char *kClipNames =
    "magicS,parentID,childID,sib.prevID,sib.nextID,clipID,fileID,users,pubChildren,backwards,revision,revcount,"
    "rate,markers,vidMarkIn,vidMarkOut,audMarkIn,audMarkOut,tdb.value,tdb.scale,tdb.samp,links.prevID,"
    "links.nextID,lockaspect,data,mediaType,title,aspectcolor,markcount,moremarkers,fileH,magicE";
// Matches oldClipOffsets: the same names without the two link fields.
constexpr const char *kClipNamesOld =
    "magicS,parentID,childID,sib.prevID,sib.nextID,clipID,fileID,users,pubChildren,backwards,revision,revcount,"
    "rate,markers,vidMarkIn,vidMarkOut,audMarkIn,audMarkOut,tdb.value,tdb.scale,tdb.samp,"
    "lockaspect,data,mediaType,title,aspectcolor,markcount,moremarkers,fileH,magicE";

// Two fields: clipID, then aspectcolor up to the record's end.
constexpr auto kClipAspectSizes = sizesFromOffsets<2>(
    {offsetof(ClipAspectRec, clipID), offsetof(ClipAspectRec, aspectcolor)}, sizeof(ClipAspectRec));
// Two fields: ID, then title up to the record's end.
constexpr auto kClipTitleSizes =
    sizesFromOffsets<2>({offsetof(ClipTitleRec, ID), offsetof(ClipTitleRec, title)}, sizeof(ClipTitleRec));
// Two fields: clipID, then gainPercent up to the record's end.
constexpr auto kClipGainSizes = sizesFromOffsets<2>(
    {offsetof(ClipGainRec, clipID), offsetof(ClipGainRec, gainPercent)}, sizeof(ClipGainRec));

// ---- Files ----
constexpr std::array<size_t, 11> kSaveFileOffsets{
    offsetof(SaveFileRec, fileID),       offsetof(SaveFileRec, param),      offsetof(SaveFileRec, filetype),
    offsetof(SaveFileRec, vname),        offsetof(SaveFileRec, fname),      offsetof(SaveFileRec, isFramestore),
    offsetof(SaveFileRec, prefLength),   offsetof(SaveFileRec, mediaType),  offsetof(SaveFileRec, prefHandle),
    offsetof(SaveFileRec, title),        offsetof(SaveFileRec, pixelAspect)};
// Eleven fields of the current file record.
constexpr auto kSaveFileSizes = sizesFromOffsets(kSaveFileOffsets, sizeof(SaveFileRec));
// The older layout stops at pixelAspect's offset. title reaches only that far, and pixelAspect is
// neither read nor written.
constexpr auto kSaveFileSizesOld =
    sizesFromOffsets(firstOffsets<10>(kSaveFileOffsets), offsetof(SaveFileRec, pixelAspect));

// Two fields: fileID and trimIn.
constexpr auto kTrimSizes =
    sizesFromOffsets<2>({offsetof(TrimFileRec, fileID), offsetof(TrimFileRec, trimIn)}, sizeof(TrimFileRec));
// Six fields of the interpretation record, the last running to its end.
constexpr auto kInterpSizes = sizesFromOffsets<6>(
    {offsetof(FileInterpRec, interpValue), offsetof(FileInterpRec, interpScale),
     offsetof(FileInterpRec, interpSampleSize), offsetof(FileInterpRec, origValue),
     offsetof(FileInterpRec, origScale), offsetof(FileInterpRec, origSampleSize)},
    sizeof(FileInterpRec));

// The offline information: the named fields of the media information, then
// type, timecode, reel name and folder. Fields reach to the next named one,
// so the values between them are not saved.
constexpr auto kOfflineSizes = sizesFromOffsets<27>(
    {offsetof(OfflineInfoRec, info.frame),         offsetof(OfflineInfoRec, info.audio.value),
     offsetof(OfflineInfoRec, info.audio.scale),   offsetof(OfflineInfoRec, info.audio.samp),
     offsetof(OfflineInfoRec, info.video.value),   offsetof(OfflineInfoRec, info.video.scale),
     offsetof(OfflineInfoRec, info.video.samp),    offsetof(OfflineInfoRec, info.depth),
     offsetof(OfflineInfoRec, info.flags),         offsetof(OfflineInfoRec, info.audflags),
     offsetof(OfflineInfoRec, info.pixelAspect),   offsetof(OfflineInfoRec, info.fieldType),
     offsetof(OfflineInfoRec, info.fieldsStacked), offsetof(OfflineInfoRec, info.hasPulldown),
     offsetof(OfflineInfoRec, info.pulldownPhase), offsetof(OfflineInfoRec, info.alphaType),
     offsetof(OfflineInfoRec, info.matteColor),    offsetof(OfflineInfoRec, info.alphaInverted),
     offsetof(OfflineInfoRec, info.isVectors),     offsetof(OfflineInfoRec, info.drawsExternal),
     offsetof(OfflineInfoRec, info.dontObscure),   offsetof(OfflineInfoRec, info.noDuration),
     offsetof(OfflineInfoRec, info.isFramestore),  offsetof(OfflineInfoRec, fileType),
     offsetof(OfflineInfoRec, timecode),           offsetof(OfflineInfoRec, reelName),
     offsetof(OfflineInfoRec, folder)},
    sizeof(OfflineInfoRec));

// ---- The project list ----
constexpr std::array<size_t, 25> kProjListOffsets{
    offsetof(ProjListEntry, ver),       offsetof(ProjListEntry, ID),        offsetof(ProjListEntry, type),
    offsetof(ProjListEntry, left),      offsetof(ProjListEntry, rt),        offsetof(ProjListEntry, desc),
    offsetof(ProjListEntry, sel),       offsetof(ProjListEntry, foldFormat), offsetof(ProjListEntry, loc),
    offsetof(ProjListEntry, foldItems), offsetof(ProjListEntry, foldOwn),   offsetof(ProjListEntry, foldName),
    offsetof(ProjListEntry, foldPos),   offsetof(ProjListEntry, comment),   offsetof(ProjListEntry, label1),
    offsetof(ProjListEntry, label2),    offsetof(ProjListEntry, label3),    offsetof(ProjListEntry, box),
    offsetof(ProjListEntry, order),     offsetof(ProjListEntry, sortmode),  offsetof(ProjListEntry, prevsort),
    offsetof(ProjListEntry, spare),     offsetof(ProjListEntry, fileID),    offsetof(ProjListEntry, expanded),
    offsetof(ProjListEntry, filePath)};
// 25 fields; filePath runs to sizeof(ProjListEntry).
constexpr auto kProjListSizes = sizesFromOffsets(kProjListOffsets, sizeof(ProjListEntry));
// Older entries end with three longs from spare on, read into spare, fileID
// and expanded.
constexpr auto kProjListSizesOld =
    sizesFromOffsets(firstOffsets<22>(kProjListOffsets), offsetof(ProjListEntry, filePath));
// Used by both the current and the older project-list records.
constexpr const char *kProjListNames =
    "ver,ID,type,left,rt,desc,sel,foldFormat,loc,foldItems,foldOwn,foldName,foldPos,comment,label1,label2,label3,"
    "box,order,sortmode,prevsort,spare,fileID,expanded,filePath";

// ---- Window preferences: byte layouts of the windows, each field as wide
// as its elements.
std::vector<int32_t> packedSizes(const char *type) {
  std::vector<int32_t> sizes;
  TypeReader reader(type);
  // Reads type items until the first one that is not a field.
  for (TypeItem item = reader.next(); item.kind == TypeItem::kField; item = reader.next()) {
    const int32_t width = elementWidth(item.code);
    if (item.array) {
      // An array item such as "N[10]" gives one entry of ten elements' width.
      sizes.push_back(width * item.count);
    } else {
      // A repeated item such as "L3" gives three separate entries, each one element wide.
      sizes.insert(sizes.end(), static_cast<size_t>(item.count), width);
    }
  }
  // The closing 0 marks the end of the table.
  sizes.push_back(0);
  return sizes;
}
constexpr const char *kCompPrefType = "L3N[10]L7S5C6S7C4IS6B[6]B[8]";
constexpr const char *kProjPrefType = "S8C[256]C[256]C[256]C[256]R[16]S[16]S2L6SC[26]";
// Built at static initialization from the type strings, so the tables exist before any descriptor
// is used.
const std::vector<int32_t> kCompPrefSizes = packedSizes(kCompPrefType);
const std::vector<int32_t> kProjPrefSizes = packedSizes(kProjPrefType);

// Five field widths and the closing 0.
constexpr auto kRangeSizes = std::to_array<int32_t>({2, 4, 4, 4, 4, 0});

// Writes the table and its closing 0; gives the entry count.
int32_t copyTable(int32_t *sizes, std::span<const int32_t> table) {
  // The count leaves out the closing 0, so kRangeSizes gives 5. With null sizes only the count is
  // returned, which lets a caller size its array first.
  const auto entries = static_cast<int32_t>(table.size()) - 1;  // without the 0
  if (sizes) std::ranges::copy(table, sizes);
  return entries;
}

}  // namespace

// Fields in order: tag, type string, field names, widths.
const RecordDescriptor kHeaderRecord{LUMA_FOURCC('H', 'E', 'A', 'D'), "TLLT", "signature,version,dirOffset,platform",
                                     kHeaderSizes.data()};
const RecordDescriptor kClipRecord{LUMA_FOURCC('C', 'L', 'I', 'P'), "LLLL2LSS5FL[12]L5L4CC[14]LC[32]LSLWL", kClipNames,
                                   kClipSizes.data()};
// Its type differs from kClipRecord only in leaving out the two link fields, so tags, names and
// widths line up with the older layout.
const RecordDescriptor kClipRecordOld{LUMA_FOURCC('C', 'L', 'I', 'P'), "LLLL2LSS5FL[12]L5L2CC[14]LC[32]LSLWL",
                                      kClipNamesOld, kClipSizesOld.data()};
const RecordDescriptor kClipAspectRecord{LUMA_FOURCC('C', 'L', 'P', 'A'), "LL", "clipID, aspectcolor",
                                         kClipAspectSizes.data()};
const RecordDescriptor kClipTitleRecord{LUMA_FOURCC('C', 'L', 'P', 'T'), "LC[32]", "ID,title", kClipTitleSizes.data()};
const RecordDescriptor kClipGainRecord{LUMA_FOURCC('C', 'L', 'P', 'G'), "LL", "clipID,gainPercent",
                                       kClipGainSizes.data()};
// The current file record, ending with pixelAspect.
const RecordDescriptor kSaveFileRecord{
    LUMA_FOURCC('F', 'I', 'L', 'E'), "SB[16]LC[1]C[1]CLIZC[32]L",
    "fileID,param,filetype,vname,fname,isFramestore,prefLength,mediaType,prefHandle,title,pixelAspect",
    kSaveFileSizes.data()};
// The same tag without pixelAspect, in both the type string and the names.
const RecordDescriptor kSaveFileRecordOld{
    LUMA_FOURCC('F', 'I', 'L', 'E'), "SB[16]LC[1]C[1]CLIZC[32]",
    "fileID,param,filetype,vname,fname,isFramestore,prefLength,mediaType,prefHandle,title", kSaveFileSizesOld.data()};
const RecordDescriptor kTrimRecord{LUMA_FOURCC('F', 'T', 'R', 'M'), "SL", "fileID,trimIn", kTrimSizes.data()};
const RecordDescriptor kInterpRecord{
    LUMA_FOURCC('I', 'F', 'T', 'G'), "LLLLLL",
    "interpValue,interpScale,interpSampleSize,origValue,origScale,origSampleSize", kInterpSizes.data()};
// These names are the ones written to the text, not the struct's field names.
const RecordDescriptor kOfflineRecord{
    LUMA_FOURCC('F', 'D', 'A', 'T'), "RL6S3LC5LC6LC[32]C[32]C[256]",
    "frame,audvalue,audscale,audsamp,vidvalue,vidscale,vidsamp,depth,flags,audflags,pixelAspect,fieldType,"
    "fieldsStacked,hasPulldown,pulldownPhase,alphaType,matteColor,alphaInverted,isVectors,drawsExternal,"
    "dontObscure,noDuration,isFramestore,fType,timecode,reelname,vname",
    kOfflineSizes.data()};
const RecordDescriptor kProjListRecord{LUMA_FOURCC('P', 'R', 'J', 'L'),
                                       "LLS3MCCPWOHRC[256]C[256]C[256]C[256]R[16]S[16]S2LLSC[256]", kProjListNames,
                                       kProjListSizes.data()};
// The three trailing longs form one "L[3]" item, which matches the single entry from spare to
// filePath in kProjListSizesOld.
const RecordDescriptor kProjListRecordOld{LUMA_FOURCC('P', 'R', 'J', 'L'),
                                          "LLS3MCCPWOHRC[256]C[256]C[256]C[256]R[16]S[16]S2L[3]", kProjListNames,
                                          kProjListSizesOld.data()};
// No field names are given for this record.
const RecordDescriptor kCompPrefRecord{LUMA_FOURCC('P', 'F', 'C', '0'), kCompPrefType, "", kCompPrefSizes.data()};
const RecordDescriptor kProjPrefRecord{
    LUMA_FOURCC('P', 'F', 'P', '0'), kProjPrefType,
    "time,tag,size,copies,mode,snapto,hide,findin,f.comment,f.l1,f.l2,f.l3,box,order,sortmode,prefsort,value,scale,"
    "samp,val,scale,samp,sort,spare",
    kProjPrefSizes.data()};

OSErr writeValueSection(Handle stream, FourCC tag, const char *name, char code, int32_t value) {
  // 'S' is stored as two bytes and every other code as four.
  const int32_t sizes[] = {code == 'S' ? 2 : 4, 0};
  const char type[] = {code, 0};
  return WriteStruct(stream, tag, type, name, sizes, &value);
}

OSErr readValueSection(Handle stream, FourCC tag, char code, int32_t *value) {
  const char type[] = {code, 0};
  if (code == 'S') {
    int16_t shortValue = 0;
    const int32_t sizes[] = {2, 0};
    // A short is read into its own variable and then sign-extended into *value. On an error,
    // *value is left unchanged.
    const OSErr error = readNextSection(stream, tag, type, sizes, &shortValue, sizeof shortValue);
    if (error == noErr) *value = shortValue;
    return error;
  }
  const int32_t sizes[] = {4, 0};
  return readNextSection(stream, tag, type, sizes, value, sizeof *value);
}

}  // namespace luma::persist

using namespace luma::persist;

extern "C" {

// Each Find…Packing fills sizes, when given, and returns the entry count.
int32_t FindHeaderPacking(int32_t *sizes) { return copyTable(sizes, kHeaderSizes); }
int32_t FindClipAspectPacking(int32_t *sizes) { return copyTable(sizes, kClipAspectSizes); }
int32_t FindOfflineInfoPacking(int32_t *sizes) { return copyTable(sizes, kOfflineSizes); }
int32_t FindProjRecPacking(int32_t *sizes, const ProjListEntry *, int32_t version) {
  // Versions from kProjFirstNewVersion on use the current list layout; earlier ones use the older
  // one.
  return version >= kProjFirstNewVersion ? copyTable(sizes, kProjListSizes) : copyTable(sizes, kProjListSizesOld);
}
int32_t FindRangeRecPacking(int32_t *sizes) { return copyTable(sizes, kRangeSizes); }

}  // extern "C"
