// The fixture of the plug-in hosts' tests: the engine's memory, slots,
// resources, file and clip tables and handler tables, a temporary plug-ins
// folder, preference items that are never stored, and the scriptable test
// modules' script and call log (fixtures/common/module_script.h) in the
// temporary folder. A test writes the script, installs modules, then runs
// discovery. The discovery seams are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/plugins/discovery_seams.hpp"
#include "lumacore/types.h"

namespace plugintest {

constexpr FourCC fourCC(const char (&code)[5]) { return LUMA_FOURCC(code[0], code[1], code[2], code[3]); }

// The engine's memory, slots and resources (the open-file budget at 100):
// the engine's resource file, -1 when it cannot be opened.
int32_t startEngine();

// The tables a discovery pass fills (file table, handler and importer
// tables, the engine's file types) and the plug-ins folder it reads (slot
// 225), made and released.
void makePluginTables(const std::filesystem::path &folder);
void releasePluginTables();

class PluginHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the modules' script with these lines.
  void script(const std::vector<std::string> &lines);
  // The calls logged since the last take.
  std::vector<std::string> takeLog();
  // Copies a built module into the plug-ins folder under `name`.
  void install(const std::filesystem::path &module, const std::string &name);

  std::filesystem::path root;

 private:
  int32_t engine_ = 0;
  luma::plugins::DiscoverySeams discoverySaved_;
};

}  // namespace plugintest
