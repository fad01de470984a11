// The progress and file callbacks of the compiler's standard parameters:
// the progress window's text, the check a compiler makes before every frame
// (stop, abort, disk room) and the check that an output would not replace
// a media file of the project.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/compilers.h"

namespace luma::compilers {

// An output whose volume has fewer free bytes than this is refused with
// compDiskFull: room for one more uncompressed 1920 x 1080 frame at 32 bits
// and the file's index, with some to spare.
inline constexpr uint64_t kMinFreeOutputBytes = uint64_t{16} << 20;

void setProgressText(const char *text);
int32_t checkAbort(const CompileRec *record, int32_t done, int32_t total);
int32_t checkInUse(const FSSpec *file, Boolean alert);

// The free bytes of the volume that holds a path, nullopt when they cannot
// be learnt. Tests install their own; returns the previous probe.
using FreeSpaceProbe = std::optional<uint64_t> (*)(const char *path);
FreeSpaceProbe setFreeSpaceProbe(FreeSpaceProbe probe);

}  // namespace luma::compilers
