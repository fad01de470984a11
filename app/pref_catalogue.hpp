// The catalogue of the preferences file: which items feed which global
// slots, with their defaults, in the order they are read at start-up and
// written when the main frame closes.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace scendra {

// One four-byte item (number 1000) held in a slot.
struct NumberPreference {
  FourCC type;
  int32_t slot;
  int32_t fallback;
};

// Loads every item into its slot; a first start writes every default into
// the file. 1 when the file could be opened, else 0 (every slot keeps its value).
int32_t GetPrefs();
// Writes the catalogue back (the window states measured from the windows).
// Nothing when the file cannot be opened.
void SavePrefs();

}  // namespace scendra
