/*
 * Builds little-endian media files in memory for the tests. Bytes appends integers and
 * four-character tags, and chunk and list wrap byte runs into RIFF chunks and lists. The WAVE, BMP
 * and AVI builders nest those into whole files, counting each size from bytes already built.
 * Pictures come from a seeded generator, so one seed always gives the same pixels, and dibRows
 * turns them into stored bitmap rows. TempFolder makes a unique folder, writes built bytes into it
 * as files, and removes the folder and its contents when destroyed.
 */
#include "media_writer.hpp"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace media_test {

Bytes &Bytes::u8(uint32_t v) {
  push_back(static_cast<uint8_t>(v));
  return *this;
}
// Each wider writer splits its value into halves and writes the low half first, so u32(0x11223344)
// appends 44 33 22 11.
Bytes &Bytes::u16(uint32_t v) { return u8(v).u8(v >> 8); }
Bytes &Bytes::u32(uint32_t v) { return u16(v).u16(v >> 16); }
Bytes &Bytes::u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
// Appends the four characters of id but not its terminating zero.
Bytes &Bytes::tag(const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) push_back(static_cast<uint8_t>(id[i]));
  return *this;
}
Bytes &Bytes::add(const std::vector<uint8_t> &more) {
  // Grown by resize and filled by memcpy: GCC 12 at -O3 reports a false
  // overflow for the inlined range insert of a vector it has just grown.
  const size_t at = size();
  resize(at + more.size());
  if (!more.empty()) std::memcpy(data() + at, more.data(), more.size());
  return *this;
}
// Overwrites four existing bytes at at, little-endian, without growing the vector, so at + 3 must
// already be inside it.
void Bytes::put32(size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*this)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The size field counts only data, not the pad byte. A 3-byte payload gives an 8-byte header, the
// 3 bytes and one zero, 12 bytes in all.
Bytes chunk(const char (&id)[5], const std::vector<uint8_t> &data) {
  Bytes out;
  out.tag(id).u32(static_cast<uint32_t>(data.size())).add(data);
  if (data.size() % 2 != 0) out.u8(0);
  return out;
}

// The size covers the form tag plus the content, so an empty content gives 4. The content is not
// padded here.
Bytes list(const char (&id)[5], const char (&form)[5], const std::vector<uint8_t> &content) {
  Bytes out;
  out.tag(id).u32(static_cast<uint32_t>(content.size() + 4)).tag(form).add(content);
  return out;
}

Bytes waveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible) {
  Bytes out;
  // Block align is channels * bits / 8, which is 4 for 16-bit stereo, and the byte rate is rate *
  // block: 192000 at 48 kHz.
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  out.u16(extensible ? 0xFFFE : tag).u16(channels).u32(rate).u32(rate * block).u16(block).u16(bits);
  // The extension adds a size of 22, the valid bits, and a channel mask of 3 for two channels or 4
  // for any other count. The real tag follows as the first two bytes of a fixed GUID.
  if (extensible) {
    out.u16(22).u16(bits).u32(channels == 2 ? 3 : 4);
    out.u16(tag).add({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  }
  return out;
}

// The RIFF size counts the 'WAVE' form tag and every chunk after it, but not the 8-byte RIFF
// header itself. The before bytes go in verbatim between 'fmt ' and 'data'.
Bytes waveFile(const Bytes &format, const std::vector<uint8_t> &data, const Bytes &before) {
  Bytes content;
  content.tag("WAVE").add(chunk("fmt ", format)).add(before).add(chunk("data", data));
  Bytes out;
  out.tag("RIFF").u32(static_cast<uint32_t>(content.size())).add(content);
  return out;
}

// When opaque, the top byte is forced to 0xFF. Otherwise all 32 bits come from the generator.
Picture pattern(int32_t width, int32_t height, uint32_t seed, bool opaque) {
  Picture picture{width, height, {}};
  std::mt19937 random(seed);
  picture.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t &pixel : picture.pixels) pixel = opaque ? (random() | 0xFF000000u) : random();
  return picture;
}

// The stride rounds each row up to a multiple of 4 bytes, so a 7-pixel 24-bit row of 21 bytes is
// padded to 24. Each pixel is stored as blue, green, red, then alpha at 32 bits. Bottom-up output
// stores the picture's last row first.
Bytes dibRows(const Picture &picture, int bits, bool topDown) {
  Bytes out;
  const size_t stride = (static_cast<size_t>(picture.width) * bits + 31) / 32 * 4;
  for (int32_t row = 0; row < picture.height; ++row) {
    const int32_t y = topDown ? row : picture.height - 1 - row;
    const size_t start = out.size();
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.at(x, y);
      out.u8(p).u8(p >> 8).u8(p >> 16);
      if (bits == 32) out.u8(p >> 24);
    }
    while (out.size() - start < stride) out.u8(0);
  }
  return out;
}

