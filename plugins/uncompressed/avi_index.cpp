#include "uncompressed/avi_index.hpp"

#include <algorithm>
#include <cctype>

#include "common/import_results.hpp"
#include "common/little_endian.hpp"

namespace importers {
namespace {

constexpr uint64_t kEntryBlock = 4096;  // index entries read at a time
constexpr uint8_t kIndexOfIndexes = 0x00;
constexpr uint8_t kIndexOfChunks = 0x01;
constexpr uint32_t kSizeMask = 0x7FFFFFFFu;  // the top bit of a standard entry's size marks a non-key frame
// Walking the 'movi' lists passes over at most this many chunks.
constexpr size_t kMaxWalkedChunks = 4 * kMaxIndexEntries;

enum class Kind { Other, Video, Audio };

// Takes the chunks of the two streams, in order, each checked against the
// file. Streams that have an index of their own are not taken again.
class Collector {
 public:
  Collector(const ByteSource &source, const AviLayout &layout, AviInfo &avi)
      : fileSize_(source.size()), layout_(layout), avi_(avi) {}

  bool takeVideo = false, takeAudio = false;

  Kind kindOf(const ChunkId &id) const {
    if (!std::isdigit(id[0]) || !std::isdigit(id[1])) return Kind::Other;
    const int32_t stream = (id[0] - '0') * 10 + (id[1] - '0');
    if (stream == layout_.videoStream && id[2] == 'd' && (id[3] == 'b' || id[3] == 'c')) return Kind::Video;
    if (stream == layout_.audioStream && id[2] == 'w' && id[3] == 'b') return Kind::Audio;
    return Kind::Other;
  }

  int32_t add(Kind kind, uint64_t offset, uint64_t size) {
    if (kind == Kind::Video && takeVideo && !videoEnded_) return addVideo(offset, size);
    if (kind == Kind::Audio && takeAudio && !audioEnded_) return addAudio(offset, size);
    return kImportOk;
  }

 private:
  // Whether the chunk lies in the file; a truncated file ends the stream
  // at its first missing chunk, in a whole one the index is damaged.
  int32_t check(uint64_t offset, uint64_t size, bool &ended) const {
    if (offset <= fileSize_ && size <= fileSize_ - offset) return kImportOk;
    if (!avi_.truncated) return kIndexOutsideFile;
    ended = true;
    return kImportOk;
  }

  int32_t addVideo(uint64_t offset, uint64_t size) {
    if (const int32_t result = check(offset, size, videoEnded_); result != kImportOk || videoEnded_) return result;
    if (avi_.frames.size() == kMaxIndexEntries) return kBadCount;
    avi_.frames.push_back({offset, static_cast<uint32_t>(size)});
    return kImportOk;
  }

  int32_t addAudio(uint64_t offset, uint64_t size) {
    uint64_t present = size;
    if (const int32_t result = check(offset, size, audioEnded_); result != kImportOk) return result;
    if (audioEnded_) present = offset < fileSize_ ? fileSize_ - offset : 0;  // keep its whole frames
    const auto frames = static_cast<int64_t>(present / static_cast<uint64_t>(avi_.audio.blockAlign));
    if (frames == 0) return kImportOk;
    if (avi_.audioRuns.size() == kMaxIndexEntries) return kBadCount;
    const int64_t first = avi_.audioFrames();
    if (first + frames > INT32_MAX) return kBadCount;
    avi_.audioRuns.push_back({offset, first, frames});
    return kImportOk;
  }

  uint64_t fileSize_;
  const AviLayout &layout_;
  AviInfo &avi_;
  bool videoEnded_ = false, audioEnded_ = false;
};

// The chunks of one 'movi' list, and of the 'rec ' lists in it.
int32_t walkMovi(const ByteSource &source, const Chunk &movi, Collector &collector, size_t &walked) {
  ChunkWalker walker(source, movi);
  Chunk chunk;
  for (;;) {
    const int32_t result = walker.next(chunk);
    if (result == ChunkWalker::kEnd) return kImportOk;
    if (result != kImportOk) return result;
    if (++walked > kMaxWalkedChunks) return kBadCount;
    if (chunk.id == chunkId("LIST") && chunk.form == chunkId("rec ")) {
      if (const int32_t inner = walkMovi(source, chunk, collector, walked); inner != kImportOk) return inner;
      continue;
    }
    const int32_t added = collector.add(collector.kindOf(chunk.id), chunk.data, chunk.declaredEnd - chunk.data);
    if (added != kImportOk) return added;
  }
}

// Reads count entries of entryBytes from offset, block by block.
template <typename Each>
int32_t forEachEntry(const ByteSource &source, uint64_t offset, uint64_t count, uint32_t entryBytes, Each &&each) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min(count, kEntryBlock) * entryBytes));
  for (uint64_t done = 0; done < count;) {
    const uint64_t n = std::min(count - done, kEntryBlock);
    if (!source.read(offset + done * entryBytes, {block.data(), static_cast<size_t>(n * entryBytes)}))
      return kReadFailed;
    for (uint64_t i = 0; i < n; ++i) {
      if (const int32_t result = each(block.data() + i * entryBytes); result != kImportOk) return result;
    }
    done += n;
  }
  return kImportOk;
}

