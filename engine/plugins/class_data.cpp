// Class data (slot 323): a Handle of {key, value} pairs that every plug-in
// reaches through its utility record, so that modules of one family can
// share a value. The first value stored under a key stays.
#include <cstring>
#include <optional>
#include <type_traits>

#include "engine/runtime/byte_reader.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/plugin_utilities.h"

namespace {

// Values are pointer-sized: plug-ins share addresses through them.
struct ClassPair {
  int32_t key;
  uint32_t reserved;
  intptr_t value;
};
static_assert(sizeof(ClassPair) == 16, "class data pairs");

Handle pairs() { return reinterpret_cast<Handle>(GetAGlobal(kSlotClassData)); }

std::optional<intptr_t> storedValue(int32_t key) {
  const auto bytes = luma::handleBytes(pairs());
  for (size_t at = 0; at + sizeof(ClassPair) <= bytes.size(); at += sizeof(ClassPair)) {
    ClassPair pair;
    std::memcpy(&pair, bytes.data() + at, sizeof pair);
    if (pair.key == key) return pair.value;
  }
  return std::nullopt;
}

// The suite that plug-ins receive holds these very functions.
static_assert(std::is_same_v<decltype(&SetClassData), SetClassDataProc> &&
              std::is_same_v<decltype(&GetClassData), GetClassDataProc>);

}  // namespace

extern "C" {

intptr_t SetClassData(int32_t key, intptr_t value) {
  if (const auto stored = storedValue(key)) return *stored;
  Handle list = pairs();
  if (list == nullptr) {
    list = NewHandle(0);
    if (list == nullptr) return 0;
    SetAGlobal(kSlotClassData, reinterpret_cast<intptr_t>(list));
  }
  const ClassPair pair{key, 0, value};
  PtrAndHand(&pair, list, sizeof pair);
  return 0;
}

intptr_t GetClassData(int32_t key) { return storedValue(key).value_or(0); }

}  // extern "C"
