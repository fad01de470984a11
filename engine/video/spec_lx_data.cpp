#include "engine/video/spec_lx_data.hpp"

#include <vector>

#include "engine/video/spec_blocks.hpp"
#include "engine/video/spec_lx.hpp"
#include "lumacore/memory.h"

namespace luma::specs::lx {
namespace {

Handle copyBytes(int16_t, int32_t, Handle data) {
  Handle copy = data;
  return HandToHand(&copy) == noErr ? copy : nullptr;
}

void disposeBytes(int16_t, int32_t, Handle data) { DisposeHandle(data); }

Handle keepEarlier(int16_t module, int32_t param, Handle a, Handle, double) { return copyBytes(module, param, a); }

// Without the module the data cannot be brought to another form; a block
// without data needs only its flag changed.
int16_t flipFlagWithoutData(Handle block, bool flat);
int16_t flattenWithoutData(Handle block) { return flipFlagWithoutData(block, true); }
int16_t unflattenWithoutData(Handle block) { return flipFlagWithoutData(block, false); }

DataCalls &installed() {
  static DataCalls calls = defaultDataCalls();
  return calls;
}

// The arbitrary-data parameters of a live block, with their handles. A field
// that holds no handle of the memory manager (a damaged block) is not the
// block's data and is left alone.
struct DataField {
  Param param;
  Handle data;
};
std::vector<DataField> dataFields(std::span<const uint8_t> block) {
  std::vector<DataField> fields;
  if (!isBlock(block) || header(block).flat != 0) return fields;
  for (const Param &param : presentParams(block)) {
    if (paramType(block, param) != kArbitrary) continue;
    const auto data = loadField32<Handle>(block.data(), param.offset + kDefData);
    const bool owned = data != nullptr && ScInLowRegion(data) && ScIsValidHandle(data);
    fields.push_back({param, owned ? data : nullptr});
  }
  return fields;
}

int16_t module(std::span<const uint8_t> block) { return static_cast<int16_t>(header(block).fID); }

void store(std::span<uint8_t> block, const Param &param, Handle data) {
  storeField32(block.data(), param.offset + kDefData, data);
}

int16_t flipFlagWithoutData(Handle block, bool flat) {
  const std::span<uint8_t> bytes = bytesOf(block);
  if (!isBlock(bytes)) return 0;
  for (const DataField &field : dataFields(bytes)) {
    if (field.data != nullptr) return -1;
  }
  setFlat(bytes, flat);
  return 0;
}

}  // namespace

DataCalls defaultDataCalls() {
  return {copyBytes, disposeBytes, keepEarlier, flattenWithoutData, unflattenWithoutData};
}

DataCalls setDataCalls(const DataCalls &calls) {
  const DataCalls previous = installed();
  installed() = calls;
  return previous;
}

bool duplicateData(std::span<uint8_t> block) {
  bool whole = true;
  for (const DataField &field : dataFields(block)) {
    if (field.data == nullptr) continue;
    const Handle copy = installed().copy(module(block), field.param.index, field.data);
    whole = whole && copy != nullptr;
    store(block, field.param, copy);
  }
  return whole;
}

void releaseData(std::span<uint8_t> block) {
  for (const DataField &field : dataFields(block)) {
    if (field.data == nullptr) continue;
    installed().dispose(module(block), field.param.index, field.data);
    store(block, field.param, nullptr);
  }
}

void interpolate(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out, double fraction) {
  // Every parameter of the result first owns a copy of a's data; animated
  // ones then take the module's data between a and b instead.
  duplicateData(out);
  applyRule(a, b, out, fraction, [&](const Param &inA, size_t offsetInB, bool animated, double f) {
    if (!animated || header(a).flat != 0 || header(b).flat != 0) return;
    const auto dataA = loadField32<Handle>(a.data(), inA.offset + kDefData);
    const auto dataB = loadField32<Handle>(b.data(), offsetInB + kDefData);
    if (dataA == nullptr || dataB == nullptr) return;
    const Handle between = installed().interpolate(module(a), inA.index, dataA, dataB, f);
    if (between == nullptr) return;
    if (const auto copied = loadField32<Handle>(out.data(), inA.offset + kDefData))
      installed().dispose(module(a), inA.index, copied);
    store(out, inA, between);
  });
}

bool isFlat(std::span<const uint8_t> block) { return isBlock(block) && header(block).flat != 0; }

int16_t flatten(Handle block) { return installed().flatten(block); }
int16_t unflatten(Handle block) { return installed().unflatten(block); }

}  // namespace luma::specs::lx
