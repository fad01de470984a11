/*
 * Runs the main thread's message loop and passes each message down a fixed chain of handlers,
 * where the first one that claims it ends its route. The order sets the priority. First come the
 * global message filter, a modeless dialog and the top child's key-forwarding reply. Then come
 * accelerators and the loop's own keys: function keys for the commands palette, context help, the
 * debug window, window cycling, Tab and the window menu. Last come the front window or plain
 * dispatch. registerKeyForwarding fills in the message id that key forwarding sends.
 */
#include "app/message_loop.hpp"

#include "app/main_frame.hpp"
#include "app/pending_subsystems.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "platform/key_messages.hpp"
#include "platform/keyboard_state.hpp"
#include "platform/message_queue.hpp"
#include "platform/play_library.hpp"
#include "platform/windows.hpp"

namespace scendra {
namespace {

namespace vk = platform::vk;
namespace msg = platform::msg;

// Handler message by which the commands palette maps a function key to a command.
constexpr uint32_t kPaletteFunctionKey = 112;
// Handler message asking the front window whether it moves its own focus on Tab.
constexpr uint32_t kTabMessage = 284;

// The registered key-forwarding message id. It stays 0 until registerKeyForwarding runs, and 0 is
// what the top child would be sent before then.
uint32_t gKeyForwarding = 0;

bool isKeyMessage(uint32_t code) {
  return code == msg::kKeyDown || code == msg::kKeyUp || code == msg::kChar || code == msg::kSysKeyDown ||
         code == msg::kSysKeyUp;
}

struct Modifiers {
  bool ctrl = false, shift = false, alt = false;
};

bool isKeyDownOf(const platform::Message &m, uint8_t key) {
  return m.code == msg::kKeyDown && m.wparam == key;
}

// A pop-up is active when a context menu is open or a window other than the
// main frame is the active top-level window.
bool popupActive() {
  if (GetAGlobal(kSlotContextMenuOpen) != 0) return true;
  const platform::WindowId active = platform::activeWindow();
  // With no active window (0), a pop-up counts as active only through the context-menu flag.
  return active != 0 && active != mainFrame();
}

bool offerToMessageFilter(const platform::Message &m) {
  // Key-downs of F1 and backquote never reach the filter, so the later steps always see them.
  if (isKeyDownOf(m, vk::kF1) || isKeyDownOf(m, vk::kBackquote)) return false;
  const auto *filter = reinterpret_cast<const MessageFilterRecord *>(GetAGlobal(kSlotMessageFilter));
  // The filter claims a message by returning nonzero; a missing record or method claims nothing.
  return filter != nullptr && filter->filterMessage != nullptr && filter->filterMessage(&m) != 0;
}

bool forwardKeyToTopChild(const platform::Message &m) {
  const platform::WindowId frame = mainFrame();
  // A missing or disabled main frame forwards no keys.
  if (frame == 0 || !platform::isEnabled(frame)) return false;
  const platform::WindowId top = platform::topChild(frame);
  if (top == 0) return false;
  // Only the exact kKeyHandledReply counts as taken; any other reply lets the Alt check and the
  // later steps run.
  if (platform::sendMessage(top, gKeyForwarding, 0, reinterpret_cast<intptr_t>(&m)) == kKeyHandledReply) return true;
  // Alt+letter in the title window opens the main frame's menu of that letter.
  const bool altLetter = m.code == msg::kSysKeyDown && m.wparam >= 'A' && m.wparam <= 'Z' &&
                         platform::keyDown(vk::kAlt);
  // Only the window of kind 'Ttl6' turns Alt+letter into a menu key on the main frame.
  if (altLetter && top == GetFirstWind(LUMA_FOURCC('T', 't', 'l', '6'))) {
    platform::sendMessage(frame, msg::kSysCommand, platform::kSysKeyMenu, m.wparam);
    return true;
  }
  return false;
}

bool functionKeyToPalette(const platform::Message &m, const Modifiers &mods) {
  // Shift is allowed because it selects a different key number, while Alt and Ctrl leave the key
  // to later steps.
  if (m.code != msg::kKeyDown || mods.alt || mods.ctrl) return false;
  if (m.wparam < vk::kF1 || m.wparam > vk::kF12) return false;
  const platform::WindowId palette = GetFirstWind(LUMA_FOURCC('C', 'M', 'D', 'S'));
  if (palette == 0) return false;
  const int32_t key = functionKeyNumber(static_cast<uint8_t>(m.wparam), mods.shift);
  const int16_t command = SendWindowMessage(palette, kPaletteFunctionKey, key, 0, 0, 0);
  if (command != 0) pending::executeCommand(static_cast<int32_t>(command));
  // Once the palette exists, each plain F1 to F12 key-down is consumed, even when the palette maps
  // it to command 0. Because of this, Ctrl+F12 for the debug window is decided further down.
  return true;
}

bool contextHelpKeys(const platform::Message &m, const Modifiers &mods) {
  // Escape is taken only while context-help mode is on; otherwise it goes on down the chain.
  if (isKeyDownOf(m, vk::kEscape) && GetAGlobal(kSlotContextHelpMode) != 0) {
    SetAGlobal(kSlotContextHelpMode, 0);
    return true;
  }
  // Shift+F1 enters context-help mode unless a pop-up is up, in which case it passes on.
  if (isKeyDownOf(m, vk::kF1) && mods.shift && !popupActive()) {
    SetAGlobal(kSlotContextHelpMode, 1);
    return true;
  }
  return false;
}

// Ctrl+Tab: between the fast and composition windows when both are up,
// otherwise through the document windows.
bool cycleWindowsKey(const platform::Message &m, const Modifiers &mods) {
  // Ctrl+Tab is consumed even when there is nothing to cycle, for example with no front window.
  if (!isKeyDownOf(m, vk::kTab) || !mods.ctrl || popupActive()) return false;
  const platform::WindowId front = platform::topChild(mainFrame());
  const platform::WindowId fast = GetFirstWind(LUMA_FOURCC('F', 'A', 'S', 'T'));
  const platform::WindowId comp = GetFirstWind(kCompositionKind);
  auto showing = [](platform::WindowId w) { return w != 0 && platform::isVisible(w) && !platform::isMinimized(w); };
  // Between the fast and composition windows, the front one goes to the bottom and the other is
  // activated. This happens only when the other one is visible and not minimised.
  if (front != 0 && front == fast && showing(comp)) {
    platform::sendToBottom(fast);
    ActivateChildDoc(comp);
  } else if (front != 0 && front == comp && showing(fast)) {
    platform::sendToBottom(comp);
    ActivateChildDoc(fast);
  } else if (mods.shift) {
    BringLastChildToFront();
  } else if (front != 0) {
    SendChildToBack(front);
  }
  return true;
}

// Tab: the front window may take it; otherwise the dialog manager moves the focus.
bool tabKey(const platform::Message &m) {
  if ((m.code != msg::kKeyDown && m.code != msg::kSysKeyDown) || m.wparam != vk::kTab) return false;
  const platform::WindowId front = platform::topChild(mainFrame());
  // A nonzero reply means the front window moves its own focus, so the Tab continues down the
  // chain to the front window or dispatch.
  if (front != 0 && SendWindowMessage(front, kTabMessage, 0, 0, 0, 0) != 0) return false;
  pending::dialogManagerMoveFocus();
  return true;
}

// Ctrl+Space or Alt+minus: the window menu of the front document window.
bool windowMenuKey(const platform::Message &m, const Modifiers &mods) {
  const bool ctrlSpace = isKeyDownOf(m, vk::kSpace) && mods.ctrl;
  const bool altMinus = (m.code == msg::kKeyDown || m.code == msg::kSysKeyDown) && m.wparam == vk::kMinus && mods.alt;
  if (!ctrlSpace && !altMinus) return false;
  const platform::WindowId frame = mainFrame();
  const platform::WindowId top = platform::topChild(frame);
  // The key is consumed even when there is no top child or the frame is disabled and nothing is
  // sent.
  if (top != 0 && platform::isEnabled(frame)) platform::sendMessage(top, msg::kSysCommand, platform::kSysKeyMenu, ' ');
  return true;
}

bool keyToFrontWindow(const platform::Message &m) {
  const platform::WindowId frame = mainFrame();
  const platform::WindowId top = platform::topChild(frame);
  if (top == 0) return false;
  const auto effects = static_cast<platform::WindowId>(GetAGlobal(kSlotActiveChild));
  const bool effectsWindowActive =
      effects != 0 && effects == GetFirstWind(LUMA_FOURCC('F', 'X', '_', '_'));
  // Keys go straight to the effects window when it is the active child, no context menu is open
  // and the frame is not minimised. Otherwise they go to the top child, but only while the frame
  // is enabled. The key is consumed in both cases once a top child exists.
  if (GetAGlobal(kSlotContextMenuOpen) == 0 && !platform::isMinimized(frame) && effectsWindowActive)
    platform::sendMessage(effects, m.code, m.wparam, m.lparam);
  else if (platform::isEnabled(frame))
    platform::sendMessage(top, m.code, m.wparam, m.lparam);
  return true;
}

}  // namespace

uint32_t registerKeyForwarding() {
  gKeyForwarding = platform::registerMessage(kKeyForwardingMessage);
  return gKeyForwarding;
}

// Unshifted keys number from 1 and shifted ones from 16: F3 gives 3 and Shift+F3 gives 18.
int32_t functionKeyNumber(uint8_t virtualKey, bool shift) {
  return virtualKey - vk::kF1 + 1 + (shift ? 15 : 0);
}

void processMessage(const platform::Message &m) {
  if (offerToMessageFilter(m)) return;
  // User messages are dropped after the filter has seen them.
  if (m.code == msg::kUser) return;  // the online-services notification: nothing to notify yet
  const bool key = isKeyMessage(m.code);
  const auto dialog = GetAGlobal(kSlotModelessDialog);
  if (key && dialog != 0 && pending::isDialogMessage(dialog, m)) return;
  if (key && forwardKeyToTopChild(m)) return;
  if (pending::translateAccelerator(m)) return;
  // Key-downs are translated only after accelerators have had their turn.
  if (m.code == msg::kKeyDown || m.code == msg::kSysKeyDown) platform::translateMessage(m);
  Modifiers mods;
  // Modifier state is read only for key-downs. For other messages all three stay false, so the
  // modifier checks below do not match them.
  if (m.code == msg::kKeyDown || m.code == msg::kSysKeyDown)
    mods = {platform::keyDown(vk::kControl), platform::keyDown(vk::kShift), platform::keyDown(vk::kAlt)};
  if (functionKeyToPalette(m, mods)) return;
  if (contextHelpKeys(m, mods)) return;
  if (isKeyDownOf(m, vk::kF12) && mods.ctrl) {
    pending::openDebugWindow();
    return;
  }
  if (cycleWindowsKey(m, mods)) return;
  if (tabKey(m)) return;
  if (windowMenuKey(m, mods)) return;
  // With the direct-dispatch flag set, keys skip keyToFrontWindow and follow normal dispatch.
  if (GetAGlobal(kSlotDispatchDirectly) != 0) {
    platform::dispatchMessage(m);
    return;
  }
  if (key && keyToFrontWindow(m)) return;
  // Timers are dropped once the main frame's destroy has cleared its slot to 0.
  if (m.code == msg::kTimer && mainFrame() == 0) return;
  platform::dispatchMessage(m);
}

int32_t runMessageLoop() {
  platform::Message m;
  // getMessage returning false ends the loop. The message that ends it carries the exit code in
  // wparam, and the main frame's destroy posts 0.
  while (platform::getMessage(m)) {
    processMessage(m);
    // Play idle procs run after every message, including those a handler consumed.
    platform::ServicePlayIdleProcs();
  }
  return static_cast<int32_t>(m.wparam);
}

}  // namespace scendra
