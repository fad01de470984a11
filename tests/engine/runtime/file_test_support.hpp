// Shared pieces of the file layer tests: FSSpec records, and stand-ins for
// what the layer asks of other subsystems (the media file table, the
// interface script), each installed for the life of an object.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/runtime/file_seams.hpp"
#include "lumacore/files.h"

namespace filetest {

inline FSSpec specOf(std::string_view path) {
  FSSpec spec{};
  EXPECT_LT(path.size(), sizeof spec.name) << "a test path must fit an FSSpec";
  std::copy_n(path.begin(), std::min(path.size(), sizeof spec.name - 1), spec.name);
  return spec;
}

// The media file table as a map from file numbers to paths.
class FakeFileTable {
 public:
  explicit FakeFileTable(std::map<int16_t, std::string> files) {
    paths() = std::move(files);
    luma::files::setFilePathLookup(&lookup);
  }
  ~FakeFileTable() {
    luma::files::setFilePathLookup(nullptr);
    paths().clear();
  }
  FakeFileTable(const FakeFileTable &) = delete;
  FakeFileTable &operator=(const FakeFileTable &) = delete;

 private:
  static std::map<int16_t, std::string> &paths() {
    static std::map<int16_t, std::string> table;
    return table;
  }
  static bool lookup(int16_t fileID, FSSpec *out) {
    const auto found = paths().find(fileID);
    if (found == paths().end()) return false;
    *out = specOf(found->second);
    return true;
  }
};

// A double-byte interface script whose lead bytes are 0x81-0x9F and
// 0xE0-0xFC; the second byte of a character may be any byte, '/' and '\'
// included.
class DoubleByteScript {
 public:
  DoubleByteScript() { luma::files::setLeadBytePredicate(&isLead); }
  ~DoubleByteScript() { luma::files::setLeadBytePredicate(nullptr); }
  DoubleByteScript(const DoubleByteScript &) = delete;
  DoubleByteScript &operator=(const DoubleByteScript &) = delete;

 private:
  static bool isLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
};

}  // namespace filetest
