// The list control of the pixel aspect choices belongs to the user-interface
// toolkit, which fills and reads it through this interface. Until a toolkit
// installs one there is no list control: filling fails and nothing is
// selected.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "lumacore/handlers.h"

namespace luma::aspect {

struct RatioChoice {
  std::string text;
  uint32_t ratio;
  bool selected;
};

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
