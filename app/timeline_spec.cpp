/*
 * Parses the timeline options of the command line into a TimelineSpec without touching the engine.
 * fieldsOf cuts each option value at commas into a head (the source or name) and key=value pairs.
 * Times go through parseTime and envelopes through parseEnvelope, and the first bad part comes
 * back as a SpecError that names the option. Clips are appended in option order and a --filter
 * attaches to the latest clip, so the order of options matters.
 */
#include "app/timeline_spec.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace scendra {
namespace {

// Only these keys end a clip or transition head; transitions reuse the list and then reject all
// keys except at, len and track.
constexpr std::array kClipKeys{"at", "in", "out", "len", "track", "opacity", "key", "tol", "gain"};
// These are the key names setKey accepts; keyTypes in the builder holds the same set.
constexpr std::array kKeys{"none", "green", "blue", "chroma", "luma", "alpha", "white", "black"};

// The whole text must be one finite number: '2.5x', 'inf' and 'nan' all fail.
bool parseNumber(std::string_view text, double &value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// The whole text must be a decimal integer that fits int64_t; a leading '+' or space fails.
bool parseInteger(std::string_view text, int64_t &value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Empty parts are kept: 'a,,b' gives 'a', '' and 'b', and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// "key=value" fields after the first part; a part that is no known key
// belongs to the part before (a path may hold commas).
struct Fields {
  std::string head;
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
};

// In clip mode the text before '=' must be one of kClipKeys; in filter mode any non-empty key
// without '/' or '@' counts.
bool knownKey(std::string_view part, bool clipKeys) {
  const size_t equals = part.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = part.substr(0, equals);
  if (!clipKeys) return !key.empty() && key.find_first_of("/@") == std::string_view::npos;
  return std::find(kClipKeys.begin(), kClipKeys.end(), key) != kClipKeys.end();
}

// The first part always opens the head, and later parts join it with their commas until the first
// known key. From then on every part is a pair, and a part without '=' gets an empty value. For
// example 'my,clip.mov,at=2s,len=3' gives head 'my,clip.mov' and the pairs at=2s and len=3.
Fields fieldsOf(std::string_view value, bool clipKeys) {
  Fields fields;
  bool inHead = true, first = true;
  for (const std::string_view part : split(value, ',')) {
    if (inHead && (first || !knownKey(part, clipKeys))) {
      if (!first) fields.head += ',';
      fields.head += part;
      first = false;
      continue;
    }
    inHead = false;
    const size_t equals = part.find('=');
    fields.pairs.emplace_back(part.substr(0, equals),
                              equals == std::string_view::npos ? std::string_view{} : part.substr(equals + 1));
  }
  return fields;
}

// Messages read "option: what", as in "--video: opacity= belongs to --super clips".
SpecError wrong(std::string_view option, std::string_view what) {
  return {std::string(option) + ": " + std::string(what)};
}

std::optional<SpecError> setTime(std::optional<TimeValue> &field, std::string_view option, std::string_view key,
                                 std::string_view text) {
  auto parsed = parseTime(text);
  if (const auto *error = std::get_if<SpecError>(&parsed))
    return wrong(option, std::string(key) + "=" + std::string(text) + " is no time (" + error->message + ")");
  field = std::get<TimeValue>(parsed);
  return std::nullopt;
}

std::optional<SpecError> setEnvelope(Envelope &field, std::string_view option, std::string_view key,
                                     std::string_view text) {
  auto parsed = parseEnvelope(text);
  if (const auto *error = std::get_if<SpecError>(&parsed))
    return wrong(option, std::string(key) + "=" + std::string(text) + ": " + error->message);
  field = std::get<Envelope>(parsed);
  return std::nullopt;
}

// The name is the text before any colon. Only chroma reads the colour after it, which must be
// exactly six hex digits, so chroma:00FF00 stores 0x00FF00.
std::optional<SpecError> setKey(ClipSpec &clip, std::string_view option, std::string_view text) {
  const size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  if (std::find(kKeys.begin(), kKeys.end(), name) == kKeys.end())
    return wrong(option, "key=" + std::string(text) + " is no key (none, green, blue, chroma:RRGGBB, luma, alpha, "
                                                      "white, black)");
  clip.key = name;
  if (name == "chroma") {
    const std::string_view color = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(color.data(), color.data() + color.size(), value, 16);
    if (color.size() != 6 || error != std::errc() || end != color.data() + color.size())
      return wrong(option, "key=chroma needs a colour, as in key=chroma:00FF00");
    clip.keyColor = value;
  }
  return std::nullopt;
}

std::optional<SpecError> addClip(TimelineSpec &spec, std::string_view option, std::string_view value) {
  ClipSpec clip;
  // --super and --audio pick their own kind; any other option, meaning --video, starts on track A.
  clip.kind = option == "--super" ? TrackKind::Superimpose
              : option == "--audio" ? TrackKind::Audio
                                    : TrackKind::VideoA;
  const Fields fields = fieldsOf(value, true);
  if (fields.head.empty()) return wrong(option, "the source is missing (a media file, bars:, tone: or matte:RRGGBB)");
  clip.source = fields.head;
  for (const auto &[key, text] : fields.pairs) {
    std::optional<SpecError> error;
    if (key == "at") error = setTime(clip.at, option, key, text);
    else if (key == "in") error = setTime(clip.in, option, key, text);
    else if (key == "out") error = setTime(clip.out, option, key, text);
    else if (key == "len") error = setTime(clip.length, option, key, text);
    else if (key == "opacity") error = setEnvelope(clip.opacity, option, key, text);
    else if (key == "gain") error = setEnvelope(clip.gain, option, key, text);
    else if (key == "key") error = setKey(clip, option, text);
    else if (key == "tol") {
      int64_t tolerance = 0;
      if (!parseInteger(text, tolerance) || tolerance < 0 || tolerance > 100)
        error = wrong(option, "tol=" + std::string(text) + " is no tolerance from 0 to 100");
      clip.tolerance = static_cast<int32_t>(tolerance);
    } else if (key == "track") {
      int64_t track = 0;
      // --video takes a or b; superimpose and audio clips take 1 ... 99, stored from 0, so track=2
      // becomes 1.
      if (clip.kind == TrackKind::VideoA && (text == "a" || text == "b")) {
        clip.kind = text == "b" ? TrackKind::VideoB : TrackKind::VideoA;
      } else if (clip.kind != TrackKind::VideoA && parseInteger(text, track) && track >= 1 && track <= 99) {
        clip.track = static_cast<int32_t>(track - 1);
      } else {
        error = wrong(option, "track=" + std::string(text) + " is no track (a or b for --video, 1 ... 99 otherwise)");
      }
    }
    if (error) return error;
  }
  // These checks run after all pairs are read, so they hold whatever order the keys came in.
  if (clip.out && clip.length) return wrong(option, "give out= or len=, not both");
  if (!clip.opacity.empty() && clip.kind != TrackKind::Superimpose)
    return wrong(option, "opacity= belongs to --super clips");
  if (!clip.key.empty() && clip.kind != TrackKind::Superimpose) return wrong(option, "key= belongs to --super clips");
  if (!clip.gain.empty() && clip.kind != TrackKind::Audio) return wrong(option, "gain= belongs to --audio clips");
  spec.clips.push_back(std::move(clip));
  return std::nullopt;
}

// A transition is dissolve or wipe and needs both at= and len=. An unknown key right after the
// name joins the head, so 'dissolve,foo=1' fails as no transition, while a later unknown key is
// reported as an unknown setting.
std::optional<SpecError> addTransition(TimelineSpec &spec, std::string_view option, std::string_view value) {
  TransitionSpec transition;
  const Fields fields = fieldsOf(value, true);
  transition.name = fields.head;
  if (transition.name != "dissolve" && transition.name != "wipe")
    return wrong(option, "'" + transition.name + "' is no transition (dissolve, wipe)");
  std::optional<TimeValue> at, length;
  for (const auto &[key, text] : fields.pairs) {
    std::optional<SpecError> error;
    if (key == "at") error = setTime(at, option, key, text);
    else if (key == "len") error = setTime(length, option, key, text);
    else if (key == "track" && (text == "a" || text == "b")) transition.fromB = text == "b";
    else error = wrong(option, "unknown setting '" + std::string(key) + "' (at, len, track=a|b)");
    if (error) return error;
  }
  if (!at || !length) return wrong(option, "a transition needs at= and len=");
  transition.at = *at;
  transition.length = *length;
  spec.transitions.push_back(std::move(transition));
  return std::nullopt;
}

// The filter goes to the last clip added, whatever transitions came between.
std::optional<SpecError> addFilter(TimelineSpec &spec, std::string_view option, std::string_view value) {
  if (spec.clips.empty()) return wrong(option, "a filter follows the clip it applies to");
  FilterSpec filter;
  const Fields fields = fieldsOf(value, false);
  filter.name = fields.head;
  if (filter.name.empty()) return wrong(option, "the filter's name is missing");
  for (const auto &[key, text] : fields.pairs) {
    Envelope envelope;
    // Every parameter is an envelope, so p3=128 is one value from the clip's start.
    if (auto error = setEnvelope(envelope, option, key, text)) return error;
    filter.parameters.emplace_back(std::string(key), std::move(envelope));
  }
  spec.clips.back().filters.push_back(std::move(filter));
  return std::nullopt;
}

}  // namespace

// Gives the rounded seconds times scale, plus frames times samp for frame and timecode values.
// With scale 30 and samp 1, 00:00:02:12 gives 60 + 12 = 72 and 75f gives 75.
int64_t TimeValue::ticks(int32_t scale, int32_t samp) const {
  const int64_t frameTicks = frames * samp;
  return static_cast<int64_t>(std::llround(seconds * scale)) + (unit == Unit::Seconds ? 0 : frameTicks);
}

std::variant<TimeValue, SpecError> parseTime(std::string_view text) {
  TimeValue time;
  // A timecode needs four non-negative integer fields, which are not range-checked, so 00:01:75:00
  // counts as 135 seconds.
  if (text.find(':') != std::string_view::npos) {
    const auto parts = split(text, ':');
    int64_t values[4] = {};
    if (parts.size() != 4) return SpecError{"timecode is hh:mm:ss:ff"};
    for (size_t i = 0; i < 4; ++i)
      if (!parseInteger(parts[i], values[i]) || values[i] < 0) return SpecError{"timecode is hh:mm:ss:ff"};
    time.unit = TimeValue::Unit::Timecode;
    time.seconds = static_cast<double>(values[0] * 3600 + values[1] * 60 + values[2]);
    time.frames = values[3];
    return time;
  }
  if (text.ends_with('f')) {
    time.unit = TimeValue::Unit::Frames;
    if (!parseInteger(text.substr(0, text.size() - 1), time.frames) || time.frames < 0)
      return SpecError{"frames are a whole number, as in 75f"};
    return time;
  }
  // The trailing s is optional, and seconds must lie within 0 ... 365 days.
  if (text.ends_with('s')) text.remove_suffix(1);
  if (!parseNumber(text, time.seconds) || time.seconds < 0 || time.seconds > 86400.0 * 365)
    return SpecError{"seconds, as in 2.5 or 2.5s; frames, as in 75f; or hh:mm:ss:ff"};
  return time;
}

// Points are separated by '/', each written as value@time. A value without a time is allowed only
// as the sole point and holds from time 0. Points keep the order they were written in.
std::variant<Envelope, SpecError> parseEnvelope(std::string_view text) {
  Envelope envelope;
  const auto points = split(text, '/');
  for (const std::string_view point : points) {
    const size_t at = point.find('@');
    Keyframe key;
    if (!parseNumber(point.substr(0, at), key.value)) return SpecError{"values are numbers, as in 0@1s/100@2s"};
    if (at == std::string_view::npos) {
      if (points.size() > 1) return SpecError{"every keyframe of several has a time: value@time"};
    } else {
      auto time = parseTime(point.substr(at + 1));
      if (const auto *error = std::get_if<SpecError>(&time)) return *error;
      key.at = std::get<TimeValue>(time);
    }
    envelope.push_back(key);
  }
  return envelope;
}

bool isTimelineOption(std::string_view option) {
  return option == "--video" || option == "--super" || option == "--audio" || option == "--transition" ||
         option == "--filter";
}

// Any option other than --transition and --filter is read as a clip, and addClip picks its kind.
std::optional<SpecError> addTimelineOption(TimelineSpec &spec, std::string_view option, std::string_view value) {
  if (option == "--transition") return addTransition(spec, option, value);
  if (option == "--filter") return addFilter(spec, option, value);
  return addClip(spec, option, value);
}

// bars: and tone: both give the Bars kind. matte: needs exactly six hex digits; a malformed matte
// source returns nullopt, so the builder treats it as a file path.
std::optional<SyntheticSource> syntheticSource(std::string_view source) {
  if (source == "bars:" || source == "tone:") return SyntheticSource{};
  if (!source.starts_with("matte:")) return std::nullopt;
  const std::string_view color = source.substr(6);
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(color.data(), color.data() + color.size(), value, 16);
  if (color.size() != 6 || error != std::errc() || end != color.data() + color.size()) return std::nullopt;
  return SyntheticSource{SyntheticSource::Kind::Matte, value};
}

}  // namespace scendra
