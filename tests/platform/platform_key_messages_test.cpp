/*
 * Tests the simulated keyboard. It covers the key state set by setKeyDown and the press and
 * release functions, and the US-layout character each key types under the held modifiers. It also
 * covers the key messages queued for windows. A press goes to the given window, else to the focus,
 * else to the active window, and it does nothing when none of these exists. Alt turns key messages
 * into system ones unless Ctrl is also held, and lparam flags carry the Alt, was-down and released
 * states. translateMessage queues a key-down's character right after it, using the key state at
 * translation time.
 */
#include "platform/key_messages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/message_queue.hpp"
#include "platform/windows.hpp"
#include "tests/platform/window_test_support.hpp"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Received;
using testing::RecordingClass;

class KeyMessages : public ::testing::Test {
 protected:
  // Key state survives between tests, so each test starts with no key held and modifiers left by
  // earlier tests cannot change characters or flags.
  void SetUp() override { releaseAllKeys(); }
  void TearDown() override {
    // Also drains any messages the test left queued for this thread.
    releaseAllKeys();
    Message m;
    while (peekMessage(m)) {
    }
  }

  // The key and character messages queued for this thread, in order.
  static std::vector<Received> queued() {
    std::vector<Received> result;
    Message m;
    while (peekMessage(m)) result.push_back({m.window, m.code, m.wparam, m.lparam});
    return result;
  }

  RecordingClass windows{"Test.Keys"};
};

TEST_F(KeyMessages, TypeTheCharactersOfAUsKeyboard) {
  struct Case {
    const char *what;
    std::vector<uint8_t> held;
    uint8_t key;
    uint8_t character;
  };
  const Case cases[] = {
      {"a letter", {}, 'A', 'a'},
      {"a capital", {vk::kShift}, 'A', 'A'},
      {"Ctrl turns a letter into a control character", {vk::kControl}, 'C', 3},
      {"Ctrl with a digit types nothing", {vk::kControl}, '5', 0},
      {"a digit", {}, '5', '5'},
      {"Shift+5 is the percent sign", {vk::kShift}, '5', '%'},
      {"Shift+0 closes the parenthesis", {vk::kShift}, '0', ')'},
      {"a keypad digit ignores Shift", {vk::kShift}, vk::kNumpad0 + 7, '7'},
      {"the keypad minus", {}, vk::kSubtract, '-'},
      {"the comma", {}, vk::kComma, ','},
      {"Shift+comma", {vk::kShift}, vk::kComma, '<'},
      {"the apostrophe", {}, vk::kQuote, '\''},
      {"Shift+minus", {vk::kShift}, vk::kMinus, '_'},
      {"space", {}, vk::kSpace, ' '},
      {"Enter", {}, vk::kReturn, '\r'},
      {"Escape", {}, vk::kEscape, 0x1B},
      {"a function key types nothing", {}, vk::kF1, 0},
      {"an arrow types nothing", {}, vk::kLeft, 0},
  };
  for (const Case &c : cases) {
    releaseAllKeys();
    for (uint8_t key : c.held) setKeyDown(key, true);
    // Ctrl plus a letter gives the letter's position in the alphabet, so 'C' gives 3, and 0 means
    // the key types nothing.
    EXPECT_EQ(keyCharacter(c.key), c.character) << c.what;
  }
}

TEST_F(KeyMessages, GoToTheGivenWindowElseTheFocusElseTheActiveWindow) {
  const WindowId active = windows.create();
  const WindowId focused = windows.create();
  const WindowId given = windows.create();
  EXPECT_FALSE(pressKey(0, 'A'));  // nobody to take it: nothing changes
  // A press that reaches no window leaves the key state untouched as well.
  EXPECT_FALSE(keyDown('A'));

  activateWindow(active);
  EXPECT_TRUE(pressKey(0, 'B'));
  setFocus(focused);
  EXPECT_TRUE(pressKey(0, 'C'));
  EXPECT_TRUE(pressKey(given, 'D'));
  // Every message here carries lparam 1 with no flag bits set.
  EXPECT_THAT(queued(), ElementsAre(Received{active, msg::kKeyDown, 'B', 1}, Received{focused, msg::kKeyDown, 'C', 1},
                                    Received{given, msg::kKeyDown, 'D', 1}));
}

