// The metadata atoms an importer reads from a media file (creator, project
// link, pixel aspect) from any bytes: the first byte picks the atom, the
// rest is what the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/plugins/metadata_atoms.hpp"
#include "lumacore/importer_host.h"

volatile size_t sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> atom(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      CreatorAtom creator;
      const int32_t result = luma::importers::creatorFromBytes(atom, creator);
      // The texts end within their fields, and a valid atom swaps back to
      // the bytes it came from.
      sink = strlen(creator.creatorKey) + strlen(creator.argumentPrefix);
      if (result == 0 && atom.size() >= 12) {
        CR8R_SwapCreatorAtom(&creator);
        if (std::memcmp(&creator, atom.data(), 12) != 0) std::abort();
      }
      break;
    }
    case 1: {
      ProjectLinkAtom link;
      luma::importers::projectLinkFromBytes(atom, link);
      sink = strlen(link.path);
      break;
    }
    default: {
      int32_t numerator = 0, denominator = 0;
      const bool valid =
          PAR_ReadPixelAspectAtom(atom.data(), static_cast<int32_t>(atom.size()), &numerator, &denominator) != 0;
      if (!valid && (numerator != 0 || denominator != 0)) std::abort();
      sink = static_cast<size_t>(numerator) ^ static_cast<size_t>(denominator);
    }
  }
  return 0;
}
