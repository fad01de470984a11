// A bounded walk over the chunks of a RIFF file (WAVE, AVI). A chunk is an
// id (four bytes in file order), a 32-bit little-endian size and its data,
// padded to an even length; 'RIFF' and 'LIST' chunks begin with a form type
// and hold chunks themselves.
//
// Every chunk is checked against the list that holds it and against the
// file. A chunk that runs past its list is damage (kChunkPastEnd). A chunk
// that stays within its list but runs past the end of the file is cut: the
// file was truncated; the walk reports it with cut set and its size reduced
// to the bytes present, and the caller decides whether a cut chunk is
// acceptable (media data is, a header is not). A file that ends between
// chunks or inside a chunk's header ends the walk.
#pragma once

#include <array>
#include <cstdint>

#include "common/byte_source.hpp"

namespace importers {

using ChunkId = std::array<uint8_t, 4>;

consteval ChunkId chunkId(const char (&text)[5]) {
  return {static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]), static_cast<uint8_t>(text[2]),
          static_cast<uint8_t>(text[3])};
}

struct Chunk {
  ChunkId id{};
  ChunkId form{};          // the form type of a 'RIFF' or 'LIST' chunk
  uint64_t offset = 0;     // of the chunk's header
  uint64_t data = 0;       // of its data (after the form type for a list)
  uint64_t size = 0;       // bytes of data present (after the form type for a list)
  uint64_t declaredEnd = 0;  // where the chunk says its data ends
  bool cut = false;        // the file ends inside the chunk

  bool isList() const { return id == chunkId("RIFF") || id == chunkId("LIST"); }
  uint64_t end() const { return data + size; }
};

// The chunks of one list, in order.
class ChunkWalker {
 public:
  // The chunks between begin and declaredEnd (the end the list states).
  ChunkWalker(const ByteSource &source, uint64_t begin, uint64_t declaredEnd);
  explicit ChunkWalker(const ByteSource &source, const Chunk &list) : ChunkWalker(source, list.data, list.declaredEnd) {}

  // The next chunk: kImportOk with chunk filled, or kEnd at the end of the
  // list or of the file, or a failure (kChunkPastEnd, kReadFailed).
  // After a cut chunk the walk ends.
  int32_t next(Chunk &chunk);

  static constexpr int32_t kEnd = 1;

 private:
  const ByteSource &source_;
  uint64_t position_;
  uint64_t end_;
  bool done_ = false;
};

// The chunk header at offset (a top-level 'RIFF' segment, say), checked
// only against the file: a segment that states more than the file holds is
// cut.
int32_t readChunkAt(const ByteSource &source, uint64_t offset, Chunk &chunk);

// Whether the bytes begin with 'RIFF': a file too short for its header is
// then a truncated one, else not of the format.
bool startsWithRiff(const ByteSource &source);

// Reads a chunk's data (at most limit bytes of it) into out, resized.
template <typename Bytes>
bool readChunkData(const ByteSource &source, const Chunk &chunk, Bytes &out, uint64_t limit) {
  const uint64_t size = chunk.size < limit ? chunk.size : limit;
  out.resize(static_cast<size_t>(size));
  return source.read(chunk.data, {out.data(), out.size()});
}

}  // namespace importers
