/*
 * Encodes an 8-bit RGB image as a PNG in memory. Each line gets the Sub filter. The filtered bytes
 * go through one fixed-Huffman deflate block with greedy matches, wrapped in a zlib stream. The
 * IHDR, IDAT and IEND chunks each end with a CRC-32 over their type and body, and writePng puts
 * the result in a file. Only crc32's lookup table outlives a call; it is built on first use.
 */
#include "tools/contact_sheet/png_writer.hpp"

#include <array>
#include <fstream>

namespace scendra::tools {
namespace {

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0) {
  // Each entry is the CRC of one byte value, worked out bit by bit with the reversed polynomial
  // 0xEDB88320.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on the way in and out lets a returned CRC be passed back in to continue over more
  // bytes.
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t adler32(std::span<const uint8_t> bytes) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : bytes) {
    // 65521 is the largest prime below 65536. Reducing after every byte keeps both sums small, so
    // neither overflows. Empty input gives 1.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Deflate's bits, least significant first; Huffman codes go most
// significant first.
class BitWriter {
 public:
  void bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) put(value >> i & 1);
  }
  void code(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) put(value >> i & 1);
  }
  // A part-filled last byte is kept with zero high bits. The buffer is moved out, so the writer
  // holds nothing afterwards.
  std::vector<uint8_t> finish() {
    if (used_ > 0) out_.push_back(current_);
    return std::move(out_);
  }

 private:
  void put(uint32_t bit) {
    // Bits fill each byte from bit 0 upward.
    current_ = static_cast<uint8_t>(current_ | bit << used_);
    if (++used_ == 8) {
      out_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<uint8_t> out_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed Huffman code of a literal or length symbol.
void symbol(BitWriter &w, uint32_t s) {
  // These are the fixed code ranges: 0 to 143 take 8 bits from 0x30, 144 to 255 take 9 bits from
  // 0x190, 256 to 279 take 7 bits from 0, and the rest take 8 bits from 0xC0. For example, 'A'
  // (65) becomes 0x71 in 8 bits.
  if (s < 144) w.code(0x30 + s, 8);
  else if (s < 256) w.code(0x190 + s - 144, 9);
  else if (s < 280) w.code(s - 256, 7);
  else w.code(0xC0 + s - 280, 8);
}

// A copy of `length` (3 ... 258) bytes from `distance` (1 ... 32768) back:
// the length's symbol and extra bits, the distance's code and extra bits.
void copy(BitWriter &w, uint32_t length, uint32_t distance) {
  static constexpr uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr uint16_t distanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  // Takes the largest base not above the length. Length 20 finds base 19 at index 12, giving
  // symbol 269 and the value 1 in 2 extra bits. Length 258 gives symbol 285 with no extra bits.
  int i = 28;
  while (lengthBase[i] > length) --i;
  symbol(w, 257 + static_cast<uint32_t>(i));
  w.bits(length - lengthBase[i], lengthExtra[i]);
  // The 5-bit distance code is the index itself. Distance 100 finds base 97 at index 13, giving
  // 13/2 - 1 = 5 extra bits holding 3.
  int d = 29;
  while (distanceBase[d] > distance) --d;
  w.code(static_cast<uint32_t>(d), 5);
  w.bits(distance - distanceBase[d], d < 4 ? 0 : d / 2 - 1);
}

// Matches are looked for at the last place the same three bytes were seen.
std::vector<uint8_t> deflate(std::span<const uint8_t> data) {
  // Deflate lets a match reach at most 32768 bytes back and at most 258 bytes long.
  constexpr size_t kWindow = 32768, kLongest = 258;
  BitWriter w;
  // Both header fields go least significant bit first. The whole stream is this one block.
  w.bits(1, 1);  // the last block
  w.bits(1, 2);  // fixed codes
  // Holds, for each 16-bit hash, the last position where it was seen; -1 means none yet.
  std::vector<int64_t> lastSeen(1 << 16, -1);
  // Different triples can share a hash. The byte comparison below then finds a match shorter than
  // 3, and that byte is sent as a literal.
  const auto hashAt = [&](size_t i) { return (data[i] * 251u + data[i + 1] * 31u + data[i + 2]) & 0xFFFF; };
  size_t i = 0;
  while (i < data.size()) {
    size_t length = 0, distance = 0;
    // A hash needs three bytes, so the last two bytes of the data are always literals.
    if (i + 3 <= data.size()) {
      const uint32_t h = hashAt(i);
      const int64_t candidate = lastSeen[h];
      // Recording the position before matching means the next lookup finds the nearest occurrence.
      lastSeen[h] = static_cast<int64_t>(i);
      if (candidate >= 0 && i - static_cast<size_t>(candidate) <= kWindow) {
        const auto from = static_cast<size_t>(candidate);
        while (i + length < data.size() && length < kLongest && data[from + length] == data[i + length]) ++length;
        distance = i - from;
      }
    }
    if (length >= 3) {
      copy(w, static_cast<uint32_t>(length), static_cast<uint32_t>(distance));
      // Positions inside the match are recorded too, so later data can match them. The loop stops
      // where fewer than three bytes remain to hash.
      for (size_t k = 1; k < length && i + k + 3 <= data.size(); ++k)
        lastSeen[hashAt(i + k)] = static_cast<int64_t>(i + k);
      i += length;
    } else {
      symbol(w, data[i++]);
    }
  }
  symbol(w, 256);
  // 0x78 0x01 is a zlib header for deflate with a 32K window. 0x7801 = 30721 = 31 × 991, which
  // passes the header's divisible-by-31 check.
  std::vector<uint8_t> out{0x78, 0x01};
  const std::vector<uint8_t> body = w.finish();
  out.insert(out.end(), body.begin(), body.end());
  const uint32_t check = adler32(data);
  // The Adler-32 sum of the unfiltered input is stored big-endian.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(check >> shift));
  return out;
}

// The chunk's length counts only the body. start marks the type's first byte, so the CRC covers
// the type and body but not the length.
void chunk(std::vector<uint8_t> &png, const char type[4], std::span<const uint8_t> body) {
  const auto size = static_cast<uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(size >> shift));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  const uint32_t crc = crc32(std::span(png).subspan(start));
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
}

}  // namespace

