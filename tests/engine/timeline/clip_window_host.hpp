// Clip tests that talk to windows: a main frame ('HIDE') and a composition
// window ('COMP') made by built-in handlers that record what they hear,
// scripted dialogs, and the clip caption template as a resource.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "clip_test_support.hpp"
#include "lumacore/handlers.h"
#include "platform/dialogs.hpp"

namespace clips_test {

inline constexpr FourCC kMainFrameType = LUMA_FOURCC('H', 'I', 'D', 'E');
inline constexpr FourCC kCompositionType = LUMA_FOURCC('C', 'O', 'M', 'P');

// One message a test window received; for the main frame's caption
// messages (7 and 8) p1 is read as text into `text` and recorded as 0.
struct Heard {
  FourCC type;
  int32_t code;
  intptr_t p1;
  intptr_t p2;
  std::string text;
  bool operator==(const Heard &) const = default;
  friend void PrintTo(const Heard &heard, std::ostream *out) {
    *out << "{" << heard.code << ", " << heard.p1 << ", " << heard.p2 << ", \"" << heard.text << "\"}";
  }
};

class ClipWindows : public ClipTable {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A composition window that places every clip at `time` ticks shown in
  // `format` (message 10034).
  void openComposition(int32_t time, int32_t format);
  // The engine's resources from the module that carries the caption
  // template.
  void loadCaptionTemplate();
  // Everything heard since the last call.
  std::vector<Heard> takeHeard();

  WindowRef frame = 0;
  WindowRef composition = 0;
  platform::ScriptedDialogs dialogs;

 private:
  int32_t resources_ = 0;
  platform::ScopedDialogs scopedDialogs_{dialogs};
};

}  // namespace clips_test
