// A file's private data: a handle from the engine's memory calls that holds
// the address of the importer's own per-file state (a C++ object). The
// importer makes it when it opens or first describes the file and frees
// both on imCloseFile, when the host gives the private data up.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "lumacore/memory.h"

namespace importers {

namespace detail {
// Marks a handle as one of ours, so that a stranger's handle reads as none.
inline constexpr uint32_t kStateTag = 0x53544154;  // 'STAT'
struct StateBox {
  uint32_t tag;
  void *state;
};
}  // namespace detail

// A new handle holding the state, or null (the state is then freed).
template <typename State>
Handle newStateHandle(std::unique_ptr<State> state) {
  const Handle handle = ScNewHandleClear(sizeof(detail::StateBox));
  if (handle == nullptr) return nullptr;
  const detail::StateBox box{detail::kStateTag, state.release()};
  std::memcpy(*handle, &box, sizeof box);
  return handle;
}

// The state a handle holds, or null for a null or foreign handle.
template <typename State>
State *stateOf(Handle handle) {
  if (handle == nullptr || *handle == nullptr || ScGetHandleSize(handle) != sizeof(detail::StateBox)) return nullptr;
  detail::StateBox box{};
  std::memcpy(&box, *handle, sizeof box);
  return box.tag == detail::kStateTag ? static_cast<State *>(box.state) : nullptr;
}

// Frees the state and the handle.
template <typename State>
void disposeStateHandle(Handle handle) {
  if (State *state = stateOf<State>(handle)) {
    delete state;
    std::memset(*handle, 0, sizeof(detail::StateBox));
    ScDisposeHandle(handle);
  }
}

}  // namespace importers
