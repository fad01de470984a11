// The family tree of clips: parents, their children chained as siblings,
// and the root master at the top.
#pragma once

#include <cstdint>

namespace luma::clips {

// The topmost existing ancestor (the clip itself when it has no parent);
// 0 for an unknown clip.
int32_t rootMaster(int32_t clipID);
// True when `ancestor` is the clip or one of its ancestors.
bool isAncestorOrSelf(int32_t ancestor, int32_t clipID);
// Makes the clip the parent's last child (the parent's subscription is the
// caller's to take).
void appendChild(int32_t parentID, int32_t clipID);
// Puts newID after the last sibling of the chain that starts at clipID.
void appendSibling(int32_t clipID, int32_t newID);
// Takes the clip out of its parent's children and its sibling chain and
// clears its parent; gives the former parent (0 for none) whose
// subscription the caller still holds.
int32_t detachFromFamily(int32_t clipID);

}  // namespace luma::clips
