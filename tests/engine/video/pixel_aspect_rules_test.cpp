// Rule texts: the parser of outside bytes, the lists they build, and start-up
// from the engine's resource, the user's rule file and the built-in texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/video/pixel_aspect_lists.hpp"
#include "engine/video/pixel_aspect_rule_text.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/resources.h"

namespace fs = std::filesystem;
using luma::aspect::aspectLists;
using luma::aspect::AspectLists;
using luma::aspect::parseRuleText;
using luma::aspect::RuleLine;

namespace {

// Ratios are packed with the numerator in the high 16 bits and the denominator in the low 16. So
// kNtsc is 648/720 (0x0288 / 0x02D0), kPal is 768/720, and a given 4,3 becomes 0x00040003.
constexpr uint32_t kNtsc = 0x028802D0, kPal = 0x030002D0, kSquare = kSquarePixelAspect;

// Every accepted line as "w,h=n/d" plus "/description" when there is one.
std::vector<std::string> parsed(std::string_view text) {
  // Each accepted line is rebuilt through a stream, so the numbers come out as the parser read
  // them. Reals print in their shortest form ("0.5", "inf"), and a "+" sign is gone. A line
  // without a description gets no trailing slash.
  std::vector<std::string> lines;
  parseRuleText(text, [&](const RuleLine &r) {
    std::ostringstream line;
    line << r.width << ',' << r.height << '=' << r.numerator << '/' << r.denominator;
    if (r.description) line << "/" << *r.description;
    lines.push_back(line.str());
  });
  return lines;
}

TEST(PixelAspectRuleText, ReadsLinesTheWayTheRuleGrammarSays) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char *what;
    std::string_view text;
    Lines expected;
  };
  // A rule needs at least 7 characters, a comma right after the width, and a '/' right after the
  // numerator. Its numerator must be positive and not NaN, while a zero denominator is still
  // accepted. White space is allowed only where the "white space" and "anything up to '='" cases
  // put it.
  const Case cases[] = {
      {"plain rule", "720,480=648/720", {"720,480=648/720"}},
      {"description", "0,0=2/1/\"Anamorphic 2:1 (2.0)\"", {"0,0=2/1/Anamorphic 2:1 (2.0)"}},
      {"missing closing quote", "0,0=2/1/\"Open", {"0,0=2/1/Open"}},
      {"empty description: the rule alone", "0,0=2/1/\"\"", {"0,0=2/1"}},
      {"white space after the comma and before '='", "720, 480 = 648/720", {"720,480=648/720"}},
      {"anything up to '='", "720,480 px wide= 648/720", {"720,480=648/720"}},
      {"reals and signs", "-5,+6=1.5/.5", {"-5,6=1.5/0.5"}},
      {"leading white space", " \t\v\f720,480=648/720", {"720,480=648/720"}},
      {"comment", "#720,480=648/720", {}},
      {"shorter than 7", "1,2=3/", {}},
      {"exactly 7", "1,2=3/4", {"1,2=3/4"}},
      {"space before the comma", "720 ,480=648/720", {}},
      {"no '='", "720,480 648/720", {}},
      {"space before '/'", "720,480=648 /720", {}},
      {"one number after '='", "720,480=648", {}},
      {"zero numerator", "0,0=0/1/\"Zero\"", {}},
      {"negative numerator", "0,0=-3/2", {}},
      {"negative denominator", "0,0=3/-2", {}},
      {"zero denominator", "0,0=3/0", {"0,0=3/0"}},
      {"not-a-number numerator", "0,0=nan/2", {}},
      {"size beyond 32 bits", "99999999999,1=1/1", {}},
      {"huge real reads as infinity", "0,0=1e999/1", {"0,0=inf/1"}},
      {"tiny real reads as zero", "0,0=1/1e-999", {"0,0=1/0"}},
      {"LF lines", "720,480=648/720\n720,576=768/720\n", {"720,480=648/720", "720,576=768/720"}},
      {"CRLF lines", "720,480=648/720\r\n720,576=768/720\r\n", {"720,480=648/720", "720,576=768/720"}},
      // With a carriage return still ahead, a line feed does not end a line.
      {"LF before a later CR", "720,480=648/720\n720,576=768/720\r", {"720,480=648/720"}},
      {"the text ends at a zero byte", std::string_view("720,480=648/720\n\0" "720,576=768/720", 32),
       {"720,480=648/720"}},
      {"bytes above 0x7F are not white space", "\xA0" "720,480=648/720", {}},
  };
  // Whole vectors are compared, so a line dropped, added or reordered fails, not just a wrong
  // value.
  for (const Case &c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.what;
}

