// The discovery tests' fixture: the engine's memory, slots and resources, a
// fresh file table and handler tables, the engine's file types, a temporary
// plug-ins folder, and preference items kept in memory, so that a test can
// start the program again with the same preferences.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/plugins/discovery_seams.hpp"
#include "lumacore/types.h"

namespace discoverytest {

constexpr FourCC fourCC(const char (&code)[5]) { return LUMA_FOURCC(code[0], code[1], code[2], code[3]); }

// The preference items, kept across starts of the test's program.
using Items = std::map<std::pair<FourCC, int16_t>, std::vector<uint8_t>>;

class DiscoveryHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the built module `name` (e.g. "video_filter.scx") into the
  // plug-ins folder at `where` (relative; default: its own name).
  std::filesystem::path install(const std::string &name, const std::string &where = {});
  // Ends this start of the program and begins the next one: the file table,
  // the tables and the lists are made afresh; the preference items stay.
  void restart();

  // The 16-bit entries of a list slot.
  static std::vector<int16_t> list(int32_t slot);
  // The fileID of a path registered in the file table, 0 when none.
  static int16_t fileOf(const std::filesystem::path &path);
  // Modules whose resources or code were opened since the last call.
  static int opensSince();

  std::filesystem::path folder;  // the plug-ins folder
  Items items;
  luma::plugins::DiscoverySeams seams;  // installed at SetUp and by restart()

 private:
  void start();
  void stop();
  std::filesystem::path root_;
  int32_t engine_ = 0;
  luma::plugins::DiscoverySeams saved_;
};

}  // namespace discoverytest
