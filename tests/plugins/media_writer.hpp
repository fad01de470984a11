// Media files written by the tests: RIFF chunks, WAVE, BMP and AVI files
// built byte by byte, and a temporary folder to write them into.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media_test {

struct Bytes : std::vector<uint8_t> {
  using std::vector<uint8_t>::vector;
  Bytes &u8(uint32_t v);
  Bytes &u16(uint32_t v);
  Bytes &u32(uint32_t v);
  Bytes &u64(uint64_t v);
  Bytes &tag(const char (&id)[5]);
  Bytes &add(const std::vector<uint8_t> &more);
  void put32(size_t at, uint32_t v);
};

// A chunk (padded to an even length) and a 'RIFF' or 'LIST' list.
Bytes chunk(const char (&id)[5], const std::vector<uint8_t> &data);
Bytes list(const char (&id)[5], const char (&form)[5], const std::vector<uint8_t> &content);

// WAVEFORMATEX (16 bytes) or its extensible form (40 bytes, tag 0xFFFE
// with the real tag in the GUID).
Bytes waveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false);
// A WAVE file: 'fmt ', the given chunks before 'data' (already built), the
// data.
Bytes waveFile(const Bytes &format, const std::vector<uint8_t> &data, const Bytes &before = {});

// A picture as 0xAARRGGBB pixels, top row first.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
// A picture whose pixels all differ, seeded so that frames differ too.
Picture pattern(int32_t width, int32_t height, uint32_t seed, bool opaque);

// The stored rows of a picture at 24 or 32 bits, padded to 4 bytes,
// bottom-up unless topDown.
Bytes dibRows(const Picture &picture, int bits, bool topDown);
Bytes bitmapInfoHeader(int32_t width, int32_t height, int bits, uint32_t compression, uint32_t colours);
// A BMP file of an information header, a palette and pixels.
Bytes bmpFile(const Bytes &infoHeader, const std::vector<uint32_t> &palette, const std::vector<uint8_t> &pixels);

// An AVI file: video frames (stored rows) and PCM sound chunks
// interleaved, frame by frame, with an 'idx1'.
struct AviSpec {
  int32_t width = 4, height = 3;
  int bits = 24;
  bool topDown = false;
  uint32_t scale = 1001, rate = 30000;
  std::vector<Bytes> frames;  // stored rows of each frame
  Bytes audioFormat;          // empty: no sound
  std::vector<Bytes> audio;   // the sound chunk after each frame
  bool index = true;
};
Bytes aviFile(const AviSpec &spec);

// A temporary folder removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  std::filesystem::path write(const std::string &name, const std::vector<uint8_t> &bytes) const;
  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace media_test
