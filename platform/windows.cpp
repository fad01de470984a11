/*
 * Public window operations over the shared registry state. Each call holds the state mutex only
 * while it reads or changes records, then releases it before sending notification messages, so
 * window procedures can call back into these functions. Creation takes a fresh id, puts the window
 * at the top of its sibling list and sends kCreate; an answer of -1 destroys the window again.
 * Destruction marks windows as being destroyed, tears down owned windows, sends kDestroy, then
 * tears down children, and finally erases the tree and destroys its menus. Show, enable, move,
 * size, activation and focus changes are recorded first and announced afterwards.
 */
#include "platform/windows.hpp"

#include <algorithm>

#include "platform/menus.hpp"
#include "platform/message_queue.hpp"
#include "platform/window_registry.hpp"

namespace platform {

using detail::findRecord;
using detail::state;
using detail::WindowRecord;

namespace {

using Lock = std::unique_lock<std::mutex>;

// The lock is held until the returned object leaves scope.
Lock lockState() { return Lock(state().mutex); }

// Reads one value of a window under the lock; fallback when it is gone.
template <class T, class Read>
T readRecord(WindowId window, T fallback, Read read) {
  Lock lock = lockState();
  const WindowRecord *record = findRecord(window);
  // The fallback is what callers see for a window that is gone, such as false, 0 or an empty
  // string.
  return record ? read(*record) : fallback;
}

// Changes a window under the lock; false when it is gone.
template <class Change>
bool changeRecord(WindowId window, Change change) {
  Lock lock = lockState();
  WindowRecord *record = findRecord(window);
  if (!record) return false;
  change(*record);
  return true;
}

intptr_t clientSizeParam(const Rect &bounds, const Insets &frame) {
  // Bounds minus the left and right insets, clamped at 0. For example, 800 wide with a frame of 4
  // and 4 gives 792, and 6 wide gives 0. Both halves are cut to 16 bits when packed.
  const int32_t width = std::max(0, bounds.width() - frame.left - frame.right);
  const int32_t height = std::max(0, bounds.height() - frame.top - frame.bottom);
  return makeParam(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}

bool sameName(std::string_view a, std::string_view b) {
  const detail::NoCaseLess less;
  // Two names are equal when neither orders before the other.
  return !less(a, b) && !less(b, a);
}

// Marks the next window that matches as being destroyed and returns it, so
// that each one is torn down once even when procedures destroy windows
// themselves meanwhile.
template <class Match>
WindowId claimNext(Match match) {
  // Each claim rescans the whole map under a fresh lock, because procedures that ran since the
  // last claim may have created or destroyed windows.
  Lock lock = lockState();
  for (auto &[id, record] : state().windows) {
    if (!record.destroying && match(id, record)) {
      record.destroying = true;
      return id;
    }
  }
  return 0;
}

WindowId claimNextChild(WindowId parent) {
  Lock lock = lockState();
  WindowRecord *record = findRecord(parent);
  if (!record) return 0;
  for (WindowId child : record->children) {
    // Every listed child is in the registry, because eraseWindowTree removes a window from its
    // parent's list when it erases it.
    WindowRecord &childRecord = *findRecord(child);
    if (!childRecord.destroying) {
      childRecord.destroying = true;
      return child;
    }
  }
  return 0;
}

// The window is already marked as being destroyed.
void destroyTree(WindowId window) {
  // Windows owned by this one go first, each recursively.
  while (WindowId owned = claimNext([&](WindowId, const WindowRecord &r) { return r.owner == window; }))
    destroyTree(owned);
  // kDestroy is sent while the children still exist. The children are torn down only after it is
  // answered.
  sendMessage(window, msg::kDestroy);
  while (WindowId child = claimNextChild(window)) destroyTree(child);
  std::vector<MenuId> menus;
  {
    Lock lock = lockState();
    // The erase runs under the lock. Its menus are destroyed only after the lock is released.
    menus = detail::eraseWindowTree(window);
  }
  for (MenuId menu : menus) destroyMenu(menu);
}

}  // namespace

bool registerClass(const WindowClass &windowClass) {
  // An empty name or an empty procedure is refused.
  if (windowClass.name.empty() || !windowClass.procedure) return false;
  Lock lock = lockState();
  auto record = std::make_shared<const detail::ClassRecord>(
      detail::ClassRecord{windowClass.name, windowClass.procedure});
  // emplace never replaces an entry, so a name already registered, in any letter case, returns
  // false.
  return state().classes.emplace(windowClass.name, std::move(record)).second;
}

bool unregisterClass(std::string_view name) {
  Lock lock = lockState();
  auto &classes = state().classes;
  auto it = classes.find(name);
  if (it == classes.end()) return false;
  // Refused while any window still uses the class, matched by record pointer.
  for (const auto &[id, record] : state().windows)
    if (record.windowClass == it->second) return false;
  classes.erase(it);
  return true;
}

bool isClassRegistered(std::string_view name) {
  Lock lock = lockState();
  return state().classes.contains(name);
}

WindowId createWindow(const WindowCreateParams &params) {
  WindowId id = 0;
  {
    Lock lock = lockState();
    detail::State &s = state();
    auto windowClass = s.classes.find(params.className);
    if (windowClass == s.classes.end()) return 0;
    if (params.parent && !findRecord(params.parent)) return 0;
    if (params.owner) {
      const WindowRecord *owner = findRecord(params.owner);
      // An owner is allowed only on a window without a parent, and the owner must exist and be
      // top-level itself.
      if (params.parent || !owner || owner->parent) return 0;
    }
    // Skips 0 and any id still in use once the counter wraps; for example, a counter that wraps to
    // 0 moves on to 1.
    do {
      id = ++s.lastId;
    } while (id == 0 || s.windows.contains(id));
    WindowRecord record;
    record.windowClass = windowClass->second;
    // The window belongs to the creating thread, and messages posted to it go to that thread's
    // queue.
    record.queue = detail::currentQueue();
    record.title = params.title;
    record.parent = params.parent;
    record.owner = params.owner;
    record.bounds = params.bounds;
    record.frame = params.frame;
    record.style = params.style;
    record.visible = params.visible;
    auto &siblings = detail::siblingList(record);
    // Inserted at the front, which is the top of the z-order.
    siblings.insert(siblings.begin(), id);
    s.windows.emplace(id, std::move(record));
  }
  // Sent after the lock is released, with createArgument as the lparam.
  if (sendMessage(id, msg::kCreate, 0, params.createArgument) == -1) {
    destroyWindow(id);
    return 0;
  }
  return id;
}

bool destroyWindow(WindowId window) {
  {
    Lock lock = lockState();
    WindowRecord *record = findRecord(window);
    // Only the thread that created the window may destroy it; any other thread gets false.
    if (!record || record->queue != detail::currentQueue()) return false;
    // A window already being destroyed returns true and is not torn down twice.
    if (record->destroying) return true;
    record->destroying = true;
  }
  destroyTree(window);
  return true;
}

bool isWindow(WindowId window) {
  return readRecord(window, false, [](const WindowRecord &) { return true; });
}

WindowId parentWindow(WindowId window) {
  return readRecord(window, WindowId{0}, [](const WindowRecord &r) { return r.parent; });
}

WindowId ownerWindow(WindowId window) {
  return readRecord(window, WindowId{0}, [](const WindowRecord &r) { return r.owner; });
}

std::vector<WindowId> childWindows(WindowId parent) {
  if (parent == 0) {
    Lock lock = lockState();
    // Parent 0 lists the top-level windows.
    return state().topLevel;
  }
  return readRecord(parent, std::vector<WindowId>{}, [](const WindowRecord &r) { return r.children; });
}

WindowId topChild(WindowId parent) {
  const std::vector<WindowId> children = childWindows(parent);
  return children.empty() ? 0 : children.front();
}

bool isDescendant(WindowId ancestor, WindowId window) {
  Lock lock = lockState();
  const WindowRecord *record = findRecord(window);
  // Walks up the parent chain. The window is not its own descendant, and a top-level window
  // returns false.
  while (record && record->parent) {
    if (record->parent == ancestor) return true;
    record = findRecord(record->parent);
  }
  return false;
}

WindowId findWindow(std::string_view name, std::optional<std::string_view> title) {
  Lock lock = lockState();
  // Only top-level windows are searched, from the top of the z-order down. The class name matches
  // in any letter case, the title must match exactly, and no title matches any title.
  for (WindowId id : state().topLevel) {
    const WindowRecord &record = *findRecord(id);
    if (sameName(record.windowClass->name, name) && (!title || record.title == *title)) return id;
  }
  return 0;
}

bool bringToTop(WindowId window) {
  return changeRecord(window, [&](WindowRecord &r) {
    auto &siblings = detail::siblingList(r);
    std::erase(siblings, window);
    siblings.insert(siblings.begin(), window);
  });
}

bool sendToBottom(WindowId window) {
  return changeRecord(window, [&](WindowRecord &r) {
    auto &siblings = detail::siblingList(r);
    std::erase(siblings, window);
    siblings.push_back(window);
  });
}

std::string className(WindowId window) {
  return readRecord(window, std::string{}, [](const WindowRecord &r) { return r.windowClass->name; });
}

std::string windowTitle(WindowId window) {
  return readRecord(window, std::string{}, [](const WindowRecord &r) { return r.title; });
}

bool setWindowTitle(WindowId window, std::string_view title) {
  return changeRecord(window, [&](WindowRecord &r) { r.title = title; });
}

uint32_t windowStyle(WindowId window) {
  return readRecord(window, uint32_t{0}, [](const WindowRecord &r) { return r.style; });
}

bool setWindowStyle(WindowId window, uint32_t style) {
  return changeRecord(window, [&](WindowRecord &r) { r.style = style; });
}

Rect windowBounds(WindowId window) {
  return readRecord(window, Rect{}, [](const WindowRecord &r) { return r.bounds; });
}

bool setWindowBounds(WindowId window, const Rect &bounds) {
  Rect old;
  Insets frame;
  bool minimized = false;
  if (!changeRecord(window, [&](WindowRecord &r) {
        old = r.bounds;
        frame = r.frame;
        minimized = r.minimized;
        r.bounds = bounds;
      }))
    return false;
  // kMove is sent only when the origin changes, with left and top each cut to 16 bits.
  if (old.left != bounds.left || old.top != bounds.top)
    sendMessage(window, msg::kMove, 0,
                makeParam(static_cast<uint16_t>(bounds.left), static_cast<uint16_t>(bounds.top)));
  // A minimised window keeps its restored size to itself until it is restored.
  if ((old.width() != bounds.width() || old.height() != bounds.height()) && !minimized)
    sendMessage(window, msg::kSize, kSizeRestored, clientSizeParam(bounds, frame));
  return true;
}

Insets frameInsets(WindowId window) {
  return readRecord(window, Insets{}, [](const WindowRecord &r) { return r.frame; });
}

Rect clientRect(WindowId window) {
  return readRecord(window, Rect{}, [](const WindowRecord &r) {
    const intptr_t size = clientSizeParam(r.bounds, r.frame);
    return Rect{0, 0, lowWord(size), highWord(size)};
  });
}

bool showWindow(WindowId window, ShowCommand command) {
  bool wasVisible = false;
  bool nowVisible = false;
  bool minimizedChanged = false;
  bool minimized = false;
  intptr_t clientSize = 0;
  if (!changeRecord(window, [&](WindowRecord &r) {
        wasVisible = r.visible;
        // Every command except Hide makes the window visible, Minimize included.
        r.visible = command != ShowCommand::Hide;
        // Show and Hide leave the minimized flag as it is.
        if (command == ShowCommand::Minimize || command == ShowCommand::Restore) {
          const bool minimize = command == ShowCommand::Minimize;
          minimizedChanged = r.minimized != minimize;
          r.minimized = minimize;
        }
        nowVisible = r.visible;
        minimized = r.minimized;
        clientSize = clientSizeParam(r.bounds, r.frame);
      }))
    return false;
  if (wasVisible != nowVisible) sendMessage(window, msg::kShowWindow, nowVisible ? 1 : 0);
  // A minimize sends kSizeMinimized with 0. A restore sends kSizeRestored with the client size.
  if (minimizedChanged)
    sendMessage(window, msg::kSize, minimized ? kSizeMinimized : kSizeRestored, minimized ? 0 : clientSize);
  // Returns the visibility from before the call, and false for a window that is gone.
  return wasVisible;
}

bool isVisible(WindowId window) {
  return readRecord(window, false, [](const WindowRecord &r) { return r.visible; });
}

bool isMinimized(WindowId window) {
  return readRecord(window, false, [](const WindowRecord &r) { return r.minimized; });
}

bool enableWindow(WindowId window, bool enable) {
  bool was = false;
  if (!changeRecord(window, [&](WindowRecord &r) {
        was = r.enabled;
        r.enabled = enable;
      }))
    return false;
  // kEnable is sent only on a change. The function returns the previous state.
  if (was != enable) sendMessage(window, msg::kEnable, enable ? 1 : 0);
  return was;
}

bool isEnabled(WindowId window) {
  return readRecord(window, false, [](const WindowRecord &r) { return r.enabled; });
}

bool setProperty(WindowId window, std::string_view name, intptr_t value) {
  // Overwrites any value already stored under the name.
  return changeRecord(window, [&](WindowRecord &r) { r.properties.insert_or_assign(std::string(name), value); });
}

std::optional<intptr_t> property(WindowId window, std::string_view name) {
  return readRecord(window, std::optional<intptr_t>{}, [&](const WindowRecord &r) -> std::optional<intptr_t> {
    auto it = r.properties.find(name);
    if (it == r.properties.end()) return std::nullopt;
    return it->second;
  });
}

std::optional<intptr_t> removeProperty(WindowId window, std::string_view name) {
  std::optional<intptr_t> old;
  // Returns the removed value, or nullopt when the name is absent or the window is gone.
  changeRecord(window, [&](WindowRecord &r) {
    auto it = r.properties.find(name);
    if (it == r.properties.end()) return;
    old = it->second;
    r.properties.erase(it);
  });
  return old;
}

bool setWindowMenu(WindowId window, MenuId menu) {
  // Menu 0 detaches the menu; any other menu must exist.
  if (menu && !isMenu(menu)) return false;
  return changeRecord(window, [&](WindowRecord &r) { r.menu = menu; });
}

MenuId windowMenu(WindowId window) {
  return readRecord(window, MenuId{0}, [](const WindowRecord &r) { return r.menu; });
}

bool activateWindow(WindowId window) {
  WindowId old = 0;
  bool oldMinimized = false;
  bool newMinimized = false;
  {
    Lock lock = lockState();
    detail::State &s = state();
    WindowRecord *record = window ? findRecord(window) : nullptr;
    // Only a top-level window, or 0 to leave nothing active, can be activated.
    if (window && (!record || record->parent)) return false;
    old = s.active;
    // Activating the window that is already active sends no messages.
    if (old == window) return true;
    s.active = window;
    if (record) {
      std::erase(s.topLevel, window);
      s.topLevel.insert(s.topLevel.begin(), window);
      // findRecord(0) is null, so an unowned window records no popup.
      if (WindowRecord *owner = findRecord(record->owner)) owner->lastActivePopup = window;
      newMinimized = record->minimized;
    }
    if (const WindowRecord *oldRecord = findRecord(old)) oldMinimized = oldRecord->minimized;
  }
  // wparam packs the new state with the window's minimized flag, and lparam names the other window
  // of the change.
  if (old) sendMessage(old, msg::kActivate, makeParam(kInactive, oldMinimized), window);
  if (window) sendMessage(window, msg::kActivate, makeParam(kActive, newMinimized), old);
  return true;
}

WindowId activeWindow() {
  Lock lock = lockState();
  return state().active;
}

WindowId lastActivePopup(WindowId window) {
  Lock lock = lockState();
  const WindowRecord *record = findRecord(window);
  if (!record) return 0;
  const WindowRecord *popup = findRecord(record->lastActivePopup);
  // Falls back to the window itself when its last popup is gone or hidden.
  return popup && popup->visible ? record->lastActivePopup : window;
}

WindowId setFocus(WindowId window) {
  WindowId old = 0;
  {
    Lock lock = lockState();
    // setFocus(0) clears the focus.
    if (window && !findRecord(window)) return 0;
    old = state().focus;
    if (old == window) return old;
    state().focus = window;
  }
  // The old window hears of the new one through kKillFocus before the new window gets kSetFocus.
  if (old) sendMessage(old, msg::kKillFocus, static_cast<intptr_t>(window));
  if (window) sendMessage(window, msg::kSetFocus, static_cast<intptr_t>(old));
  return old;
}

WindowId focusWindow() {
  Lock lock = lockState();
  return state().focus;
}

intptr_t defaultWindowProc(WindowId window, uint32_t code, intptr_t wparam, intptr_t) {
  switch (code) {
    case msg::kClose:
      // By default, closing a window destroys it.
      destroyWindow(window);
      return 0;
    case msg::kSysCommand:
      // The low four bits of a system command are the system's own.
      switch (wparam & 0xFFF0) {
        case kSysClose:
          sendMessage(window, msg::kClose);
          break;
        case kSysMinimize:
          showWindow(window, ShowCommand::Minimize);
          break;
        case kSysRestore:
          showWindow(window, ShowCommand::Restore);
          break;
        default:
          break;
      }
      return 0;
    case msg::kQueryEndSession:
    case msg::kQueryOpen:
      // Both queries answer 1 by default; every other unhandled message answers 0.
      return 1;
    default:
      return 0;
  }
}

}  // namespace platform