std::vector<uint8_t> encodePng(int32_t width, int32_t height, std::span<const uint8_t> rgb) {
  const auto lineBytes = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> filtered;
  filtered.reserve((lineBytes + 1) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *line = rgb.data() + lineBytes * static_cast<size_t>(y);
    // The first pixel subtracts 0. Pixels (10,20,30) then (12,25,30) give 1, 10, 20, 30, 2, 5, 0,
    // and differences wrap around modulo 256.
    filtered.push_back(1);  // each byte less the same byte of the pixel to its left
    for (size_t i = 0; i < lineBytes; ++i)
      filtered.push_back(static_cast<uint8_t>(line[i] - (i >= 3 ? line[i - 3] : 0)));
  }
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Width and height are stored big-endian, followed by bit depth 8 and colour type 2.
  const uint8_t header[13] = {static_cast<uint8_t>(width >> 24),  static_cast<uint8_t>(width >> 16),
                              static_cast<uint8_t>(width >> 8),   static_cast<uint8_t>(width),
                              static_cast<uint8_t>(height >> 24), static_cast<uint8_t>(height >> 16),
                              static_cast<uint8_t>(height >> 8),  static_cast<uint8_t>(height),
                              8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, filters, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", deflate(filtered));
  chunk(png, "IEND", {});
  return png;
}

bool writePng(const std::string &path, int32_t width, int32_t height, std::span<const uint8_t> rgb) {
  const std::vector<uint8_t> png = encodePng(width, height, rgb);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
  // The result reflects the stream's state after opening and writing.
  return static_cast<bool>(file);
}

}  // namespace scendra::tools
