// Reading a project's settings section by section, through a reader that
// stands for the project file: which sections are read, what a missing or
// short one does, and what the caller's block holds afterwards.
#include <map>
#include <string>

#include "settings_test_support.hpp"

namespace {

using namespace settings_test;

// Sections by tag: the status the project file gives and what it writes
// into the record. Tags not listed are missing (2).
struct Project {
  struct Section {
    int32_t status = 0;
    void (*fill)(void *record) = nullptr;
  };
  std::map<FourCC, Section> sections;
  std::string asked;

  static int32_t read(void *context, const SettingsSection *section, void *record) {
    auto &project = *static_cast<Project *>(context);
    project.asked += std::string{char(section->tag >> 24), char(section->tag >> 16), char(section->tag >> 8),
                                 char(section->tag)} + " ";
    const auto found = project.sections.find(section->tag);
    if (found == project.sections.end()) return 2;
    if (found->second.fill) found->second.fill(record);
    return found->second.status;
  }
};

Project wholeProject() {
  Project project;
  for (const char *tag : {"PTYP", "PVID", "ASET", "DRAT", "KFRM", "RENO", "SPRC", "PCAP", "PCPI"})
    project.sections[LUMA_FOURCC(tag[0], tag[1], tag[2], tag[3])] = {};
  project.sections[code("PVID")].fill = [](void *record) { static_cast<SettingsVideo *>(record)->width = 720; };
  project.sections[code("PCPI")].fill = [](void *record) {
    *static_cast<SettingsCaptureInfo *>(record) = {1, LUMA_FOURCC('d', 'v', 's', 'd'), 24, 0x00010001, 2, 80};
  };
  return project;
}

TEST_F(SettingsTest, AWholeProjectIsReadSectionBySection) {
  Project project = wholeProject();
  project.sections[code("PTYP")].fill = [](void *record) {
    static_cast<SettingsGeneral *>(record)->compilerprefs = pointerBlock("read");
  };
  Handle block = newBlock();
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsCompilerPrefs, pointerBlock("the caller's")), noErr);
  ASSERT_EQ(psetReadProjectSettings(block, &Project::read, &project), 0);
  EXPECT_EQ(project.asked, "PTYP PVID ASET DRAT KFRM RENO SPRC PCAP PCPI ");
  EXPECT_EQ(recordOf(block).video.width, 720);
  EXPECT_EQ(recordOf(block).captureinfo.capvidsubtype, LUMA_FOURCC('d', 'v', 's', 'd'));
  EXPECT_EQ(recordOf(block).captureinfo.capquality, 80);
  EXPECT_EQ(textOf(psetGetPrivateBlock(block, kSettingsCompilerPrefs)), "read");
  psetDisposeProjectSettings(block);
}

// A project saved before capture information existed reads with status 0
// and the capture information "not known"; the capture settings keep their
// defaults.
TEST_F(SettingsTest, AProjectWithoutCaptureInformationGetsTheCaptureDefaults) {
  Project project = wholeProject();
  project.sections.erase(code("PCPI"));
  Handle block = newBlock();
  recordOf(block).captureinfo.capinfovalid = 1;
  ASSERT_EQ(psetReadProjectSettings(block, &Project::read, &project), 0);
  const ProjectSettings &s = recordOf(block);
  EXPECT_EQ(s.captureinfo.capinfovalid, 0);
  EXPECT_EQ(s.captureinfo.capvidsubtype, code("XxXx"));
  EXPECT_EQ(s.captureinfo.capdepth, 0);
  EXPECT_EQ(s.captureinfo.cappixelaspect, 0x7FFF0001);
  EXPECT_EQ(s.captureinfo.capfieldtype, 4);
  EXPECT_EQ(s.captureinfo.capquality, -1);
  EXPECT_EQ(s.capture.preroll, 5);
  EXPECT_EQ(s.capture.capvid, 1);
  psetDisposeProjectSettings(block);
}

struct StatusRow {
  const char *what;
  const char *tag;
  int32_t status;
  int32_t result;
  const char *asked;
};

// Older versions wrote shorter general, audio and capture records; any
// other short or missing section stops the reading with its status.
TEST_F(SettingsTest, ShortAndMissingSections) {
  const StatusRow rows[] = {
      {"short general", "PTYP", 10, 0, "PTYP PVID ASET DRAT KFRM RENO SPRC PCAP PCPI "},
      {"short audio", "ASET", 10, 0, "PTYP PVID ASET DRAT KFRM RENO SPRC PCAP PCPI "},
      {"short capture", "PCAP", 10, 0, "PTYP PVID ASET DRAT KFRM RENO SPRC PCAP PCPI "},
      {"short video", "PVID", 10, 10, "PTYP PVID "},
      {"missing general", "PTYP", 2, 2, "PTYP "},
      {"a read error in key frames", "KFRM", -36, -36, "PTYP PVID ASET DRAT KFRM "},
      {"short capture information", "PCPI", 10, 10, "PTYP PVID ASET DRAT KFRM RENO SPRC PCAP PCPI "},
  };
  for (const StatusRow &row : rows) {
    Project project = wholeProject();
    project.sections[LUMA_FOURCC(row.tag[0], row.tag[1], row.tag[2], row.tag[3])].status = row.status;
    Handle block = newBlock();
    EXPECT_EQ(psetReadProjectSettings(block, &Project::read, &project), row.result) << row.what;
    EXPECT_EQ(project.asked, row.asked) << row.what;
    psetDisposeProjectSettings(block);
  }
}

// What was not read keeps a fresh block's values, never zeros that would
// be divided by; the block read replaces the caller's even then.
TEST_F(SettingsTest, WhatIsNotReadKeepsTheDefaults) {
  Project project = wholeProject();
  project.sections.erase(code("PTYP"));
  Handle block = newBlock();
  recordOf(block).video.width = 1;
  ASSERT_EQ(psetReadProjectSettings(block, &Project::read, &project), 2);
  EXPECT_EQ(recordOf(block).general.scale, 2997);
  EXPECT_EQ(recordOf(block).video.width, 640);
  EXPECT_EQ(recordOf(block).captureinfo.capvidsubtype, code("XxXx"));

  project = wholeProject();
  project.sections[code("ASET")].fill = [](void *record) {
    auto &audio = *static_cast<SettingsAudio *>(record);
    audio.previewmintracks = 0;
    audio.previewminfilters = 9;
  };
  ASSERT_EQ(psetReadProjectSettings(block, &Project::read, &project), 0);
  EXPECT_EQ(recordOf(block).audio.previewmintracks, 3);
  EXPECT_EQ(recordOf(block).audio.previewminfilters, 1);
  EXPECT_EQ(psetReadProjectSettings(nullptr, &Project::read, &project), paramErr);
  psetDisposeProjectSettings(block);
}

}  // namespace
