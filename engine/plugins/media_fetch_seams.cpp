#include "engine/plugins/media_fetch_seams.hpp"

namespace luma::fetch {
namespace {

FetchSeams gSeams;

// The waveform's colours until the interface's own table exists: a linked
// clip's line (53), a clip's line (27) and the background (28).
uint32_t defaultColor(int16_t index) {
  switch (index) {
    case 53:
      return 0x0000A000;  // green
    case 27:
      return 0x00C06000;  // blue
    case 28:
      return 0x00E0E0E0;  // light grey
    default:
      return 0x00000000;
  }
}

}  // namespace

FetchSeams setFetchSeams(const FetchSeams &seams) {
  const FetchSeams previous = gSeams;
  gSeams = seams;
  return previous;
}

void interpolateFrame(PPix pix, const LRect &rect, int32_t field) {
  if (gSeams.interpolateFrame != nullptr) gSeams.interpolateFrame(pix, &rect, field);
}

uint32_t standardColor(int16_t index) {
  return gSeams.standardColor != nullptr ? gSeams.standardColor(index) : defaultColor(index);
}

}  // namespace luma::fetch
