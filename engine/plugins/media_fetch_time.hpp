// Where a time falls in a media file: the frame media fetch draws and the
// position its plug-in is asked for, and a clip's time as a time of its
// file. Every rule here is computed in 64 bits; what does not fit 32 bits,
// or would divide by a zero time base, is refused rather than wrapped.
#pragma once

#include <cstdint>

#include "engine/media/file_record.hpp"
#include "lumacore/clips.h"
#include "lumacore/time.h"

namespace luma::fetch {

struct FramePosition {
  int32_t frame = 0;     // the frame number, the frame cache's key
  int32_t position = 0;  // the time in ticks of base
  // The time base the plug-in works in: the file's video base, or its own
  // (native) base when the user assumed another frame rate; value is the
  // duration in it.
  TDB base{};
};

// The file's frame at the time: the time converted to the file's video
// base (toward zero), divided by the frame duration. With an assumed rate
// the frame is counted at that rate and its position given in the native
// base, so that pictures follow the assumed rate as the sound does. A
// still is frame 0 at position 0, and time.value becomes 0. 0, or
// kFetchBadRequest for a time or file base of scale or samp 0 or below, a
// moving file of no duration, or a position beyond 32 bits.
int16_t framePosition(const media::FileRecord &record, TDB &time, FramePosition &out);

// A time value of the clip as a time of its file: in the clip's base at
// speed 100, for synthetic media and for media without a duration; else
// speed x file scale x value x 0.01 / clip scale, truncated, in the file's
// video base. 0, or kFetchBadRequest for a speed that is no finite number,
// a clip base of scale 0, or a result beyond 32 bits.
int16_t clipFileTime(const ClipRecord &clip, const media::FileRecord &file, bool synthetic, int32_t value, TDB &out);

// A clip's speed for sound: truncated and held to 1 ... 1000 per cent;
// false for a speed that is no finite number.
bool clipSoundSpeed(float rate, int32_t &speed);

// The value as 32 bits, false when it does not fit.
bool fits32(int64_t value, int32_t &out);

}  // namespace luma::fetch
