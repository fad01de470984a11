/*
 * Checks the handler table's raw layout: a 2-byte count, then 76-byte entries. AddMethod puts each
 * new entry first, and RemoveMethod closes the gap it leaves. It also checks what LookupMethod
 * returns, and what it stores as the file number, for known and unknown types and for an
 * out-of-range method index.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "handler_host.hpp"
#include "lumacore/memory.h"

namespace {

using handlers_test::fourCC;

int16_t noOp(WindowRef) { return 0; }

TEST(HandlerTable, EntriesAreAddedAtTheFrontAndRemovedWithoutAGap) {
  InitMemoryMgr();
  Handle table = NewHandleClear(kHandlerTableHeader);
  HandlerMethod builtIn[kHandlerMethodCount] = {};
  builtIn[kMethodDispose] = reinterpret_cast<HandlerMethod>(&noOp);
  const HandlerMethod none[kHandlerMethodCount] = {};
  // After the three adds, the order from the front is VIEW, PROJ, HIDE.
  ASSERT_EQ(AddMethod(fourCC("HIDE"), builtIn, table, 0), noErr);
  ASSERT_EQ(AddMethod(fourCC("PROJ"), none, table, 7), noErr);
  ASSERT_EQ(AddMethod(fourCC("VIEW"), none, table, 9), noErr);

  // The layout as plug-ins read it: the count, then 76-byte entries, newest first.
  ASSERT_EQ(GetHandleSize(table), 2 + 3 * 76);
  int16_t count;
  std::memcpy(&count, *table, 2);
  EXPECT_EQ(count, 3);
  FourCC first;
  std::memcpy(&first, *table + 2, 4);
  EXPECT_EQ(first, fourCC("VIEW"));

  int16_t file = -1;
  const HandlerEntry *hide = LookupMethod(fourCC("HIDE"), table, kMethodDispose, &file);
  ASSERT_NE(hide, nullptr);
  // HIDE was added first, so two newer entries sit ahead of it: offset 2 + 2*76.
  EXPECT_EQ(reinterpret_cast<const char *>(hide), *table + 2 + 2 * 76);
  EXPECT_EQ(file, 0);
  HandlerMethod dispose;
  // Reads the entry's second method pointer, where the dispose method given in builtIn is
  // expected.
  std::memcpy(&dispose, reinterpret_cast<const char *>(hide) + offsetof(HandlerEntry, methods) + sizeof(HandlerMethod),
              sizeof dispose);
  EXPECT_EQ(dispose, reinterpret_cast<HandlerMethod>(&noOp));

  LookupMethod(fourCC("PROJ"), table, kMethodNew, &file);
  EXPECT_EQ(file, 7);
  EXPECT_EQ(LookupMethod(fourCC("TITL"), table, kMethodNew, &file), nullptr);
  EXPECT_EQ(file, 0) << "an unknown type still stores a file number";
  // kHandlerMethodCount is one past the last method, so the lookup returns null.
  EXPECT_EQ(LookupMethod(fourCC("PROJ"), table, kHandlerMethodCount, nullptr), nullptr);

  RemoveMethod(fourCC("PROJ"), table);
  EXPECT_EQ(GetHandleSize(table), 2 + 2 * 76);
  EXPECT_EQ(LookupMethod(fourCC("PROJ"), table, kMethodNew, nullptr), nullptr);
  // Removing PROJ from the middle moves HIDE up from index 2 to index 1: offset 2 + 76.
  EXPECT_EQ(reinterpret_cast<const char *>(LookupMethod(fourCC("HIDE"), table, kMethodNew, nullptr)), *table + 2 + 76);
  DisposeHandle(table);
}

}  // namespace
