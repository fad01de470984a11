// An AVI of 1080p frames past 1 GiB in three 'RIFF' segments ('AVI ',
// then 'AVIX'), indexed only by the extension's super indexes and standard
// indexes. Written sparsely: the headers, indexes and sound are written,
// and the pixels of the frames the test reads; the rest of the file is a
// hole, so it stays small on disk and fast to make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "importer_module.hpp"
#include "media_writer.hpp"

namespace media_test {
namespace {

// The file type passed to open and info for AVI files.
constexpr FourCC kAvi = LUMA_FOURCC('A', 'V', 'I', 'V');
constexpr int32_t kWidth = 1920, kHeight = 1080;
// 1920 * 1080 * 3 = 6,220,800 bytes; each 5760-byte row is already a multiple of 4, so rows carry
// no padding.
constexpr uint32_t kFrameBytes = kWidth * kHeight * 3;
// 180 frames of 6,220,800 bytes make 1,119,744,000 bytes of pixels, above 1 GiB (1,073,741,824).
constexpr int32_t kSegments = 3, kFramesPerSegment = 60, kFrames = kSegments * kFramesPerSegment;
// 48000 / 25 = 1920 sound frames for each video frame.
constexpr uint32_t kSoundFrames = 1920;  // 48 kHz at 25 frames a second
// Four bytes per sound frame: two 16-bit channels.
constexpr uint32_t kSoundBytes = kSoundFrames * 4;
// Both sides of each segment border (59 and 60; 121 lies in the third segment) and the last frame.
const std::vector<int32_t> kReadFrames = {0, 1, 59, 60, 121, kFrames - 1};

// k counts single 16-bit samples across both channels; the value wraps to 16 bits.
uint16_t soundSample(uint64_t k) { return static_cast<uint16_t>(k * 13 + 5); }

// Writes at absolute offsets with pwrite; ranges never written stay holes. Its ASSERTs end only
// the helper call, not the test.
class SparseFile {
 public:
  // O_TRUNC starts from an empty file, so a previous run's bytes cannot remain.
  explicit SparseFile(const std::filesystem::path &path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600)) {}
  ~SparseFile() { ::close(fd_); }
  void write(uint64_t offset, const std::vector<uint8_t> &bytes) const {
    ASSERT_EQ(pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  }
  // Sets the final length exactly, whatever the last write reached.
  void resize(uint64_t size) const { ASSERT_EQ(ftruncate(fd_, static_cast<off_t>(size)), 0); }

 private:
  int fd_;
};

// A super index in 4-longword entries: per entry a 64-bit offset of a standard index chunk, its
// size, and the duration it covers.
Bytes superIndex(const char (&id)[5], const std::vector<std::array<uint64_t, 3>> &entries) {
  Bytes data;
  data.u16(4).u8(0).u8(0).u32(static_cast<uint32_t>(entries.size())).tag(id).u32(0).u32(0).u32(0);
  for (const auto &e : entries) data.u64(e[0]).u32(static_cast<uint32_t>(e[1])).u32(static_cast<uint32_t>(e[2]));
  return chunk("indx", data);
}

// The frame count in 'avih' holds only the first segment's 60 frames; each stream header's length
// holds the whole movie (180 frames, 345,600 sound frames).
Bytes headerList(const std::vector<std::array<uint64_t, 3>> &video, const std::vector<std::array<uint64_t, 3>> &sound) {
  Bytes main;
  main.u32(40000).u32(0).u32(0).u32(0x10).u32(kFramesPerSegment).u32(0).u32(2).u32(0).u32(kWidth).u32(kHeight);
  main.u32(0).u32(0).u32(0).u32(0);
  Bytes videoHeader;
  videoHeader.tag("vids").u32(0).u32(0).u32(0).u32(0).u32(1).u32(25).u32(0).u32(kFrames).u32(0).u32(0).u32(0).u64(0);
  Bytes soundHeader;
  soundHeader.tag("auds").u32(0).u32(0).u32(0).u32(0).u32(1).u32(48000).u32(0).u32(kFrames * kSoundFrames);
  // Suggested buffer 0, quality 0, sample size 4 (one stereo 16-bit frame), then an empty
  // rectangle.
  soundHeader.u32(0).u32(0).u32(4).u64(0);
  Bytes streams = list("LIST", "strl", Bytes(chunk("strh", videoHeader))
                                           .add(chunk("strf", bitmapInfoHeader(kWidth, kHeight, 24, 0, 0)))
                                           .add(superIndex("00db", video)));
  streams.add(list("LIST", "strl", Bytes(chunk("strh", soundHeader))
                                       .add(chunk("strf", waveFormat(1, 2, 48000, 16)))
                                       .add(superIndex("01wb", sound))));
  return list("LIST", "hdrl", Bytes(chunk("avih", main)).add(streams));
}

// Writes the movie; returns its size.
uint64_t writeMovie(const std::filesystem::path &path) {
  const SparseFile file(path);
  // Placeholder entries of the same count make a header of the same size, so the real one written
  // at offset 12 afterwards fits exactly.
  const std::vector<std::array<uint64_t, 3>> empty(kSegments, {0, 0, 0});
  const uint64_t headerBytes = headerList(empty, empty).size();
  std::vector<std::array<uint64_t, 3>> videoIndexes, soundIndexes;
  uint64_t at = 0;
  uint64_t soundFrame = 0;
  // 8 for the chunk header, 24 for the index header, and 8 per entry: 8 + 24 + 480 = 512 bytes.
  const uint64_t standardIndexBytes = 8 + 24 + 8 * kFramesPerSegment;
  for (int32_t segment = 0; segment < kSegments; ++segment) {
    const uint64_t riff = at;
    // Only the first 'RIFF' carries the header list; each 'AVIX' is just its 12-byte header.
    at += 12 + (segment == 0 ? headerBytes : 0);
    // Standard index entries are relative to this offset, which is written as their base.
    const uint64_t movi = at;
    at += 12;
    Bytes videoEntries, soundEntries;
    for (int32_t i = 0; i < kFramesPerSegment; ++i) {
      const int32_t frame = segment * kFramesPerSegment + i;
      // Every frame's chunk header is written, but pixels only for frames the test reads; the rest
      // stay holes.
      file.write(at, Bytes().tag("00db").u32(kFrameBytes));
      // The entry points past the 8-byte chunk header, at the pixels, relative to the 'movi' base.
      videoEntries.u32(static_cast<uint32_t>(at + 8 - movi)).u32(kFrameBytes);
      if (std::find(kReadFrames.begin(), kReadFrames.end(), frame) != kReadFrames.end())
        file.write(at + 8, dibRows(pattern(kWidth, kHeight, static_cast<uint32_t>(frame), true), 24, false));
      at += 8 + kFrameBytes;
      Bytes sound;
      // Samples are numbered without a break across frames and segments, left and right
      // interleaved, so any read can be predicted from its byte offset.
      for (uint32_t s = 0; s < 2 * kSoundFrames; ++s) sound.u16(soundSample(2 * soundFrame + s));
      soundFrame += kSoundFrames;
      file.write(at, chunk("01wb", sound));
      soundEntries.u32(static_cast<uint32_t>(at + 8 - movi)).u32(kSoundBytes);
      at += 8 + kSoundBytes;
    }
    // Each standard index holds 2 longwords per entry and type 1, with its stream id and the
    // 64-bit base offset, and advances at by its fixed size.
    const auto standardIndex = [&](const char (&chunkName)[5], const char (&stream)[5], const Bytes &entries) {
      Bytes data;
      data.u16(2).u8(0).u8(1).u32(kFramesPerSegment).tag(stream).u64(movi).u32(0).add(entries);
      file.write(at, chunk(chunkName, data));
      at += standardIndexBytes;
    };
    // The super index entry is taken before the write, while at still points where the chunk goes.
    videoIndexes.push_back({at, standardIndexBytes, kFramesPerSegment});
    standardIndex("ix00", "00db", videoEntries);
    // The sound index covers 60 * 1920 = 115,200 sound frames.
    soundIndexes.push_back({at, standardIndexBytes, kFramesPerSegment * kSoundFrames});
    standardIndex("ix01", "01wb", soundEntries);
    // The list and 'RIFF' headers are written last, once the sizes are known; the standard indexes
    // lie inside 'movi'.
    file.write(movi, Bytes().tag("LIST").u32(static_cast<uint32_t>(at - movi - 8)).tag("movi"));
    file.write(riff, Bytes().tag("RIFF").u32(static_cast<uint32_t>(at - riff - 8)).tag(segment == 0 ? "AVI " : "AVIX"));
  }
  // The header list is rewritten now that the real index offsets are known.
  file.write(12, headerList(videoIndexes, soundIndexes));
  file.resize(at);
  return at;
}

TEST(OpenDmlAvi, AMovieOverOneGibibyteReadsAcrossItsSegments) {
  TempFolder folder;
  const auto path = folder.path() / "long.avi";
  const uint64_t size = writeMovie(path);
  ASSERT_GT(size, uint64_t{1} << 30);

  ImporterModule importer{UNCOMPRESSED_MODULE};
  const auto opened = importer.open(path, kAvi);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(path, kAvi, opened.privateData, *info), 0);
  EXPECT_EQ(+info->width, kWidth);
  EXPECT_EQ(+info->height, kHeight);
  // 25 frames a second, as scale 25 with sample 1.
  EXPECT_EQ(+info->vidScale, 25);
  EXPECT_EQ(+info->vidSamp, 1);
  EXPECT_EQ(+info->vidDuration, kFrames);
  EXPECT_EQ(+info->audDuration, static_cast<int32_t>(kFrames * kSoundFrames));

