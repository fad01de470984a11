/*
 * Writes the AVI in one pass with patches at the end. create opens the file and writeHeader lays
 * down the whole header with zero counts, remembering where each count lies. addFrame and addSound
 * append 'movi' chunks through addChunk, which records an index entry for each chunk. finish
 * appends 'idx1', then goes back with putAt to fill in the RIFF and movi sizes and the frame and
 * sample counts. failed_ is sticky: after one failed write every later put and putAt reports
 * failure, and finish returns writErr.
 */
#include "capture_bars/bars_movie.hpp"

#include <cstring>

#include "lumacore/files.h"

namespace capture {
namespace {

// kHasIndex and kIsInterleaved go into the main header's flags; kKeyFrame marks each index entry.
constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kIsInterleaved = 0x100;
constexpr uint32_t kKeyFrame = 0x10;
// Payload sizes of the avih, strh, bitmap info and wave format chunks, not counting their 8-byte
// chunk headers.
constexpr int32_t kMainHeaderBytes = 56;
constexpr int32_t kStreamHeaderBytes = 56;
constexpr int32_t kBitmapHeaderBytes = 40;
constexpr int32_t kWaveFormatBytes = 16;

// Little-endian fields of the headers, appended to a byte list.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes &u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes &u16(uint32_t v) {
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes &id(const char (&text)[5]) {
    data.insert(data.end(), text, text + 4);
    return *this;
  }
  size_t at() const { return data.size(); }
};

// Lines are padded to a multiple of 4 bytes: width 321 at 24 bits is 963 bytes, padded to 964.
int32_t rowBytesOf(const MovieFormat &format) { return (format.width * (format.depth / 8) + 3) & ~3; }

uint32_t frameBytesOf(const MovieFormat &format) {
  return static_cast<uint32_t>(rowBytesOf(format)) * static_cast<uint32_t>(format.height);
}

}  // namespace

int32_t AviRecording::create(const char *path, const MovieFormat &format, std::unique_ptr<AviRecording> &out) {
  std::FILE *file = path != nullptr ? std::fopen(path, "wb") : nullptr;
  if (file == nullptr) return openErr;
  std::unique_ptr<AviRecording> recording(new AviRecording(file, format));
  // line_ holds one whole frame in file layout and is reused by every addFrame.
  recording->line_.resize(frameBytesOf(format));
  // On failure the recording is destroyed here, which closes the file, and out is left as it was.
  if (const int32_t result = recording->writeHeader(); result != 0) return result;
  out = std::move(recording);
  return 0;
}

AviRecording::~AviRecording() {
  if (file_ != nullptr) std::fclose(file_);
}

int64_t AviRecording::position() const { return ftello(file_); }

bool AviRecording::put(const void *data, size_t size) {
  // The short-circuit means that once failed_ is set, no further bytes are written.
  failed_ = failed_ || std::fwrite(data, 1, size, file_) != size;
  return !failed_;
}

bool AviRecording::putAt(int64_t at, uint32_t value) {
  Bytes bytes;
  bytes.u32(value);
  // The current end is remembered so that appending resumes there after the patch.
  const int64_t end = position();
  failed_ = failed_ || fseeko(file_, at, SEEK_SET) != 0 || std::fwrite(bytes.data.data(), 1, 4, file_) != 4 ||
            fseeko(file_, end, SEEK_SET) != 0;
  return !failed_;
}

