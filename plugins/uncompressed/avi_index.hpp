// Finding the chunks of an AVI file's streams (avi_format.cpp reads the
// headers, this reads the indexes or walks the 'movi' lists).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/riff_chunks.hpp"
#include "uncompressed/avi_format.hpp"

namespace importers {

struct AviLayout {
  std::vector<Chunk> movi;        // one 'movi' list per 'RIFF' segment, in order
  std::optional<Chunk> idx1;      // the first segment's index
  int32_t videoStream = -1;       // stream numbers (the two digits of chunk ids)
  int32_t audioStream = -1;
  std::optional<Chunk> videoIndx; // the streams' super indexes
  std::optional<Chunk> audioIndx;
};

int32_t buildAviIndex(const ByteSource &source, const AviLayout &layout, AviInfo &avi);

}  // namespace importers
