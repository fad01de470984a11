// What the pixel aspect calls reach outside the engine: the list control of
// the pixel aspect choices, which belongs to the user-interface toolkit, and
// the external video output window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "lumacore/handlers.h"
#include "lumacore/ppix.h"

namespace luma::aspect {

struct RatioChoice {
  std::string text;
  uint32_t ratio;
  bool selected;
};

// The toolkit fills and reads the list control through this interface.
// Until a toolkit installs one there is no list control: filling fails and
// nothing is selected.
class RatioListControls {
 public:
  virtual ~RatioListControls() = default;
  // Replaces the entries of the dialog's item with the choices, in order,
  // and enables the control or not; false when there is no such control.
  virtual bool fill(WindowRef dialog, int16_t item, std::span<const RatioChoice> choices, bool enabled) = 0;
  // The ratio held by the selected entry; nullopt when none is selected.
  virtual std::optional<uint32_t> selectedRatio(WindowRef listControl) = 0;
};

// Installs the toolkit's controls (null: none); the caller keeps them alive
// while installed.
void setRatioListControls(RatioListControls *controls);

}  // namespace luma::aspect

namespace luma::aspect {

// The external video output: the first window of kind 'COMP', which tells
// its output size and takes finished frames. The engine reaches it through
// handler messages 10100 and 10101; tests install their own.
class VideoOutputWindow {
 public:
  virtual ~VideoOutputWindow() = default;
  // False when there is no output window; else its width and the word that
  // holds its height in the low 16 bits.
  virtual bool outputSize(intptr_t &width, intptr_t &heightWord) = 0;
  // Hands the frame to the window, which copies what it keeps.
  virtual void show(PPix frame) = 0;
};

// Installs the output (null: the 'COMP' window through the handler host).
void setVideoOutputWindow(VideoOutputWindow *output);

}  // namespace luma::aspect
