/*
 * Checks how AlertSystem and AlertSystemFile build the request handed to the platform's dialogs.
 * The text is a string from list 3000, a carriage return, then the error's text from the error
 * list, or its number when the list lacks it. A file variant appends the path. The tests also
 * check the caption, icon, buttons and owner taken from the main frame, and the answer mapped to 1
 * for OK and 2 for Cancel.
 */
#include "lumacore/alert.h"

#include <gtest/gtest.h>

#include "handler_host.hpp"
#include "lumacore/resources.h"
#include "platform/windows.hpp"

namespace {

// The test handler's resources hold string list 3000 and the error list
// 3001 ('List' 3001: -43, -108).
class Alerts : public handlers_test::HandlerHost {
 protected:
  void SetUp() override {
    HandlerHost::SetUp();
    // The handler's own resource file must be open for lists 3000 and 3001 to be found; -1 means
    // it could not be opened.
    own = OpenResFile(TEST_HANDLER_MODULE);
    ASSERT_NE(own, -1);
  }
  void TearDown() override {
    CloseResFile(own);
    HandlerHost::TearDown();
  }
  int32_t own = 0;
};

TEST_F(Alerts, TextIsTheStringThenTheErrorsTextOrNumber) {
  struct Case {
    int16_t errorList;
    int32_t errorCode;
    const char *text;
  };
  // -39 is not in list 3001, so its number is shown; with error list 0, only the string and the
  // carriage return remain.
  for (const Case c : {Case{3001, -108, "test handler\rThere is not enough memory."},
                       Case{3001, -43, "test handler\rThe file was not found."},
                       Case{3001, -39, "test handler\r-39"}, Case{0, -39, "test handler\r"}}) {
    dialogs.clear();
    EXPECT_EQ(AlertSystem(0, 0, 3000, 1, c.errorList, c.errorCode), 1);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, c.text);
  }
  const platform::AlertRequest shown = dialogs.calls()[0];
  EXPECT_EQ(shown.caption, "Korrim Scendra") << "a main frame without title";
  EXPECT_EQ(shown.icon, platform::AlertIcon::Exclamation);
  EXPECT_EQ(shown.buttons, platform::AlertButtons::Ok);
  EXPECT_EQ(shown.owner, frame);
}

TEST_F(Alerts, CancelFileAndCaption) {
  // A 45-character title is cut to 40 for the caption, and the frame is minimized to show that the
  // owner is restored.
  platform::setWindowTitle(frame, std::string(45, 'x'));
  platform::showWindow(frame, platform::ShowCommand::Minimize);
  dialogs.script(platform::AlertAnswer::Cancel);
  EXPECT_EQ(AlertSystemFile(0, 1, 3000, 1, 3001, -43, "/media/a.mov"), 2);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  const platform::AlertRequest shown = dialogs.calls()[0];
  EXPECT_EQ(shown.text, "test handler\rThe file was not found.\rFile: /media/a.mov");
  EXPECT_EQ(shown.caption, std::string(40, 'x'));
  EXPECT_EQ(shown.buttons, platform::AlertButtons::OkCancel);
  EXPECT_FALSE(platform::isMinimized(frame)) << "the owner is restored first";
}

}  // namespace
