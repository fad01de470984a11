// Subscriptions and the family tree: a clip lives while it has users; a
// parent holds one subscription for each child, link partners one on each
// other.
#include "engine/timeline/clip_family.hpp"

#include <algorithm>
#include <iterator>

#include "engine/timeline/clip_marker_list.hpp"
#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/clip_times.hpp"
#include "lumacore/media_files.h"

namespace luma::clips {

namespace {

constexpr ClipChain ClipRecord::*kSiblings = &ClipRecord::sib;
constexpr ClipChain ClipRecord::*kLinks = &ClipRecord::links;

// The ID a parent or child field refers to: 0 for none, -1 when that clip
// no longer exists.
int32_t reference(int32_t clipID) {
  if (clipID == 0) return 0;
  return clipRecord(clipID) != nullptr ? clipID : -1;
}

// The clip's last subscription is gone: it leaves its file, its parent, its
// siblings and its link neighbours, and its record is freed.
void dispose(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  const int16_t fileID = clip->fileID;
  const int32_t parent = detachFromFamily(clipID);
  unchain(clipID, kLinks);
  clip = clipRecord(clipID);
  disposeUnnumbered(*clip);
  const Handle record = clipHandle(clipID);
  clearClip(clipID);
  ScDisposeHandle(record);
  FileCancel(fileID);
  if (parent != 0) ClipCancel(parent);
}

// Every time of the clip (markers, marks, unnumbered markers) from its own
// base to `to`, which becomes its base.
void retime(int32_t clipID, const TDB &to) {
  ClipRecord *clip = clipRecord(clipID);
  const TDB from = clip->tdb;
  int32_t markers[kClipMarkerSlots];
  convertMarkers(clip->markers, markers, from, to);
  std::copy(std::begin(markers), std::end(markers), clip->markers);
  clip->vidMarkIn = convertTime(clip->vidMarkIn, from, to, false);
  clip->vidMarkOut = convertTime(clip->vidMarkOut, from, to, true);
  clip->audMarkIn = convertTime(clip->audMarkIn, from, to, false);
  clip->audMarkOut = convertTime(clip->audMarkOut, from, to, true);
  for (int32_t &time : unnumberedMarkers(*clip)) time = convertTime(time, from, to, false);
  clip->tdb = to;
}

}  // namespace

int32_t rootMaster(int32_t clipID) {
  if (clipRecord(clipID) == nullptr) return 0;
  int32_t root = clipID;
  for (int32_t steps = capacity(); steps > 0; --steps) {
    const int32_t parent = clipRecord(root)->parentID;
    if (parent == clipID || clipRecord(parent) == nullptr) break;
    root = parent;
  }
  return root;
}

bool isAncestorOrSelf(int32_t ancestor, int32_t clipID) {
  int32_t current = clipID;
  for (int32_t steps = capacity(); steps > 0 && clipRecord(current) != nullptr; --steps) {
    if (current == ancestor) return true;
    current = clipRecord(current)->parentID;
  }
  return false;
}

void appendChild(int32_t parentID, int32_t clipID) {
  ClipRecord *parent = clipRecord(parentID);
  ClipRecord *clip = clipRecord(clipID);
  if (parent == nullptr || clip == nullptr) return;
  clip->parentID = parentID;
  if (clipRecord(parent->childID) == nullptr) {
    parent->childID = clipID;
    clip->sib = {};
    return;
  }
  appendSibling(parent->childID, clipID);
}

void appendSibling(int32_t clipID, int32_t newID) {
  const int32_t last = chainEnd(clipID, kSiblings);
  ClipRecord *lastClip = clipRecord(last);
  ClipRecord *added = clipRecord(newID);
  if (lastClip == nullptr || added == nullptr) return;
  lastClip->sib.nextID = newID;
  added->sib = {last, 0};
}

int32_t detachFromFamily(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return 0;
  const int32_t parentID = clip->parentID;
  ClipRecord *parent = clipRecord(parentID);
  if (parent != nullptr && parent->childID == clipID) parent->childID = clip->sib.nextID;
  unchain(clipID, kSiblings);
  clip->parentID = 0;
  return parent != nullptr ? parentID : 0;
}

}  // namespace luma::clips

using namespace luma::clips;

extern "C" {

void ClipSubscribe(int32_t clipID) {
  if (ClipRecord *clip = clipRecord(clipID)) ++clip->users;
}

void ClipCancel(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  if (clip->users > 0) --clip->users;
  // The link's own subscription is all that keeps the clip now: removing
  // the link cancels it, and that call disposes the clip.
  if (clip->users == 1 && GetClipLink(clipID) != 0) {
    RemoveClipLink(clipID);
    return;
  }
  if (clip->users == 0) dispose(clipID);
}

void ClipCancelForSave(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr || clip->users == 0) return;
  if (--clip->users == 0) ClipCancelForSave(clip->parentID);
}

void ClipSubscribeAfterSave(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  if (clip->users++ == 0) ClipSubscribeAfterSave(clip->parentID);
}

int32_t MakeMasterClip(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return -1;
  if (const ClipRecord *parent = clipRecord(clip->parentID)) {
    // The clip takes its parent's time base; its times keep their meaning.
    const TDB base = parent->tdb;
    retime(clipID, base);
  }
  if (const int32_t parent = detachFromFamily(clipID)) ClipCancel(parent);
  return clipID;
}

void ChangeClipParent(int32_t clipID, int32_t newParent) {
  if (clipRecord(clipID) == nullptr || clipRecord(newParent) == nullptr) return;
  // Hanging a clip under itself or its own descendant would make a loop.
  if (isAncestorOrSelf(clipID, newParent)) return;
  const int32_t master = rootMaster(newParent);
  const int32_t partner = GetClipLink(clipID);
  if (partner != 0) RemoveClipLink(clipID);
  if (const int32_t parent = detachFromFamily(clipID)) ClipCancel(parent);
  ClipRecord *clip = clipRecord(clipID);
  const ClipRecord *root = clipRecord(master);
  if (clip == nullptr || root == nullptr) return;
  if (root->fileID != clip->fileID) {
    const int16_t oldFile = clip->fileID;
    clip->fileID = root->fileID;
    setFileHandle(*clip, fileHandle(*root));
    FileSubscribe(root->fileID);
    FileCancel(oldFile);
  }
  appendChild(master, clipID);
  ClipSubscribe(master);
  if (partner != 0) AddClipLink(clipID, partner);
}

int32_t GetClipParent(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? reference(clip->parentID) : 0;
}

int32_t GetClipChild(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? reference(clip->childID) : 0;
}

}  // extern "C"