TEST(PixelAspectRuleText, DescriptionsAreReadWithABoundedWidth) {
  // The description is 1000 characters, far longer than the bound, and the parser keeps only the
  // first kMaxDescriptionChars of them.
  const std::string text = "0,0=2/1/\"" + std::string(1000, 'x') + "\"";
  const auto lines = parsed(text);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "0,0=2/1/" + std::string(luma::aspect::kMaxDescriptionChars, 'x'));
}

// A description without its own parenthesis gets the ratio appended, as "(1.0)" for 1/1 or
// "(1.500)" for 3/2. One that has a parenthesis is kept as written. An out-of-range ratio (11/1)
// becomes square but is still listed.
TEST(PixelAspectLists, DescriptionsGetTheirNumberAndTheFirstRuleForASizeWins) {
  AspectLists lists;
  lists.addRuleText(
      "0,0=1/1/\"Square\"\n"
      "0,0=3/2/\"Wide\"\n"
      "0,0=4/3/\"Has (its own)\"\n"
      "0,0=11/1/\"Too wide\"\n"  // out of range: square, described all the same
      "720,480=648/720\n"
      "720,480=1/2\n"
      "640,480=1/1\n");  // square: no rule
  ASSERT_EQ(lists.descriptions().size(), 4u);
  EXPECT_EQ(lists.descriptions()[0].text, "Square (1.0)");
  EXPECT_EQ(lists.descriptions()[0].ratio, kSquare);
  EXPECT_EQ(lists.descriptions()[1].text, "Wide (1.500)");
  EXPECT_EQ(lists.descriptions()[1].ratio, 0x00030002u);
  EXPECT_EQ(lists.descriptions()[2].text, "Has (its own)");
  EXPECT_EQ(lists.descriptions()[3].text, "Too wide (1.0)");
  EXPECT_EQ(lists.descriptions()[3].ratio, kSquare);

  // "0,0=1/1" comes first, but a square line claims no size, so the later 3/2 rules 0,0 and the
  // 4/3 and 11/1 after it do not.
  ASSERT_NE(lists.ruleFor(0, 0), nullptr);  // a "0,0=" line rules frames of no size
  EXPECT_EQ(lists.ruleFor(0, 0)->numerator, 3);
  ASSERT_NE(lists.ruleFor(720, 480), nullptr);
  EXPECT_EQ(lists.ruleFor(720, 480)->numerator, 648);
  EXPECT_EQ(lists.ruleFor(720, 480)->denominator, 720);
  EXPECT_EQ(lists.ruleFor(640, 480), nullptr);
  // Only two rules are stored: square lines and later duplicates for a size add none.
  EXPECT_EQ(lists.rules().size(), 2u);  // 0,0=3/2 and 720,480=648/720
}

// Start-up against a resource module compiled from the engine's own script,
// a configuration file and a plug-ins folder in a temporary tree.
class PixelAspectStartUp : public ::testing::Test {
 protected:
  // The memory manager and globals come first, because the slots are set through them. The
  // plug-ins and configuration slots hold pointers into this fixture's own members, so these must
  // live as long as the engine reads them.
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    SetAGlobal(kSlotOpenFileBudget, 100);
    fs::create_directories(plugins_);
    std::strcpy(pluginsSpec_.name, plugins_.c_str());
    SetAGlobal(kSlotPluginsFolder, reinterpret_cast<intptr_t>(&pluginsSpec_));
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(configFile_.c_str()));
  }
  // The engine resource file is closed only if useEngineResources opened it, and then the whole
  // temporary tree is removed.
  void TearDown() override {
    if (engine_ != -1) CloseResFile(engine_);
    fs::remove_all(root_);
  }

  void useEngineResources() {
    // InitResMgr returns -1 on failure, the same value TearDown checks before closing.
    engine_ = InitResMgr(ENGINE_RESOURCES);
    ASSERT_NE(engine_, -1);
  }
  void writeUserRules(const std::string &text) {
    // The file is written in binary, so "\r\n" and stray bytes reach the parser exactly as given.
    std::ofstream(plugins_ / "Interpretation Rules.txt", std::ios::binary) << text;
  }
  // Frame entries 2 and 3 carry width and height. The record starts as 7,7 so the checks prove
  // both fields are overwritten. A fresh record must have current equal to described.
  static uint32_t ratioForSize(int32_t width, int32_t height) {
    FileInfoRec info{};
    info.frame[2] = width;
    info.frame[3] = height;
    PixelAspectRec record{7, 7};
    EXPECT_EQ(ScInitPixelAspectRec(&record, &info, 0, 0), 0);
    EXPECT_EQ(record.current, record.described);
    return record.current;
  }
  static std::string describe(uint32_t ratio, uint32_t fallback = 0, int32_t length = 64) {
    // The buffer is prefilled with "untouched", so a call that writes nothing can be told apart
    // from one that writes an empty string.
    char text[64] = "untouched";
    ScGetPixelAspectRatioDesc(ratio, fallback, text, length);
    return text;
  }

  // The process id in the name keeps test processes running at once from sharing or deleting each
  // other's tree.
  fs::path root_ = fs::temp_directory_path() / ("scendra-aspect-" + std::to_string(getpid()));
  fs::path plugins_ = root_ / "plug-ins";
  std::string configFile_ = (root_ / "SCEN60.INI").string();
  FSSpec pluginsSpec_{};
  int32_t engine_ = -1;
};

