// The results our importers give beside 0 (success). The host hands every
// one of them to its caller unchanged; they are negative, like the engine's
// own failures, and far from the values the host reads itself (1, 2, 3, 5,
// 12, 17, 255, 300, -19). Each parser names the ones it returns.
#pragma once

#include <cstdint>

namespace importers {

enum ImportResult : int32_t {
  kImportOk = 0,
  kNotThisFormat = -2001,      // the file is not of the format (wrong signature)
  kUnsupportedVariant = -2002, // the format is right, the variant is one we do not read
  kTruncatedHeader = -2003,    // the file ends inside its headers
  kChunkPastEnd = -2004,       // a chunk runs past its parent list or the file
  kBadFrameSize = -2005,       // width or height 0, negative or above the limit
  kBadCount = -2006,           // a frame, sample or entry count that cannot be
  kIndexOutsideFile = -2007,   // an index entry points outside the file or its list
  kMissingChunk = -2008,       // a chunk the format needs is absent
  kReadFailed = -2009,         // the system refused a read
  kBadRequest = -2010,         // a request the importer cannot serve (depth, onscreen, null buffer)
  kNoFileState = -2011,        // a call without the file's private data
  kFrameMissing = -2012,       // the frame asked for is not in the file (truncated)
  kUnsupportedCall = -2013     // a selector the importer does not answer
};

}  // namespace importers
