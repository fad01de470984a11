// Golden pictures: a rendered picture is pinned by the hash of its words
// and shown to the reader as a PNG contact sheet beside it. Both are
// committed; a test compares the hash and that the sheet is the one the
// code makes now. With SCENDRA_UPDATE_GOLDEN=1 in the environment the test
// writes both instead (and then fails, so that no run passes by rewriting;
// look at the sheet before committing it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

// FNV-1a over the words' bytes, least significant first.
inline uint64_t hashWords(const std::vector<uint32_t> &words) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) h = (h ^ ((w >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
  return h;
}

// An RGB picture, top line first.
struct Sheet {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;

  // Panels side by side with a grey gap: each panel a picture's words
  // (0xAARRGGBB) shown by colour, or by alpha as grey.
  void add(const std::vector<uint32_t> &words, int32_t w, int32_t h, bool alpha) {
    const int32_t gap = width == 0 ? 0 : 2, left = width + gap;
    Sheet grown{left + w, std::max(height, h), {}};
    grown.rgb.assign(static_cast<size_t>(grown.width) * grown.height * 3, 0x80);
    for (int32_t y = 0; y < height; ++y)
      std::copy_n(rgb.begin() + static_cast<ptrdiff_t>(y) * width * 3, width * 3,
                  grown.rgb.begin() + static_cast<ptrdiff_t>(y) * grown.width * 3);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = words[static_cast<size_t>(y) * w + x];
        uint8_t *out = &grown.rgb[(static_cast<size_t>(y) * grown.width + left + x) * 3];
        const uint8_t a = p >> 24;
        out[0] = alpha ? a : static_cast<uint8_t>(p >> 16);
        out[1] = alpha ? a : static_cast<uint8_t>(p >> 8);
        out[2] = alpha ? a : static_cast<uint8_t>(p);
      }
    *this = std::move(grown);
  }
};

inline uint32_t crc32(const uint8_t *data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A PNG of the sheet: 8-bit RGB, no filter, deflate's stored blocks.
inline std::vector<uint8_t> encodePng(const Sheet &sheet) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto be32 = [](std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  const auto chunk = [&](const char *type, const std::vector<uint8_t> &data) {
    be32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, crc32(body.data(), body.size()));
  };
  std::vector<uint8_t> header;
  be32(header, static_cast<uint32_t>(sheet.width));
  be32(header, static_cast<uint32_t>(sheet.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < sheet.height; ++y) {
    raw.push_back(0);
    const auto line = sheet.rgb.begin() + static_cast<ptrdiff_t>(y) * sheet.width * 3;
    raw.insert(raw.end(), line, line + sheet.width * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                       static_cast<uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
  }
  uint32_t s1 = 1, s2 = 0;
  for (uint8_t b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
  be32(z, s2 << 16 | s1);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

inline std::vector<uint8_t> readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Compares the picture's hash with <dir>/<name>.hash and the sheet with
// <dir>/<name>.png, or writes both when asked to.
inline void expectGolden(const std::string &dir, const std::string &name, const std::vector<uint32_t> &picture,
                         const Sheet &sheet) {
  std::ostringstream text;
  text << std::hex << hashWords(picture) << "\n";
  const std::vector<uint8_t> png = encodePng(sheet);
  const std::string hashPath = dir + "/" + name + ".hash", pngPath = dir + "/" + name + ".png";
  const char *update = std::getenv("SCENDRA_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(hashPath) << text.str();
    std::ofstream(pngPath, std::ios::binary).write(reinterpret_cast<const char *>(png.data()),
                                                   static_cast<std::streamsize>(png.size()));
    FAIL() << "wrote " << hashPath << " and " << pngPath << ": review the sheet, then run again";
  }
  const std::vector<uint8_t> stored = readFile(hashPath);
  EXPECT_EQ(std::string(stored.begin(), stored.end()), text.str()) << hashPath;
  EXPECT_TRUE(readFile(pngPath) == png) << pngPath << " is not the sheet this picture makes";
}

}  // namespace golden
