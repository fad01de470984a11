// Configuration file text: any bytes are parsed, a few keys are read from
// them, and a write is checked to read back and to change nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ascii_text.hpp"
#include "platform/profile_text.hpp"

namespace {

// Keys the program reads at start-up, plus one made up by the input.
struct Probe {
  std::string section;
  std::string key;
};

void require(bool condition) {
  if (!condition) std::abort();
}

std::string_view name(std::string_view s) { return platform::trimmed(s, platform::kProfileBlanks); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(24);
  const std::string key = input.ConsumeRandomLengthString(24);
  const std::string value = input.ConsumeRandomLengthString(48);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const Probe probes[] = {
      {"Override", "MaxOpenFiles"}, {"MEMORY", "RequiredStartupKBytes"}, {"Debug", "Debugs"}, {section, key}};
  for (const Probe &probe : probes) {
    if (const auto found = platform::findProfileValue(text, probe.section, probe.key)) {
      // The value is a view into the text, blanks trimmed.
      require(found->data() >= text.data() && found->data() + found->size() <= text.data() + text.size());
      require(name(*found).size() == found->size());
      platform::parseProfileInt(*found, 0);
    }
  }

  const auto written = platform::withProfileValue(text, section, key, value);
  require(written.has_value() == platform::isWritableProfileEntry(section, key, value));
  if (!written) return 0;
  require(platform::findProfileValue(*written, section, key) == name(value));
  for (const Probe &probe : probes) {
    const bool same = platform::equalsIgnoringCase(name(probe.section), name(section)) &&
                      platform::equalsIgnoringCase(name(probe.key), name(key));
    if (!same) {
      require(platform::findProfileValue(*written, probe.section, probe.key) ==
              platform::findProfileValue(text, probe.section, probe.key));
    }
  }
  return 0;
}
