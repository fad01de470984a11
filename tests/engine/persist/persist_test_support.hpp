// Shared pieces of the persistence tests: memory streams written to a text
// and read from one, and blocks made from bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// A scratch file, open for reading and writing, removed with the object.
class ScratchFile {
 public:
  ScratchFile() : fd_(::mkstemp(path_)) { EXPECT_GE(fd_, 0); }
  ~ScratchFile() {
    ::close(fd_);
    ::unlink(path_);
  }
  ScratchFile(const ScratchFile &) = delete;
  ScratchFile &operator=(const ScratchFile &) = delete;
  int fd() const { return fd_; }
  std::string contents() const {
    std::string bytes(static_cast<size_t>(::lseek(fd_, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  }
  // The file holds these bytes alone, and its position is at the start.
  void replace(const std::string &bytes) const {
    EXPECT_EQ(::ftruncate(fd_, 0), 0);
    EXPECT_EQ(::pwrite(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd_, 0, SEEK_SET);
  }

 private:
  char path_[32] = "/tmp/persist-test-XXXXXX";
  int fd_;
};

// Memory streams of a test: written to a text, and read from one (the
// read stream and its data closed at the next call or with the object).
class MemoryStreams {
 public:
  MemoryStreams() = default;
  MemoryStreams(const MemoryStreams &) = delete;
  MemoryStreams &operator=(const MemoryStreams &) = delete;
  ~MemoryStreams() { closeReading(); }

  // Runs write on a memory write stream and gives all that it wrote; with
  // lists, the stream numbers saved IDs by them (SetProjBufSaveLists).
  template <typename Write>
  std::string written(Write write, int32_t bufferSize = kProjBufSize, Handle clipList = nullptr,
                      Handle fileList = nullptr) {
    Handle data = NewHandle(0);
    ProjBufSpec spec{kProjBufMemory, bufferSize, kProjBufWrite, 0, data};
    Handle stream = CreateProjBufHand(&spec);
    EXPECT_NE(stream, nullptr);
    if (clipList || fileList) SetProjBufSaveLists(stream, clipList, fileList);
    write(stream);
    EXPECT_EQ(CloseProjBufHand(stream), noErr);
    std::string text = textOf(data);
    DisposeHandle(data);
    return text;
  }

  // A read stream over the text.
  Handle reading(std::string_view text, int32_t bufferSize = kProjBufSize) {
    closeReading();
    readData_ = handleOf(text);
    ProjBufSpec spec{kProjBufMemory, bufferSize, kProjBufRead, 0, readData_};
    readStream_ = CreateProjBufHand(&spec);
    EXPECT_NE(readStream_, nullptr);
    return readStream_;
  }

  void closeReading() {
    if (readStream_) CloseProjBufHand(readStream_);
    if (readData_) DisposeHandle(readData_);
    readStream_ = readData_ = nullptr;
  }

 private:
  Handle readData_ = nullptr;
  Handle readStream_ = nullptr;
};

class PersistTest : public ::testing::Test, protected MemoryStreams {
 protected:
  void SetUp() override { ASSERT_EQ(InitMemoryMgr(), noErr); }

  // Blocks freed with the test.
  Handle keep(Handle h) {
    handles_.push_back(h);
    return h;
  }
  Ptr keep(Ptr p) {
    pointers_.push_back(p);
    return p;
  }

  void TearDown() override {
    closeReading();
    for (Handle h : handles_) DisposeHandle(h);
    for (Ptr p : pointers_) DisposePtr(p);
  }

 private:
  std::vector<Handle> handles_;
  std::vector<Ptr> pointers_;
};

}  // namespace persist_test
