// The blocks that describe a plug-in to discovery, which reads them from the
// module file without loading it: the property list, the kinds, the
// file-type and file-filter tables, type names, recompress types and window
// handlers. Each block gives typed resources whose bytes are exactly what the
// equivalent data statements would give.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/rescomp/lexer.hpp"

namespace rescomp {

struct BlockResource {
  uint32_t type = 0;
  int16_t number = 0;
  std::vector<uint8_t> data;
  int line = 0;  // where a duplicate of the resource is reported
};

// Reads a block after its keyword, which stands at `line`.
using BlockReader = std::vector<BlockResource> (*)(TokenStream &tokens, int line);

// The reader of the plug-in block that `keyword` starts, or null.
BlockReader pluginBlock(std::string_view keyword);

}  // namespace rescomp
