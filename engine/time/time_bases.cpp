// The process-wide time bases: each global slot holds a private 12-byte
// pointer block, allocated on the first set and then overwritten in place,
// so that a pointer handed out stays valid and shows the live value.
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"

namespace {

int32_t currentSlot(Boolean audio) { return audio ? kSlotAudioTimeBase : kSlotVideoTimeBase; }
int32_t preferredSlot(Boolean audio) {
  return audio ? kSlotPreferredAudioTimeBase : kSlotPreferredVideoTimeBase;
}

TDB *timeBaseIn(int32_t slot) { return reinterpret_cast<TDB *>(GetAGlobal(slot)); }

void storeTimeBase(int32_t slot, const TDB &timeBase) {
  TDB *block = timeBaseIn(slot);
  if (block == nullptr) {
    block = reinterpret_cast<TDB *>(ScNewPtr(sizeof(TDB)));
    if (block == nullptr) return;  // no memory: the slot stays empty, MemError tells why
    SetAGlobal(slot, reinterpret_cast<intptr_t>(block));
  }
  *block = timeBase;
}

}  // namespace

extern "C" {

TDB *GetCurrentTimeBase(Boolean audio) { return timeBaseIn(currentSlot(audio)); }

void SetCurrentTimeBase(Boolean audio, const TDB *timeBase) {
  storeTimeBase(currentSlot(audio), *timeBase);
}

TDB *GetPreferredTimeBase(Boolean audio) { return timeBaseIn(preferredSlot(audio)); }

void SetPreferredTimeBase(Boolean audio, const TDB *timeBase) {
  storeTimeBase(preferredSlot(audio), *timeBase);
}

}  // extern "C"