// RIFF 'AVI ' { LIST 'hdrl' { avih, LIST 'strl' { strh, strf } per stream },
// LIST 'movi' { ... } }, the sizes of RIFF and movi filled in at the end.
int32_t AviRecording::writeHeader() {
  const MovieFormat &f = format_;
  const uint32_t frameBytes = frameBytesOf(f);
  const uint32_t blockAlign = static_cast<uint32_t>(f.channels) * 2;
  const bool sound = f.channels > 0;
  // One stream list without its strf payload: the 'strl' type, the strh header and payload, and
  // the strf header, 4 + 8 + 56 + 8 = 76.
  const uint32_t streamList = 4 + 8 + kStreamHeaderBytes + 8;
  // The 'hdrl' type, avih with its header, then each stream's 8-byte LIST header and contents: 192
  // bytes with video alone, 292 with sound.
  const uint32_t hdrl = 4 + 8 + kMainHeaderBytes + (streamList + 8 + kBitmapHeaderBytes) +
                        (sound ? streamList + 8 + kWaveFormatBytes : 0);
  Bytes h;
  h.id("RIFF").u32(0).id("AVI ").id("LIST").u32(hdrl).id("hdrl");
  h.id("avih").u32(kMainHeaderBytes);
  // Microseconds per frame: scale 30000 and sampleSize 1001 give 1001000000 / 30000 = 33366,
  // truncated.
  h.u32(static_cast<uint32_t>(int64_t{1000000} * f.rate.sampleSize / f.rate.scale));
  // Bytes per second: the frame bytes times the frame rate, rounded up, plus the sound's bytes per
  // second.
  h.u32(static_cast<uint32_t>((int64_t{frameBytes} * f.rate.scale + f.rate.sampleSize - 1) / f.rate.sampleSize +
                              int64_t{f.audioRate} * blockAlign));
  h.u32(0).u32(kHasIndex | kIsInterleaved);
  // The total frame count follows the flags; finish patches it here.
  totalFramesAt_ = static_cast<int64_t>(h.at());
  h.u32(0).u32(0).u32(sound ? 2 : 1).u32(frameBytes).u32(static_cast<uint32_t>(f.width));
  h.u32(static_cast<uint32_t>(f.height)).u32(0).u32(0).u32(0).u32(0);

  // The strl LIST holds 76 + 40 = 116 bytes: the -8 and +8 cancel because streamList already
  // counts the strf header.
  h.id("LIST").u32(streamList - 8 + 8 + kBitmapHeaderBytes).id("strl").id("strh").u32(kStreamHeaderBytes);
  h.id("vids").u32(0).u32(0).u32(0).u32(0);
  // dwScale then dwRate, so the file's rate / scale equals this format's scale / sampleSize.
  h.u32(static_cast<uint32_t>(f.rate.sampleSize)).u32(static_cast<uint32_t>(f.rate.scale)).u32(0);
  // The stream's length field, which finish fills in with the frame count.
  videoLengthAt_ = static_cast<int64_t>(h.at());
  h.u32(0).u32(frameBytes).u32(0xFFFFFFFF).u32(0);
  h.u16(0).u16(0).u16(static_cast<uint32_t>(f.width)).u16(static_cast<uint32_t>(f.height));
  // Bitmap info: a positive height means lines are stored bottom first; one plane, the depth,
  // compression 0 and the frame size.
  h.id("strf").u32(kBitmapHeaderBytes).u32(kBitmapHeaderBytes).u32(static_cast<uint32_t>(f.width));
  h.u32(static_cast<uint32_t>(f.height)).u16(1).u16(static_cast<uint32_t>(f.depth)).u32(0).u32(frameBytes);
  h.u32(0).u32(0).u32(0).u32(0);

  if (sound) {
    h.id("LIST").u32(streamList - 8 + 8 + kWaveFormatBytes).id("strl").id("strh").u32(kStreamHeaderBytes);
    h.id("auds").u32(0).u32(0).u32(0).u32(0);
    // Scale is the block size and rate the bytes per second, so the stream counts sample frames at
    // audioRate per second.
    h.u32(blockAlign).u32(static_cast<uint32_t>(f.audioRate) * blockAlign).u32(0);
    soundLengthAt_ = static_cast<int64_t>(h.at());
    h.u32(0).u32(static_cast<uint32_t>(f.audioRate) * blockAlign).u32(0xFFFFFFFF).u32(blockAlign);
    h.u16(0).u16(0).u16(0).u16(0);
    h.id("strf").u32(kWaveFormatBytes).u16(1).u16(static_cast<uint32_t>(f.channels));
    h.u32(static_cast<uint32_t>(f.audioRate)).u32(static_cast<uint32_t>(f.audioRate) * blockAlign);
    h.u16(blockAlign).u16(16);
  }
  // The movi LIST size stays 0 until finish writes it at moviForm_ - 4.
  h.id("LIST").u32(0);
  moviForm_ = static_cast<int64_t>(h.at());
  h.id("movi");
  return put(h.data.data(), h.data.size()) ? 0 : writErr;
}

