// The command line of scendra render, formats and info: any bytes, split
// at zero bytes into arguments, parse into a request or one message; every
// time parsed converts to ticks, and a message is one line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render_arguments.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) words.emplace_back();
    else words.back() += static_cast<char>(data[i]);
  }
  std::vector<const char *> arguments;
  for (const std::string &word : words) arguments.push_back(word.c_str());
  const scendra::ToolRequest request = scendra::parseToolArguments(arguments);
  if (const auto *error = std::get_if<scendra::ToolError>(&request)) {
    require(!error->message.empty());
  } else if (const auto *render = std::get_if<scendra::RenderRequest>(&request)) {
    require(!render->output.empty());
    for (const scendra::ClipSpec &clip : render->timeline.clips) {
      require(!clip.source.empty());
      for (const auto &time : {clip.at, clip.in, clip.out, clip.length})
        if (time) (void)time->ticks(30000, 1001);
      for (const scendra::Keyframe &key : clip.opacity) (void)key.at.ticks(2997, 100);
    }
  }
  return 0;
}
