// The file layer's codes for the system's error numbers.
#include <cerrno>

#include "lumacore/files.h"

namespace {

struct ErrorCode {
  int systemError;
  OSErr code;
};

// EWOULDBLOCK is EAGAIN on Linux: a lock held by another process.
static_assert(EWOULDBLOCK == EAGAIN);

constexpr ErrorCode kErrorCodes[] = {
    {ENOENT, fnfErr},  {ENOTDIR, fnfErr}, {EMFILE, tmfoErr},  {ENFILE, tmfoErr}, {EACCES, permErr},
    {EPERM, permErr},  {EBUSY, permErr},  {ETXTBSY, permErr}, {EAGAIN, permErr}, {ENXIO, nsvErr},
    {ENODEV, nsvErr},  {EROFS, wPrErr},
};

}  // namespace

extern "C" {

OSErr ScTranslateError(int32_t systemError, OSErr defaultCode) {
  if (systemError == 0) return noErr;
  for (const ErrorCode &entry : kErrorCodes) {
    if (entry.systemError == systemError) return entry.code;
  }
  return defaultCode;
}

}  // extern "C"
