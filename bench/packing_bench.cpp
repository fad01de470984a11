// Writing and reading many records as text: 10,000 records of a clip-like
// shape (numbers, an array, a float, a title, a text Handle and a
// hexadecimal block) through the 64 KB stream, to memory and to a file, and
// building the section index over them. Reports records and bytes per
// second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/persist/record_descriptor.hpp"
#include "lumacore/memory.h"
#include "lumacore/packing.h"

namespace {

// Used both as the number of records made and as the number read back per pass, so the two stay in
// step.
constexpr int kRecords = 10000;
// Tag written with each record; BM_SectionIndex seeks this same tag.
constexpr FourCC kTag = LUMA_FOURCC('C', 'L', 'I', 'P');

// Its fields are described field by field in kSizes and kClip below, so adding, removing or
// reordering a member means changing the offsets list, the format and the name list together.
struct ClipLike {
  int32_t ids[8];
  int16_t flags[5];
  float rate;
  int32_t markers[12];
  char title[32];
  Handle32 notes;
  Handle32 data;
};
// The 18 offsets line up one to one with the 18 names in kClip (8 ids, 5 flags, rate, markers,
// title, notes, data), with sizeof(ClipLike) given as the bound after the last field.
constexpr auto kSizes = luma::persist::sizesFromOffsets<18>(
    {offsetof(ClipLike, ids[0]), offsetof(ClipLike, ids[1]), offsetof(ClipLike, ids[2]), offsetof(ClipLike, ids[3]),
     offsetof(ClipLike, ids[4]), offsetof(ClipLike, ids[5]), offsetof(ClipLike, ids[6]), offsetof(ClipLike, ids[7]),
     offsetof(ClipLike, flags[0]), offsetof(ClipLike, flags[1]), offsetof(ClipLike, flags[2]),
     offsetof(ClipLike, flags[3]), offsetof(ClipLike, flags[4]), offsetof(ClipLike, rate), offsetof(ClipLike, markers),
     offsetof(ClipLike, title), offsetof(ClipLike, notes), offsetof(ClipLike, data)},
    sizeof(ClipLike));
// The same descriptor drives both writeRecord and readRecord, so written text always reads back
// into the same layout.
constexpr luma::persist::RecordDescriptor kClip{
    kTag, "L8S5FL[12]C[32]HZ",
    "magicS,parentID,childID,prevID,nextID,clipID,fileID,users,a,b,c,d,e,rate,markers,title,notes,data",
    kSizes.data()};

struct Records {
  // The memory manager is set up before any NewHandle call below.
  Records() {
    InitMemoryMgr();
    list.resize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      ClipLike &r = list[i];
      // Distinct values per record and slot, e.g. i = 2, k = 1 gives 62 + 1000003 = 1000065.
      for (int k = 0; k < 8; ++k) r.ids[k] = i * 31 + k * 1000003;
      // k - i stays within -9999..4 for these counts, so the int16_t cast does not wrap.
      for (int k = 0; k < 5; ++k) r.flags[k] = static_cast<int16_t>(k - i);
      r.rate = 29.97f;
      for (int k = 0; k < 12; ++k) r.markers[k] = i * 12 + k;
      // The longest title, "Clip number 9999", is 16 characters and fits in 32 bytes with its
      // terminator.
      std::snprintf(r.title, sizeof r.title, "Clip number %d", i);
      const char notes[] = "A note on this clip\r\nwith a second line";
      // Copied without the terminating NUL; the CR LF puts a line break inside the text Handle.
      r.notes = NewHandle(sizeof notes - 1);
      std::memcpy(*r.notes.get(), notes, sizeof notes - 1);
      r.data = NewHandle(16);
      // Bytes i + k, truncated to char, fill the block written as hexadecimal.
      for (int k = 0; k < 16; ++k) (*r.data.get())[k] = static_cast<char>(i + k);
    }
  }
  std::vector<ClipLike> list;
};

// Built on the first call and shared by every benchmark afterwards.
const Records &records() {
  static const Records made;
  return made;
}

// refNum is either kProjBufMemory, with the text in memory, or a file descriptor, with memory
// null.
Handle openStream(int32_t refNum, Handle memory, int32_t mode) {
  ProjBufSpec spec{refNum, kProjBufSize, mode, 0, memory};
  return CreateProjBufHand(&spec);
}

