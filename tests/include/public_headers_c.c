/* Every public header in one C11 unit; the table of its record layouts. */
#include "all_public_headers.h"
#include "record_layouts.h"

#define LUMA_RECORD(type) {#type, sizeof(type), _Alignof(type)},
static const RecordLayout kLayouts[] = {
#include "public_records.def"
};
#undef LUMA_RECORD

const RecordLayout *recordLayoutsFromC(size_t *count) {
  *count = sizeof kLayouts / sizeof kLayouts[0];
  return kLayouts;
}
