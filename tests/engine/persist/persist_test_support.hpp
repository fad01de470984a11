// Shared pieces of the persistence tests: memory streams written to a text
// and read from one, and blocks made from bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/packing.h"

namespace persist_test {

inline Handle handleOf(std::string_view bytes) {
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

inline std::string textOf(Handle h) {
  if (!h || GetHandleSize(h) == 0) return {};
  return {*h, static_cast<size_t>(GetHandleSize(h))};
}

class PersistTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitMemoryMgr(), noErr); }

  // Runs write on a memory write stream and gives all that it wrote.
  template <typename Write>
  std::string written(Write write, int32_t bufferSize = kProjBufSize) {
    Handle data = NewHandle(0);
    ProjBufSpec spec{kProjBufMemory, bufferSize, kProjBufWrite, 0, data};
    Handle stream = CreateProjBufHand(&spec);
    EXPECT_NE(stream, nullptr);
    write(stream);
    EXPECT_EQ(CloseProjBufHand(stream), noErr);
    std::string text = textOf(data);
    DisposeHandle(data);
    return text;
  }

  // A read stream over the text, closed with the test.
  Handle reading(std::string_view text, int32_t bufferSize = kProjBufSize) {
    closeReading();
    readData_ = handleOf(text);
    ProjBufSpec spec{kProjBufMemory, bufferSize, kProjBufRead, 0, readData_};
    readStream_ = CreateProjBufHand(&spec);
    EXPECT_NE(readStream_, nullptr);
    return readStream_;
  }

  void TearDown() override { closeReading(); }

 private:
  void closeReading() {
    if (readStream_) CloseProjBufHand(readStream_);
    if (readData_) DisposeHandle(readData_);
    readStream_ = readData_ = nullptr;
  }

  Handle readData_ = nullptr;
  Handle readStream_ = nullptr;
};

}  // namespace persist_test
