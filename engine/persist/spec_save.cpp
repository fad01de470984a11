// Saving filter lists and single spec handles: each entry's plug-in, flag
// area and keyframed parameters (as a format text and data for blocks of
// compositing-product filters, through the module's declarations, or as
// hexadecimal bytes).
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "engine/persist/spec_sections.hpp"
#include "engine/video/spec_lx_format.hpp"
#include "engine/video/spec_module.hpp"
#include "lumacore/clips.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/video_filters.h"

namespace luma::persist {

// Each entry's flag area is saved as four one-byte fields, one 36-byte field and three 4-byte
// fields, in that order. kFlagAreaSizes ends with 0 to close the walker's table. The static_assert
// checks that these sizes add up to kFilterFlagAreaSize: 1+1+1+1+36+4+4+4 = 52.
const char *const kFlagAreaTypes = "CCCCWLLL";
const char *const kFlagAreaNames = "collapsed,shy,animate,unflatdata,sequencedata,flags,r3,r4";
const int32_t kFlagAreaSizes[] = {1, 1, 1, 1, 36, 4, 4, 4, 0};
static_assert(1 + 1 + 1 + 1 + 36 + 4 + 4 + 4 == kFilterFlagAreaSize, "the flag area's table covers it");

// Only kAudioListTag selects the "AFID"/"AFNS" pair. Every other tag, including an unknown one,
// falls through to the video pair.
ListTags listTagsFor(FourCC tag) {
  if (tag == kAudioListTag) return {LUMA_FOURCC('A', 'F', 'I', 'D'), LUMA_FOURCC('A', 'F', 'N', 'S')};
  return {LUMA_FOURCC('V', 'F', 'I', 'D'), LUMA_FOURCC('V', 'F', 'N', 'S')};
}

// The result is nullopt unless the declarations were read, carry animInfo and are marked complete.
// Names are positional with a trailing comma: three parameters give "p1,p2,p3,". A type without
// its own code is written as a byte block of the parameter's size.
std::optional<specs::Descriptor> parameterDescriptor(int16_t module) {
  const auto declarations = specs::readDeclarations(module);
  if (!declarations || !declarations->animInfo || !declarations->paramsComplete) return std::nullopt;
  specs::Descriptor d;
  for (size_t i = 0; i < declarations->params.size(); ++i) {
    const specs::AnimParam &param = declarations->params[i];
    const std::string_view code = specs::paramTypeCode(param.type);
    d.types += code.empty() ? specs::bytesCode(param.size) : std::string(code);
    d.names.append("p").append(std::to_string(i + 1)).append(",");
    d.sizes.push_back(param.size);
  }
  return d;
}

// Copies the sizes and appends the terminator, so {4,2} becomes {4,2,0}. The descriptor itself is
// left as it was.
std::vector<int32_t> sizeTable(const specs::Descriptor &d) {
  std::vector<int32_t> sizes = d.sizes;
  sizes.push_back(0);
  return sizes;
}

namespace {

constexpr FourCC kCompositingType = LUMA_FOURCC('e', 'F', 'K', 'T');

// A null handle or a null master pointer gives an empty span, so the format probes in this file
// see no bytes.
std::span<const uint8_t> bytesOf(Handle h) {
  if (!h || !*h) return {};
  return {reinterpret_cast<const uint8_t *>(*h), static_cast<size_t>(GetHandleSize(h))};
}

// A format text and the data it describes, of a flattened copy.
OSErr writeFormatted(Handle stream, FourCC formatTag, const std::string &format, Handle flat) {
  // The text is written with its terminating NUL, so it must be shorter than kFormatBytes. A
  // format whose descriptor cannot be built is also rejected before anything is written.
  if (format.size() >= static_cast<size_t>(specs::lx::kFormatBytes)) return paramErr;
  const auto d = specs::lx::descriptorOf(format);
  if (!d) return paramErr;
  const std::string type = "C[" + std::to_string(specs::lx::kFormatBytes) + "]";
  const int32_t formatSizes[] = {static_cast<int32_t>(format.size()) + 1, 0};
  OSErr error = WriteStruct(stream, formatTag, type.c_str(), "paramFormat", formatSizes, format.c_str());
  if (error != noErr) return error;
  const std::vector<int32_t> sizes = sizeTable(*d);
  // The handle stays locked while the data is written from *flat, bounded by the handle's size. It
  // is unlocked whether or not the write fails.
  HLock(flat);
  error = WriteStructBounded(stream, kFormatDataTag, d->types.c_str(), d->names.c_str(), sizes.data(), *flat,
                             GetHandleSize(flat));
  HUnlock(flat);
  return error;
}

// The single spec of a compositing-product filter, or its keyframes:
// flattened copies written as their format and data.
OSErr writeBlock(Handle stream, Handle single) {
  // The spec is duplicated, so flattening never touches the entry's own spec, and the copy is
  // disposed on every path after it is made. A flatten failure is reported as memFullErr, and
  // bytes with no block format as paramErr.
  Handle copy = DupSingleSpec(single);
  if (!copy) return memFullErr;
  OSErr error = FlattenSingleSpec(copy) == 0 ? OSErr{noErr} : OSErr{memFullErr};
  const auto format = error == noErr ? specs::lx::blockFormat(bytesOf(copy)) : std::nullopt;
  if (error == noErr) error = format ? writeFormatted(stream, kBlockFormatTag, *format, copy) : OSErr{paramErr};
  DisposeSingleSpec(copy);
  return error;
}

// Same steps as writeBlock, for a CompSpec. The format comes from keyframesFormat over the
// flattened copy.
OSErr writeKeyframes(Handle stream, Handle comp) {
  Handle copy = DupCompSpec(comp);
  if (!copy) return memFullErr;
  OSErr error = FlattenCompSpec(copy) == 0 ? OSErr{noErr} : OSErr{memFullErr};
  const auto format = error == noErr ? specs::lx::keyframesFormat(bytesOf(copy)) : std::nullopt;
  if (error == noErr) error = format ? writeFormatted(stream, kKeyframesFormatTag, *format, copy) : OSErr{paramErr};
  DisposeCompSpec(copy);
  return error;
}

// The keyframe count and the CompSpec through the module's declarations,
// or as one hexadecimal line.
OSErr writeKeyframed(Handle stream, const char *entry, int16_t savedFile, FourCC tag, ListTags tags) {
  // The module number is the entry's first two bytes. It is copied out with memcpy because the
  // entry buffer is raw bytes.
  int16_t module = 0;
  std::memcpy(&module, entry, sizeof module);
  const Handle comp = loadField32<Handle>(entry, offsetof(FilterEntry, compSpec));
  const int32_t count = CountSingleSpecs(comp);
  // A zero SingleSpecSize is saved as a negated count: three keyframes of size 0 are written as
  // -3.
  const int32_t written = SingleSpecSize(comp) == 0 ? -count : count;
  if (const OSErr error = writeValueSection(stream, tags.count, "nSpecs", 'L', written)) return error;
  // The entry's module number and CompSpec field, as the descriptor walks them.
  char record[6];
  // The record's first two bytes get the file ID as saved, not the module number read from the
  // entry, so they agree with the "fileID" section written before.
  std::memcpy(record, &savedFile, sizeof savedFile);
  std::memcpy(record + 2, entry + offsetof(FilterEntry, compSpec), 4);
  const auto declarations = specs::readDeclarations(module);
  const auto d = declarations ? specs::compSpecDescriptor(*declarations, count) : std::nullopt;
  // The descriptor path needs both declarations that yield a CompSpec descriptor and a non-null
  // CompSpec. Otherwise the fallback below writes only the four CompSpec field bytes, starting at
  // record + 2, as one "Z" field with no names.
  if (d && comp) {
    const std::vector<int32_t> sizes = sizeTable(*d);
    return WriteStruct(stream, tag, d->types.c_str(), d->names.c_str(), sizes.data(), record);
  }
  const int32_t hexSizes[] = {4, 0};
  return WriteStruct(stream, tag, "Z", "", hexSizes, record + 2);
}

// The order is fileID section, flag area, then exactly one of three forms, picked by the first
// test that holds. A single spec whose bytes have a block format comes first. Next is a CompSpec
// of a module whose file type is the compositing type. Last is the count-and-CompSpec form.
OSErr saveEntry(Handle stream, const char *entry, FourCC tag, ListTags tags) {
  int16_t module = 0;
  std::memcpy(&module, entry, sizeof module);
  const int16_t savedFile = savedFileID(stream, module);
  if (const OSErr error = writeValueSection(stream, tags.id, "fileID", 'S', savedFile)) return error;
  if (const OSErr error =
          WriteStruct(stream, kFlagAreaTag, kFlagAreaTypes, kFlagAreaNames, kFlagAreaSizes, entry + kFilterFlagAreaOffset)) {
    return error;
  }
  const Handle single = loadField32<Handle>(entry, offsetof(FilterEntry, singleSpec));
  const Handle comp = loadField32<Handle>(entry, offsetof(FilterEntry, compSpec));
  if (single && specs::lx::blockFormat(bytesOf(single))) return writeBlock(stream, single);
  if (comp && GetFileTypeID(module) == kCompositingType) return writeKeyframes(stream, comp);
  return writeKeyframed(stream, entry, savedFile, tag, tags);
}

}  // namespace

}  // namespace luma::persist

