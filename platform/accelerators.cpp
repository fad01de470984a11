/*
 * Keeps every accelerator table in one process-wide map guarded by a mutex, and turns key messages
 * into command messages. createAcceleratorTable stores a copy of the entries under a fresh id.
 * translateAccelerator finds the table, reads which of Shift, Ctrl and Alt are held, takes the
 * first matching entry and sends its command to the window.
 */
#include "platform/accelerators.hpp"

#include <mutex>
#include <unordered_map>

#include "platform/key_messages.hpp"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace platform {

namespace {

struct Tables {
  std::mutex mutex;
  std::unordered_map<AcceleratorTableId, std::vector<Accelerator>> entries;
  AcceleratorTableId lastId = 0;
};

// A function-local static, built on first use.
Tables &tables() {
  static Tables instance;
  return instance;
}

uint16_t heldModifiers() {
  uint16_t held = 0;
  if (keyDown(vk::kShift)) held |= kAccelShift;
  if (keyDown(vk::kControl)) held |= kAccelControl;
  if (keyDown(vk::kAlt)) held |= kAccelAlt;
  return held;
}

// Only the low 16 bits of wparam are compared. Character entries ignore the held modifiers; their
// Alt flag only picks kSysChar over kChar.
bool matches(const Accelerator &entry, const Message &message, uint16_t held) {
  constexpr uint16_t kModifiers = kAccelShift | kAccelControl | kAccelAlt;
  const auto key = static_cast<uint16_t>(message.wparam & 0xFFFF);
  if (entry.flags & kAccelVirtualKey) {
    if (message.code != msg::kKeyDown && message.code != msg::kSysKeyDown) return false;
    return entry.key == key && (entry.flags & kModifiers) == held;
  }
  const uint32_t wanted = (entry.flags & kAccelAlt) ? msg::kSysChar : msg::kChar;
  return message.code == wanted && entry.key == key;
}

}  // namespace

AcceleratorTableId createAcceleratorTable(std::span<const Accelerator> entries) {
  if (entries.empty()) return 0;
  Tables &t = tables();
  std::lock_guard lock(t.mutex);
  AcceleratorTableId id = 0;
  // Skips 0 once the counter wraps, and any id still in use, so an id never names two live tables.
  do {
    id = ++t.lastId;
  } while (id == 0 || t.entries.contains(id));
  t.entries.emplace(id, std::vector<Accelerator>(entries.begin(), entries.end()));
  return id;
}

bool destroyAcceleratorTable(AcceleratorTableId table) {
  Tables &t = tables();
  std::lock_guard lock(t.mutex);
  return t.entries.erase(table) > 0;
}

std::optional<std::vector<Accelerator>> acceleratorEntries(AcceleratorTableId table) {
  Tables &t = tables();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(table);
  if (it == t.entries.end()) return std::nullopt;
  // Gives back a copy, so the caller never holds the lock.
  return it->second;
}

bool translateAccelerator(WindowId window, AcceleratorTableId table, const Message &message) {
  if (!isWindow(window)) return false;
  std::optional<uint16_t> command;
  {
    Tables &t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(table);
    if (it == t.entries.end()) return false;
    const uint16_t held = heldModifiers();
    for (const Accelerator &entry : it->second) {
      if (matches(entry, message, held)) {
        command = entry.command;
        break;
      }
    }
  }
  // The message is sent after the lock is released. The mutex is not recursive, so a procedure
  // that calls back into these functions would otherwise deadlock.
  if (!command) return false;
  sendMessage(window, msg::kCommand, makeParam(*command, kFromAccelerator), 0);
  return true;
}

}  // namespace platform
