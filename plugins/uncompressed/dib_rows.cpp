/*
 * Draws stored picture rows into a PixelTarget. DibScratch::prepare sizes a band of whole stored
 * rows plus two rows of 32-bit pixels, and it must run for the layout before either draw function.
 * drawDibRows reads the rows present in the file band by band, converts each to 32 bits and places
 * it by row order. drawRle8 decodes a byte stream through StreamReader, which reuses the band as
 * its read buffer, builds each row in colours and writes it through a FrameWriter.
 */
#include "uncompressed/dib_rows.hpp"

#include <algorithm>
#include <cstring>

#include "common/import_results.hpp"

namespace importers {
namespace {

// Rows are read in bands of about this size, which stay in the cache
// while they are converted.
constexpr uint64_t kBandBytes = 128 * 1024;

// Reads a run-length stream byte by byte through the band buffer.
class StreamReader {
 public:
  // Reads no more than available bytes from offset, refilling the shared buffer each time it has
  // been used up.
  StreamReader(const ByteSource &source, uint64_t offset, uint64_t available, std::vector<uint8_t> &buffer)
      : source_(source), position_(offset), end_(offset + available), buffer_(buffer) {}

  // False at the end of the stream or on a failed read (failed() tells).
  bool next(uint8_t &byte) {
    if (at_ == filled_) {
      // A count of 0 means the stream's bytes are spent.
      const uint64_t count = std::min<uint64_t>(buffer_.size(), end_ - position_);
      if (count == 0) return false;
      if (!source_.read(position_, {buffer_.data(), static_cast<size_t>(count)})) {
        failed_ = true;
        return false;
      }
      position_ += count;
      filled_ = static_cast<size_t>(count);
      at_ = 0;
    }
    byte = buffer_[at_++];
    return true;
  }
  bool failed() const { return failed_; }

 private:
  const ByteSource &source_;
  uint64_t position_;
  uint64_t end_;
  std::vector<uint8_t> &buffer_;
  size_t at_ = 0, filled_ = 0;
  bool failed_ = false;
};

// 24-bit pixels gain an alpha byte. 32-bit rows are copied as they are, so their fourth byte
// becomes alpha. 1, 4 and 8 bits go through the palette.
void convertRow(const DibLayout &layout, const uint8_t *stored, uint8_t *destination) {
  switch (layout.bitsPerPixel) {
    case 24:
      bgr24ToBgra32(stored, destination, layout.width);
      break;
    case 32:
      std::memcpy(destination, stored, static_cast<size_t>(layout.width) * 4);
      break;
    default:
      indexedToBgra32(stored, layout.bitsPerPixel, layout.palette.data(), destination, layout.width);
      break;
  }
}

}  // namespace

void DibScratch::prepare(const DibLayout &layout) {
  const uint64_t stride = layout.stride();
  // Whole rows that fit in kBandBytes, but at least 1 and at most the height. Width 1000 at 24
  // bits gives a 3000-byte stride, so a band of 43 rows (129000 bytes).
  const uint64_t rows = std::max<uint64_t>(1, std::min<uint64_t>(kBandBytes / std::max<uint64_t>(stride, 1),
                                                                 static_cast<uint64_t>(layout.height)));
  band.resize(static_cast<size_t>(rows * stride));
  row.resize(static_cast<size_t>(layout.width));
  colours.resize(static_cast<size_t>(layout.width));
}

int32_t drawDibRows(const ByteSource &source, uint64_t offset, uint64_t available, const DibLayout &layout,
                    const PixelTarget &target, DibScratch &scratch) {
  const uint64_t stride = layout.stride();
  const uint64_t bandRows = scratch.band.size() / stride;
  const FrameWriter writer(target, layout.width, layout.height, scratch.row);
  // kBadRequest when prepare has not made a band for this layout, or when writer.scratchFits() is
  // false.
  if (bandRows == 0 || !writer.scratchFits()) return kBadRequest;
  const uint64_t present = std::min<uint64_t>(available / stride, layout.height);
  // Rows that the file does not hold keep this black.
  if (present < static_cast<uint64_t>(layout.height)) target.fill(kOpaqueBlack);
  for (uint64_t first = 0; first < present; first += bandRows) {
    const uint64_t rows = std::min(bandRows, present - first);
    if (!source.read(offset + first * stride, {scratch.band.data(), static_cast<size_t>(rows * stride)}))
      return kReadFailed;
    for (uint64_t r = 0; r < rows; ++r) {
      const auto stored = static_cast<int32_t>(first + r);
      // Bottom-up files store the last row first: stored row 0 of a 480-row picture goes to y 479.
      const int32_t y = layout.topDown ? stored : layout.height - 1 - stored;
      const uint8_t *bytes = scratch.band.data() + r * stride;
      writer.row(y, [&](uint8_t *destination) { convertRow(layout, bytes, destination); });
    }
  }
  return kImportOk;
}

int32_t drawRle8(const ByteSource &source, uint64_t offset, uint64_t available, const DibLayout &layout,
                 const PixelTarget &target, DibScratch &scratch) {
  const FrameWriter writer(target, layout.width, layout.height, scratch.row);
  if (scratch.band.empty() || !writer.scratchFits()) return kBadRequest;
  target.fill(kOpaqueBlack);
  StreamReader stream(source, offset, available, scratch.band);
  auto &colours = scratch.colours;
  std::fill(colours.begin(), colours.end(), kOpaqueBlack);
  int32_t x = 0, stored = 0;  // stored rows count from the bottom
  const auto put = [&](uint8_t index) {
    // Pixels beyond the right edge are dropped, which clips runs and moves.
    if (x < layout.width) colours[static_cast<size_t>(x++)] = layout.palette[index];
  };
  // Writes the row being built if it is still inside the picture, then starts the next one black
  // at column 0.
  const auto endRow = [&] {
    if (stored < layout.height) {
      writer.row(layout.height - 1 - stored, [&](uint8_t *destination) {
        std::memcpy(destination, colours.data(), colours.size() * 4);
      });
    }
    std::fill(colours.begin(), colours.end(), kOpaqueBlack);
    ++stored;
    x = 0;
  };
  uint8_t count = 0, code = 0;
  while (stored < layout.height && stream.next(count) && stream.next(code)) {
    if (count > 0) {
      // An encoded run: count copies of palette entry code.
      for (int32_t i = 0; i < count; ++i) put(code);
    } else if (code == 0) {
      endRow();
    } else if (code == 1) {
      break;  // the end of the picture; what it left undrawn is black
    } else if (code == 2) {
      uint8_t dx = 0, dy = 0;
      if (!stream.next(dx) || !stream.next(dy)) break;
      // A move: dx columns right, clipped to the width, then dy rows up. Each row passed is
      // closed, and the row being built keeps what it already had.
      const int32_t column = std::min(x + dx, layout.width);
      for (int32_t i = 0; i < dy && stored < layout.height; ++i) endRow();
      x = column;
    } else {
      uint8_t index = 0;
      for (int32_t i = 0; i < code; ++i) {
        // A stream ending inside a literal run ends the inner loop; the outer loop then stops at
        // its next read.
        if (!stream.next(index)) break;
        put(index);
      }
      if ((code & 1) != 0 && !stream.next(index)) break;  // literal runs are padded to 16 bits
    }
  }
  if (stored < layout.height && x > 0) endRow();  // a last row the stream did not close
  // A failed read counts as failure even after rows were drawn. A stream that simply ran out does
  // not.
  return stream.failed() ? kReadFailed : kImportOk;
}

}  // namespace importers
