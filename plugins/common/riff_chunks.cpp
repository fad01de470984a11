#include "common/riff_chunks.hpp"

#include <algorithm>

#include "common/import_results.hpp"
#include "common/little_endian.hpp"

namespace importers {
namespace {

constexpr uint64_t kHeaderBytes = 8;
constexpr uint64_t kFormBytes = 4;

// Reads the header at offset; limit is where the enclosing list ends.
int32_t readHeader(const ByteSource &source, uint64_t offset, uint64_t limit, Chunk &chunk) {
  const uint64_t fileEnd = source.size();
  if (offset + kHeaderBytes > limit) return kChunkPastEnd;
  if (offset + kHeaderBytes > fileEnd) return kTruncatedHeader;
  uint8_t header[kHeaderBytes + kFormBytes];
  if (!source.read(offset, {header, kHeaderBytes})) return kReadFailed;
  chunk = Chunk{};
  std::copy(header, header + 4, chunk.id.begin());
  chunk.offset = offset;
  chunk.data = offset + kHeaderBytes;
  uint64_t size = le32(header + 4);
  if (chunk.isList()) {
    if (size < kFormBytes) return kChunkPastEnd;
    if (chunk.data + kFormBytes > fileEnd) return kTruncatedHeader;
    if (!source.read(chunk.data, {header + kHeaderBytes, kFormBytes})) return kReadFailed;
    std::copy(header + kHeaderBytes, header + kHeaderBytes + 4, chunk.form.begin());
    chunk.data += kFormBytes;
    size -= kFormBytes;
  }
  chunk.declaredEnd = chunk.data + size;
  if (chunk.declaredEnd > limit) return kChunkPastEnd;
  if (chunk.declaredEnd > fileEnd) {
    chunk.cut = true;
    size = fileEnd - chunk.data;
  }
  chunk.size = size;
  return kImportOk;
}

}  // namespace

ChunkWalker::ChunkWalker(const ByteSource &source, uint64_t begin, uint64_t declaredEnd)
    : source_(source), position_(begin), end_(declaredEnd) {}

int32_t ChunkWalker::next(Chunk &chunk) {
  if (done_) return kEnd;
  // Fewer bytes than a header end the list: its last chunk's pad byte, or
  // the few stray bytes some writers leave.
  if (position_ + kHeaderBytes > end_) {
    done_ = true;
    return kEnd;
  }
  if (position_ + kHeaderBytes > source_.size()) {
    done_ = true;  // the file ends between chunks or inside a header: truncated
    return kEnd;
  }
  const int32_t result = readHeader(source_, position_, end_, chunk);
  if (result != kImportOk) {
    done_ = true;
    return result == kTruncatedHeader ? kEnd : result;  // a list's form type cut off
  }
  if (chunk.cut) done_ = true;
  const uint64_t declared = chunk.declaredEnd;
  position_ = declared + (declared & 1);
  return kImportOk;
}

bool startsWithRiff(const ByteSource &source) {
  uint8_t id[4];
  return source.size() >= sizeof id && source.read(0, id) && ChunkId{id[0], id[1], id[2], id[3]} == chunkId("RIFF");
}

int32_t readChunkAt(const ByteSource &source, uint64_t offset, Chunk &chunk) {
  return readHeader(source, offset, UINT64_MAX, chunk);
}

}  // namespace importers
