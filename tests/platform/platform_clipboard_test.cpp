/*
 * Tests the clipboard, which one thread at a time opens, empties, writes and closes. Formats are
 * kept in the order first stored, and storing a format again replaces its data in place. Format
 * names come from the same table as registered messages. The fixture opens the clipboard as window
 * 0 and empties it before each test, so no earlier test's formats or owner carry over. Its
 * ScopedClipboard closes again when SetUp returns, as the first write test's failing
 * closeClipboard shows.
 */
#include "platform/clipboard.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/message_queue.hpp"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Copies the text together with its terminating zero, so "first" becomes six bytes, and stored
// data is compared against exactly these bytes.
std::vector<uint8_t> bytesOf(const char *text) { return {text, text + std::strlen(text) + 1}; }

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ScopedClipboard open(0);
    ASSERT_TRUE(open.isOpen());
    emptyClipboard();
  }
  // Registered for each fixture; the same name in another case gives back the same code.
  const uint32_t clipFormat = registerClipboardFormat("CLIP");
};

TEST_F(Clipboard, HoldsFormatsInTheOrderStoredUntilEmptied) {
  constexpr WindowId kMainFrame = 17;
  const uint32_t clipId = 0x1234;
  {
    ScopedClipboard open(kMainFrame);
    ASSERT_TRUE(open.isOpen());
    ASSERT_TRUE(emptyClipboard());
    // The data is the raw four bytes of clipId, stored under the custom format before any text.
    ASSERT_TRUE(setClipboardData(clipFormat, {reinterpret_cast<const uint8_t *>(&clipId), sizeof clipId}));
    ASSERT_TRUE(setClipboardData(kClipboardText, bytesOf("first")));
    ASSERT_TRUE(setClipboardData(clipFormat, bytesOf("replaced")));  // keeps its place
  }
  // The owner is the window the clipboard was opened with, and it is still reported after the
  // scoped open has closed.
  EXPECT_EQ(clipboardOwner(), kMainFrame);
  EXPECT_THAT(clipboardFormats(), ElementsAre(clipFormat, kClipboardText));
  EXPECT_TRUE(hasClipboardFormat(kClipboardText));
  EXPECT_EQ(clipboardData(clipFormat), bytesOf("replaced"));
  // A registered format that was never stored reads as nullopt, not as empty data.
  EXPECT_EQ(clipboardData(registerClipboardFormat("TRAK")), std::nullopt);

  ScopedClipboard open(0);
  emptyClipboard();
  EXPECT_THAT(clipboardFormats(), IsEmpty());
  // Emptying while window 0 has it open clears every format and makes 0 the owner.
  EXPECT_EQ(clipboardOwner(), 0u);
}

TEST_F(Clipboard, IsWrittenOnlyByTheOneThreadThatHasItOpen) {
  // SetUp's scope has closed the clipboard, so writing, emptying and closing all fail.
  EXPECT_FALSE(setClipboardData(kClipboardText, bytesOf("closed")));
  EXPECT_FALSE(emptyClipboard());
  EXPECT_FALSE(closeClipboard());

  ASSERT_TRUE(openClipboard(0));
  EXPECT_TRUE(openClipboard(0));  // again on the same thread
  bool otherOpened = true;
  bool otherWrote = true;
  std::thread([&] {
    // While this thread holds the clipboard, a second thread cannot open it and so cannot write to
    // it.
    otherOpened = openClipboard(0);
    otherWrote = setClipboardData(kClipboardText, bytesOf("other"));
  }).join();
  EXPECT_FALSE(otherOpened);
  EXPECT_FALSE(otherWrote);
  // Format 0 is refused even from the thread that holds the clipboard open.
  EXPECT_FALSE(setClipboardData(0, bytesOf("no format")));
  EXPECT_TRUE(closeClipboard());
}

TEST_F(Clipboard, FormatNamesShareTheTableOfRegisteredMessages) {
  EXPECT_EQ(clipFormat, registerMessage("clip"));
  // An empty name registers nothing and gives 0.
  EXPECT_EQ(registerClipboardFormat(""), 0u);
}

}  // namespace
}  // namespace platform
