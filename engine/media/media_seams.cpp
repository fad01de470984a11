#include "engine/media/media_seams.hpp"

namespace luma::media {
namespace {
MediaSeams gSeams;
}  // namespace

MediaSeams setMediaSeams(const MediaSeams &seams) {
  const MediaSeams previous = gSeams;
  gSeams = seams;
  return previous;
}

const MediaSeams &mediaSeams() { return gSeams; }

}  // namespace luma::media
