/*
 * Keeps one process-wide clipboard in a function-local static, guarded by a single mutex.
 * openClipboard records the calling thread and the window that opened it. emptyClipboard,
 * setClipboardData and closeClipboard work only on that thread, while the readers take the mutex
 * and work from any thread. Formats live in a vector rather than a map, so clipboardFormats can
 * report them in first-stored order.
 */
#include "platform/clipboard.hpp"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/message_queue.hpp"

namespace platform {

namespace {

struct Clipboard {
  std::mutex mutex;
  // Empty while the clipboard is closed; the open state belongs to a thread, not to a window.
  std::optional<std::thread::id> openedBy;
  WindowId opener = 0;
  WindowId owner = 0;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> formats;  // in the order first stored

  bool openHere() const { return openedBy == std::this_thread::get_id(); }

  auto find(uint32_t format) {
    return std::find_if(formats.begin(), formats.end(), [&](const auto &entry) { return entry.first == format; });
  }
};

Clipboard &clipboard() {
  static Clipboard instance;
  return instance;
}

}  // namespace

uint32_t registerClipboardFormat(std::string_view name) { return registerMessage(name); }

bool openClipboard(WindowId owner) {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  // Reopening from the thread that already has it open succeeds and only replaces the opener; any
  // other thread is refused until the holder closes.
  if (c.openedBy && !c.openHere()) return false;
  c.openedBy = std::this_thread::get_id();
  c.opener = owner;
  return true;
}

bool closeClipboard() {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  if (!c.openHere()) return false;
  c.openedBy.reset();
  c.opener = 0;
  return true;
}

bool emptyClipboard() {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  if (!c.openHere()) return false;
  c.formats.clear();
  // The owner is whatever window was passed to openClipboard, so opening with 0 and emptying
  // leaves no owner.
  c.owner = c.opener;
  return true;
}

bool setClipboardData(uint32_t format, std::span<const uint8_t> data) {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  // Format 0 is refused, the value registerClipboardFormat gives for an empty name.
  if (!c.openHere() || format == 0) return false;
  std::vector<uint8_t> bytes(data.begin(), data.end());
  // Replacing in place keeps the format at its original position in the list.
  if (auto it = c.find(format); it != c.formats.end())
    it->second = std::move(bytes);
  else
    c.formats.emplace_back(format, std::move(bytes));
  return true;
}

std::optional<std::vector<uint8_t>> clipboardData(uint32_t format) {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  auto it = c.find(format);
  if (it == c.formats.end()) return std::nullopt;
  // Returns a copy, so the bytes stay usable after the mutex is released and later writes.
  return it->second;
}

bool hasClipboardFormat(uint32_t format) {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  return c.find(format) != c.formats.end();
}

std::vector<uint32_t> clipboardFormats() {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  std::vector<uint32_t> result;
  for (const auto &entry : c.formats) result.push_back(entry.first);
  return result;
}

WindowId clipboardOwner() {
  Clipboard &c = clipboard();
  std::lock_guard lock(c.mutex);
  return c.owner;
}

}  // namespace platform
