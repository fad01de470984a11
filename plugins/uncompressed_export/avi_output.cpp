// AVI movies: uncompressed pictures (24 or 32 bits, rows bottom-up) and
// PCM sound, interleaved frame by frame. The file is a 'RIFF' 'AVI '
// segment and, past 1 GiB, 'RIFF' 'AVIX' segments of at most 1 GiB each, so
// that readers that know only the first segment and its 'idx1' index play
// its first part and the others play it all through the extended indexes:
// a super index ('indx') per stream in the headers, pointing at a standard
// index ('ix##') per stream at the end of each segment's 'movi' list.
// Counts and the super indexes are written when the file is finished.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "uncompressed_export/file_records.hpp"
#include "uncompressed_export/frame_loop.hpp"
#include "uncompressed_export/outputs.hpp"

namespace uncompressed_export {
namespace {

constexpr int64_t kSegmentBytes = int64_t{1} << 30;
// Entries reserved in each super index: segments of 1 GiB, so 256 GiB.
constexpr uint32_t kSuperIndexEntries = 256;
constexpr uint32_t kHasIndex = 0x10, kInterleaved = 0x100;
constexpr uint32_t kKeyFrame = 0x10;  // of an 'idx1' entry

template <typename Record>
OSErr writeRecord(RiffWriter *riff, const char *id, const Record &record) {
  return RiffWriteChunk(riff, id, &record, sizeof record);
}
template <typename Record>
OSErr patchRecord(RiffWriter *riff, int64_t at, const Record &record) {
  return RiffPatch(riff, at, &record, sizeof record);
}

int64_t chunkBytes(size_t data) { return kRiffChunkHeaderBytes + static_cast<int64_t>(data + (data & 1)); }

struct Stream {
  // Streams are numbered in order: the two digits begin their chunk ids.
  Stream(char number, const char *kind) : id{'0', number, kind[0], kind[1], 0}, indexId{'i', 'x', '0', number, 0} {}
  char id[5];       // "00db", "01wb"
  char indexId[5];  // "ix00", "ix01"
  int64_t headerAt = 0;      // the 'strh' data
  int64_t superIndexAt = 0;  // the 'indx' data
  AviStreamHeader header{};
  std::vector<StandardIndexEntry> segment;  // chunks of the open segment
  uint32_t segmentUnits = 0;
  std::vector<SuperIndexEntry> indexes;
  uint64_t units = 0;  // frames, or sound frames
  uint32_t largest = 0;
};

class AviWriter {
 public:
  AviWriter(RiffWriter *riff, const CompileJob &job) : riff_(riff), job_(job) {}

  OSErr begin();
  OSErr add(std::span<const uint8_t> picture, std::span<const uint8_t> sound);
  OSErr finish();

 private:
  Stream *video() { return job_.video ? &streams_[0] : nullptr; }
  Stream *audio() { return job_.audio ? &streams_.back() : nullptr; }
  OSErr writeStreamList(Stream &stream, const void *format, uint32_t formatBytes);
  OSErr openSegment();
  OSErr closeSegment();
  OSErr writeChunk(Stream &stream, std::span<const uint8_t> data, uint32_t units);
  OSErr patchHeaders();

