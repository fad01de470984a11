/*
 * Finds the format and the sound in a 'RIFF' 'WAVE' file by walking its chunks in order, stopping
 * as soon as one 'fmt ' and one 'data' have been seen; later copies of either are passed over. The
 * 'data' size is kept in bytes until the walk ends, because the 'fmt ' record that gives the frame
 * size may come after it; only then is it turned into whole frames.
 */
#include "uncompressed/wave_format.hpp"

#include <vector>

#include "common/import_results.hpp"
#include "common/riff_chunks.hpp"

namespace importers {
namespace {

// More than any real file has; bounds the walk over a file of tiny chunks.
constexpr int32_t kMaxChunks = 65536;
// The most bytes of a 'fmt ' chunk read into memory for parsePcmFormat.
constexpr uint64_t kMaxFormatBytes = 256;

}  // namespace

int32_t parseWave(const ByteSource &source, WaveInfo &wave) {
  Chunk riff;
  if (const int32_t result = readChunkAt(source, 0, riff); result != kImportOk)
    return startsWithRiff(source) ? result : kNotThisFormat;
  if (riff.id != chunkId("RIFF") || riff.form != chunkId("WAVE")) return kNotThisFormat;

  ChunkWalker walker(source, riff);
  bool haveFormat = false, haveData = false;
  Chunk chunk;
  for (int32_t count = 0; !(haveFormat && haveData); ++count) {
    // Checked before each read, so at most kMaxChunks chunks are walked.
    if (count == kMaxChunks) return kBadCount;
    const int32_t result = walker.next(chunk);
    if (result == ChunkWalker::kEnd) break;
    if (result != kImportOk) return result;
    if (chunk.id == chunkId("fmt ") && !haveFormat) {
      // A cut 'fmt ' is an error; a cut 'data' is accepted and only marked as truncated.
      if (chunk.cut) return kTruncatedHeader;
      std::vector<uint8_t> record;
      if (!readChunkData(source, chunk, record, kMaxFormatBytes)) return kReadFailed;
      if (const int32_t parsed = parsePcmFormat(record, wave.format); parsed != kImportOk) return parsed;
      haveFormat = true;
    } else if (chunk.id == chunkId("data") && !haveData) {
      wave.data.offset = chunk.data;
      wave.data.frames = static_cast<int64_t>(chunk.size);  // bytes until the format is known
      wave.truncated = chunk.cut;
      haveData = true;
    }
  }
  if (!haveFormat) return riff.cut ? kTruncatedHeader : kMissingChunk;
  if (!haveData) return kMissingChunk;
  // Partial frames are dropped: 1002 bytes with a blockAlign of 4 give 250 frames.
  wave.data.frames /= wave.format.blockAlign;
  wave.data.firstFrame = 0;
  if (wave.data.frames > INT32_MAX) return kBadCount;
  return kImportOk;
}

}  // namespace importers
