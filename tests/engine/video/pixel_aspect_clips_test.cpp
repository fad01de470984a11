// The ratio of a clip's file: reading and reinterpreting it, the list
// control helpers and the dialog that lets the user choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/video/pixel_aspect_lists.hpp"
#include "engine/video/pixel_aspect_seams.hpp"
#include "lumacore/pixel_aspect.h"
#include "platform/dialogs.hpp"
#include "tests/engine/timeline/clip_test_support.hpp"

using luma::aspect::aspectLists;
using luma::aspect::RatioChoice;

namespace {

constexpr uint32_t kNtsc = 0x028802D0, kPal = 0x030002D0, kSquare = kSquarePixelAspect, kWide = 0x00030002;

// A list control of the toolkit that remembers what it was given and
// answers a chosen selection.
class RecordingListControls final : public luma::aspect::RatioListControls {
 public:
  bool fill(WindowRef dialog, int16_t item, std::span<const RatioChoice> choices, bool isEnabled) override {
    filledDialog = dialog;
    filledItem = item;
    entries.assign(choices.begin(), choices.end());
    enabled = isEnabled;
    return dialog != 0;
  }
  std::optional<uint32_t> selectedRatio(WindowRef) override { return selection; }

  WindowRef filledDialog = 0;
  int16_t filledItem = 0;
  std::vector<RatioChoice> entries;
  bool enabled = false;
  std::optional<uint32_t> selection;
};

// Clips over a real file table; the description list from the built-in
// texts (square, NTSC, PAL).
class ClipPixelAspect : public clips_test::ClipTable {
 protected:
  void SetUp() override {
    ClipTable::SetUp();
    ASSERT_EQ(ScPixelAspectRatioInit(), 0);
    ASSERT_EQ(aspectLists().descriptions().size(), 3u);
  }
  void TearDown() override {
    luma::aspect::setRatioListControls(nullptr);
    ClipTable::TearDown();
  }

  // A clip of a file described with `described` and now using `current`.
  int32_t clipWithRatio(uint32_t current, uint32_t described) {
    const int16_t fileID = addFile("movie" + std::to_string(++files_) + ".avi");
    FileInfoRec info{};
    GetFileInfo(fileID, &info);
    const PixelAspectRec record{current, described};
    std::memcpy(info.pixelAspect, &record, sizeof record);
    SetFileInfo(fileID, &info);
    return addClip(fileID, 0, 100);
  }
  static PixelAspectRec fileRecord(int32_t clipID) {
    FileInfoRec info{};
    EXPECT_TRUE(GetFileInfo(ClipFile(clipID), &info));
    PixelAspectRec record;
    std::memcpy(&record, info.pixelAspect, sizeof record);
    return record;
  }

