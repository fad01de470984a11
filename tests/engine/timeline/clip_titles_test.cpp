// Clip titles, window captions and the clip dialogs.
#include <cstring>
#include <string>

#include "clip_window_host.hpp"
#include "lumacore/time.h"
#include "platform/windows.hpp"

namespace clips_test {
namespace {

using ClipTitles = ClipWindows;

// isOwn reports whether the clip has a title of its own or shows its file's text.
std::string titleOf(int32_t clip, bool *own = nullptr) {
  char text[kClipTitleTextSize];
  Boolean isOwn = false;
  GetClipTitle(clip, text, &isOwn);
  if (own != nullptr) *own = isOwn;
  return text;
}

std::string captionOf(int32_t clip) {
  char text[kClipWindowTitleSize];
  MakeClipTitle(clip, text);
  return text;
}

// Until a title is set, the file's text stands in for it and isOwn stays false.
TEST_F(ClipTitles, AClipWithoutATitleShowsItsFilesText) {
  const int16_t file = addFile("movie.mov");
  const int32_t clip = addClip(file, 0, 299);
  bool own = true;
  char fileText[260];
  GetFileText(file, fileText);
  EXPECT_EQ(titleOf(clip, &own), fileText);
  EXPECT_FALSE(own);
  SetClipTitle(clip, "Opening shot");
  EXPECT_EQ(titleOf(clip, &own), "Opening shot");
  EXPECT_TRUE(own);
}

// A 40-character title is kept to 31 characters. A title equal to the file's path is stored empty.
// Setting a title from the clip's own title buffer still leaves it intact.
TEST_F(ClipTitles, ATitleKeepsThirtyOneCharactersAndTheFilesPathClearsIt) {
  const int16_t file = addFile("movie.mov");
  const int32_t clip = addClip(file, 0, 299);
  SetClipTitle(clip, "0123456789012345678901234567890123456789");
  EXPECT_EQ(titleOf(clip), "0123456789012345678901234567890");
  char path[kFSSpecPathBytes];
  GetFSSpecPath(file, path);
  SetClipTitle(clip, path);
  EXPECT_EQ(record(clip).title[0], '\0');
  SetClipTitle(clip, "Again");
  SetClipTitle(clip, record(clip).title);
  EXPECT_EQ(titleOf(clip), "Again") << "a title set from itself";
}

// Until loadCaptionTemplate runs, the caption is just the title. Afterwards the title is filled
// into the "Clip: " template.
TEST_F(ClipTitles, TheCaptionFillsTheTemplate) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  SetClipTitle(clip, "Take 2");
  EXPECT_EQ(captionOf(clip), "Take 2") << "without the template resource the title alone";
  loadCaptionTemplate();
  EXPECT_EQ(captionOf(clip), "Clip: Take 2");
}

// A copied clip has a parent. With an open composition, the caption adds the position 30 × 61 + 5
// = 1835 frames at 30, shown as 0:01:01:05, and the composition gets one message naming the clip.
// The master has no parent, so no message is sent.
TEST_F(ClipTitles, AClipWithAParentShowsWhereTheCompositionHasIt) {
  loadCaptionTemplate();
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t sub = CopyNewClip(master, &k30, kClipVideo);
  SetClipTitle(sub, "Take 2");
  EXPECT_EQ(captionOf(sub), "Clip: Take 2") << "no composition window to ask";
  SetCurrentTimeBase(false, &k30);
  openComposition(30 * 61 + 5, 0x2001E);
  EXPECT_EQ(captionOf(sub), "Clip: Take 2 - 0:01:01:05");
  EXPECT_EQ(takeHeard(), (std::vector<Heard>{{kCompositionType, 10034, sub, 0, ""}}));
  SetClipTitle(master, "Master");
  EXPECT_EQ(captionOf(master), "Clip: Master") << "a master clip is not placed";
  EXPECT_TRUE(takeHeard().empty());
}

// The main frame hears the old caption first and then the new one. The window itself ends up with
// the new caption.
TEST_F(ClipTitles, ANewCaptionIsAnnouncedToTheMainFrame) {
  loadCaptionTemplate();
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  SetClipTitle(clip, "Take 2");
  platform::WindowCreateParams params;
  params.className = "ClipTestWindow";
  params.parent = frame;
  params.title = "Old caption";
  const WindowRef window = platform::createWindow(params);
  NewClipWindTitle(window, clip);
  EXPECT_EQ(platform::windowTitle(window), "Clip: Take 2");
  EXPECT_EQ(takeHeard(), (std::vector<Heard>{{kMainFrameType, 8, 0, 0, "Old caption"},
                                             {kMainFrameType, 7, 0, 0, "Clip: Take 2"}}));
  platform::destroyWindow(window);
}

using ClipDialogs = ClipWindows;

// The dialog is answered with 1. The new clip takes the next ID, sub + 1. It has no parent and
// runs over the master's marks, 30 to 59. The dialog shows the master's title.
TEST_F(ClipDialogs, AddSubClipMakesAMasterClipOfTheMarkedRange) {
  const int16_t file = addFile("movie.mov");
  const int32_t master = addClip(file, 0, 299);
  SetClipMarkIn(master, 30, nullptr, 1);
  SetClipMarkOut(master, 59, nullptr, 1);
  SetClipTitle(master, "Scene");
  const int32_t sub = CopyNewClip(master, &k30, kClipVideo);
  dialogs.scriptDialog(1);
  EXPECT_EQ(AddSubClip(sub, 0, 0), 1);
  const int32_t made = sub + 1;
  ASSERT_NE(FindClip(made), nullptr);
  EXPECT_EQ(GetClipParent(made), 0) << "detached into a master clip";
  EXPECT_EQ(GetClipIn(made, nullptr), 30) << "the parent's marked range";
  EXPECT_EQ(GetClipOut(made, nullptr), 59);
  EXPECT_EQ(record(master).users, 2) << "the subclip's hold on the master was let go";
  ASSERT_EQ(dialogs.dialogCalls().size(), 1u);
  EXPECT_EQ(dialogs.dialogCalls()[0].id, 1220);
  EXPECT_EQ(dialogs.dialogCalls()[0].title, "Scene");
}

// Answering 2 cancels the new clip, so only the master is left, with its single user.
TEST_F(ClipDialogs, ACancelledSubclipDialogLetsTheNewClipGo) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  dialogs.scriptDialog(2);
  EXPECT_EQ(AddSubClip(master, 0, 0), 2);
  EXPECT_EQ(usedClips(), 1);
  EXPECT_EQ(record(master).users, 1);
}

