// BMP stills: the file header, an information header of 12 (core), 40,
// 52, 56, 108 or 124 bytes, a palette for 1, 4 and 8 bits, then rows of 1,
// 4, 8, 24 or 32 bits (uncompressed, or 32 bits with the standard masks),
// bottom-up or top-down, or 8-bit run-length coded rows (bottom-up). The
// fourth byte of a 32-bit pixel is delivered as its alpha. A file cut short
// inside its pixels gives the rows it holds; the rest is black.
//
// Results of parseBmp: kNotThisFormat (no 'BM'), kTruncatedHeader (the
// file ends inside its headers or palette), kBadFrameSize (a side of 0 or
// above kMaxPictureSide), kUnsupportedVariant (another depth, compression,
// mask set or header size, planes other than 1), kIndexOutsideFile (the
// pixels begin inside the headers or past the end of the file),
// kReadFailed.
#pragma once

#include <cstdint>

#include "uncompressed/dib_rows.hpp"

namespace importers {

struct BmpInfo {
  DibLayout layout;
  bool runLength = false;
  uint64_t pixelOffset = 0;
  uint64_t pixelBytes = 0;  // present in the file from pixelOffset on
};

int32_t parseBmp(const ByteSource &source, BmpInfo &bmp);

inline int32_t drawBmp(const ByteSource &source, const BmpInfo &bmp, const PixelTarget &target,
                       DibScratch &scratch) {
  return bmp.runLength ? drawRle8(source, bmp.pixelOffset, bmp.pixelBytes, bmp.layout, target, scratch)
                       : drawDibRows(source, bmp.pixelOffset, bmp.pixelBytes, bmp.layout, target, scratch);
}

}  // namespace importers