  int files_ = 0;
};

TEST_F(ClipPixelAspect, GetAndSetWorkOnTheCurrentRatioOfTheClipsFile) {
  const int32_t clip = clipWithRatio(kNtsc, kNtsc);
  EXPECT_EQ(GetPixelAspectRatio(clip), kNtsc);
  EXPECT_EQ(SetPixelAspectRatio(clip, kSquare), kNtsc);
  EXPECT_EQ(GetPixelAspectRatio(clip), kSquare);
  EXPECT_EQ(fileRecord(clip).current, kSquare);
  EXPECT_EQ(fileRecord(clip).described, kNtsc);  // kept, so the change can be told apart
  PixelAspectRec record = fileRecord(clip);
  EXPECT_EQ(ScGetPixelAspectRatioForFile(&record), kSquare);

  for (int32_t unknown : {0, -1, 9999}) {
    EXPECT_EQ(GetPixelAspectRatio(unknown), 0u);
    EXPECT_EQ(SetPixelAspectRatio(unknown, kPal), 0u);
  }
  EXPECT_EQ(GetPixelAspectRatio(clip), kSquare);
}

TEST_F(ClipPixelAspect, TheListHoldsEveryDescriptionWithTheCurrentOnesSelected) {
  RecordingListControls controls;
  luma::aspect::setRatioListControls(&controls);
  EXPECT_EQ(ScPARUIInitList(7, 3, 0x0009000A), 3);  // equivalent to NTSC: nothing added
  EXPECT_EQ(controls.filledDialog, 7u);
  EXPECT_EQ(controls.filledItem, 3);
  ASSERT_EQ(controls.entries.size(), 3u);
  EXPECT_EQ(controls.entries[1].text, "D1/DV NTSC (0.9)");
  EXPECT_EQ(controls.entries[1].ratio, kNtsc);
  EXPECT_TRUE(controls.entries[0].selected);  // the first is always selected
  EXPECT_TRUE(controls.entries[1].selected);
  EXPECT_FALSE(controls.entries[2].selected);
  EXPECT_TRUE(controls.enabled);

  // A ratio nobody describes gets a description of its number, for good.
  EXPECT_EQ(ScPARUIInitList(7, 3, kWide), 4);
  ASSERT_EQ(controls.entries.size(), 4u);
  EXPECT_EQ(controls.entries[3].text, "1.500");
  EXPECT_TRUE(controls.entries[3].selected);
  EXPECT_FALSE(controls.entries[1].selected);
  EXPECT_EQ(ScPARUIInitList(7, 3, 0), 4);
  EXPECT_EQ(aspectLists().descriptions().size(), 4u);

  EXPECT_EQ(ScPARUIInitList(0, 3, kPal), 0);  // the toolkit has no such control
  controls.selection = kPal;
  EXPECT_EQ(ScPARUIPARFromItem(12), kPal);
  controls.selection.reset();
  EXPECT_EQ(ScPARUIPARFromItem(12), 0u);

  luma::aspect::setRatioListControls(nullptr);
  EXPECT_EQ(ScPARUIInitList(7, 3, kNtsc), 0);
  EXPECT_EQ(ScPARUIPARFromItem(12), 0u);
}

TEST_F(ClipPixelAspect, AListOfOneChoiceIsDisabled) {
  RecordingListControls controls;
  luma::aspect::setRatioListControls(&controls);
  aspectLists().clear();
  aspectLists().addRuleText("0,0=1/1/\"Only\"\n");
  EXPECT_EQ(ScPARUIInitList(7, 3, kSquare), 1);
  EXPECT_FALSE(controls.enabled);
}

TEST_F(ClipPixelAspect, TheDialogStoresTheChosenRatioOnlyWithOk) {
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs installed(dialogs);
  const int32_t clip = clipWithRatio(kPal, kPal);

  dialogs.scriptDialog(1, {{3, "", 1}});  // OK with the NTSC entry
  EXPECT_EQ(AskPixelAspectRatio(clip), 1);
  EXPECT_EQ(GetPixelAspectRatio(clip), kNtsc);
  ASSERT_EQ(dialogs.dialogCalls().size(), 1u);
  const platform::DialogRequest shown = dialogs.dialogCalls()[0];
  EXPECT_EQ(shown.id, 7900);
  EXPECT_EQ(shown.title, "Pixel Aspect Ratio");
  const auto list = std::find_if(shown.items.begin(), shown.items.end(), [](const auto &i) { return i.item == 3; });
  ASSERT_NE(list, shown.items.end());
  EXPECT_EQ(list->value, 2);  // the PAL entry, the file's current ratio
  EXPECT_EQ(list->text, "Square Pixels (1.0)\nD1/DV NTSC (0.9)\nD1/DV PAL (1.067)");

  dialogs.scriptDialog(2, {{3, "", 0}});  // cancelled
  EXPECT_EQ(AskPixelAspectRatio(clip), 2);
  EXPECT_EQ(GetPixelAspectRatio(clip), kNtsc);

  dialogs.scriptDialog(1, {{3, "", 17}});  // an entry that does not exist stores nothing
  EXPECT_EQ(AskPixelAspectRatio(clip), 1);
  EXPECT_EQ(GetPixelAspectRatio(clip), kNtsc);

  EXPECT_EQ(AskPixelAspectRatio(9999), 0);
  EXPECT_EQ(dialogs.dialogCalls().size(), 3u);  // no dialog for an unknown clip
}

}  // namespace
