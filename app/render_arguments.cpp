/*
 * Turns a tool command line into one of the ToolRequest alternatives: the first argument picks
 * render, formats or info, and render's arguments are read left to right into a RenderRequest,
 * each value option taking the next argument. Every value is checked as it is read, and the first
 * bad one ends parsing with a ToolError naming the option, the value and the form expected; a help
 * flag ends it with the usage text. Numbers go through std::from_chars, and timeline options and
 * times go to the timeline spec's parsers.
 */
#include "app/render_arguments.hpp"

#include <charconv>
#include <cmath>

namespace scendra {
namespace {

// True only when the whole text is a number that fits int32_t: "12x" fails on the leftover x, and
// "" fails the empty check. For "12x" value already holds 12, so a caller must not use value after
// false.
bool parseInt(std::string_view text, int32_t &value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "1920x1080" gives 1920 and 1080, while "x480", "720x", "0x480" and any
// side above 4000 fail. Either side may already be written when the check fails.
bool parseSize(std::string_view text, int32_t &width, int32_t &height) {
  const size_t x = text.find('x');
  return x != std::string_view::npos && parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) &&
         width > 0 && height > 0 && width <= 4000 && height <= 4000;
}

// The first colon-separated piece is the rate, 1000 to 192000; each later piece sets channels
// (mono, stereo) or bits (8, 16) in any order, a repeat overriding the earlier one. Example:
// "48000:16:stereo" gives 48000, 16 bits, 2 channels; "48000:" fails on the empty piece after the
// colon.
bool parseAudioFormat(std::string_view text, RenderRequest &request) {
  size_t start = 0;
  for (int part = 0; start <= text.size(); ++part) {
    const size_t colon = text.find(':', start);
    const std::string_view piece = text.substr(start, colon == std::string_view::npos ? colon : colon - start);
    if (part == 0) {
      if (!parseInt(piece, request.audioRate) || request.audioRate < 1000 || request.audioRate > 192000) return false;
    } else if (piece == "mono" || piece == "stereo") {
      request.audioChannels = piece == "mono" ? 1 : 2;
    } else if (piece == "8" || piece == "16") {
      request.audioBits = piece == "8" ? 8 : 16;
    } else {
      return false;
    }
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return true;
}

// Either side of the first dash may be empty to leave that end open, as in "50f-"; everything
// after that dash goes to parseTime as the end.
bool parseRange(std::string_view text, RenderRequest &request) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view from = text.substr(0, dash), to = text.substr(dash + 1);
  if (!from.empty()) {
    auto parsed = parseTime(from);
    if (std::holds_alternative<SpecError>(parsed)) return false;
    request.from = std::get<TimeValue>(parsed);
  }
  if (!to.empty()) {
    auto parsed = parseTime(to);
    if (std::holds_alternative<SpecError>(parsed)) return false;
    request.to = std::get<TimeValue>(parsed);
  }
  return true;
}

ToolError optionError(std::string_view option, std::string_view value, std::string_view expected) {
  return {"bad value '" + std::string(value) + "' for " + std::string(option) + ": " + std::string(expected)};
}

// Arguments not starting with '-', and a lone "-", name the project, and only one may be given.
// Apart from --stills and --help, every option consumes the next argument even when it starts with
// '-'.
ToolRequest parseRender(std::span<const char *const> arguments) {
  RenderRequest request;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") return ToolHelp{renderUsage()};
    if (!argument.starts_with("-") || argument == "-") {
      if (!request.project.empty()) return ToolError{"more than one project named: '" + std::string(argument) + "'"};
      request.project = argument;
      continue;
    }
    if (argument == "--stills") {
      request.stills = true;
      continue;
    }
    // Checked before the option is recognised, so an unknown option as the last argument is
    // reported as needing a value.
    if (i + 1 >= arguments.size()) return ToolError{"option " + std::string(argument) + " needs a value"};
    const std::string_view value = arguments[++i];
    // Timeline options go to addTimelineOption with the timeline built so far; the other options
    // overwrite their field, so the last repeat wins.
    if (isTimelineOption(argument)) {
      if (auto error = addTimelineOption(request.timeline, argument, value)) return ToolError{error->message};
    } else if (argument == "-o" || argument == "--output") {
      request.output = value;
    } else if (argument == "--save") {
      request.savePath = value;
    } else if (argument == "--range") {
      if (!parseRange(value, request)) return optionError(argument, value, "FROM-TO, as in 2s-10s or 50f-");
    } else if (argument == "--compiler") {
      // At most four characters, as in a FourCC; shorter codes such as BMP are kept as given.
      if (value.size() > 4 || value.empty()) return optionError(argument, value, "a file type such as AVIV");
      request.compiler = value;
    } else if (argument == "--subtype") {
      if (value.size() > 4 || value.empty()) return optionError(argument, value, "a subtype code such as RAW");
      request.subtype = value;
    } else if (argument == "--size") {
      if (!parseSize(value, request.width, request.height))
        return optionError(argument, value, "WIDTHxHEIGHT, each 1 ... 4000");
    } else if (argument == "--rate") {
      if (!parseRate(value, request.rateScale, request.rateSamp))
        return optionError(argument, value, "frames a second, as in 25, 29.97 or 30000/1001");
    } else if (argument == "--audio-format") {
      if (!parseAudioFormat(value, request))
        return optionError(argument, value, "RATE[:8|16][:mono|stereo], as in 48000:16:stereo");
    } else if (argument == "--threads") {
      if (!parseInt(value, request.threads) || request.threads < 1 || request.threads > 64)
        return optionError(argument, value, "a number of threads from 1 to 64");
    } else {
      return ToolError{"unknown option '" + std::string(argument) + "' (scendra render --help lists them)"};
    }
  }
  // These cross-checks run only after every argument is read, so an option's error is reported
  // before a missing -o.
  if (request.output.empty()) return ToolError{"no output file: name it with -o OUT"};
  if (request.project.empty() && request.timeline.empty())
    return ToolError{"nothing to render: name a project, or clips with --video, --super or --audio"};
  if (!request.project.empty() && !request.timeline.empty())
    return ToolError{"render a project or a timeline of options, not both"};
  return request;
}

}  // namespace

