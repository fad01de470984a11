// The descriptors of the project file's sections: tag, type string, field
// names and a size table made from our records' field offsets.
#pragma once

#include <cstdint>

#include "engine/persist/record_descriptor.hpp"

namespace luma::persist {

extern const RecordDescriptor kHeaderRecord;      // "HEAD"
extern const RecordDescriptor kClipRecord;        // "CLIP", version 7 on
extern const RecordDescriptor kClipRecordOld;     // "CLIP" before version 7
extern const RecordDescriptor kClipAspectRecord;  // "CLPA"
extern const RecordDescriptor kClipTitleRecord;   // "CLPT"
extern const RecordDescriptor kClipGainRecord;    // "CLPG"
extern const RecordDescriptor kSaveFileRecord;    // "FILE", version 7 on
extern const RecordDescriptor kSaveFileRecordOld; // "FILE" before version 7
extern const RecordDescriptor kTrimRecord;        // "FTRM"
extern const RecordDescriptor kInterpRecord;      // "IFTG"
extern const RecordDescriptor kOfflineRecord;     // "FDAT"
extern const RecordDescriptor kProjListRecord;    // "PRJL", version 7 on
extern const RecordDescriptor kProjListRecordOld; // "PRJL" before version 7
extern const RecordDescriptor kCompPrefRecord;    // "PFC0"
extern const RecordDescriptor kProjPrefRecord;    // "PFP0"

// Sections of one value: their tags and the name of the value.
inline constexpr FourCC kProjListCountTag = LUMA_FOURCC('P', 'J', 'L', 'N');
inline constexpr FourCC kClipIDTag = LUMA_FOURCC('C', 'L', 'P', 'D');
inline constexpr FourCC kClipMarkerCountTag = LUMA_FOURCC('M', 'R', 'K', 'C');
inline constexpr FourCC kClipMarkersTag = LUMA_FOURCC('C', 'L', 'P', 'M');
inline constexpr FourCC kTimelineMarkerCountTag = LUMA_FOURCC('M', 'R', 'K', 'T');
inline constexpr FourCC kTimelineMarkersTag = LUMA_FOURCC('T', 'M', 'L', 'M');
inline constexpr FourCC kFileNameTag = LUMA_FOURCC('F', 'N', 'A', 'M');
inline constexpr FourCC kMatchNameTag = LUMA_FOURCC('M', 'N', 'A', 'M');
inline constexpr FourCC kOfflineIDTag = LUMA_FOURCC('S', 'C', 'I', 'D');
inline constexpr const char *kMarkerCountName = "moremarkerscount";

// One value as a section of its own: the header, then name=value.
OSErr writeValueSection(Handle stream, FourCC tag, const char *name, char code, int32_t value);
// Reads such a section, which must come next; failures are noted.
OSErr readValueSection(Handle stream, FourCC tag, char code, int32_t *value);

}  // namespace luma::persist
