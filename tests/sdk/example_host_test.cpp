// The example plug-in of sdk/example as its out-of-tree build made it (the
// file named by SCENDRA_EXAMPLE_MODULE), loaded and called by the handler
// host. Run by the test SdkExample.BuildsOutOfTreeAndRunsInTheHost
// (example_out_of_tree.cmake), not on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/plugins/plugin_files.hpp"
#include "lumacore/globals.h"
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

// Makes a handler module's window kind known to the handler host, as plug-in
// discovery will: numbers the file and registers the kind its 'HDLR' 1000
// names (four characters in order) for that file. 0 when the module has no
// such resource.
FourCC registerHandlerPlugin(const std::string &path) {
  const int32_t previous = CurResFile();
  const int32_t module = OpenResFile(path.c_str());
  if (module == -1) return 0;
  const uint32_t characters = resourceValue<uint32_t>(fourCC("HDLR"), 1000);
  CloseResFile(module);
  UseResFile(previous);
  const auto *text = reinterpret_cast<const unsigned char *>(&characters);
  const FourCC type = LUMA_FOURCC(text[0], text[1], text[2], text[3]);
  if (type == 0) return 0;
  const HandlerMethod none[kHandlerMethodCount] = {};
  const int16_t file = luma::registerPluginFile(path);
  return AddMethod(type, none, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), file) == noErr ? type : 0;
}

class SdkExample : public handlers_test::HandlerHost {
 protected:
  void SetUp() override {
    HandlerHost::SetUp();
    const char *path = std::getenv("SCENDRA_EXAMPLE_MODULE");
    ASSERT_NE(path, nullptr) << "run by the test SdkExample.BuildsOutOfTreeAndRunsInTheHost";
    module = path;
  }
  std::string module;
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

TEST_F(SdkExample, MakesAChildOfTheMainFrameAndAnswersItsMessage) {
  const FourCC type = registerHandlerPlugin(module);
  ASSERT_EQ(type, fourCC("EXMP"));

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
