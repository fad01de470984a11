// For plug-ins written in C++: the host calls a plug-in's entry points as C
// functions, and an exception must never leave one (the host cannot catch
// it and would stop). guardEntry runs an entry's body and turns any
// exception into an error result of the entry's own type:
//
//   extern "C" LUMA_API int16_t xMessage(WindowRef window, HandlerMessage *message) {
//     return lumacore::guardEntry<int16_t>(-1, [&] { return answer(window, *message); });
//   }
//
// The result is the body's, or, when an exception leaves the body:
//   - memFullErr (-108) for std::bad_alloc and what derives from it;
//   - the caller's failure value for any other exception.
// Choose the failure value from the entry's own rules: for a window
// handler's new entry any value but 0 and 2 reports a failure, a dispose
// entry's non-zero result keeps the window, and a message entry's meaning
// depends on the message.
#ifndef LUMACORE_PLUGIN_ENTRY_HPP
#define LUMACORE_PLUGIN_ENTRY_HPP

#include <new>
#include <type_traits>
#include <utility>

#include "lumacore/types.h"

namespace lumacore {

// The entry's result type is named (guardEntry<int16_t>), so that the
// failure value is converted to it and never chooses it.
template <typename Result, typename Body>
Result guardEntry(std::type_identity_t<Result> failure, Body &&body) noexcept {
  static_assert(std::is_integral_v<Result> && std::is_signed_v<Result>,
                "entry results are signed status codes, so that -108 fits");
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc &) {
    return static_cast<Result>(memFullErr);
  } catch (...) {
    return failure;
  }
}

// An entry without a result: an exception leaving the body is dropped.
template <typename Body>
void guardEntry(Body &&body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace lumacore

#endif
