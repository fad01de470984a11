/*
 * Turns a parsed TimelineSpec into an engine project. Builder checks every non-synthetic source,
 * creates the project and adds all tracks up front. It then places the clips in option order with
 * their keys, bands and filters, and then the transitions. A failing step records one line through
 * fail and stops, and the destructor disposes of the half-built project.
 */
#include "app/timeline_build.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "app/project_calls.hpp"
#include "lumacore/clips.h"
#include "lumacore/importer_host.h"
#include "lumacore/keys.h"
#include "lumacore/media_files.h"
#include "lumacore/rubber_bands.h"

namespace scendra {
namespace {

constexpr FourCC kMatteType = LUMA_FOURCC('C', 'O', 'L', 'R');
constexpr FourCC kBarsType = LUMA_FOURCC('B', 'A', 'R', 'S');
constexpr FourCC kVideoFilterKind = LUMA_FOURCC('V', 'F', 'l', 't');
constexpr FourCC kAudioFilterKind = LUMA_FOURCC('A', 'F', 'l', 't');
constexpr FourCC kTransitionKind = LUMA_FOURCC('S', 'P', 'F', 'X');
constexpr int16_t kBandRange = 100;      // opacity heights are per cent of the range
// A synthetic clip with neither out= nor len= lasts this many seconds, that is 5 * scale ticks.
constexpr double kDefaultSyntheticSeconds = 5;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Maps the key names the parser accepts to item key types. It holds every name in the parser's key
// list, so the lookup in place cannot miss a name that passed parsing.
const std::map<std::string, int16_t> &keyTypes() {
  static const std::map<std::string, int16_t> types{
      {"none", kKeyNone},          {"green", kKeyGreenScreen},       {"blue", kKeyBlueScreen},
      {"chroma", kKeyChroma},      {"luma", kKeyLuminance},          {"alpha", kKeyAlphaChannel},
      {"white", kKeyWhiteAlphaMatte}, {"black", kKeyBlackAlphaMatte}};
  return types;
}

class Builder {
 public:
  Builder(const TDB &base, std::string &error) : base_(base), error_(error), calls_(projectCalls()) {}
  // Only a project still held after a failed build reaches here, because build clears project_ on
  // success.
  ~Builder() {
    if (project_ != nullptr) calls_.dispose(project_);
  }

  ScProject *build(const TimelineSpec &spec) {
    for (const ClipSpec &clip : spec.clips) {
      std::error_code ignored;
      if (!syntheticSource(clip.source) && !std::filesystem::exists(clip.source, ignored))
        return fail("missing media file: " + clip.source);
    }
    project_ = calls_.create(&base_);
    if (project_ == nullptr) return fail(calls_.lastError());
    if (!addTracks(spec)) return nullptr;
    for (const ClipSpec &clip : spec.clips)
      if (!place(clip)) return nullptr;
    for (const TransitionSpec &transition : spec.transitions)
      if (!place(transition)) return nullptr;
    return std::exchange(project_, nullptr);
  }

 private:
  ScProject *fail(const std::string &message) {
    error_ = message;
    return nullptr;
  }
  // Converts through the base and clamps into 0 ... INT32_MAX; with scale 30 and samp 1, 2.5 s
  // gives 75 ticks.
  int32_t ticks(const TimeValue &time) const {
    return static_cast<int32_t>(std::clamp<int64_t>(time.ticks(base_.scale, base_.samp), 0, INT32_MAX));
  }

  // Adds as many superimpose and audio tracks as the highest index used, so clips on superimpose
  // tracks 0 and 2 make three. The order is two A/B video tracks, the transition track, then
  // superimpose, then audio.
  bool addTracks(const TimelineSpec &spec) {
    int32_t supers = 0, audios = 0;
    for (const ClipSpec &clip : spec.clips) {
      if (clip.kind == TrackKind::Superimpose) supers = std::max(supers, clip.track + 1);
      if (clip.kind == TrackKind::Audio) audios = std::max(audios, clip.track + 1);
    }
    std::vector<int32_t> types{kTrackMainVideo | kTrackVideoAB, kTrackMainVideo | kTrackVideoAB, kTrackTransition};
    types.insert(types.end(), static_cast<size_t>(supers), kTrackSuperimpose);
    types.insert(types.end(), static_cast<size_t>(audios), kTrackAudio);
    for (const int32_t type : types)
      if (calls_.addTrack(project_, type) < 0) return fail(calls_.lastError()), false;
    return true;
  }

