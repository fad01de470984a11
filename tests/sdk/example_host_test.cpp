// The example plug-in of sdk/example as its out-of-tree build made it (the
// file named by SCENDRA_EXAMPLE_MODULE), found by plug-in discovery and
// called by the handler host. Run by the test SdkExample.BuildsOutOfTreeAndRunsInTheHost
// (example_out_of_tree.cmake), not on its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "engine/plugins/discovery.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/resources.h"
#include "lumacore/window_system.h"
#include "tests/engine/plugins/handler_host.hpp"

namespace {

using handlers_test::fourCC;

constexpr int32_t kExampleAsk = 7001;

// A 16-bit value or the four characters at the start of a resource of the
// current module, 0 when it has none.
template <class Value>
Value resourceValue(FourCC type, int16_t number) {
  Value value = 0;
  if (const Handle resource = Get1Resource(type, number)) std::memcpy(&value, *resource, sizeof value);
  return value;
}

// Finds the module as the program does: a plug-ins folder holding a link
// to it, searched by discovery. The module's file number, 0 when it was
// not filed.
int16_t discover(const std::string &module, const std::filesystem::path &folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(module, folder / "example link.scx");
  const std::string path = folder.string();
  Ptr block = NewPtrClear(kFSSpecPathBytes);
  std::memcpy(block, path.data(), path.size());
  SetAGlobal(kSlotPluginsFolderPath, reinterpret_cast<intptr_t>(block));
  luma::plugins::loadEngineFileTypes();
  AddPlugins();
  const Handle record = FindName(std::filesystem::canonical(module).c_str(), 0, 0);
  return record != nullptr ? *reinterpret_cast<const int16_t *>(*record) : int16_t{0};
}

class SdkExample : public handlers_test::HandlerHost {
 protected:
  void SetUp() override {
    HandlerHost::SetUp();
    const char *path = std::getenv("SCENDRA_EXAMPLE_MODULE");
    ASSERT_NE(path, nullptr) << "run by the test SdkExample.BuildsOutOfTreeAndRunsInTheHost";
    module = path;
    folder = std::filesystem::temp_directory_path() / ("scendra-example-plugins-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
  }
  void TearDown() override {
    HandlerHost::TearDown();
    std::filesystem::remove_all(folder);
  }
  std::string module;
  std::filesystem::path folder;
};

TEST_F(SdkExample, CarriesItsDescriptionAsResources) {
  const int32_t own = OpenResFile(module.c_str());
  ASSERT_NE(own, -1);
  const Handle properties = Get1Resource(fourCC("PiPL"), 16000);
  ASSERT_NE(properties, nullptr);
  int32_t header[2];
  std::memcpy(header, *properties, sizeof header);
  EXPECT_EQ(header[0], 0) << "the property list's version";
  EXPECT_EQ(header[1], 4) << "kind, name, match name, interface version";
  EXPECT_EQ(resourceValue<int16_t>(fourCC("DHvs"), 1000), 2);
  CloseResFile(own);
  UseResFile(engine);
}

TEST_F(SdkExample, IsFoundDescribedAndCalled) {
  const int16_t file = discover(module, folder);
  ASSERT_NE(file, 0);
  char name[kFSSpecPathBytes];
  GetFileText(file, name);
  EXPECT_STREQ(name, "Example Window") << "the property list's name";
  EXPECT_EQ(GetFileTypeID(file), fourCC("HDLR"));
  EXPECT_EQ(GetFileVersion(file), 2);
  const FourCC type = fourCC("EXMP");
  int16_t registered = 0;
  LookupMethod(type, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), kMethodNew, &registered);
  EXPECT_EQ(registered, file);

  ASSERT_EQ(New(type, 0, 0, reinterpret_cast<intptr_t>("Hello"), true), 0);
  const WindowRef window = GetFirstWind(type);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(wndGetParent(window), frame);
  EXPECT_TRUE(wndIsVisible(window));
  char text[64];
  wndGetTitle(window, text, sizeof text);
  EXPECT_STREQ(text, "Hello");
  wndGetClassName(window, text, sizeof text);
  EXPECT_STREQ(text, "ScendraExampleWindow");

  EXPECT_EQ(SDSendMessage(type, kExampleAsk, 7, 0, 0, 0), 4207);
  EXPECT_EQ(SDSendMessage(type, 12, 7, 0, 0, 0), 0) << "a message it does not handle";

  ASSERT_EQ(Dispose(window), 0);
  EXPECT_FALSE(wndIsWindow(window));
  EXPECT_FALSE(wndIsClassRegistered("ScendraExampleWindow")) << "the class went with the unloaded module";
}

}  // namespace