  Frame frame(kWidth, kHeight);
  for (const int32_t n : kReadFrames) {
    ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, n, 25, 1), 0) << n;
    const Picture expected = pattern(kWidth, kHeight, static_cast<uint32_t>(n), true);
    // Every seventh row, in full, keeps the comparison quick.
    for (int32_t y = 0; y < kHeight; y += 7)
      for (int32_t x = 0; x < kWidth; ++x) ASSERT_EQ(frame.at(x, y), expected.at(x, y)) << n << ": " << x << "," << y;
  }

  // The sound on both sides of each segment's border.
  for (const uint64_t border : {uint64_t{kFramesPerSegment}, uint64_t{2 * kFramesPerSegment}}) {
    // A byte offset 102 bytes before the border. At border 60: 60 * 7680 - 102 = 460,698, sample
    // index 230,349. The read spans 102 bytes on each side.
    const int64_t position = static_cast<int64_t>(border * kSoundBytes) - 102;
    std::vector<uint8_t> out(204);
    ASSERT_EQ(importer.audio(opened.privateData, nullptr, static_cast<int32_t>(position), out), 0);
    for (size_t i = 0; i < out.size(); i += 2) {
      const uint16_t sample = soundSample((static_cast<uint64_t>(position) + i) / 2);
      // Samples are little-endian.
      ASSERT_EQ(out[i] | out[i + 1] << 8, sample) << border << " + " << i;
    }
  }
  importer.close(opened.privateData);

  // Cut inside the third segment: its frames went with its indexes, the
  // first two segments remain.
  std::filesystem::resize_file(path, size - kFramesPerSegment * (kFrameBytes + 8) / 2);
  const auto cut = importer.open(path, kAvi);
  ASSERT_EQ(cut.result, 0);
  ASSERT_EQ(importer.info(path, kAvi, cut.privateData, *info), 0);
  EXPECT_EQ(+info->vidDuration, 2 * kFramesPerSegment);
  // Frame 60 is the first of the second segment, which survives whole.
  ASSERT_EQ(importer.image(cut.privateData, nullptr, frame, 60, 25, 1), 0);
  EXPECT_EQ(frame.at(5, 5), pattern(kWidth, kHeight, 60, true).at(5, 5));
  // Frame 120, the first of the lost segment, is refused with -2012.
  EXPECT_EQ(importer.image(cut.privateData, nullptr, frame, 2 * kFramesPerSegment, 25, 1), -2012);
  importer.close(cut.privateData);
}

}  // namespace
}  // namespace media_test
