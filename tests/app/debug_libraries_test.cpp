/*
 * Tests how debug libraries are listed and loaded. debugLibraryNames splits the list on whitespace
 * and drops names that would leave the plug-ins folder. loadDebugLibraries reads the Debugs key of
 * scdebug.ini in the system folder, loads each name from the plug-ins folder, and returns the
 * count loaded. freeDebugLibraries brings the loaded count back to zero.
 */
#include "app/debug_libraries.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app_test_support.hpp"

using scendra::testing::ProgramTree;
namespace fs = std::filesystem;

TEST(DebugLibraries, ListIsCappedAt64AndStaysInThePluginsFolder) {
  // A tab separates names as spaces do. "../up.so", "sub/x.so" and ".." are dropped.
  EXPECT_EQ(scendra::debugLibraryNames("a.so  ../up.so sub/x.so ..\tb.so"),
            (std::vector<std::string>{"a.so", "b.so"}));

  ProgramTree tree;
  const fs::path plugins = tree.program() / "plug-ins";
  const fs::path system = tree.root() / "system";
  fs::create_directories(system);
  // 86 two-character names fill the 259 characters the list may hold.
  std::string list;
  // Each name is a link to the fixture library, so every entry could load; the cap stops the count
  // at 64 of the 86.
  for (int i = 0; i < 86; ++i) {
    char name[3];
    std::snprintf(name, sizeof name, "%02d", i);
    fs::create_symlink(SCENDRA_DEBUG_FIXTURE, plugins / name);
    list += std::string(name) + " ";
  }
  std::ofstream(system / "scdebug.ini") << "[Debug]\nDebugs=" << list << "\n";

  EXPECT_EQ(scendra::loadDebugLibraries(system, plugins), 64u);
  EXPECT_EQ(scendra::loadedDebugLibraries(), 64u);
  scendra::freeDebugLibraries();
  EXPECT_EQ(scendra::loadedDebugLibraries(), 0u);
}

TEST(DebugLibraries, MissingLibrariesAreSkipped) {
  ProgramTree tree;
  const fs::path system = tree.root() / "system";
  fs::create_directories(system);
  std::ofstream(system / "scdebug.ini") << "[Debug]\nDebugs=absent.so\n";
  // An absent library is skipped and a missing system folder yields 0.
  EXPECT_EQ(scendra::loadDebugLibraries(system, tree.program() / "plug-ins"), 0u);
  EXPECT_EQ(scendra::loadDebugLibraries(tree.root() / "nowhere", tree.program() / "plug-ins"), 0u);
}