  // The source's file in the project: a media file read by its importer,
  // or a synthetic medium.
  int16_t fileOf(const ClipSpec &clip) {
    if (const auto synthetic = syntheticSource(clip.source)) return syntheticFile(*synthetic);
    OSErr status = 0;
    const int16_t fileID = calls_.importFile(project_, clip.source.c_str(), 0, &status);
    if (fileID > 0) return fileID;
    if (status == fnfErr) return fail("missing media file: " + clip.source), 0;
    return fail("cannot read media file " + clip.source + ": " + calls_.lastError() + " (error " +
                std::to_string(status) + ")"),
           0;
  }

  // Registers the synthetic file under its type and checks it through GetInfo. A matte also gets
  // its colour in the importer preferences. The file is then added to the project; bars: and tone:
  // both yield the bars file.
  int16_t syntheticFile(const SyntheticSource &source) {
    const bool matte = source.kind == SyntheticSource::Kind::Matte;
    const int16_t fileID = AddFile(matte ? "Color Matte" : "Bars and Tone", 0, 0, matte ? kMatteType : kBarsType);
    if (fileID <= 0 || GetInfo(fileID, nullptr, 1) != 0)
      return fail("the synthetic source cannot be made: is the synthetic importer installed?"), 0;
    if (matte) {
      // The matte's 16 bytes of settings: signature, version, red, green, blue.
      uint8_t prefs[16] = {'C', 'M', 'a', 't', 1, 0, static_cast<uint8_t>(source.color >> 16),
                           static_cast<uint8_t>(source.color >> 8), static_cast<uint8_t>(source.color)};
      FillImporterPrefs(FindFile(fileID), prefs, sizeof prefs);
    }
    if (calls_.addFile(project_, fileID) != noErr) return fail(calls_.lastError()), 0;
    return fileID;
  }

  // The clip of the range the options name.
  int32_t clipOf(const ClipSpec &clip, int16_t fileID) {
    const int32_t mediaType = clip.kind == TrackKind::Audio ? kMediaHasAudio : kMediaHasVideo;
    const int32_t master = calls_.makeClip(project_, fileID, mediaType);
    if (master < 0) return fail("cannot make a clip of " + clip.source + ": " + calls_.lastError()), -1;
    const bool synthetic = syntheticSource(clip.source).has_value();
    // Without in=, out= or len= a media clip is the whole master clip; a synthetic source always
    // becomes a subclip, five seconds long by default.
    if (!clip.in && !clip.out && !clip.length && !synthetic) return master;
    const int32_t in = clip.in ? ticks(*clip.in) : 0;
    // The end comes from out=, else in + len, else the synthetic default, else the master's own
    // width.
    int32_t end = 0;
    if (clip.out) end = ticks(*clip.out);
    else if (clip.length) end = in + ticks(*clip.length);
    else if (synthetic) end = in + static_cast<int32_t>(kDefaultSyntheticSeconds * base_.scale);
    else end = ClipWidth(master, &base_);
    // At least one frame must remain: with scale 30 and samp 1, in=2s and out=2s give 60 - 60 = 0
    // < 1, which fails.
    if (end - in < base_.samp) return fail("clip " + clip.source + ": its out point is not after its in point"), -1;
    // The subclip's out is the first tick of its last frame.
    const int32_t sub = calls_.makeSubclip(project_, master, in, end - base_.samp);
    if (sub < 0) return fail("clip " + clip.source + ": the range is outside the media"), -1;
    return sub;
  }

