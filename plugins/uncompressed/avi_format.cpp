/*
 * Parses an AVI into AviInfo. parseAvi checks the leading 'RIFF' 'AVI ' chunk, then reads it and
 * any following 'AVIX' segments through readSegment. readSegment takes the header list from the
 * first segment and records each segment's 'movi' list, plus the first segment's 'idx1', in an
 * AviLayout. readHeaderList keeps the first video stream and the first stream parsePcmFormat
 * accepts, each with its stream number and optional 'indx'. buildAviIndex then turns the layout
 * into the chunk references, avi.frames among them, that drawAviFrame draws from.
 */
#include "uncompressed/avi_format.hpp"

#include <cstdlib>
#include <numeric>

#include "common/import_results.hpp"
#include "common/little_endian.hpp"
#include "uncompressed/avi_index.hpp"

namespace importers {
namespace {

constexpr uint64_t kMaxHeaderBytes = 4096;  // of one stream header or format read
constexpr int32_t kMaxStreams = 100;        // two digits name a stream
constexpr int32_t kMaxSegments = 4096;      // 'RIFF' segments of one file
constexpr uint32_t kBiRgb = 0;

// What one stream list ('strl') says.
struct StreamList {
  ChunkId type{};
  uint32_t scale = 0, rate = 0;
  uint32_t length = 0;
  std::vector<uint8_t> format;
  std::optional<Chunk> indx;
};

int32_t readStreamList(const ByteSource &source, const Chunk &list, StreamList &stream) {
  ChunkWalker walker(source, list);
  Chunk chunk;
  bool haveHeader = false, haveFormat = false;
  for (int32_t result; (result = walker.next(chunk)) != ChunkWalker::kEnd;) {
    if (result != kImportOk) return result;
    if (chunk.cut) return kTruncatedHeader;
    // Only the first 'strh', 'strf' and 'indx' count and later ones are passed over, but any cut
    // chunk fails the list.
    if (chunk.id == chunkId("strh") && !haveHeader) {
      std::vector<uint8_t> header;
      if (chunk.size < 36) return kTruncatedHeader;
      if (!readChunkData(source, chunk, header, 36)) return kReadFailed;
      // From the first 36 bytes of the stream header: the type at 0, then dwScale, dwRate and
      // dwLength at 20, 24 and 32.
      std::copy(header.begin(), header.begin() + 4, stream.type.begin());
      stream.scale = le32(header.data() + 20);
      stream.rate = le32(header.data() + 24);
      stream.length = le32(header.data() + 32);
      haveHeader = true;
    } else if (chunk.id == chunkId("strf") && !haveFormat) {
      if (!readChunkData(source, chunk, stream.format, kMaxHeaderBytes)) return kReadFailed;
      haveFormat = true;
    } else if (chunk.id == chunkId("indx") && !stream.indx) {
      stream.indx = chunk;
    }
  }
  return haveHeader && haveFormat ? kImportOk : kMissingChunk;
}

// A frame count of a header: not negative, and not more frames than the
// file has room for (each needs at least a chunk header).
bool plausibleCount(uint32_t count, uint64_t fileSize) {
  // The cast refuses counts of 2^31 and up, and a 1000-byte file allows at most 125 frames.
  return static_cast<int32_t>(count) >= 0 && count <= fileSize / 8;
}

int32_t readVideoFormat(const StreamList &stream, AviInfo &avi) {
  if (stream.format.size() < 40) return kTruncatedHeader;
  const uint8_t *p = stream.format.data();
  // These are BITMAPINFOHEADER fields: width at 4, height at 8, bit count at 14 and compression at
  // 16.
  const int32_t width = les32(p + 4);
  const int32_t height = les32(p + 8);
  const uint16_t bits = le16(p + 14);
  if (le32(p + 16) != kBiRgb || (bits != 24 && bits != 32)) return kUnsupportedVariant;
  // A negative height marks top-down lines. INT32_MIN is refused because its absolute value does
  // not fit an int32.
  if (width <= 0 || width > kMaxPictureSide || height == 0 || height == INT32_MIN ||
      std::abs(height) > kMaxPictureSide)
    return kBadFrameSize;
  avi.layout.width = width;
  avi.layout.height = std::abs(height);
  avi.layout.topDown = height < 0;
  avi.layout.bitsPerPixel = bits;
  // The file's time base: dwRate ticks per second, dwScale ticks a frame,
  // reduced so that both fit the host's 32-bit fields.
  const uint32_t divisor = std::gcd(stream.rate, stream.scale);
  if (stream.rate == 0 || stream.scale == 0) return kUnsupportedVariant;
  // For example, rate 50 and scale 2 reduce to 25 and 1. avi.scale takes the reduced ticks per
  // second and avi.samp the reduced ticks per frame.
  const uint32_t rate = stream.rate / divisor, scale = stream.scale / divisor;
  if (rate > INT32_MAX || scale > INT32_MAX) return kUnsupportedVariant;
  avi.scale = static_cast<int32_t>(rate);
  avi.samp = static_cast<int32_t>(scale);
  avi.hasVideo = true;
  return kImportOk;
}

// The header list: the main header and the first video and PCM audio
// streams.
int32_t readHeaderList(const ByteSource &source, const Chunk &hdrl, AviInfo &avi, AviLayout &layout) {
  ChunkWalker walker(source, hdrl);
  Chunk chunk;
  bool haveMain = false;
  int32_t stream = 0;
  for (int32_t result; (result = walker.next(chunk)) != ChunkWalker::kEnd;) {
    if (result != kImportOk) return result;
    if (chunk.cut) return kTruncatedHeader;
    if (chunk.id == chunkId("avih")) {
      std::vector<uint8_t> main;
      if (chunk.size < 40) return kTruncatedHeader;
      if (!readChunkData(source, chunk, main, 40)) return kReadFailed;
      if (!plausibleCount(le32(main.data() + 16), source.size())) return kBadCount;
      haveMain = true;
    } else if (chunk.id == chunkId("LIST") && chunk.form == chunkId("strl")) {
      // Every stream list counts, used or not, so the numbers follow the file's stream order.
      if (stream == kMaxStreams) return kBadCount;
      StreamList list;
      if (const int32_t read = readStreamList(source, chunk, list); read != kImportOk) return read;
      // Any video stream's length is checked, even one after the first that is otherwise passed
      // over.
      if (list.type == chunkId("vids") && !plausibleCount(list.length, source.size())) return kBadCount;
      if (list.type == chunkId("vids") && !avi.hasVideo) {
        if (const int32_t video = readVideoFormat(list, avi); video != kImportOk) return video;
        layout.videoStream = stream;
        layout.videoIndx = list.indx;
      } else if (list.type == chunkId("auds") && !avi.hasAudio &&
                 parsePcmFormat(list.format, avi.audio) == kImportOk) {
        // Sound of another coding is passed over: the pictures still play.
        avi.hasAudio = true;
        layout.audioStream = stream;
        layout.audioIndx = list.indx;
      }
      ++stream;
    }
  }
  if (!haveMain) return kMissingChunk;
  return avi.hasVideo || avi.hasAudio ? kImportOk : kMissingChunk;
}

// The lists of one segment: 'hdrl' (first segment only), 'movi', 'idx1'.
int32_t readSegment(const ByteSource &source, const Chunk &riff, bool first, AviInfo &avi, AviLayout &layout) {
  ChunkWalker walker(source, riff);
  Chunk chunk;
  // Later segments carry no header list, so only the first segment must find one, and there 'hdrl'
  // has to come before 'movi'. Each segment gives at most one 'movi', and only an uncut 'idx1' of
  // the first segment is kept.
  bool haveHeaders = !first, haveMovi = false;
  for (int32_t result; (result = walker.next(chunk)) != ChunkWalker::kEnd;) {
    if (result != kImportOk) return result;
    if (chunk.id == chunkId("LIST") && chunk.form == chunkId("hdrl") && !haveHeaders) {
      if (chunk.cut) return kTruncatedHeader;
      if (const int32_t read = readHeaderList(source, chunk, avi, layout); read != kImportOk) return read;
      haveHeaders = true;
    } else if (chunk.id == chunkId("LIST") && chunk.form == chunkId("movi") && !haveMovi) {
      if (!haveHeaders) return kMissingChunk;
      layout.movi.push_back(chunk);
      haveMovi = true;
    } else if (chunk.id == chunkId("idx1") && first && !chunk.cut) {
      layout.idx1 = chunk;
    }
  }
  // In a cut segment, a missing header list reads as truncation rather than absence.
  if (!haveHeaders) return riff.cut ? kTruncatedHeader : kMissingChunk;
  return haveMovi || !first ? kImportOk : kMissingChunk;
}

}  // namespace

int32_t parseAvi(const ByteSource &source, AviInfo &avi) {
  avi = AviInfo{};
  Chunk riff;
  if (const int32_t result = readChunkAt(source, 0, riff); result != kImportOk)
    return startsWithRiff(source) ? result : kNotThisFormat;
  if (riff.id != chunkId("RIFF") || riff.form != chunkId("AVI ")) return kNotThisFormat;

  AviLayout layout;
  for (bool first = true;; first = false) {
    // Once any segment is cut, truncated stays set.
    avi.truncated = avi.truncated || riff.cut;
    if (const int32_t result = readSegment(source, riff, first, avi, layout); result != kImportOk) return result;
    ++avi.segments;
    // The next segment follows this one; anything else ends the file.
    const uint64_t next = riff.declaredEnd + (riff.declaredEnd & 1);
    if (riff.cut || next + 12 > source.size() || avi.segments == kMaxSegments) break;
    if (readChunkAt(source, next, riff) != kImportOk || riff.id != chunkId("RIFF") || riff.form != chunkId("AVIX"))
      break;
  }
  return buildAviIndex(source, layout, avi);
}

int32_t drawAviFrame(const ByteSource &source, const AviInfo &avi, int64_t frame, const PixelTarget &target,
                     DibScratch &scratch) {
  if (!avi.hasVideo || frame < 0 || frame >= static_cast<int64_t>(avi.frames.size())) return kFrameMissing;
  // An empty chunk repeats the frame before it (a writer's dropped frame).
  while (frame > 0 && avi.frames[static_cast<size_t>(frame)].size == 0) --frame;
  const AviChunkRef &chunk = avi.frames[static_cast<size_t>(frame)];
  if (chunk.size == 0) {
    target.fill(kOpaqueBlack);
    return kImportOk;
  }
  return drawDibRows(source, chunk.offset, chunk.size, avi.layout, target, scratch);
}

}  // namespace importers
