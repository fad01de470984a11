/*
 * Checks keyboard accelerator tables: a key message, together with the modifier keys held at that
 * moment, is turned into a command message posted to the window. The fixture builds a five-entry
 * table when it is constructed and destroys it in TearDown, and releases every key before and
 * after each test so held keys do not carry over. Each case holds keys through setKeyDown and then
 * checks what the recording window class received, or that it received nothing.
 */
#include "platform/accelerators.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/key_messages.hpp"
#include "platform/windows.hpp"
#include "tests/platform/window_test_support.hpp"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Received;
using testing::RecordingClass;

// The first three entries and the duplicate F1 match virtual-key messages; the Alt entry without
// the virtual-key flag matches the character 'x', which the cases send as a system character.
constexpr std::array<Accelerator, 5> kTable{{
    {kAccelVirtualKey | kAccelControl, 'S', 540},
    {kAccelVirtualKey | kAccelControl | kAccelShift, 'S', 541},
    {kAccelVirtualKey, vk::kF1, 553},
    {kAccelVirtualKey, vk::kF1, 999},  // never reached: the first match wins
    {kAccelAlt, 'x', 502},
}};

class Accelerators : public ::testing::Test {
 protected:
  void SetUp() override { releaseAllKeys(); }
  void TearDown() override {
    releaseAllKeys();
    // A test that already destroyed the table has it destroyed again here, and that second destroy
    // returns false.
    destroyAcceleratorTable(table);
  }
  AcceleratorTableId table = createAcceleratorTable(kTable);
  RecordingClass windows{"Test.Accelerators"};
};

TEST_F(Accelerators, TurnMatchingKeysIntoCommandsWithExactModifiers) {
  const WindowId w = windows.create();
  windows.clear();
  struct Case {
    const char *what;
    std::vector<uint8_t> held;
    Message message;
    intptr_t command;  // 0: not translated
  };
  const Case cases[] = {
      {"Ctrl+S", {vk::kControl}, {.code = msg::kKeyDown, .wparam = 'S'}, 540},
      {"Ctrl+Shift+S", {vk::kControl, vk::kShift}, {.code = msg::kKeyDown, .wparam = 'S'}, 541},
      {"S alone", {}, {.code = msg::kKeyDown, .wparam = 'S'}, 0},
      {"Ctrl+Alt+S has a modifier too many", {vk::kControl, vk::kAlt}, {.code = msg::kKeyDown, .wparam = 'S'}, 0},
      {"a key release", {vk::kControl}, {.code = msg::kKeyUp, .wparam = 'S'}, 0},
      {"F1, first entry", {}, {.code = msg::kKeyDown, .wparam = vk::kF1}, 553},
      {"Alt+x as a system character", {vk::kAlt}, {.code = msg::kSysChar, .wparam = 'x'}, 502},
      {"x as a plain character", {}, {.code = msg::kChar, .wparam = 'x'}, 0},
  };
  for (const Case &c : cases) {
    releaseAllKeys();
    // The modifiers must match exactly: Ctrl+Alt+S finds no entry even though Ctrl+S exists.
    for (uint8_t key : c.held) setKeyDown(key, true);
    windows.clear();
    // Translation reports true exactly when a command is expected.
    EXPECT_EQ(translateAccelerator(w, table, c.message), c.command != 0) << c.what;
    // A match posts one command message whose parameter packs the 16-bit command with the
    // from-accelerator flag, and whose last value is 0.
    if (c.command)
      EXPECT_THAT(windows.received(), ElementsAre(Received{w, msg::kCommand, makeParam(static_cast<uint16_t>(c.command),
                                                                                         kFromAccelerator),
                                                           0}))
          << c.what;
    else
      EXPECT_THAT(windows.received(), IsEmpty()) << c.what;
  }
}

TEST_F(Accelerators, TablesKeepTheirEntriesUntilDestroyed) {
  EXPECT_EQ(acceleratorEntries(table), std::vector<Accelerator>(kTable.begin(), kTable.end()));
  // An empty table cannot be created and yields id 0.
  EXPECT_EQ(createAcceleratorTable({}), 0u);
  const WindowId w = windows.create();
  // An unknown window id is not translated even though the key matches.
  EXPECT_FALSE(translateAccelerator(0xFFFF'FFF0, table, {.code = msg::kKeyDown, .wparam = vk::kF1}));
  EXPECT_TRUE(destroyAcceleratorTable(table));
  // A table can be destroyed only once; afterwards its entries are gone and it translates nothing.
  EXPECT_FALSE(destroyAcceleratorTable(table));
  EXPECT_EQ(acceleratorEntries(table), std::nullopt);
  EXPECT_FALSE(translateAccelerator(w, table, {.code = msg::kKeyDown, .wparam = vk::kF1}));
}

}  // namespace
}  // namespace platform