// 'idx1': entries of id, flags, offset and size. Offsets count from the
// 'movi' list's form type, or from the start of the file in some
// writers' files: the first entry tells which. When it points at no chunk
// of its id the index is not used (usable false) and the list is walked;
// when it points outside the file the index is damaged.
int32_t readIdx1(const ByteSource &source, const Chunk &idx1, const Chunk &movi, Collector &collector,
                 bool &usable) {
  constexpr uint32_t kEntryBytes = 16;
  usable = false;
  const uint64_t count = idx1.size / kEntryBytes;
  if (count == 0) return kImportOk;
  if (count > 2 * kMaxIndexEntries) return kBadCount;
  uint8_t first[kEntryBytes];
  if (!source.read(idx1.data, first)) return kReadFailed;
  const uint64_t relative = movi.data - 4 + le32(first + 8);
  const uint64_t absolute = le32(first + 8);
  if (relative + 8 > source.size() && absolute + 8 > source.size()) return kIndexOutsideFile;
  const auto headerMatches = [&](uint64_t at) {
    uint8_t header[4];
    return at + 8 <= source.size() && source.read(at, header) && std::equal(header, header + 4, first);
  };
  uint64_t base = 0;
  if (headerMatches(relative)) {
    base = movi.data - 4;
  } else if (!headerMatches(absolute)) {
    return kImportOk;
  }
  usable = true;
  return forEachEntry(source, idx1.data, count, kEntryBytes, [&](const uint8_t *entry) {
    const ChunkId id{entry[0], entry[1], entry[2], entry[3]};
    return collector.add(collector.kindOf(id), base + le32(entry + 8) + 8, le32(entry + 12));
  });
}

// One standard index ('ix##'): entries of offset (from its base) and size.
int32_t readStandardIndex(const ByteSource &source, uint64_t offset, Kind kind, Collector &collector,
                          const AviInfo &avi, bool &ended) {
  constexpr uint64_t kHeaderBytes = 32;  // chunk header and the index's own
  if (offset + kHeaderBytes > source.size()) {
    if (!avi.truncated) return kIndexOutsideFile;
    ended = true;
    return kImportOk;
  }
  uint8_t header[kHeaderBytes];
  if (!source.read(offset, header)) return kReadFailed;
  const uint64_t size = le32(header + 4);
  const uint64_t entries = le32(header + 12);
  if (le16(header + 8) != 2 || header[11] != kIndexOfChunks) return kUnsupportedVariant;
  if (size < 24 || entries > (size - 24) / 8) return kBadCount;
  if (offset + 8 + 24 + entries * 8 > source.size()) {
    if (!avi.truncated) return kIndexOutsideFile;
    ended = true;
    return kImportOk;
  }
  const uint64_t base = le64(header + 20);
  return forEachEntry(source, offset + kHeaderBytes, entries, 8, [&](const uint8_t *entry) {
    const uint64_t position = base + le32(entry);
    if (position < base) return static_cast<int32_t>(kIndexOutsideFile);  // wrapped
    return collector.add(kind, position, le32(entry + 4) & kSizeMask);
  });
}

// A super index ('indx'): the standard indexes of one stream in order.
// False in usable when it is of a form we do not read.
int32_t readSuperIndex(const ByteSource &source, const Chunk &indx, Kind kind, Collector &collector,
                       const AviInfo &avi, bool &usable) {
  constexpr uint64_t kHeaderBytes = 24;
  constexpr uint32_t kEntryBytes = 16;
  usable = false;
  uint8_t header[kHeaderBytes];
  if (indx.size < kHeaderBytes) return kImportOk;
  if (!source.read(indx.data, header)) return kReadFailed;
  if (le16(header) != 4 || header[3] != kIndexOfIndexes) return kImportOk;
  const uint64_t entries = le32(header + 4);
  if (entries > (indx.size - kHeaderBytes) / kEntryBytes) return kBadCount;
  usable = true;
  bool ended = false;
  return forEachEntry(source, indx.data + kHeaderBytes, entries, kEntryBytes, [&](const uint8_t *entry) {
    if (ended) return static_cast<int32_t>(kImportOk);
    return readStandardIndex(source, le64(entry), kind, collector, avi, ended);
  });
}

}  // namespace

int32_t buildAviIndex(const ByteSource &source, const AviLayout &layout, AviInfo &avi) {
  Collector collector(source, layout, avi);
  bool videoDone = false, audioDone = false;
  if (avi.hasVideo && layout.videoIndx) {
    collector.takeVideo = true;
    if (const int32_t result = readSuperIndex(source, *layout.videoIndx, Kind::Video, collector, avi, videoDone);
        result != kImportOk)
      return result;
    collector.takeVideo = false;
  }
  if (avi.hasAudio && layout.audioIndx) {
    collector.takeAudio = true;
    if (const int32_t result = readSuperIndex(source, *layout.audioIndx, Kind::Audio, collector, avi, audioDone);
        result != kImportOk)
      return result;
    collector.takeAudio = false;
  }
  collector.takeVideo = avi.hasVideo && !videoDone;
  collector.takeAudio = avi.hasAudio && !audioDone;
  if (!collector.takeVideo && !collector.takeAudio) return kImportOk;

  size_t walked = 0;
  size_t segment = 0;
  if (layout.idx1 && !layout.movi.empty()) {
    bool usable = false;
    if (const int32_t result = readIdx1(source, *layout.idx1, layout.movi.front(), collector, usable);
        result != kImportOk)
      return result;
    if (usable) segment = 1;  // 'idx1' covers the first segment only
  }
  for (; segment < layout.movi.size(); ++segment) {
    if (const int32_t result = walkMovi(source, layout.movi[segment], collector, walked); result != kImportOk)
      return result;
  }
  return kImportOk;
}

}  // namespace importers
