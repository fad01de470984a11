/*
 * Holds the real-time playback switch and a count of idle-processing calls in atomics, so any
 * thread may set or read them.
 */
#include "platform/play_library.hpp"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> gRealTime{false};
std::atomic<uint64_t> gIdleCalls{0};
}  // namespace

void setRealTimePlayback(bool enabled) { gRealTime = enabled; }
bool realTimePlaybackEnabled() { return gRealTime; }
void ServicePlayIdleProcs() { ++gIdleCalls; }
uint64_t playIdleCalls() { return gIdleCalls; }

}  // namespace platform