// Every record through a new stream.
void writeRecords(Handle stream) {
  for (const ClipLike &r : records().list) luma::persist::writeRecord(stream, kClip, &r);
  // The stream is closed here, so callers pass a fresh stream and never reuse it.
  CloseProjBufHand(stream);
}

// Returns its argument so a new Handle can be filled and kept in one expression.
Handle writeAll(Handle into) {
  writeRecords(openStream(kProjBufMemory, into, kProjBufWrite));
  return into;
}

void readAll(Handle stream, benchmark::State &state) {
  ClipLike r{};
  for (int i = 0; i < kRecords; ++i) {
    // Each read fills notes and data with new Handles, which are disposed before the next read.
    if (luma::persist::readRecord(stream, kClip, &r, sizeof r) != noErr) state.SkipWithError("read failed");
    DisposeHandle(r.notes);
    DisposeHandle(r.data);
    r.data = nullptr;
  }
}

void countRecords(benchmark::State &state, int64_t bytes) {
  state.SetItemsProcessed(state.iterations() * kRecords);
  // Bytes come from the text size measured after the loop, multiplied by the iterations.
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_WriteToMemory(benchmark::State &state) {
  Handle text = NewHandle(0);
  // Each pass rewrites the same Handle through a new stream.
  for (auto _ : state) writeAll(text);
  countRecords(state, GetHandleSize(text));
  DisposeHandle(text);
}
BENCHMARK(BM_WriteToMemory)->Unit(benchmark::kMillisecond);

void BM_ReadFromMemory(benchmark::State &state) {
  // The text is made once outside the timed loop; each pass reads it from its start.
  Handle text = writeAll(NewHandle(0));
  for (auto _ : state) {
    Handle stream = openStream(kProjBufMemory, text, kProjBufRead);
    readAll(stream, state);
    CloseProjBufHand(stream);
  }
  countRecords(state, GetHandleSize(text));
  DisposeHandle(text);
}
BENCHMARK(BM_ReadFromMemory)->Unit(benchmark::kMillisecond);

// A scratch file of the records' text.
struct ScratchFile {
  // path is declared before fd, so its template is already set when mkstemp fills in the XXXXXX
  // and opens the file.
  ScratchFile() : fd(::mkstemp(path)) {}
  ~ScratchFile() {
    ::close(fd);
    ::unlink(path);
  }
  char path[32] = "/tmp/packing-bench-XXXXXX";
  int fd;
};

void BM_WriteToFile(benchmark::State &state) {
  const ScratchFile file;
  for (auto _ : state) {
    ::lseek(file.fd, 0, SEEK_SET);
    writeRecords(openStream(file.fd, nullptr, kProjBufWrite));
  }
  // The end offset after the last pass is the size of one pass's text.
  countRecords(state, ::lseek(file.fd, 0, SEEK_END));
}
BENCHMARK(BM_WriteToFile)->Unit(benchmark::kMillisecond);

void BM_ReadFromFile(benchmark::State &state) {
  const ScratchFile file;
  Handle text = writeAll(NewHandle(0));
  const auto size = static_cast<size_t>(GetHandleSize(text));
  // The text is written once; each pass then reads it again.
  if (::write(file.fd, *text, size) != static_cast<ssize_t>(size)) state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    ::lseek(file.fd, 0, SEEK_SET);
    Handle stream = openStream(file.fd, nullptr, kProjBufRead);
    readAll(stream, state);
    CloseProjBufHand(stream);
  }
  countRecords(state, static_cast<int64_t>(size));
  DisposeHandle(text);
}
BENCHMARK(BM_ReadFromFile)->Unit(benchmark::kMillisecond);

// The section index over 10,000 sections, then a seek to the last tag.
void BM_SectionIndex(benchmark::State &state) {
  Handle text = writeAll(NewHandle(0));
  for (auto _ : state) {
    Handle stream = openStream(kProjBufMemory, text, kProjBufRead);
    // Each pass opens a new stream and searches it for kTag.
    benchmark::DoNotOptimize(SearchType(stream, kTag));
    CloseProjBufHand(stream);
  }
  countRecords(state, GetHandleSize(text));
  DisposeHandle(text);
}
BENCHMARK(BM_SectionIndex)->Unit(benchmark::kMillisecond);

}  // namespace
