/*
 * Allocates three lookup tables as pointer blocks, stores each in its global slot and fills it
 * with integer-scaled weights: luma components, six chroma weights and 8-bit products divided by
 * 256. buildLookupTables must run before anything reads those slots; freeLookupTables takes each
 * pointer back through SetAGlobal's returned previous value while clearing the slot to 0.
 */
#include "engine/runtime/lookup_tables.hpp"

#include <initializer_list>

#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace luma {
namespace {

template <class Table>
Table *newTable(int32_t slot) {
  auto *table = reinterpret_cast<Table *>(ScNewPtr(sizeof(Table)));
  // The slot is set before any fill, so a block that failed to allocate is stored as 0.
  SetAGlobal(slot, reinterpret_cast<intptr_t>(table));
  return table;
}

void fill(LumaTables &t) {
  for (int i = 0; i < 256; ++i) {
    // For i = 255 the three entries are 76, 149 and 29, summing to 254, not 255.
    t.red[i] = static_cast<uint8_t>(i * 299 / 1000);
    t.green[i] = static_cast<uint8_t>(i * 587 / 1000);
    t.blue[i] = static_cast<uint8_t>(i * 114 / 1000);
  }
}

void fill(ChromaTables &t) {
  // Integer division truncates toward zero, so small inputs with negative weights give 0: i = 6, k
  // = -147 gives -882 / 1000 = 0.
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 256; ++i) t.weight[k][i] = static_cast<int16_t>(i * kChromaWeights[k] / 1000);
}

void fill(uint8_t *products) {
  // For a = b = 255 the entry is 65025 / 256 = 254, so no product reaches 255.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) products[256 * a + b] = static_cast<uint8_t>(a * b / 256);
}

}  // namespace

bool buildLookupTables() {
  auto *luma = newTable<LumaTables>(kSlotLumaTables);
  auto *chroma = newTable<ChromaTables>(kSlotChromaTables);
  auto *products = newTable<ProductTable>(kSlotProductTable);
  if (luma) fill(*luma);
  if (chroma) fill(*chroma);
  if (products) fill(*products);
  return luma && chroma && products;
}

void freeLookupTables() {
  for (int32_t slot : {kSlotLumaTables, kSlotChromaTables, kSlotProductTable})
    NilPtr(reinterpret_cast<Ptr>(SetAGlobal(slot, 0)));
}

}  // namespace luma
