// A small handler host for the tests: the engine's resources, a main frame
// in slot 228, a handler table whose types all belong to the test handler
// plug-in, scripted dialogs, and the plug-in's event log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumacore/handlers.h"
#include "platform/dialogs.hpp"

namespace handlers_test {

constexpr FourCC fourCC(const char (&code)[5]) { return LUMA_FOURCC(code[0], code[1], code[2], code[3]); }

class HandlerHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the type for the test handler plug-in.
  void registerType(FourCC type);
  // New of a registered type; the plug-in makes a window of that type,
  // titled `title` when given.
  int16_t make(FourCC type, const char *title = nullptr, bool show = false);
  WindowRef lastMade() const;
  // The plug-in's events since the last call.
  std::vector<std::string> takeLog();

  int32_t engine = 0;
  int16_t fileNumber = 0;
  WindowRef frame = 0;
  platform::ScriptedDialogs dialogs;

 private:
  std::filesystem::path log_;
  platform::ScopedDialogs scopedDialogs_{dialogs};
};

}  // namespace handlers_test
