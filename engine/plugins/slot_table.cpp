/*
 * Holds each table as consecutive fixed-size records in a Handle whose address sits in a global
 * slot; record i starts i × size_ bytes into the Handle's data. The Handle is made on the first
 * append and is disposed, with its slot zeroed, by dispose or when the last record is removed, so
 * an empty slot means an empty table.
 */
#include "engine/plugins/slot_table.hpp"

#include <cstring>

#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace luma {
namespace {

Handle tableIn(int32_t slot) { return reinterpret_cast<Handle>(GetAGlobal(slot)); }

}  // namespace

bool SlotTableBytes::append(const void *record) const {
  Handle table = tableIn(slot_);
  if (table == nullptr) {
    table = NewHandle(0);
    if (table == nullptr) return false;
    SetAGlobal(slot_, reinterpret_cast<intptr_t>(table));
  }
  // PtrAndHand appends size_ bytes from record to the Handle's end; any status other than noErr
  // gives false.
  return PtrAndHand(record, table, size_) == noErr;
}

int32_t SlotTableBytes::count() const {
  const Handle table = tableIn(slot_);
  // With 16-byte records, a 48-byte Handle counts 3; a null Handle or null data counts 0.
  return table != nullptr && *table != nullptr ? GetHandleSize(table) / size_ : 0;
}

bool SlotTableBytes::copyOut(int32_t index, void *out) const {
  if (index < 0 || index >= count()) {
    // Zeroing out means a caller that ignores the result still reads an all-zero record.
    std::memset(out, 0, static_cast<size_t>(size_));
    return false;
  }
  std::memcpy(out, *tableIn(slot_) + static_cast<size_t>(index) * static_cast<size_t>(size_),
              static_cast<size_t>(size_));
  return true;
}

bool SlotTableBytes::copyIn(int32_t index, const void *record) const {
  if (index < 0 || index >= count()) return false;
  std::memcpy(*tableIn(slot_) + static_cast<size_t>(index) * static_cast<size_t>(size_), record,
              static_cast<size_t>(size_));
  return true;
}

void SlotTableBytes::remove(int32_t index) const {
  if (index < 0 || index >= count()) return;
  // Removing the last record disposes the Handle, so count() and the slot read as empty
  // afterwards.
  if (count() == 1) {
    dispose();
    return;
  }
  DeleteHandItem(index, tableIn(slot_), static_cast<int16_t>(size_));
}

void SlotTableBytes::dispose() const {
  DisposeHandle(tableIn(slot_));
  SetAGlobal(slot_, 0);
}

}  // namespace luma
