// Accelerator tables: key combinations that stand for menu commands. A table
// turns a matching key message into msg::kCommand for a window, as if the
// command had been chosen from its menu.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lumacore/types.h"
#include "platform/messages.hpp"

namespace platform {

using AcceleratorTableId = uint32_t;

// Accelerator flags.
inline constexpr uint16_t kAccelVirtualKey = 0x01;  // key is a virtual key, else a character
inline constexpr uint16_t kAccelShift = 0x04;
inline constexpr uint16_t kAccelControl = 0x08;
inline constexpr uint16_t kAccelAlt = 0x10;

struct Accelerator {
  uint16_t flags = 0;
  uint16_t key = 0;
  uint16_t command = 0;
  friend bool operator==(const Accelerator &, const Accelerator &) = default;
};

// 0 for an empty table.
LUMA_API AcceleratorTableId createAcceleratorTable(std::span<const Accelerator> entries);
LUMA_API bool destroyAcceleratorTable(AcceleratorTableId table);
LUMA_API std::optional<std::vector<Accelerator>> acceleratorEntries(AcceleratorTableId table);

// The first entry of the table that matches the message: a virtual-key entry
// matches a key-down or system key-down of its key while exactly its Shift,
// Ctrl and Alt are held; a character entry matches a character message of its
// character (a system character message when it has Alt). A match sends the
// window msg::kCommand with makeParam(command, kFromAccelerator) and returns
// true.
LUMA_API bool translateAccelerator(WindowId window, AcceleratorTableId table, const Message &message);

}  // namespace platform