Bytes bitmapInfoHeader(int32_t width, int32_t height, int bits, uint32_t compression, uint32_t colours) {
  Bytes out;
  out.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(bits);
  out.u32(compression).u32(0).u32(2835).u32(2835).u32(colours).u32(0);
  return out;
}

// The pixel offset is 14 bytes of file header, plus the information header, plus 4 bytes per
// palette entry. That gives 54 for a 40-byte header with no palette. Palette entries are written
// with their top byte cleared.
Bytes bmpFile(const Bytes &infoHeader, const std::vector<uint32_t> &palette, const std::vector<uint8_t> &pixels) {
  Bytes out;
  const uint32_t offset = static_cast<uint32_t>(14 + infoHeader.size() + 4 * palette.size());
  out.u8('B').u8('M');
  out.u32(static_cast<uint32_t>(offset + pixels.size())).u32(0).u32(offset).add(infoHeader);
  for (const uint32_t entry : palette) out.u32(entry & 0x00FFFFFFu);
  return out.add(pixels);
}

Bytes aviFile(const AviSpec &spec) {
  const bool sound = !spec.audioFormat.empty();
  Bytes main;
  // Of these fields, only the frame count, the stream count (2 with sound, 1 without) and the size
  // come from spec.
  main.u32(33367).u32(0).u32(0).u32(0x10).u32(static_cast<uint32_t>(spec.frames.size())).u32(0);
  main.u32(sound ? 2 : 1).u32(0).u32(static_cast<uint32_t>(spec.width)).u32(static_cast<uint32_t>(spec.height));
  main.u32(0).u32(0).u32(0).u32(0);

  Bytes videoHeader;
  // Scale precedes rate, so the default 1001/30000 gives 29.97 frames per second. The stream
  // length is the frame count.
  videoHeader.tag("vids").u32(0).u32(0).u32(0).u32(0).u32(spec.scale).u32(spec.rate).u32(0);
  videoHeader.u32(static_cast<uint32_t>(spec.frames.size())).u32(0).u32(0xFFFFFFFF).u32(0).u64(0);
  // A negative height in the format marks the stored rows as top-down.
  const int32_t height = spec.topDown ? -spec.height : spec.height;
  Bytes streams = list("LIST", "strl",
                       Bytes(chunk("strh", videoHeader))
                           .add(chunk("strf", bitmapInfoHeader(spec.width, height, spec.bits, 0, 0))));
  if (sound) {
    // Reads the block align (bytes 12 and 13) and the low three bytes of the sample rate back out
    // of the given format. The audio header then uses scale 1, that rate, and the block as its
    // sample size.
    const uint16_t block = static_cast<uint16_t>(spec.audioFormat[12] | spec.audioFormat[13] << 8);
    const uint32_t rate = spec.audioFormat[4] | spec.audioFormat[5] << 8 | spec.audioFormat[6] << 16;
    Bytes audioHeader;
    audioHeader.tag("auds").u32(0).u32(0).u32(0).u32(0).u32(1).u32(rate).u32(0).u32(0).u32(0).u32(0xFFFFFFFF);
    audioHeader.u32(block).u64(0);
    streams.add(list("LIST", "strl", Bytes(chunk("strh", audioHeader)).add(chunk("strf", spec.audioFormat))));
  }
  const Bytes headers = list("LIST", "hdrl", Bytes(chunk("avih", main)).add(streams));

  Bytes movi, index;
  // Each index entry records the chunk's offset counted from the 'movi' form tag. That offset is
  // taken before the chunk is appended, so it is movi.size() + 4. The entry also records the
  // unpadded data size.
  const auto put = [&](const char (&id)[5], const Bytes &data) {
    index.tag(id).u32(0x10).u32(static_cast<uint32_t>(movi.size() + 4)).u32(static_cast<uint32_t>(data.size()));
    movi.add(chunk(id, data));
  };
  for (size_t i = 0; i < spec.frames.size(); ++i) {
    put("00db", spec.frames[i]);
    // Only frames drive the loop. Frames without a sound entry get no sound chunk, and sound
    // entries beyond the frame count are never written.
    if (sound && i < spec.audio.size()) put("01wb", spec.audio[i]);
  }
  Bytes content;
  content.tag("AVI ").add(headers).add(list("LIST", "movi", movi));
  if (spec.index) content.add(chunk("idx1", index));
  Bytes out;
  out.tag("RIFF").u32(static_cast<uint32_t>(content.size())).add(content);
  return out;
}

// mkdtemp replaces the trailing X's in place with a unique name and creates the folder, so name
// must be a writable buffer.
TempFolder::TempFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "scendra-media-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = name;
}

// Errors are swallowed so the destructor does not throw.
TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// An existing file of the same name is truncated.
std::filesystem::path TempFolder::write(const std::string &name, const std::vector<uint8_t> &bytes) const {
  const auto file = path_ / name;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace media_test
