// Byte blocks kept inside Handles: copied in or out at an offset that then
// advances. Reading never goes outside the Handle's data.
#include <cstring>

#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/packing.h"

extern "C" {

OSErr PackHandle(Handle base, int32_t *offset, int32_t length, const void *data) {
  if (!base || !offset || *offset < 0 || length < 0 || (length > 0 && !data)) return paramErr;
  const int64_t end = int64_t{*offset} + length;
  if (end > INT32_MAX) return memFullErr;
  if (end > GetHandleSize(base) && SetHandleSize(base, static_cast<int32_t>(end)) != 0) return memFullErr;
  if (length > 0) std::memcpy(*base + *offset, data, static_cast<size_t>(length));
  *offset = static_cast<int32_t>(end);
  return noErr;
}

OSErr UnpackHandle(Handle base, int32_t *offset, int32_t length, void *data) {
  if (!base || !offset || length < 0 || (length > 0 && !data)) return paramErr;
  const int64_t end = int64_t{*offset} + length;
  if (*offset < 0 || end > GetHandleSize(base)) return eofErr;
  if (length > 0) std::memcpy(data, *base + *offset, static_cast<size_t>(length));
  *offset = static_cast<int32_t>(end);
  return noErr;
}

}  // extern "C"