int32_t AviRecording::addChunk(const char (&id)[5], const void *data, uint32_t size) {
  if (failed_) return writErr;
  const int64_t at = position();
  // The chunk (8-byte header, data and a possible pad byte) is refused if it, plus the index with
  // one more entry and the index's own 8-byte header, would pass kMaxMovieBytes.
  if (at < 0 || at + 8 + size + 1 + static_cast<int64_t>(index_.size() + 1) * 16 + 8 > kMaxMovieBytes)
    return kMovieFull;
  Bytes header;
  header.id(id).u32(size);
  const uint8_t pad = 0;
  // A chunk of odd size gets a pad byte, so the next chunk starts at an even offset.
  if (!put(header.data.data(), header.data.size()) || !put(data, size) || ((size & 1) != 0 && !put(&pad, 1)))
    return writErr;
  // Offsets count from moviForm_, the 'movi' form type.
  IndexEntry entry{{id[0], id[1], id[2], id[3]}, kKeyFrame, static_cast<uint32_t>(at - moviForm_), size};
  index_.push_back(entry);
  return 0;
}

int32_t AviRecording::addFrame(std::span<const uint32_t> pixels) {
  const MovieFormat &f = format_;
  // A buffer with too few pixels is refused before anything is written.
  if (pixels.size() < static_cast<size_t>(f.width) * static_cast<size_t>(f.height)) return paramErr;
  const size_t rowBytes = static_cast<size_t>(rowBytesOf(f));
  for (int32_t y = 0; y < f.height; ++y) {
    const uint32_t *source = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(f.width);
    uint8_t *line = line_.data() + static_cast<size_t>(y) * rowBytes;
    // 32-bit lines are copied unchanged; for 24 bits each pixel's low three bytes are written
    // blue, green, red, and alpha is dropped.
    if (f.depth == 32) {
      std::memcpy(line, source, static_cast<size_t>(f.width) * 4);
      continue;
    }
    for (int32_t x = 0; x < f.width; ++x) {
      line[3 * x] = static_cast<uint8_t>(source[x]);
      line[3 * x + 1] = static_cast<uint8_t>(source[x] >> 8);
      line[3 * x + 2] = static_cast<uint8_t>(source[x] >> 16);
    }
  }
  const int32_t result = addChunk("00db", line_.data(), static_cast<uint32_t>(line_.size()));
  // frames_ counts only frames whose chunk was written.
  if (result == 0) ++frames_;
  return result;
}

int32_t AviRecording::addSound(std::span<const int16_t> samples) {
  // Without a sound stream, or with no samples, nothing is written and the result is success.
  if (format_.channels <= 0 || samples.empty()) return 0;
  const int32_t result = addChunk("01wb", samples.data(), static_cast<uint32_t>(samples.size_bytes()));
  // Counts sample frames: 1600 stereo samples add 800.
  if (result == 0) soundFrames_ += static_cast<int64_t>(samples.size()) / format_.channels;
  return result;
}

int32_t AviRecording::finish() {
  // A recording that has already been finished returns 0.
  if (file_ == nullptr) return 0;
  const int64_t moviEnd = position();
  Bytes tail;
  tail.id("idx1").u32(static_cast<uint32_t>(index_.size() * sizeof(IndexEntry)));
  // Individual write results are not checked here; failed_ collects them and decides the result.
  put(tail.data.data(), tail.data.size());
  if (!index_.empty()) put(index_.data(), index_.size() * sizeof(IndexEntry));
  const int64_t end = position();
  // The RIFF size leaves out the 8 bytes of its own id and size field.
  putAt(4, static_cast<uint32_t>(end - 8));
  // The movi size runs from its form type to the end of the last chunk, so the index lies outside
  // it.
  putAt(moviForm_ - 4, static_cast<uint32_t>(moviEnd - moviForm_));
  putAt(totalFramesAt_, static_cast<uint32_t>(frames_));
  putAt(videoLengthAt_, static_cast<uint32_t>(frames_));
  if (format_.channels > 0) putAt(soundLengthAt_, static_cast<uint32_t>(soundFrames_));
  const bool closed = std::fclose(file_) == 0;
  // Clearing file_ stops the destructor from closing the file again and makes a second finish
  // return 0.
  file_ = nullptr;
  return !failed_ && closed ? 0 : writErr;
}

}  // namespace capture
