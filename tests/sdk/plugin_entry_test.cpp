// lumacore::guardEntry: exceptions thrown in a C++ plug-in's entries come
// back to the host as error results, and the host and the plug-in go on.
#include "lumacore/plugin_entry.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include "lumacore/window_system.h"
#include "tests/engine/plugins/handler_host.hpp"

namespace {

using handlers_test::fourCC;

// Whether the plug-in's file is mapped into the process.
bool pluginMapped() {
  // Each line of /proc/self/maps names the file behind a mapping. A substring match on the
  // module's path is enough to tell whether it is loaded.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(TEST_HANDLER_MODULE) != std::string::npos) return true;
  }
  return false;
}

class ThrowingEntries : public handlers_test::HandlerHost {
 protected:
  void SetUp() override {
    HandlerHost::SetUp();
    registerType(type);
  }
  // Registered in SetUp, so every test below sends to this handler type.
  const FourCC type = fourCC("THRW");
};

TEST_F(ThrowingEntries, ExceptionsBecomeErrorResultsAndThePlugInIsLetGo) {
  struct Case {
    const char *what;
    intptr_t parameter;
    int16_t result;
  };
  // The parameter chooses what the plug-in's New throws. A runtime error and a thrown int both
  // come back as 9, and bad_alloc comes back as memFullErr.
  for (const Case c : {Case{"std::runtime_error", 1, 9}, Case{"std::bad_alloc", 2, memFullErr}, Case{"an int", 3, 9}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(New(type, c.parameter, 0, 0, true), c.result);
    // A failed New leaves no child window under the frame.
    EXPECT_EQ(wndGetChildren(frame, nullptr, 0), 0);
    EXPECT_FALSE(pluginMapped()) << "unloaded after the call";
  }

  struct MessageCase {
    const char *what;
    int32_t code;
    int16_t result;
  };
  // Code 5 returns normally with 1005. The out_of_range case yields -1 instead of a value.
  for (const MessageCase c : {MessageCase{"std::out_of_range", 1, -1}, MessageCase{"std::bad_alloc", 2, memFullErr},
                              MessageCase{"no exception", 5, 1005}}) {
    SCOPED_TRACE(c.what);
    HandlerMessage message{c.code, 0, {}};
    EXPECT_EQ(HDLRSendMessage(type, &message), c.result);
    EXPECT_FALSE(pluginMapped());
  }
}

TEST_F(ThrowingEntries, AfterExceptionsTheHandlerStillMakesAndKeepsWindows) {
  // The failed New comes first, to show the handler still works after it.
  EXPECT_EQ(New(type, 1, 0, 0, true), 9);
  ASSERT_EQ(make(type, "throw"), 0);
  const WindowRef window = lastMade();
  EXPECT_EQ(wndGetParent(window), frame);
  // The module stays mapped while one of its windows exists.
  EXPECT_TRUE(pluginMapped()) << "kept while its window lives";
  EXPECT_EQ(SendWindowMessage(window, 1, 0, 0, 0, 0), -1);
  // Code 7 returns 1007, like code 5 returning 1005 above.
  EXPECT_EQ(SendWindowMessage(window, 7, 0, 0, 0, 0), 1007);

  // The second Dispose, after the title becomes "done", succeeds and removes the window.
  EXPECT_EQ(Dispose(window), 1) << "a dispose that throws keeps the window";
  EXPECT_TRUE(wndIsWindow(window));
  ASSERT_TRUE(wndSetTitle(window, "done"));
  EXPECT_EQ(Dispose(window), 0);
  EXPECT_FALSE(wndIsWindow(window));
  EXPECT_FALSE(pluginMapped()) << "let go with its last window";
}

TEST(GuardEntry, PassesTheBodysResultAndDropsTheExceptionsOfAnEntryWithout) {
  // The body does not throw, so its value comes back instead of -1.
  EXPECT_EQ(lumacore::guardEntry<int32_t>(-1, [] { return 70000; }), 70000);
  EXPECT_EQ(lumacore::guardEntry<int32_t>(-1, []() -> int32_t { throw std::bad_array_new_length(); }), memFullErr)
      << "what derives from std::bad_alloc is out of memory too";
  int reached = 0;
  // With no result type there is nothing to return. The test only checks that the body ran and
  // that the exception did not escape.
  lumacore::guardEntry([&] {
    reached = 1;
    throw std::runtime_error("dropped");
  });
  EXPECT_EQ(reached, 1);
}

}  // namespace
