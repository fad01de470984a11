/* The size and alignment of every record of the public headers, as one
   language sees them; the C unit exports its table to the C++ test. */
#ifndef TESTS_INCLUDE_RECORD_LAYOUTS_H
#define TESTS_INCLUDE_RECORD_LAYOUTS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RecordLayout {
  const char *name;
  size_t size;
  size_t alignment;
} RecordLayout;

const RecordLayout *recordLayoutsFromC(size_t *count);

#ifdef __cplusplus
}
#endif

#endif