using namespace luma::persist;

extern "C" {

OSErr SaveSpecs(Handle stream, Handle filterList, FourCC tag) {
  const ListTags tags = listTagsFor(tag);
  // The entry count truncates, so trailing bytes shorter than one FilterEntry are ignored. A null
  // list saves nothing and returns noErr.
  const int32_t count = filterList ? GetHandleSize(filterList) / static_cast<int32_t>(sizeof(FilterEntry)) : 0;
  for (int32_t i = 0; i < count; ++i) {
    char entry[sizeof(FilterEntry)];
    // Each entry is copied into a stack buffer, so saveEntry reads a copy rather than the list's
    // memory. The first error stops the loop, and the entries before it stay written.
    std::memcpy(entry, *filterList + i * sizeof(FilterEntry), sizeof entry);
    if (const OSErr error = saveEntry(stream, entry, tag, tags)) return error;
  }
  return noErr;
}

OSErr WriteSpecsHandle(Handle stream, int32_t clipID, Handle spec) {
  const auto d = parameterDescriptor(ClipFile(clipID));
  // The descriptor form is used only when the clip's file module yields a descriptor and the
  // handle's size equals the packing size of that table. Any mismatch, or a null spec, falls back
  // to writing the handle value itself as a four-byte "Z" field.
  if (d && spec && GetHandleSize(spec) == CheckPackingSize(sizeTable(*d).data())) {
    const std::vector<int32_t> sizes = sizeTable(*d);
    HLock(spec);
    const OSErr error = WriteStruct(stream, kSpecHandleTag, d->types.c_str(), d->names.c_str(), sizes.data(), *spec);
    HUnlock(spec);
    return error;
  }
  char field[4];
  storeField32(field, 0, spec);
  const int32_t hexSizes[] = {4, 0};
  return WriteStruct(stream, kSpecHandleTag, "Z", "", hexSizes, field);
}

}  // extern "C"
