// Runs of sections, the section that failed, bounded counts and ID lists.
#include "engine/persist/project_sections.hpp"

#include "engine/persist/proj_stream.hpp"
#include "engine/persist/record_descriptor.hpp"
#include "engine/persist/sections.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace luma::persist {

namespace {

// The first failure since the last clear; the main thread only.
struct SectionError {
  // Holds tag 0 and noErr until sectionFailed notes a failure; ProjClearSectionError puts both
  // back to these defaults.
  FourCC tag = 0;
  OSErr status = noErr;
} lastError;

template <typename T>
std::span<T> entriesOf(Handle h) {
  if (!h || !*h) return {};
  // The span points into the block itself, so it lasts only while the block stays put; trailing
  // bytes short of a whole T are left out, e.g. 10 bytes give two int32_t entries.
  return {reinterpret_cast<T *>(*h), static_cast<size_t>(GetHandleSize(h)) / sizeof(T)};
}

}  // namespace

OSErr sectionFailed(FourCC tag, OSErr status) {
  // A later failure leaves the first noted tag and status alone until cleared.
  if (status != noErr && lastError.status == noErr) lastError = {tag, status};
  return status;
}

bool nextTagIs(Handle stream, FourCC tag) {
  FourCC next = 0;
  return GetStructInfo(stream, &next) && next == tag;
}

OSErr readNextSection(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record,
                      int32_t bytes) {
  if (!nextTagIs(stream, tag)) return sectionFailed(tag, kPackShortSection);
  auto in = streamFor(stream, kProjBufRead);
  // This paramErr is returned without being noted.
  if (!in) return paramErr;
  // The header position is kept so that peeking at the line after it can be undone before the
  // bounded read starts at the header.
  const int64_t header = in->tell();
  in->skipLine();
  // A header followed directly by another header, or by the end of data, means a section with no
  // value line.
  const bool empty = !atValueLine(*in);
  in->seek(header);
  if (empty) return sectionFailed(tag, kPackShortSection);
  return sectionFailed(tag, ReadStructBounded(stream, tag, type, sizes, record, bytes));
}

OSErr readNextRecord(Handle stream, const RecordDescriptor &d, void *record, int32_t bytes) {
  return readNextSection(stream, d.tag, d.type, d.sizes, record, bytes);
}

void skipSection(Handle stream) {
  FourCC next = 0;
  if (!GetStructInfo(stream, &next)) return;
  auto in = streamFor(stream, kProjBufRead);
  if (!in) return;
  in->skipLine();
  while (atValueLine(*in)) in->skipLine();
}

bool countFits(Handle stream, int64_t count, int64_t minBytesEach, int64_t cap) {
  const StreamState *state = streamState(stream);
  // Negative counts and counts above cap are refused before the product is formed.
  if (!state || count < 0 || count > cap) return false;
  // Remaining bytes are measured from the absolute position, buffer start plus offset: data end
  // 1000, start 600, position 100 leaves 300, so 6 entries of 50 fit and 7 do not.
  const int64_t left = state->dataEnd - (state->bufferStart + state->position);
  return count * minBytesEach <= left;
}

std::span<int32_t> longsOf(Handle list) { return entriesOf<int32_t>(list); }
std::span<int16_t> shortsOf(Handle list) { return entriesOf<int16_t>(list); }
std::span<IDMapPair> pairsOf(Handle map) { return entriesOf<IDMapPair>(map); }

}  // namespace luma::persist

extern "C" {

FourCC ProjGetSectionError(OSErr *status) {
  // The tag is returned even when status is null; it is 0 when nothing has been noted.
  if (status) *status = luma::persist::lastError.status;
  return luma::persist::lastError.tag;
}

void ProjClearSectionError(void) { luma::persist::lastError = {}; }

}  // extern "C"
