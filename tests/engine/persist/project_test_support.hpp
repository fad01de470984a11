// The project file tests' fixture: a clip table over a media file table
// (files registered from small files with the media a test gives), memory
// streams written to a text and read from one, and ID maps made from pairs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumacore/project_file.h"
#include "persist_test_support.hpp"
#include "tests/engine/timeline/clip_test_support.hpp"

namespace project_test {

class ProjectFile : public clips_test::ClipTable, protected persist_test::MemoryStreams {
 protected:
  void TearDown() override {
    closeReading();
    for (Handle h : handles_) DisposeHandle(h);
    clips_test::ClipTable::TearDown();
  }

  // All that write(stream) wrote; with lists, saved IDs are numbered by them.
  template <typename Write>
  std::string written(Write write, Handle clipList = nullptr, Handle fileList = nullptr) {
    return MemoryStreams::written(write, kProjBufSize, clipList, fileList);
  }
  // A read stream over the text; the section error is cleared.
  Handle reading(std::string_view text) {
    ProjClearSectionError();
    return MemoryStreams::reading(text);
  }

  // A Handle freed with the test.
  Handle keep(Handle h) {
    handles_.push_back(h);
    return h;
  }
  Handle idMap(std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
    Handle map = keep(NewHandle(0));
    for (const auto &[saved, fresh] : pairs) EXPECT_EQ(AddToIDMap(map, saved, fresh), noErr);
    return map;
  }
  Handle clipList(std::initializer_list<int32_t> ids) {
    Handle list = keep(NewHandle(0));
    for (const int32_t id : ids) AddToClipList(list, id);
    return list;
  }
  Handle fileList(std::initializer_list<int16_t> ids) {
    Handle list = keep(NewHandle(0));
    for (const int16_t id : ids) AddToFileList(list, id);
    return list;
  }

  // The section that the last load refused.
  static std::pair<std::string, OSErr> failedSection() {
    OSErr status = 0;
    const FourCC tag = ProjGetSectionError(&status);
    std::string text;
    for (int shift = 24; shift >= 0 && tag; shift -= 8) text += static_cast<char>(tag >> shift);
    return {text, status};
  }

 private:
  std::vector<Handle> handles_;
};

}  // namespace project_test