  RiffWriter *riff_;
  const CompileJob &job_;
  std::vector<Stream> streams_;
  int64_t mainHeaderAt_ = 0, extendedHeaderAt_ = 0;
  int64_t moviAt_ = 0;  // the open segment's 'movi' list: the base of its standard indexes
  int64_t segmentAt_ = 0;
  bool firstSegment_ = true, segmentOpen_ = false;
  uint32_t firstSegmentFrames_ = 0;
  std::vector<Idx1Entry> idx1_;
};

OSErr AviWriter::begin() {
  if (job_.video) streams_.emplace_back('0', "db");
  if (job_.audio) streams_.emplace_back(job_.video ? '1' : '0', "wb");
  segmentAt_ = RiffPosition(riff_);

  RiffBeginList(riff_, "RIFF", "AVI ");
  RiffBeginList(riff_, "LIST", "hdrl");
  mainHeaderAt_ = RiffPosition(riff_) + kRiffChunkHeaderBytes;
  writeRecord(riff_, "avih", AviMainHeader{});
  if (Stream *stream = video()) {
    AviStreamHeader &h = stream->header;
    std::memcpy(h.type, "vids", 4);
    std::memcpy(h.handler, "DIB ", 4);
    h.scale = static_cast<uint32_t>(job_.samplesize);
    h.rate = static_cast<uint32_t>(job_.scale);
    h.quality = UINT32_MAX;
    h.frame[2] = static_cast<int16_t>(job_.width);
    h.frame[3] = static_cast<int16_t>(job_.height);
    const BitmapInfoHeader format = pictureFormat(job_);
    writeStreamList(*stream, &format, sizeof format);
  }
  if (Stream *stream = audio()) {
    AviStreamHeader &h = stream->header;
    std::memcpy(h.type, "auds", 4);
    h.scale = h.sampleSize = job_.blockAlign();
    h.rate = static_cast<uint32_t>(job_.audioRate) * job_.blockAlign();
    h.quality = UINT32_MAX;
    const WaveFormat format = soundFormat(job_);
    writeStreamList(*stream, &format, sizeof format);
  }
  RiffBeginList(riff_, "LIST", "odml");
  extendedHeaderAt_ = RiffPosition(riff_) + kRiffChunkHeaderBytes;
  writeRecord(riff_, "dmlh", ExtendedAviHeader{});
  RiffEndChunk(riff_);
  RiffEndChunk(riff_);  // hdrl
  moviAt_ = RiffPosition(riff_);
  segmentOpen_ = true;
  return RiffBeginList(riff_, "LIST", "movi");
}

OSErr AviWriter::writeStreamList(Stream &stream, const void *format, uint32_t formatBytes) {
  RiffBeginList(riff_, "LIST", "strl");
  stream.headerAt = RiffPosition(riff_) + kRiffChunkHeaderBytes;
  writeRecord(riff_, "strh", stream.header);
  RiffWriteChunk(riff_, "strf", format, formatBytes);
  // Room for the super index, filled in when the file is finished.
  const std::vector<uint8_t> room(sizeof(SuperIndexHeader) + kSuperIndexEntries * sizeof(SuperIndexEntry));
  stream.superIndexAt = RiffPosition(riff_) + kRiffChunkHeaderBytes;
  RiffWriteChunk(riff_, "indx", room.data(), static_cast<uint32_t>(room.size()));
  return RiffEndChunk(riff_);
}

OSErr AviWriter::openSegment() {
  if (streams_.front().indexes.size() == kSuperIndexEntries) return fileTooLargeErr;
  segmentAt_ = RiffPosition(riff_);
  RiffBeginList(riff_, "RIFF", "AVIX");
  moviAt_ = RiffPosition(riff_);
  segmentOpen_ = true;
  return RiffBeginList(riff_, "LIST", "movi");
}

// The standard index of each stream ends the 'movi' list; the first
// segment also gets its 'idx1'.
OSErr AviWriter::closeSegment() {
  for (Stream &stream : streams_) {
    if (stream.segment.empty()) continue;
    StandardIndexHeader header{2, 0, 1, static_cast<uint32_t>(stream.segment.size()), {},
                               static_cast<uint64_t>(moviAt_), 0};
    std::memcpy(header.chunkId, stream.id, 4);
    const uint32_t bytes = static_cast<uint32_t>(sizeof header + stream.segment.size() * sizeof(StandardIndexEntry));
    stream.indexes.push_back({static_cast<uint64_t>(RiffPosition(riff_)), kRiffChunkHeaderBytes + bytes,
                              stream.segmentUnits});
    RiffBeginChunk(riff_, stream.indexId);
    RiffWrite(riff_, &header, sizeof header);
    RiffWrite(riff_, stream.segment.data(), static_cast<uint32_t>(stream.segment.size() * sizeof(StandardIndexEntry)));
    RiffEndChunk(riff_);
    stream.segment.clear();
    stream.segmentUnits = 0;
  }
  RiffEndChunk(riff_);  // movi
  if (firstSegment_) {
    RiffWriteChunk(riff_, "idx1", idx1_.data(), static_cast<uint32_t>(idx1_.size() * sizeof(Idx1Entry)));
    idx1_ = {};
    firstSegment_ = false;
  }
  segmentOpen_ = false;
  return RiffEndChunk(riff_);  // RIFF
}

OSErr AviWriter::writeChunk(Stream &stream, std::span<const uint8_t> data, uint32_t units) {
  const int64_t header = RiffPosition(riff_);
  const auto size = static_cast<uint32_t>(data.size());
  stream.segment.push_back({static_cast<uint32_t>(header + kRiffChunkHeaderBytes - moviAt_), size});
  if (firstSegment_) {
    Idx1Entry entry{{}, kKeyFrame, static_cast<uint32_t>(header - (moviAt_ + kRiffChunkHeaderBytes)), size};
    std::memcpy(entry.id, stream.id, 4);
    idx1_.push_back(entry);
  }
  stream.segmentUnits += units;
  stream.units += units;
  stream.largest = std::max(stream.largest, size);
  return RiffWriteChunk(riff_, stream.id, data.data(), size);
}

OSErr AviWriter::add(std::span<const uint8_t> picture, std::span<const uint8_t> sound) {
  // What this frame adds to the segment, its index entries included.
  const int64_t entries = static_cast<int64_t>(job_.video) + static_cast<int64_t>(!sound.empty());
  int64_t adding = (job_.video ? chunkBytes(picture.size()) : 0) + (sound.empty() ? 0 : chunkBytes(sound.size())) +
                   entries * (sizeof(StandardIndexEntry) + (firstSegment_ ? sizeof(Idx1Entry) : 0));
  int64_t indexes = 0;
  for (const Stream &stream : streams_)
    indexes += kRiffChunkHeaderBytes + sizeof(StandardIndexHeader) + stream.segment.size() * sizeof(StandardIndexEntry);
  if (firstSegment_) indexes += kRiffChunkHeaderBytes + static_cast<int64_t>(idx1_.size() * sizeof(Idx1Entry));
  const bool segmentHasChunks =
      std::any_of(streams_.begin(), streams_.end(), [](const Stream &s) { return !s.segment.empty(); });
  if (segmentHasChunks && RiffPosition(riff_) - segmentAt_ + adding + indexes > kSegmentBytes) {
    if (const OSErr closed = closeSegment(); closed != noErr) return closed;
    if (const OSErr opened = openSegment(); opened != noErr) return opened;
  }
  if (Stream *stream = video()) {
    if (firstSegment_) ++firstSegmentFrames_;
    if (const OSErr written = writeChunk(*stream, picture, 1); written != noErr) return written;
  }
  if (Stream *stream = audio(); stream != nullptr && !sound.empty())
    return writeChunk(*stream, sound, static_cast<uint32_t>(sound.size() / job_.blockAlign()));
  return noErr;
}

OSErr AviWriter::patchHeaders() {
  const double framesPerSecond = static_cast<double>(job_.scale) / job_.samplesize;
  const double bytesPerSecond = (job_.video ? framesPerSecond * job_.pictureBytes() : 0) +
                                (job_.audio ? static_cast<double>(job_.audioRate) * job_.blockAlign() : 0);
  uint32_t largest = 0;
  for (Stream &stream : streams_) {
    largest = std::max(largest, stream.largest);
    stream.header.length = static_cast<uint32_t>(std::min<uint64_t>(stream.units, UINT32_MAX));
    stream.header.suggestedBufferSize = stream.largest;
    patchRecord(riff_, stream.headerAt, stream.header);
    SuperIndexHeader index{4, 0, 0, static_cast<uint32_t>(stream.indexes.size()), {}, {}};
    std::memcpy(index.chunkId, stream.id, 4);
    patchRecord(riff_, stream.superIndexAt, index);
    RiffPatch(riff_, stream.superIndexAt + static_cast<int64_t>(sizeof index), stream.indexes.data(),
              static_cast<uint32_t>(stream.indexes.size() * sizeof(SuperIndexEntry)));
  }
  AviMainHeader main{};
  main.microSecPerFrame = static_cast<uint32_t>(std::min(std::round(1e6 / framesPerSecond), double{UINT32_MAX}));
  main.maxBytesPerSec = static_cast<uint32_t>(std::min(std::ceil(bytesPerSecond), double{UINT32_MAX}));
  main.flags = kHasIndex | (job_.audio && job_.video ? kInterleaved : 0);
  main.totalFrames = firstSegmentFrames_;
  main.streams = static_cast<uint32_t>(streams_.size());
  main.suggestedBufferSize = largest;
  main.width = job_.video ? static_cast<uint32_t>(job_.width) : 0;
  main.height = job_.video ? static_cast<uint32_t>(job_.height) : 0;
  patchRecord(riff_, mainHeaderAt_, main);
  ExtendedAviHeader extended{};
  extended.totalFrames = job_.video ? streams_.front().header.length : 0;
  return patchRecord(riff_, extendedHeaderAt_, extended);
}

OSErr AviWriter::finish() {
  if (segmentOpen_) {
    if (const OSErr closed = closeSegment(); closed != noErr) return closed;
  }
  return patchHeaders();
}

}  // namespace

int32_t writeAvi(HostSource &source, const CompileJob &job) { return writeFile<AviWriter>(source, job); }

}  // namespace uncompressed_export
