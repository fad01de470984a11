// The arithmetic of start-up's machine checks, kept apart from the calls
// that gather their inputs so that each rule can be tested on any machine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/runtime/resource_section.hpp"
#include "platform/system_info.hpp"

namespace scendra {

// Memory check: available memory is the available physical memory, plus,
// below 1 GB, the smaller of half the used physical memory and the available
// swap. `requiredText` is the configured requirement in kilobytes as text.
uint64_t availableForStartup(const platform::MemoryFigures &figures);
// The required bytes: the leading decimal digits of the text x 1024.
uint64_t requiredStartupBytes(const std::string &requiredText);
// The string number of the insufficient-memory message for a country code,
// from the program's country table ('RCDT' 1000); 0 when the table is missing.
int32_t insufficientMemoryString(const luma::resources::ResourceSection &program, int32_t countryCode);
// The message, in the language of the country, with the requirement filled in.
std::string insufficientMemoryMessage(const luma::resources::ResourceSection &program, int32_t countryCode,
                                      const std::string &requiredText);

// Open-file limit: a configured positive value clamped to 20 ... 1000;
// otherwise nullopt, and the caller probes.
std::optional<int32_t> configuredOpenFileLimit(int32_t maxOpenFiles);
// Probe: creates up to 120 scratch files in `folder` (made and removed here)
// and answers the number created plus one.
int32_t probeOpenFileLimit(const std::string &folder);

// Frame memory: the first size to ask for, from total memory and the
// configured preview size in bytes (0 = none).
uint64_t frameMemoryRequest(uint64_t totalPhysical, uint64_t ramPreviewSize);
// Asks `reserve` for the request, halving while it fails and the size is at
// least 300,000 bytes. Returns the size reserved, or nullopt with `lastTried`
// holding the size of the last refused request.
std::optional<uint64_t> reserveFrameMemory(uint64_t request, const std::function<bool(uint64_t)> &reserve,
                                           uint64_t &lastTried);

// QuickTime: whether an initialised QuickTime of `version` is accepted under
// the configured check value.
bool acceptQuickTime(int32_t checkVersionSetting, uint32_t version);

}  // namespace scendra