TEST_F(PixelAspectStartUp, TheEngineResourceGivesTheStandardSizesAndChoices) {
  useEngineResources();
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  EXPECT_EQ(ratioForSize(720, 480), kNtsc);
  EXPECT_EQ(ratioForSize(720, 486), kNtsc);
  EXPECT_EQ(ratioForSize(704, 480), kNtsc);
  EXPECT_EQ(ratioForSize(720, 576), kPal);
  EXPECT_EQ(ratioForSize(640, 480), kSquare);
  // Frames of size 0,0 fall to the resource's first non-square "0,0=" rule. 0x036002D0 packs
  // 0x0360 = 864 over 0x02D0 = 720.
  EXPECT_EQ(ratioForSize(0, 0), 0x036002D0u);  // the first "0,0=" rule that is not square: 864/720

  std::vector<std::string> texts;
  for (const auto &d : aspectLists().descriptions()) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Square Pixels (1.0)", "D1/DV NTSC (0.9)",
                                             "D1/DV NTSC Widescreen 16:9 (1.2)", "D1/DV PAL (1.067)",
                                             "D1/DV PAL Widescreen 16:9 (1.422)", "Anamorphic 2:1 (2.0)",
                                             "D4/D16 Standard (0.948)", "D4/D16 Anamorphic 8:3 (1.896)"}));
  EXPECT_EQ(describe(kNtsc), "D1/DV NTSC (0.9)");
  // 0x0009000A is 9/10, the same value as 648/720, so it finds the NTSC text.
  EXPECT_EQ(describe(0x0009000A), "D1/DV NTSC (0.9)");  // equivalent
  EXPECT_EQ(describe(0x00030002), "1.500");             // not described
  // Ratio 0 with fallback 0 is described as square. Ratio 1 with fallback kPal takes the PAL text.
  EXPECT_EQ(describe(0, 0), "Square Pixels (1.0)");
  EXPECT_EQ(describe(1, kPal), "D1/DV PAL (1.067)");
}

TEST_F(PixelAspectStartUp, SettingsComeFromTheConfigurationFile) {
  // Without the engine resource or a configuration file, init still succeeds and sets display and
  // correction to 1 and the output ratio to square.
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);  // no file: the defaults
  EXPECT_EQ(GetAGlobal(kSlotPixelAspectDisplay), 1);
  EXPECT_EQ(GetAGlobal(kSlotPixelAspectCorrection), 1);
  EXPECT_EQ(GetAGlobal(kSlotOutputPixelAspect), kSquare);

  // Only the [Override] section is written. A correction of -1 is stored as given rather than
  // clamped.
  std::ofstream(configFile_) << "[Override]\nPixelAspectRatioDisplay=0\nPixelAspectRatioCorrection=-1\n";
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  EXPECT_EQ(GetAGlobal(kSlotPixelAspectDisplay), 0);
  EXPECT_EQ(GetAGlobal(kSlotPixelAspectCorrection), -1);
}

TEST_F(PixelAspectStartUp, TheUserFileComesAfterTheResourceAndBeforeTheBuiltInSizes) {
  useEngineResources();
  // The user's 720,480 rule loses to the resource's one. Its 640,480 rule is kept, because no rule
  // had claimed that size.
  writeUserRules("720,480=1/2\r\n640,480=2/1/\"Mine\"\r\n");
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  EXPECT_EQ(ratioForSize(720, 480), kNtsc);        // the resource's rule wins
  EXPECT_EQ(ratioForSize(640, 480), 0x00020001u);  // the user's own size
  EXPECT_EQ(aspectLists().descriptions().back().text, "Mine (2.000)");
  // The count is 9: the resource's eight descriptions plus "Mine".
  EXPECT_EQ(aspectLists().descriptions().size(), 9u);
}

