/*
 * Tests ScriptedDialogs, which answers dialog and file requests from queued scripts and records
 * every call, and HeadlessDialogs, which cancels file choices.
 */
#include <gtest/gtest.h>

#include "platform/dialogs.hpp"

namespace {

using platform::DialogItem;
using platform::DialogRequest;

TEST(ScriptedDialogs, ModalDialogAnswersReplaceOrAddItemsAndFallBackToTheDefault) {
  platform::ScriptedDialogs script;
  // One scripted run for this dialog gives result 2 and items 6 and 9. An item ID that matches a
  // request item replaces that item, and a new ID is added.
  script.scriptDialog(2, {{6, "15", 0, true}, {9, "", 1, true}});
  const DialogRequest request{1250, "Interpret", {{3, "", 1, true}, {6, "30", 0, true}}};

  const platform::DialogResult first = script.runDialog(request);
  EXPECT_EQ(first.result, 2);
  ASSERT_NE(first.find(6), nullptr);
  EXPECT_EQ(first.find(6)->text, "15");
  EXPECT_EQ(first.find(3)->value, 1);  // untouched item kept
  ASSERT_NE(first.find(9), nullptr);
  EXPECT_EQ(first.find(9)->value, 1);
  EXPECT_EQ(first.find(4), nullptr);

  // Once the script is used up, the request's own items come back unchanged with result 1.
  const platform::DialogResult second = script.runDialog(request);  // script used up
  EXPECT_EQ(second.result, 1);
  EXPECT_EQ(second.find(6)->text, "30");
  ASSERT_EQ(script.dialogCalls().size(), 2u);
  EXPECT_EQ(script.dialogCalls()[0].id, 1250);
}

TEST(ScriptedDialogs, FileDialogAnswersInOrderThenCancels) {
  platform::ScriptedDialogs script;
  script.scriptFile("/tmp/moved.avi");
  script.scriptFile(std::nullopt);
  const platform::FileRequest request{"Where is", {0x56434C50u}};
  EXPECT_EQ(script.chooseFile(request), std::optional<std::string>("/tmp/moved.avi"));
  EXPECT_EQ(script.chooseFile(request), std::nullopt);
  // Answers are used in order, and once the queue is empty the choice is cancelled.
  EXPECT_EQ(script.chooseFile(request), std::nullopt);
  EXPECT_EQ(script.fileCalls().size(), 3u);
  // HeadlessDialogs has no script and cancels.
  EXPECT_EQ(platform::HeadlessDialogs{}.chooseFile(request), std::nullopt);
}

}  // namespace