  // The name also keys cursors_, so A, B and each numbered track keep their own end position.
  static std::string trackName(const ClipSpec &clip) {
    switch (clip.kind) {
      case TrackKind::VideoA: return "video A";
      case TrackKind::VideoB: return "video B";
      case TrackKind::Superimpose: return "superimpose " + std::to_string(clip.track + 1);
      default: return "audio " + std::to_string(clip.track + 1);
    }
  }

  // A band of heights over the item's length from an envelope (keyframe
  // times from the item's start).
  void shapeBand(TrackItem *item, const Envelope &envelope, double scale) {
    // Heights are value * scale clamped to 0 ... 100: opacity 75 gives 75, gain 100 gives 50 and
    // gain 300 gives 100.
    const int32_t length = item->end - item->start;
    const auto height = [scale](double value) {
      return static_cast<int16_t>(std::clamp(value * scale, 0.0, static_cast<double>(kBandRange)));
    };
    NewGainBand(item, length, height(envelope.front().value), kBandRange);
    const Handle band = GetTrackGainBand(item);
    // A single-value envelope stays a flat band at that value.
    if (band == nullptr || envelope.size() < 2) return;
    // The two points of a new band hold the first value; the last point
    // takes the last value and the keyframes go between.
    DeletePoint(1, band);
    AddPoint(1, length, height(envelope.back().value), band);
    for (const Keyframe &key : envelope) {
      const int32_t at = std::clamp(ticks(key.at), 0, length);
      // Times are clamped to the item, and those that fall on its first or last tick are dropped,
      // because the two end points already carry the first and last values.
      if (at > 0 && at < length) InsertPoint(at, height(key.value), band);
    }
  }

  bool place(const ClipSpec &clip) {
    const int16_t fileID = fileOf(clip);
    if (fileID <= 0) return false;
    const int32_t clipID = clipOf(clip, fileID);
    if (clipID < 0) return false;
    const std::string track = trackName(clip);
    // A clip without at= starts where the last item on its track ended; a clip with at= still
    // moves the cursor to its own end.
    int32_t &cursor = cursors_[track];
    const int32_t start = clip.at ? ticks(*clip.at) : cursor;
    int32_t kind = kTrackAudio, index = clip.track;
    if (clip.kind == TrackKind::VideoA || clip.kind == TrackKind::VideoB) {
      kind = kTrackVideoAB;
      index = clip.kind == TrackKind::VideoB ? 1 : 0;
    } else if (clip.kind == TrackKind::Superimpose) {
      kind = kTrackSuperimpose;
    }
    TrackItem *item = calls_.placeClip(project_, kind, index, clipID, start);
    if (item == nullptr) return fail("clip " + clip.source + " cannot be placed on " + track + ": its place is taken"), false;
    cursor = item->end;
    if (!clip.key.empty()) {
      item->keyType = keyTypes().at(clip.key);
      // Colours in items are 0x00BBGGRR.
      item->keyColor = static_cast<int32_t>(((clip.keyColor & 0xFF) << 16) | (clip.keyColor & 0xFF00) |
                                            ((clip.keyColor >> 16) & 0xFF));
      if (clip.tolerance >= 0) {
        uint8_t values[4];
        // Only the first of the four bytes at keyValue takes the tolerance; the copy in and back
        // out keeps the other three as they were.
        std::memcpy(values, &item->keyValue, sizeof values);
        values[0] = static_cast<uint8_t>(clip.tolerance);
        std::memcpy(&item->keyValue, values, sizeof values);
      }
    }
    if (!clip.opacity.empty()) shapeBand(item, clip.opacity, 1.0);
    // Gain heights: half the range is unity, so 100 % is height 50.
    if (!clip.gain.empty()) shapeBand(item, clip.gain, 0.5);
    for (const FilterSpec &filter : clip.filters)
      if (!addFilter(clip, item, filter)) return false;
    return true;
  }

