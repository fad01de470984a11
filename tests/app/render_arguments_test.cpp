// The tool commands' arguments and the timeline of options, parsed without
// the engine: what each option sets, and the one-line message each mistake
// gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render_arguments.hpp"
#include "app/terminal_progress.hpp"

namespace scendra {
namespace {

// Wraps parseToolArguments so each test can pass a braced list of C strings.
ToolRequest parse(std::vector<const char *> arguments) { return parseToolArguments(arguments); }

TEST(RenderArguments, TheCrossDissolveUnderAKeyedSuperimposeOverAMusicBed) {
  // One render command that uses every clip kind: two video clips, a dissolve between them, a
  // synthetic bars clip superimposed with a green key and an opacity envelope, a filter with a
  // parameter envelope, and an audio bed with a gain envelope. Each clip option is a source
  // followed by comma-separated name=value settings.
  const ToolRequest parsed =
      parse({"render", "-o", "out/demo.avi", "--video", "a,b.avi,len=4", "--video", "b.avi,track=b,at=3,len=4",
             "--transition", "dissolve,at=3,len=1", "--super", "bars:,at=1,len=5,key=green,tol=30,opacity=0@0/100@1",
             "--filter", "gaussian,p0=0@0/9@2s", "--audio", "music.wav,len=7,gain=100@0/100@5/0@7",
             "--size", "1920x1080", "--rate", "29.97", "--audio-format", "48000:16:stereo", "--threads", "2",
             "--range", "1s-", "--save", "demo.svp"});
  // On failure the ToolError message is printed, so a rejected command shows why.
  ASSERT_TRUE(std::holds_alternative<RenderRequest>(parsed)) << std::get<ToolError>(parsed).message;
  const RenderRequest &r = std::get<RenderRequest>(parsed);
  EXPECT_EQ(r.output, "out/demo.avi");
  EXPECT_EQ(r.savePath, "demo.svp");
  // Four clips in command order; the transition is kept in its own list, and --filter attaches to
  // the clip before it, here the superimposed one.
  ASSERT_EQ(r.timeline.clips.size(), 4u);
  const ClipSpec &a = r.timeline.clips[0], &b = r.timeline.clips[1], &sup = r.timeline.clips[2],
                 &music = r.timeline.clips[3];
  EXPECT_EQ(a.source, "a,b.avi");  // a comma that starts no setting belongs to the path
  EXPECT_EQ(a.kind, TrackKind::VideoA);
  EXPECT_EQ(b.kind, TrackKind::VideoB);
  // at=3 comes out as 1800 ticks at scale 600, samp 20, which matches the 1 s opacity point below
  // giving 600.
  EXPECT_EQ(b.at->ticks(600, 20), 1800);
  EXPECT_EQ(sup.kind, TrackKind::Superimpose);
  EXPECT_EQ(sup.key, "green");
  EXPECT_EQ(sup.tolerance, 30);
  // "0@0/100@1" is two value@time points separated by '/'.
  ASSERT_EQ(sup.opacity.size(), 2u);
  EXPECT_EQ(sup.opacity[1].value, 100);
  EXPECT_EQ(sup.opacity[1].at.ticks(600, 20), 600);
  ASSERT_EQ(sup.filters.size(), 1u);
  EXPECT_EQ(sup.filters[0].name, "gaussian");
  EXPECT_EQ(sup.filters[0].parameters[0].first, "p0");
  EXPECT_EQ(music.kind, TrackKind::Audio);
  EXPECT_EQ(music.gain.size(), 3u);
  ASSERT_EQ(r.timeline.transitions.size(), 1u);
  EXPECT_EQ(r.timeline.transitions[0].name, "dissolve");
  EXPECT_EQ(r.width, 1920);
  EXPECT_EQ(r.height, 1080);
  // 29.97 becomes the exact NTSC ratio 30000/1001 rather than a rounded decimal rate.
  EXPECT_EQ(r.rateScale, 30000);
  EXPECT_EQ(r.rateSamp, 1001);
  EXPECT_EQ(r.audioRate, 48000);
  EXPECT_EQ(r.audioBits, 16);
  EXPECT_EQ(r.audioChannels, 2);
  EXPECT_EQ(r.threads, 2);
  // --range "1s-" sets only the start; the empty end leaves to unset.
  EXPECT_TRUE(r.from && !r.to);
}

TEST(RenderArguments, TimesAreSecondsFramesOrTimecode) {
  struct Row {
    const char *text;
    int64_t ticksAt25;  // scale 25, samp 1
  };
  // Worked cases at 25 frames per second: "2" is seconds, 2 × 25 = 50; "2.5s" is 62.5, which comes
  // out as 63; "75f" counts frames directly; "00:01:02:03" is 62 s × 25 + 3 = 1553.
  for (const Row row : {Row{"2", 50}, Row{"2.5s", 63}, Row{"75f", 75}, Row{"00:01:02:03", 1553}, Row{"0", 0}}) {
    const auto parsed = parseTime(row.text);
    ASSERT_TRUE(std::holds_alternative<TimeValue>(parsed)) << row.text;
    EXPECT_EQ(std::get<TimeValue>(parsed).ticks(25, 1), row.ticksAt25) << row.text;
  }
  // Refused: empty text, a negative time, non-numeric text, a two-field timecode, fractional
  // frames, NaN and a value too large for a double.
  for (const char *bad : {"", "-1", "x", "1:2", "2.5f", "nan", "1e400"})
    EXPECT_TRUE(std::holds_alternative<SpecError>(parseTime(bad))) << bad;
  // A point without @time is an error inside a multi-point envelope, while a lone value such as
  // "80" is one constant point.
  EXPECT_TRUE(std::holds_alternative<SpecError>(parseEnvelope("0@1/100")));
  EXPECT_TRUE(std::holds_alternative<SpecError>(parseEnvelope("x@1")));
  EXPECT_EQ(std::get<Envelope>(parseEnvelope("80")).size(), 1u);
}

TEST(RenderArguments, RatesAreExactForTheNtscFamily) {
  struct Row {
    const char *text;
    int32_t scale, samp;
  };
  for (const Row row : {Row{"25", 2500, 100}, Row{"29.97", 30000, 1001}, Row{"23.976", 24000, 1001},
                        Row{"30000/1001", 30000, 1001}, Row{"59.94", 60000, 1001}}) {
    int32_t scale = 0, samp = 0;
    ASSERT_TRUE(parseRate(row.text, scale, samp)) << row.text;
    // The result is compared as a ratio by cross-multiplying, so 25 may come back as 25/1 or
    // 2500/100; 29.97 must equal 30000/1001 exactly.
    EXPECT_EQ(int64_t{scale} * row.samp, int64_t{row.scale} * samp) << row.text;
  }
  int32_t scale = 0, samp = 0;
  // Zero, a negative rate, a zero denominator, text and 100000 frames per second are all refused,
  // so the parser has an upper bound.
  for (const char *bad : {"0", "-25", "25/0", "abc", "100000"}) EXPECT_FALSE(parseRate(bad, scale, samp)) << bad;
}

TEST(RenderArguments, EachMistakeGivesItsOwnMessage) {
  struct Row {
    std::vector<const char *> arguments;
    const char *message;
  };
  // Messages are matched as substrings, so each row lists only its distinctive part, such as the
  // option or value that caused the error.
  const Row rows[] = {
      {{"render", "p.svp"}, "no output file: name it with -o OUT"},
      {{"render", "-o", "x.avi"}, "nothing to render"},
      {{"render", "-o", "x.avi", "--bogus", "1"}, "unknown option '--bogus'"},
      {{"render", "-o"}, "option -o needs a value"},
      {{"render", "p.svp", "-o", "x.avi", "--video", "a.avi"}, "not both"},
      {{"render", "-o", "x.avi", "--size", "0x10", "--video", "a.avi"}, "bad value '0x10' for --size"},
      {{"render", "-o", "x.avi", "--video", ",len=2"}, "--video: the source is missing"},
      {{"render", "-o", "x.avi", "--video", "a.avi,len=2x"}, "--video: len=2x is no time"},
      {{"render", "-o", "x.avi", "--video", "a.avi,out=3,len=2"}, "give out= or len=, not both"},
      {{"render", "-o", "x.avi", "--video", "a.avi,key=green"}, "key= belongs to --super clips"},
      {{"render", "-o", "x.avi", "--super", "a.avi,key=purple"}, "key=purple is no key"},
      {{"render", "-o", "x.avi", "--super", "a.avi,key=chroma:12"}, "key=chroma needs a colour"},
      {{"render", "-o", "x.avi", "--audio", "a.wav,track=0"}, "track=0 is no track"},
      {{"render", "-o", "x.avi", "--filter", "blur"}, "a filter follows the clip"},
      {{"render", "-o", "x.avi", "--video", "a", "--transition", "fade,at=1,len=1"}, "'fade' is no transition"},
      {{"render", "-o", "x.avi", "--video", "a", "--transition", "wipe,at=1"}, "needs at= and len="},
      {{"info"}, "usage: scendra info FILE"},
      {{"formats", "x"}, "takes no arguments"},
  };
  for (const Row &row : rows) {
    const ToolRequest parsed = parse(row.arguments);
    ASSERT_TRUE(std::holds_alternative<ToolError>(parsed)) << row.message;
    const std::string &message = std::get<ToolError>(parsed).message;
    EXPECT_NE(message.find(row.message), std::string::npos) << message;
    // Every error must fit on one line of terminal output.
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  }
}

// A known prefix with a colon names a synthetic source; matte takes a hex RGB value, so a colour
// name fails, and "bars.avi" has no colon, so it is not synthetic.
TEST(RenderArguments, SyntheticSourcesAreNamedByPrefix) {
  EXPECT_EQ(syntheticSource("bars:")->kind, SyntheticSource::Kind::Bars);
  EXPECT_EQ(syntheticSource("matte:00FF80")->color, 0x00FF80u);
  EXPECT_FALSE(syntheticSource("matte:green"));
  EXPECT_FALSE(syntheticSource("bars.avi"));
}

// At 120 of 300 frames after 4 s the rate is 120 / 4 = 30.0 fps, and the 180 frames left take 6 s
// at that rate; with no frames done, neither a rate nor a time left is shown.
TEST(TerminalProgressLine, ShowsPercentRateAndTimeLeft) {
  EXPECT_EQ(TerminalProgress::line(0, 300, std::chrono::seconds(0)), "0% 0/300 frames");
  EXPECT_EQ(TerminalProgress::line(120, 300, std::chrono::seconds(4)), "40% 120/300 frames 30.0 fps 6 s left");
  EXPECT_EQ(TerminalProgress::line(300, 300, std::chrono::seconds(10)), "100% 300/300 frames 30.0 fps 0 s left");
}

}  // namespace
}  // namespace scendra
