/*
 * Tests the per-window data block kept as a handle in the WREFHI property and the dialog reference
 * value kept under DREFHI. The tests show the two are stored separately.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "handler_host.hpp"
#include "platform/windows.hpp"

namespace {

using handlers_test::fourCC;

class WindowDataTest : public handlers_test::HandlerHost {
 protected:
  // Creates a child of the frame with only its class and parent set.
  WindowRef plainChild() {
    platform::WindowCreateParams params;
    params.className = "HandlerTestWindow";
    params.parent = frame;
    return platform::createWindow(params);
  }
};

TEST_F(WindowDataTest, WindowDataIsAClearedSignedHandleInAProperty) {
  const WindowRef window = plainChild();
  EXPECT_FALSE(HasScendraWindowData(window));
  const Handle data = NewWData(window);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(HasScendraWindowData(window));
  EXPECT_EQ(GetWData(window), data);
  // The property holds the handle itself as an integer, not a copy of the block.
  EXPECT_EQ(platform::property(window, "WREFHI"), reinterpret_cast<intptr_t>(data));
  ASSERT_EQ(GetHandleSize(data), static_cast<int32_t>(sizeof(WindowData)));
  FourCC signature;
  std::memcpy(&signature, *data, sizeof signature);
  EXPECT_EQ(signature, fourCC("Rand"));
  // A new block is the four-byte signature followed by zeros, so byte 4 onward must all be zero.
  for (int32_t i = 4; i < GetHandleSize(data); ++i) ASSERT_EQ((*data)[i], 0) << i;

  // The type alone makes it a handler window for the queries.
  const FourCC type = fourCC("DOCU");
  // Writes the type field straight into the block, with no setter involved.
  std::memcpy(*data + offsetof(WindowData, type), &type, sizeof type);
  EXPECT_EQ(CountTypeWindows(type), 1);

  // Disposal removes the property as well, so the window no longer counts as one of that type.
  DisposWData(window);
  EXPECT_FALSE(HasScendraWindowData(window));
  EXPECT_FALSE(platform::property(window, "WREFHI").has_value());
  EXPECT_EQ(CountTypeWindows(type), 0);
}

TEST_F(WindowDataTest, ADialogsReferenceValue) {
  const WindowRef dialog = plainChild();
  EXPECT_EQ(GetDRefCon(dialog), 0);
  // The address of a local is used only as a full-width value to compare; it is never
  // dereferenced.
  const intptr_t address = reinterpret_cast<intptr_t>(&dialog);  // a full 64-bit address survives
  SetDRefCon(dialog, address);
  EXPECT_EQ(GetDRefCon(dialog), address);
  DisposDRefCon(dialog);
  EXPECT_FALSE(platform::property(dialog, "DREFHI").has_value());
  // A reference value alone must not make the window count as having window data.
  EXPECT_FALSE(HasScendraWindowData(dialog)) << "the reference value is not window data";
}

}  // namespace