TEST_F(KeyMessages, AltMakesSystemKeysUnlessCtrlIsHeldAndFlagsTellTheState) {
  const WindowId w = windows.create();
  pressKey(w, vk::kAlt);
  pressKey(w, 'F');
  releaseKey(w, 'F');
  pressKey(w, vk::kControl);
  pressKey(w, 'G');  // Ctrl+Alt: an ordinary key
  releaseKey(w, vk::kControl);
  releaseKey(w, vk::kAlt);
  pressKey(w, vk::kF10);
  pressKey(w, vk::kF10);  // held: the key was down already
  constexpr intptr_t kAlt = kKeyAltHeld;
  // A release message carries both the released flag and the was-down flag.
  constexpr intptr_t kUp = kKeyReleased | kKeyWasDown;
  // Alt's own messages are system ones. Once Ctrl is also down, Ctrl and G go out as ordinary
  // messages that still carry the Alt flag. F10 is a system key even without Alt.
  EXPECT_THAT(queued(), ElementsAre(Received{w, msg::kSysKeyDown, vk::kAlt, 1 | kAlt},
                                    Received{w, msg::kSysKeyDown, 'F', 1 | kAlt},
                                    Received{w, msg::kSysKeyUp, 'F', 1 | kAlt | kUp},
                                    Received{w, msg::kKeyDown, vk::kControl, 1 | kAlt},
                                    Received{w, msg::kKeyDown, 'G', 1 | kAlt},
                                    Received{w, msg::kKeyUp, vk::kControl, 1 | kAlt | kUp},
                                    Received{w, msg::kSysKeyUp, vk::kAlt, 1 | kAlt | kUp},
                                    Received{w, msg::kSysKeyDown, vk::kF10, 1},
                                    Received{w, msg::kSysKeyDown, vk::kF10, 1 | kKeyWasDown}));
  // Releasing Alt cleared its state, while F10 was pressed twice and never released.
  EXPECT_FALSE(keyDown(vk::kAlt));
  EXPECT_TRUE(keyDown(vk::kF10));
}

TEST_F(KeyMessages, TranslationQueuesTheCharacterRightAfterItsKey) {
  const WindowId w = windows.create();
  pressKey(w, vk::kShift);
  pressKey(w, '5');
  releaseKey(w, '5');
  releaseKey(w, vk::kShift);
  pressKey(w, vk::kAlt);
  pressKey(w, 'X');
  // Changes only the key state: the expected list shows that no key-up messages follow for Alt and
  // X.
  releaseAllKeys();

  // Translate as a message loop does, with the keys as they are at the time.
  std::vector<Received> seen;
  Message m;
  while (peekMessage(m)) {
    seen.push_back({m.window, m.code, m.wparam, m.lparam});
    // Shift is held only while the '5' key-down is translated. That message therefore types '%',
    // and the Alt+X message, with Shift up, types a lowercase 'x'.
    setKeyDown(vk::kShift, m.code == msg::kKeyDown && m.wparam == '5');
    translateMessage(m);
  }
  constexpr intptr_t kUp = kKeyReleased | kKeyWasDown;
  // Each character message comes directly after its key-down. Key-ups and modifier keys produce
  // none, and Alt+X produces a system character.
  EXPECT_THAT(seen, ElementsAre(Received{w, msg::kKeyDown, vk::kShift, 1}, Received{w, msg::kKeyDown, '5', 1},
                                Received{w, msg::kChar, '%', 1}, Received{w, msg::kKeyUp, '5', 1 | kUp},
                                Received{w, msg::kKeyUp, vk::kShift, 1 | kUp},
                                Received{w, msg::kSysKeyDown, vk::kAlt, 1 | kKeyAltHeld},
                                Received{w, msg::kSysKeyDown, 'X', 1 | kKeyAltHeld},
                                Received{w, msg::kSysChar, 'x', 1 | kKeyAltHeld}));
  // Key-ups and keys that type nothing are not translated, and the call returns false for them.
  EXPECT_FALSE(translateMessage({.window = w, .code = msg::kKeyUp, .wparam = 'A'}));
  EXPECT_FALSE(translateMessage({.window = w, .code = msg::kKeyDown, .wparam = vk::kF1}));
}

}  // namespace
}  // namespace platform