  // A filter's parameters are its block's bytes: pN=V sets byte N; each
  // keyframe time gets a block of the values at that time.
  bool addFilter(const ClipSpec &clip, TrackItem *item, const FilterSpec &filter) {
    // Audio clips search the audio filter kind and all others the video kind. Each block written
    // is a fresh copy of block 0, so a byte not named at some time keeps its initial value there,
    // not an earlier keyframe's value.
    const FourCC kind = clip.kind == TrackKind::Audio ? kAudioFilterKind : kVideoFilterKind;
    const int16_t module = findModule(kind, filter.name);
    if (module == 0) return fail("no installed filter is named '" + filter.name + "'"), false;
    const CompSpec spec = calls_.addFilter(project_, item, module, nullptr);
    if (spec == nullptr) return fail("filter " + filter.name + ": " + calls_.lastError()), false;
    int32_t first = 0;
    const SingleSpec initial = GetSingleSpec(spec, 0, &first);
    const int32_t size = initial != nullptr ? static_cast<int32_t>(GetHandleSize(initial)) : 0;
    std::map<int32_t, std::vector<std::pair<int32_t, double>>> byTime;
    for (const auto &[name, envelope] : filter.parameters) {
      int32_t byte = -1;
      // 'p12' names byte 12; a one-character name, or one that does not start with p, stays -1 and
      // fails.
      if (name.size() > 1 && name[0] == 'p') byte = std::atoi(name.c_str() + 1);
      if (byte < 0 || byte >= size)
        return fail("filter " + filter.name + ": parameter '" + name + "' is not p0 ... p" + std::to_string(size - 1)),
               false;
      // Keyframes of different parameters at the same tick share one block, and a value without a
      // time lands at tick 0.
      for (const Keyframe &key : envelope) byTime[ticks(key.at)].emplace_back(byte, key.value);
    }
    for (const auto &[time, values] : byTime) {
      SingleSpec block = DupSingleSpec(initial);
      if (block == nullptr) return fail("out of memory"), false;
      for (const auto &[byte, value] : values)
        (*block)[byte] = static_cast<char>(std::clamp(value, 0.0, 255.0));
      // The map yields times in rising order, so blocks are appended in time order. Tick 0
      // replaces block 0 instead of adding one; other times sit at the item's start plus the
      // offset.
      const OSErr inserted = time == 0 ? ReplaceSingleSpec(spec, block, 0, item->start)
                                       : InsertSingleSpec(spec, block, CountSingleSpecs(spec), item->start + time);
      if (inserted != noErr) return fail("filter " + filter.name + ": its keyframes cannot be set"), false;
    }
    return true;
  }

  bool place(const TransitionSpec &transition) {
    // The parser allows only dissolve and wipe; the module is the first one whose name contains
    // that word.
    const int16_t module = findModule(kTransitionKind, transition.name == "dissolve" ? "dissolve" : "wipe");
    if (module == 0) return fail("no installed transition is named '" + transition.name + "'"), false;
    const int32_t start = ticks(transition.at), end = start + ticks(transition.length);
    TrackItem *item = calls_.placeTransition(project_, module, start, end);
    if (item == nullptr) return fail("the " + transition.name + " transition cannot be placed there"), false;
    item->transTrackOrder = transition.fromB ? 1 : 0;
    return true;
  }

  TDB base_;
  std::string &error_;
  const ProjectCalls &calls_;
  ScProject *project_ = nullptr;
  std::map<std::string, int32_t> cursors_;
};

}  // namespace

// Scans file IDs 1 up to kMaxFileID - 1 and returns the lowest registered file of the kind whose
// text holds the name, with both lowercased.
int16_t findModule(FourCC kind, const std::string &name) {
  const std::string wanted = lower(name);
  for (int16_t fileID = 1; fileID < kMaxFileID; ++fileID) {
    if (FindFile(fileID) == nullptr) continue;
    if (GetFileTypeID(fileID) != kind) continue;
    char text[kFSSpecPathBytes] = {};
    GetFileText(fileID, text);
    if (lower(text).find(wanted) != std::string::npos) return fileID;
  }
  return 0;
}

ScProject *buildTimeline(const TimelineSpec &spec, const TDB &base, std::string &error) {
  Builder builder(base, error);
  return builder.build(spec);
}

}  // namespace scendra
