/*
 * Keeps an installed configuration and an initialised flag in atomics: initialisation succeeds
 * only when the configuration allows it, and the version reads 0 until then.
 */
#include "platform/quicktime_bridge.hpp"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> gInitialises{true};
std::atomic<uint32_t> gVersion{0x700};
std::atomic<bool> gInitialised{false};
}  // namespace

void setQuickTimeInstall(const QuickTimeInstall &install) {
  gInitialises = install.initialises;
  gVersion = install.version;
}

int32_t qtQTInitialize(int32_t) {
  if (!gInitialises) return -1;
  gInitialised = true;
  return 0;
}

uint32_t qtQTVersion() { return gInitialised ? gVersion.load() : 0; }

void qtQTTerminate(int32_t) { gInitialised = false; }

bool qtIsInitialised() { return gInitialised; }

}  // namespace platform
