// Links between clips (a video clip and the audio clip cut with it). Each
// side of a link holds a subscription on the other.
#include "engine/timeline/clip_table.hpp"

using namespace luma::clips;

namespace {

constexpr ClipChain ClipRecord::*kLinks = &ClipRecord::links;

}  // namespace

extern "C" {

void AddClipLink(int32_t a, int32_t b) {
  if (clipRecord(a) == nullptr || clipRecord(b) == nullptr) return;
  RemoveClipLink(a);
  RemoveClipLink(b);
  // Removing a link may have let go of a clip that only the link kept.
  if (a == b || clipRecord(a) == nullptr || clipRecord(b) == nullptr) return;
  const int32_t end = chainEnd(a, kLinks);
  clipRecord(end)->links.nextID = b;
  ClipSubscribe(b);
  clipRecord(b)->links.prevID = end;
  ClipSubscribe(end);
}

void RemoveClipLink(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  const int32_t neighbour = clip->links.nextID != 0 ? clip->links.nextID : clip->links.prevID;
  if (neighbour == 0) return;
  unchain(clipID, kLinks);
  ClipCancel(neighbour);
  ClipCancel(clipID);
}

int32_t GetClipLink(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return 0;
  return clip->links.nextID != 0 ? clip->links.nextID : clip->links.prevID;
}

}  // extern "C"
