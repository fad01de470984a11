// The section index of a read stream (each tag's count and first header,
// built by one pass over the data on the first search), and the marking of
// sections in a file as invalid.
#include <cstring>

#include "engine/persist/proj_stream.hpp"
#include "engine/persist/sections.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace luma::persist {

namespace {

constexpr int32_t kIndexGrowth = 32;
constexpr FourCC kInvalidTag = LUMA_FOURCC('I', 'N', 'V', 'L');

SectionEntry *indexEntries(const StreamState &s) { return reinterpret_cast<SectionEntry *>(*s.index); }

SectionEntry *findEntry(const StreamState &s, FourCC tag) {
  if (!s.index) return nullptr;
  SectionEntry *entries = indexEntries(s);
  for (int32_t i = 0; i < s.indexCount; ++i) {
    if (entries[i].tag == tag) return &entries[i];
  }
  return nullptr;
}

bool addHeader(StreamState &s, FourCC tag, int64_t offset) {
  if (SectionEntry *entry = findEntry(s, tag)) {
    ++entry->count;
    return true;
  }
  const auto capacity = static_cast<int32_t>(GetHandleSize(s.index) / static_cast<int32_t>(sizeof(SectionEntry)));
  if (s.indexCount == capacity &&
      SetHandleSize(s.index, (capacity + kIndexGrowth) * static_cast<int32_t>(sizeof(SectionEntry))) != 0) {
    return false;
  }
  indexEntries(s)[s.indexCount++] = {tag, 1, offset};
  return true;
}

// One pass over the whole data; the position is kept. False (and no
// index) when memory runs out or the data cannot be read.
bool buildIndex(ProjStream &in) {
  StreamState &s = in.state();
  s.index = NewHandle(kIndexGrowth * static_cast<int32_t>(sizeof(SectionEntry)));
  if (!s.index) return false;
  s.indexCount = 0;
  const int64_t start = in.tell();
  in.seek(0);
  bool complete = true;
  for (FourCC tag = 0; complete && findHeader(in, std::nullopt, &tag); in.skipLine()) {
    complete = addHeader(s, tag, in.tell());
  }
  complete = complete && in.error() == noErr;
  in.seek(start);
  if (!complete) {
    DisposeHandle(s.index);
    s.index = nullptr;
    s.indexCount = 0;
  }
  return complete;
}

}  // namespace

}  // namespace luma::persist

using luma::persist::ProjStream;

extern "C" {

Boolean SearchType(Handle stream, FourCC tag) {
  auto in = luma::persist::streamFor(stream, kProjBufRead);
  if (!in || (!in->state().index && !luma::persist::buildIndex(*in))) return false;
  const luma::persist::SectionEntry *entry = luma::persist::findEntry(in->state(), tag);
  if (!entry) return false;
  in->seek(entry->offset);
  return true;
}

int32_t CountIndexTags(Handle stream, FourCC tag) {
  const luma::persist::StreamState *state = luma::persist::streamState(stream);
  const luma::persist::SectionEntry *entry = state ? luma::persist::findEntry(*state, tag) : nullptr;
  return entry ? entry->count : 0;
}

OSErr InvalSection(int32_t refNum, FourCC tag) {
  int64_t saved = 0;
  const int64_t zero = 0;
  if (SetFilePointer64(refNum, &zero, &saved, 1) != 0 || SetFilePointer64(refNum, &zero, nullptr, 0) != 0) {
    return ioErr;
  }
  Handle stream = luma::persist::openStream(refNum, nullptr, kProjBufSize, kProjBufRead, false);
  if (!stream) {
    SetFilePointer64(refNum, &saved, nullptr, 0);
    return memFullErr;
  }
  ProjStream in(*luma::persist::streamState(stream));
  OSErr error = noErr;
  // The stream reads ahead through its own positioned reads, so writing
  // each header's tag in place as it is found leaves the walk intact.
  char invalid[4];
  const FourCC code = luma::persist::kInvalidTag;
  for (int i = 0; i < 4; ++i) invalid[i] = static_cast<char>(code >> (24 - 8 * i));
  for (; error == noErr && luma::persist::findHeader(in, tag); in.skipLine()) {
    const int64_t tagAt = in.tell() + 1;
    int32_t count = sizeof invalid;
    error = posErr;
    if (SetFilePointer64(refNum, &tagAt, nullptr, 0) == 0) error = FSWrite(refNum, &count, invalid);
    if (error == 1) error = writErr;
  }
  if (error == noErr) error = in.error();
  luma::persist::closeStream(stream);
  SetFilePointer64(refNum, &saved, nullptr, 0);
  return error;
}

}  // extern "C"
