/*
 * Holds the rules behind start-up's checks: available memory against the configured requirement,
 * the insufficient-memory text for a country, the open-file limit, the frame-memory request with
 * its halving, and the QuickTime version test. Only probeOpenFileLimit touches the file system.
 * The others compute from their arguments, the resource section and a callback, so StartUp gathers
 * the machine's figures and passes them in.
 */
#include "app/startup_checks.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <vector>

namespace scendra {
namespace {

constexpr uint64_t kOneGigabyte = 0x40000000;
constexpr uint64_t kLargeMachine = 0x4000000;     // 64 MB
constexpr uint64_t kFrameMemoryCap = 0x17000000;  // 368 MB
constexpr uint64_t kSystemReserve = 0x500000;     // 5 MB left to the system
constexpr uint64_t kSmallestFrameMemory = 300000;
constexpr int32_t kProbeFiles = 120;

constexpr int16_t kCountryTable = 1000;

}  // namespace

uint64_t availableForStartup(const platform::MemoryFigures &figures) {
  uint64_t available = figures.availablePhysical;
  // Below 1 GB, swap counts, but at most half the used physical memory. For example, 512 MB free,
  // 600 MB used and 1 GB of swap gives 512 + 300 = 812 MB.
  if (available < kOneGigabyte) available += std::min(figures.usedPhysical / 2, figures.availableSwap);
  return available;
}

uint64_t requiredStartupBytes(const std::string &requiredText) {
  // Decimal parsing of the leading digits, as the configuration is free text;
  // a negative or missing number requires nothing, a huge one saturates.
  const char *first = requiredText.data();
  const char *last = first + requiredText.size();
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  int64_t kilobytes = 0;
  const auto [end, error] = std::from_chars(first, last, kilobytes);
  // Out of range with a leading minus is a huge negative number, which requires nothing. Out of
  // range otherwise saturates.
  if (error == std::errc::result_out_of_range) return end != first && *first == '-' ? 0 : UINT64_MAX;
  if (error != std::errc() || kilobytes <= 0) return 0;
  // Guards the multiplication. For example, "2048" gives 2,097,152 bytes.
  if (static_cast<uint64_t>(kilobytes) > UINT64_MAX / 1024) return UINT64_MAX;
  return static_cast<uint64_t>(kilobytes) * 1024;
}

int32_t insufficientMemoryString(const luma::resources::ResourceSection &program, int32_t countryCode) {
  const auto stored = program.resource(luma::resources::typeName(luma::resources::fourCC("RCDT")), kCountryTable);
  // A resource shorter than the stored header counts as no table.
  if (!stored || stored->size() < luma::resources::kStoredHeaderSize) return 0;
  const auto table = stored->subspan(luma::resources::kStoredHeaderSize);
  // Pairs of 16-bit country code and string number; country 0 ends the table.
  for (size_t at = 0; at + 4 <= table.size(); at += 4) {
    int16_t pair[2];
    std::memcpy(pair, table.data() + at, sizeof pair);
    if (pair[0] == countryCode || pair[0] == 0) return pair[1];
  }
  return 0;
}

std::string insufficientMemoryMessage(const luma::resources::ResourceSection &program, int32_t countryCode,
                                      const std::string &requiredText) {
  // String number 0 when no table entry matched.
  const auto id = static_cast<uint16_t>(insufficientMemoryString(program, countryCode));
  const auto format = program.string(id);
  // A damaged installation still says why the program will not start.
  std::string text(format ? *format : "Not enough memory to start (%sK required).");
  const auto at = text.find("%s");
  // Only the first %s is filled in.
  if (at != std::string::npos) text.replace(at, 2, requiredText);
  return text;
}

std::optional<int32_t> configuredOpenFileLimit(int32_t maxOpenFiles) {
  if (maxOpenFiles <= 0) return std::nullopt;
  // For example, 5 becomes 20 and 4000 becomes 1000. Zero or a negative value means the caller
  // probes.
  return std::clamp(maxOpenFiles, 20, 1000);
}

int32_t probeOpenFileLimit(const std::string &folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::vector<int> files;
  // At most 120 files are opened, and the first failed open ends the probe.
  while (static_cast<int32_t>(files.size()) < kProbeFiles) {
    const std::string name = folder + "/scen6temp." + std::to_string(files.size());
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) break;
    ::unlink(name.c_str());  // the file goes when it is closed
    files.push_back(fd);
  }
  for (int fd : files) ::close(fd);
  // Removing the folder succeeds only when it is empty, and any error is ignored.
  std::filesystem::remove(folder, ignored);
  // For example, 120 opened files answer 121, and if none opens the answer is 1.
  return static_cast<int32_t>(files.size()) + 1;
}

uint64_t frameMemoryRequest(uint64_t totalPhysical, uint64_t ramPreviewSize) {
  // Over 64 MB the request is a quarter of memory, otherwise a fifth, capped at 368 MB. For
  // example, 1 GB gives 256 MB and 32 MB gives 6.4 MB.
  uint64_t size = totalPhysical > kLargeMachine ? totalPhysical / 4 : totalPhysical / 5;
  size = std::min(size, kFrameMemoryCap);
  if (ramPreviewSize != 0) {
    const uint64_t ceiling = totalPhysical > kSystemReserve ? totalPhysical - kSystemReserve : 0;
    // A configured preview size replaces the computed size. It is limited to total memory minus 5
    // MB and is not capped at 368 MB.
    size = std::min(ramPreviewSize, ceiling);
  }
  return size;
}

std::optional<uint64_t> reserveFrameMemory(uint64_t request, const std::function<bool(uint64_t)> &reserve,
                                           uint64_t &lastTried) {
  uint64_t size = request;
  bool reserved = reserve(size);
  // For example, if 1,000,000 is refused, 500,000 and then 250,000 are tried. Since 250,000 is
  // below 300,000, no further halving follows.
  while (!reserved && size >= kSmallestFrameMemory) {
    size /= 2;
    reserved = reserve(size);
  }
  // Set on success too, when it holds the size that was reserved.
  lastTried = size;
  if (!reserved) return std::nullopt;
  return size;
}

bool acceptQuickTime(int32_t checkVersionSetting, uint32_t version) {
  // A negative setting refuses every version, and version 0 is always refused. Versions 0x403 and
  // above pass otherwise, and lower versions pass only when the setting is 0.
  return checkVersionSetting >= 0 && version != 0 && (version >= 0x403 || checkVersionSetting == 0);
}

}  // namespace scendra