// With no scripted answer, the default button returns 1 and detaches the clip itself. Answering 2
// returns 0 and cancels the clip's only subscription. An unknown clip returns 0.
TEST_F(ClipDialogs, CreateSubClipDetachesTheClipItself) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t sub = CopyNewClip(master, &k30, kClipVideo);
  EXPECT_EQ(CreateSubClip(sub, 0, 0), 1) << "answered by the default button";
  EXPECT_EQ(GetClipParent(sub), 0);
  EXPECT_EQ(record(master).users, 1);
  const int32_t other = CopyNewClip(master, &k30, kClipVideo);
  dialogs.scriptDialog(2);
  EXPECT_EQ(CreateSubClip(other, 0, 0), 0);
  EXPECT_EQ(FindClip(other), nullptr) << "its one subscription was cancelled";
  EXPECT_EQ(CreateSubClip(999, 0, 0), 0);
}

// Each scripted 37 sends one message to the composition and brings the dialog back, so it is shown
// three times. The final 2 is returned.
TEST_F(ClipDialogs, TheFindButtonAsksTheCompositionAndTheDialogGoesOn) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299);
  openComposition(0, 0);
  dialogs.scriptDialog(37);
  dialogs.scriptDialog(37);
  dialogs.scriptDialog(2);
  EXPECT_EQ(FindClipNext(clip), 2);
  EXPECT_EQ(takeHeard(), (std::vector<Heard>{{kCompositionType, 37, clip, 0, ""},
                                             {kCompositionType, 37, clip, 0, ""}}));
  ASSERT_EQ(dialogs.dialogCalls().size(), 3u);
  EXPECT_EQ(dialogs.dialogCalls()[0].id, 1221);
}

}  // namespace
}  // namespace clips_test
