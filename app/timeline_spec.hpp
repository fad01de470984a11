// A timeline described on the command line: clips on video, superimpose
// and audio tracks with their in and out points, transitions, opacity
// ramps, keys, gain envelopes and filters with keyframes. Parsed here
// without the engine; the render command builds it into a project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scendra {

// A time as written: seconds ("2.5", "2.5s"), frames ("75f") or timecode
// ("00:00:02:12", frames after the last colon).
struct TimeValue {
  enum class Unit { Seconds, Frames, Timecode } unit = Unit::Seconds;
  double seconds = 0;  // Seconds; Timecode: the hours, minutes and seconds part
  int64_t frames = 0;  // Frames; Timecode: the frames part
  // In ticks of a time base of `scale` ticks a second and `samp` a frame.
  int64_t ticks(int32_t scale, int32_t samp) const;
};

// A value that changes over time: keyframes value@time (times from the
// clip's start); one value without a time holds throughout.
struct Keyframe {
  double value = 0;
  TimeValue at;
};
using Envelope = std::vector<Keyframe>;

struct FilterSpec {
  std::string name;
  std::vector<std::pair<std::string, Envelope>> parameters;
};

enum class TrackKind { VideoA, VideoB, Superimpose, Audio };

struct ClipSpec {
  TrackKind kind = TrackKind::VideoA;
  int32_t track = 0;                // superimpose and audio tracks: 0 is the first
  std::string source;               // a media path, or a synthetic source (bars:, matte:RRGGBB, tone:)
  std::optional<TimeValue> at, in, out, length;
  Envelope opacity;                 // per cent (superimpose)
  std::string key;                  // none, green, blue, chroma, luma, alpha, white, black
  uint32_t keyColor = 0;            // chroma: 0xRRGGBB
  int32_t tolerance = -1;           // the key's similarity, 0 ... 100; -1: the key's own
  Envelope gain;                    // per cent (audio)
  std::vector<FilterSpec> filters;
};

struct TransitionSpec {
  std::string name;                 // dissolve, wipe
  TimeValue at, length;
  bool fromB = false;               // from track B to A
};

struct TimelineSpec {
  std::vector<ClipSpec> clips;
  std::vector<TransitionSpec> transitions;
  bool empty() const { return clips.empty(); }
};

struct SpecError {
  std::string message;
};

std::variant<TimeValue, SpecError> parseTime(std::string_view text);
std::variant<Envelope, SpecError> parseEnvelope(std::string_view text);

// The timeline options: "--video", "--super", "--audio", "--transition"
// and "--filter" (which adds to the clip before it).
bool isTimelineOption(std::string_view option);
// Adds what one of them says; an error names the option and the part that
// is wrong.
std::optional<SpecError> addTimelineOption(TimelineSpec &spec, std::string_view option, std::string_view value);

// Synthetic sources: "bars:", "tone:" (bars and tone), "matte:RRGGBB".
struct SyntheticSource {
  enum class Kind { Bars, Matte } kind = Kind::Bars;
  uint32_t color = 0;  // 0xRRGGBB
};
std::optional<SyntheticSource> syntheticSource(std::string_view source);

}  // namespace scendra
