/*
 * Answers start-up and engine queries about memory, a 60 Hz tick, the double-click time, the
 * decimal separator and the country code. Memory comes from sysinfo unless a test override is set,
 * and the override is read and written under its own mutex. The tick is steady-clock time since
 * library load plus an atomic advance that tests add to, and the double-click time is a lock-free
 * atomic.
 */
#include "platform/system_info.hpp"

#include <langinfo.h>
#include <locale.h>
#include <sys/sysinfo.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Taken when the library is loaded, which is when the process starts.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// Atomic so that readers and setters on different threads need no lock.
std::atomic<uint32_t> gDoubleClickTimeMs{500};
std::atomic<uint64_t> gTickAdvance{0};

std::mutex gOverrideMutex;
std::optional<MemoryFigures> gOverride;

MemoryFigures machineFigures() {
  struct sysinfo info{};
  // A failed sysinfo call yields all-zero figures.
  if (sysinfo(&info) != 0) return {};
  // sysinfo counts memory in units of mem_unit bytes; for example, totalram 2,000,000 with
  // mem_unit 4096 gives 8,192,000,000 bytes.
  const uint64_t unit = info.mem_unit;
  MemoryFigures figures;
  figures.totalPhysical = uint64_t{info.totalram} * unit;
  figures.availablePhysical = uint64_t{info.freeram} * unit;
  // Used memory is derived rather than reported: total minus free.
  figures.usedPhysical = figures.totalPhysical - figures.availablePhysical;
  figures.availableSwap = uint64_t{info.freeswap} * unit;
  return figures;
}

}  // namespace

MemoryFigures memoryFigures() {
  {
    std::lock_guard lock(gOverrideMutex);
    // The override is copied out while the lock is held, and sysinfo runs after the lock is
    // released.
    if (gOverride) return *gOverride;
  }
  return machineFigures();
}

void setMemoryFiguresOverride(std::optional<MemoryFigures> figures) {
  std::lock_guard lock(gOverrideMutex);
  gOverride = figures;
}

uint32_t tick60() {
  using Ticks = std::chrono::duration<uint64_t, std::ratio<1, 60>>;
  const auto elapsed = std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now() - kProcessStart);
  // For example, 10 s since start is 600 ticks, and with an advance of 60 the result is 660; the
  // 64-bit sum is cut to 32 bits.
  return static_cast<uint32_t>(elapsed.count() + gTickAdvance.load());  // modulo 2^32
}

// Advances accumulate and are never reset.
void advanceTick60(uint32_t ticks) { gTickAdvance += ticks; }

uint32_t doubleClickTimeMs() { return gDoubleClickTimeMs.load(); }

void setDoubleClickTimeMs(uint32_t ms) { gDoubleClickTimeMs.store(ms); }

std::string decimalSeparator() {
  // A locale object of our own, asked directly: setlocale would change the
  // whole process and is not safe beside other threads.
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return ".";
  // Copied into a std::string before freelocale, because the text returned belongs to the locale
  // object.
  std::string separator = nl_langinfo_l(RADIXCHAR, numeric);
  freelocale(numeric);
  return separator.empty() ? "." : separator;
}

int32_t countryCode() {
  const char *text = std::getenv("SCENDRA_COUNTRY");
  if (text == nullptr) return 1;
  const char *end = text + std::strlen(text);
  int32_t code = 0;
  const auto [stop, error] = std::from_chars(text, end, code);
  // The whole string must parse: "44" gives 44, while "44x", an empty value or an out-of-range
  // number gives 1.
  return error == std::errc{} && stop == end ? code : 1;
}

}  // namespace platform
