// The arguments of the tool commands: "scendra render", "scendra formats"
// and "scendra info FILE". Parsed without the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "app/timeline_spec.hpp"

namespace scendra {

struct RenderRequest {
  std::string project;              // a project to render; empty: the timeline of the options
  TimelineSpec timeline;
  std::string output;
  std::string savePath;             // --save: the timeline written as a project
  std::optional<TimeValue> from, to;  // --range FROM-TO (to exclusive)
  std::string compiler;             // --compiler: a file type ("AVIV"); empty: from the output's extension
  std::string subtype;              // --subtype
  int32_t width = 0, height = 0;    // --size WxH; 0: the project's
  int32_t rateScale = 0, rateSamp = 0;  // --rate: ticks a second, ticks a frame; 0: the project's
  int32_t audioRate = 0;            // --audio-format RATE[:BITS][:mono|stereo]
  int32_t audioBits = 0;
  int32_t audioChannels = 0;
  int32_t threads = 0;              // --threads; 0: the configuration's
  bool stills = false;              // --stills: one file a frame
};

struct FormatsRequest {};
struct InfoRequest {
  std::string path;
};
struct ToolHelp {
  std::string text;
};
struct ToolError {
  std::string message;
};
using ToolRequest = std::variant<RenderRequest, FormatsRequest, InfoRequest, ToolHelp, ToolError>;

// Whether the first argument names a tool command.
bool isToolCommand(std::string_view first);
// arguments start with the command's name.
ToolRequest parseToolArguments(std::span<const char *const> arguments);

// --rate: "25", "29.97", "30000/1001".
bool parseRate(std::string_view text, int32_t &scale, int32_t &samp);

std::string renderUsage();

}  // namespace scendra