TEST_F(PixelAspectStartUp, AResourceWithoutChoicesGetsTheBuiltInOnes) {
  useEngineResources();
  // A module whose own 'TEXT' 3090 ("704,576=2/1", no descriptions) comes
  // before the engine's.
  const int32_t module = OpenResFile(RULES_WITHOUT_CHOICES);
  ASSERT_NE(module, -1);
  writeUserRules("720,480=1/2\n704,576=1/3\n");
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  // The module is closed right after init, so the later checks show the lists keep what was read.
  CloseResFile(module);
  std::vector<std::string> texts;
  for (const auto &d : aspectLists().descriptions()) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Square Pixels (1.0)", "D1/DV NTSC (0.9)", "D1/DV PAL (1.067)"}));
  EXPECT_EQ(ratioForSize(704, 576), 0x00020001u);  // the resource before the user's file
  // Here the user's 1/2 wins for 720,480 because the module's text has no rule for that size,
  // unlike the engine's.
  EXPECT_EQ(ratioForSize(720, 480), 0x00010002u);  // the user's file before the built-in size
  EXPECT_EQ(ratioForSize(720, 486), kNtsc);
  EXPECT_EQ(ratioForSize(720, 576), kPal);
  EXPECT_EQ(ratioForSize(0, 0), kNtsc);  // "0,0=648/720" of the fall-back text
}

TEST_F(PixelAspectStartUp, AMissingOrDamagedUserFileLeavesTheRest) {
  useEngineResources();
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);  // no file at all
  const size_t described = aspectLists().descriptions().size();
  // An 0xFF byte, bare carriage returns, 5000 quote marks and lines cut short. None of these make
  // a rule or a description, and init still returns 0.
  writeUserRules("\xFF\r\r\n=/\"" + std::string(5000, '"') + "720,\n0,0=\n,=/\"x\"\n");
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  EXPECT_EQ(aspectLists().descriptions().size(), described);
  EXPECT_EQ(ratioForSize(720, 576), kPal);
  // A zero plug-ins slot means there is no folder to look in, so the user file is skipped and the
  // resource rules still apply.
  SetAGlobal(kSlotPluginsFolder, 0);  // no plug-ins folder known
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  EXPECT_EQ(ratioForSize(720, 480), kNtsc);
}

TEST_F(PixelAspectStartUp, AGivenRatioIsPackedAndTheRecordsReportReinterpretation) {
  useEngineResources();
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  FileInfoRec info{};
  info.frame[2] = 720;
  info.frame[3] = 480;
  PixelAspectRec record{};
  // Both given parts nonzero: they are packed as they stand. With either part zero, the rule for
  // the frame size answers, and with no information the result is square.
  ScInitPixelAspectRec(&record, &info, 4, 3);  // given: the rule is not asked
  EXPECT_EQ(record.current, 0x00040003u);
  ScInitPixelAspectRec(&record, &info, 4, 0);  // half given: the rule answers
  EXPECT_EQ(record.current, kNtsc);
  ScInitPixelAspectRec(&record, nullptr, 0, 3);  // nothing to ask
  EXPECT_EQ(record.current, kSquare);
  EXPECT_EQ(ScInitPixelAspectRec(nullptr, &info, 0, 0), 0);

  // The media information holds the record at its offset 54.
  ScInitPixelAspectRec(reinterpret_cast<PixelAspectRec *>(info.pixelAspect), &info, 0, 0);
  // The four bytes are read little-endian from offset 54, which pins the record's place inside
  // FileInfoRec.
  const auto *bytes = reinterpret_cast<const uint8_t *>(&info);
  EXPECT_EQ(bytes[54] | bytes[55] << 8 | bytes[56] << 16 | bytes[57] << 24, static_cast<int>(kNtsc));

  PixelAspectRec reinterpreted{kSquare, kNtsc};
  EXPECT_EQ(ScGetPixelAspectRatioForFile(&reinterpreted), kSquare);
  // A record whose current ratio equals its described one reports 0, meaning not reinterpreted.
  // Only a differing current ratio is returned.
  EXPECT_EQ(ScGetPixelAspectRatioForFile(&record), 0u);  // as described
  EXPECT_EQ(ScGetPixelAspectRatioForFile(nullptr), 0u);
}

TEST_F(PixelAspectStartUp, DescriptionTextsAreCutAndAlwaysEnded) {
  useEngineResources();
  ASSERT_EQ(ScPixelAspectRatioInit(), 0);
  // A length of 6 gives five characters plus the terminator. A length of 1 leaves only the
  // terminator. A zero or negative length writes nothing at all.
  EXPECT_EQ(describe(kNtsc, 0, 6), "D1/DV");
  EXPECT_EQ(describe(kNtsc, 0, 1), "");
  EXPECT_EQ(describe(kNtsc, 0, 0), "untouched");
  EXPECT_EQ(describe(kNtsc, 0, -5), "untouched");
  EXPECT_EQ(ScGetPixelAspectRatioDesc(kNtsc, 0, nullptr, 10), 1);
  EXPECT_EQ(ScGetPixelAspectRatioDesc(0, 0, nullptr, 10), 0);
}

}  // namespace
