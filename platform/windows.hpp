// The in-process window system: window classes, windows with their tree and
// z-order, state, bounds, titles, properties, activation and focus. Headless:
// nothing is drawn; a window is its record and the procedure of its class.
//
// Every call may come from any thread. A window belongs to the thread that
// created it: its procedure runs on that thread (sendMessage from another
// thread waits until that thread takes the message), and only that thread may
// destroy it. Window procedures are never called with the registry locked, so
// a procedure may call back into any function here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumacore/types.h"
#include "platform/menus.hpp"
#include "platform/messages.hpp"

namespace platform {

// (window, code, wparam, lparam) -> result.
using WindowProc = std::function<intptr_t(WindowId, uint32_t, intptr_t, intptr_t)>;

struct WindowClass {
  std::string name;  // compared without case
  WindowProc procedure;
};

// Window style bits; the system keeps them and reads none of them.
inline constexpr uint32_t kStyleModalFrame = 0x80;  // a modal dialog's frame

struct WindowCreateParams {
  std::string className{};
  std::string title{};
  WindowId parent = 0;  // 0: a top-level window
  WindowId owner = 0;   // a top-level window that owns this one (pop-ups); not for children
  Rect bounds{};
  Insets frame{};
  uint32_t style = 0;
  bool visible = false;
  intptr_t createArgument = 0;  // handed to the procedure with msg::kCreate
};

enum class ShowCommand { Hide, Show, Minimize, Restore };

// Classes. Registering a name that exists, an empty name or no procedure
// fails; a class cannot be unregistered while windows of it exist.
LUMA_API bool registerClass(const WindowClass &windowClass);
LUMA_API bool unregisterClass(std::string_view name);
LUMA_API bool isClassRegistered(std::string_view name);

// Creates the window on top of its siblings and sends it msg::kCreate; an
// answer of -1 destroys it again. Returns 0 for an unknown class, parent or
// owner, or a refused creation.
LUMA_API WindowId createWindow(const WindowCreateParams &params);
// Destroys owned windows, then sends msg::kDestroy, then destroys the children
// (each receives msg::kDestroy), then removes the window with its timers,
// queued messages, properties and menu. Waiting senders get 0. Only the
// window's own thread may destroy it.
LUMA_API bool destroyWindow(WindowId window);
LUMA_API bool isWindow(WindowId window);

// The tree. Children and top-level windows are kept in z-order, top first.
LUMA_API WindowId parentWindow(WindowId window);
LUMA_API WindowId ownerWindow(WindowId window);
LUMA_API std::vector<WindowId> childWindows(WindowId parent);  // 0: top-level windows
LUMA_API WindowId topChild(WindowId parent);                    // 0: the top top-level window
// True when ancestor is found on window's parent chain (not window itself).
LUMA_API bool isDescendant(WindowId ancestor, WindowId window);
// The first top-level window in z-order of the class (without case) and, when
// given, with exactly that title.
LUMA_API WindowId findWindow(std::string_view className, std::optional<std::string_view> title = {});
LUMA_API bool bringToTop(WindowId window);
LUMA_API bool sendToBottom(WindowId window);

// Attributes. Readers give empty values for a window that does not exist.
LUMA_API std::string className(WindowId window);
LUMA_API std::string windowTitle(WindowId window);
LUMA_API bool setWindowTitle(WindowId window, std::string_view title);
LUMA_API uint32_t windowStyle(WindowId window);
LUMA_API bool setWindowStyle(WindowId window, uint32_t style);
LUMA_API Rect windowBounds(WindowId window);
// Sends msg::kMove when the corner moves and msg::kSize when the size changes.
LUMA_API bool setWindowBounds(WindowId window, const Rect &bounds);
LUMA_API Insets frameInsets(WindowId window);
// The client area in its own coordinates: {0, 0, width, height} inside the frame.
LUMA_API Rect clientRect(WindowId window);

// State. showWindow changes visibility and the minimised state only; it does
// not activate (see activateWindow). It sends msg::kShowWindow when the
// visibility changes and msg::kSize when the minimised state changes, and
// returns whether the window was visible before.
LUMA_API bool showWindow(WindowId window, ShowCommand command);
LUMA_API bool isVisible(WindowId window);
LUMA_API bool isMinimized(WindowId window);
// Returns whether the window was enabled before; sends msg::kEnable on a change.
LUMA_API bool enableWindow(WindowId window, bool enable);
LUMA_API bool isEnabled(WindowId window);

// Properties: named pointer-sized values attached to a window (names exact).
LUMA_API bool setProperty(WindowId window, std::string_view name, intptr_t value);
LUMA_API std::optional<intptr_t> property(WindowId window, std::string_view name);
LUMA_API std::optional<intptr_t> removeProperty(WindowId window, std::string_view name);

// The menu bar of a window; it is destroyed with the window.
LUMA_API bool setWindowMenu(WindowId window, MenuId menu);
LUMA_API MenuId windowMenu(WindowId window);

// Activation of top-level windows. activateWindow brings the window to the
// top, makes it active, sends msg::kActivate to the old active window
// (inactive) and then to the new one (active), and remembers it as its
// owner's last active pop-up. 0 deactivates. Fails for a child window.
LUMA_API bool activateWindow(WindowId window);
LUMA_API WindowId activeWindow();
// The pop-up the window's owned windows last activated while it still is
// visible, else the window itself.
LUMA_API WindowId lastActivePopup(WindowId window);
// Gives the focus to a window (0: nobody) and returns the previous focus
// window; sends msg::kKillFocus to the old and msg::kSetFocus to the new one.
LUMA_API WindowId setFocus(WindowId window);
LUMA_API WindowId focusWindow();

// What a procedure does with a message it does not handle itself: closes on
// msg::kClose and on the close system command, minimises and restores on the
// system commands, agrees to msg::kQueryEndSession and msg::kQueryOpen; 0 for
// everything else.
LUMA_API intptr_t defaultWindowProc(WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam);

}  // namespace platform