// Two forms: SCALE/SAMP taken as given, limited to 1000 whole frames a second by integer division,
// or a decimal rate above 0.5 and up to 1000 turned into ticks. Example: "30000/1001" gives 30000
// and 1001, with 30000 / 1001 = 29.
bool parseRate(std::string_view text, int32_t &scale, int32_t &samp) {
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    return parseInt(text.substr(0, slash), scale) && parseInt(text.substr(slash + 1), samp) && scale > 0 &&
           samp > 0 && scale / samp <= 1000;
  }
  double rate = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
  // !(rate > 0.5) also rejects NaN, for which every comparison is false.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(rate > 0.5) || rate > 1000)
    return false;
  // 29.97 and its kin are NTSC rates: 30000/1001 exactly.
  for (const int32_t whole : {24, 30, 60}) {
    // "29.97" lies about 0.00003 from 30000/1001 = 29.97003, within 0.005, so it becomes exactly
    // 30000/1001.
    if (std::fabs(rate - whole * 1000.0 / 1001.0) < 0.005) {
      scale = whole * 1000;
      samp = 1001;
      return true;
    }
  }
  // Any other rate is kept to hundredths: "25" gives 2500/100, "12.5" gives 1250/100.
  samp = 100;
  scale = static_cast<int32_t>(std::lround(rate * samp));
  return true;
}

bool isToolCommand(std::string_view first) { return first == "render" || first == "formats" || first == "info"; }

// An empty list gives an empty command, which falls through to the unknown-command error. info
// takes exactly one argument not starting with '-', so "scendra info --help" is a usage error.
ToolRequest parseToolArguments(std::span<const char *const> arguments) {
  const std::string_view command = arguments.empty() ? std::string_view{} : arguments[0];
  const auto rest = arguments.subspan(arguments.empty() ? 0 : 1);
  if (command == "render") return parseRender(rest);
  if (command == "formats") {
    if (!rest.empty()) return ToolError{"scendra formats takes no arguments"};
    return FormatsRequest{};
  }
  if (command == "info") {
    if (rest.size() != 1 || std::string_view(rest[0]).starts_with("-")) return ToolError{"usage: scendra info FILE"};
    return InfoRequest{rest[0]};
  }
  return ToolError{"unknown command '" + std::string(command) + "'"};
}

std::string renderUsage() {
  return R"(usage: scendra render PROJECT.svp -o OUT [options]
       scendra render -o OUT [options] TIMELINE...
       scendra formats          list the importers and compilers found
       scendra info FILE        print what the importer reports for a file

Renders a project's timeline, or a timeline given as options, into OUT
through a compiler: .avi (uncompressed video and PCM sound), .wav (sound
only), .bmp (one numbered picture a frame: OUT0000.bmp, OUT0001.bmp, ...).

options:
  -o, --output OUT      the file to write (its folder must exist)
  --range FROM-TO       the part of the timeline, as in 2s-10s; either end
                        may be left out
  --compiler TYPE       the compiler by file type (AVIV, WAVE, BMP); default:
                        the one of OUT's extension
  --subtype CODE        the compiler's video subtype (RAW)
  --size WxH            frame size (default: the project's; 720x480 for a
                        new timeline)
  --rate R              frames a second: 25, 29.97, 30000/1001
  --audio-format F      RATE[:8|16][:mono|stereo], as in 48000:16:stereo
  --threads N           worker threads for rendering
  --stills              write one numbered file a frame
  --save PROJECT.svp    also write the timeline of the options as a project

timeline (clips are placed one after another on their track unless at= is
given; times are seconds 2.5 or 2.5s, frames 75f, or hh:mm:ss:ff):
  --video SRC[,KEY=VALUE...]   a clip on video track A (track=b: track B)
  --super SRC[,KEY=VALUE...]   a clip on a superimpose track (track=1, 2 ...)
  --audio SRC[,KEY=VALUE...]   a clip on an audio track (track=1, 2 ...)
      SRC   a media file, bars: (bars and tone), tone:, or matte:RRGGBB
      at=T  where it starts        in=T, out=T  the part of the source
      len=T its length (instead of out=)
      opacity=V@T/V@T...  opacity ramp in per cent (--super)
      key=green|blue|chroma:RRGGBB|luma|alpha|white|black, tol=0...100 (--super)
      gain=V@T/V@T...     gain envelope in per cent (--audio)
  --transition dissolve|wipe,at=T,len=T[,track=b]
                        between tracks A and B (track=b: from B to A)
  --filter NAME[,PARAM=V@T/V@T...]
                        a filter on the clip before it, with keyframes

Example: a cross dissolve under a green-keyed superimpose that fades in,
over a music bed that fades out:
  scendra render -o out.avi \
    --video a.avi,len=4 --video b.avi,track=b,at=3,len=4 \
    --transition dissolve,at=3,len=1 \
    --super title.avi,at=1,len=5,key=green,opacity=0@0/100@1 \
    --audio music.wav,len=7,gain=100@0/100@5/0@7

Progress goes to the terminal; Ctrl+C stops and keeps the frames written so
far as a complete, shorter file. The exit status is 0 only on success.
)";
}

}  // namespace scendra
