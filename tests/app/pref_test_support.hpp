// Preferences files built and read byte by byte, independently of the store:
// item data, then 14-byte entries {type, number, offset, length}, then the
// 16-bit count, all little-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "lumacore/types.h"

namespace scendra::testing {

struct PrefEntry {
  FourCC type;
  int16_t number;
  uint32_t offset;
  uint32_t length;
  friend bool operator==(const PrefEntry &, const PrefEntry &) = default;
};

struct PrefItem {
  FourCC type;
  int16_t number;
  std::string data;
};

template <class T>
std::string bytesOf(const T &value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

inline void appendLE(std::string &out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The data, then the entries, then the count (which need not match).
inline std::string prefsBytes(std::string data, const std::vector<PrefEntry> &entries, int16_t count) {
  for (const PrefEntry &e : entries) {
    appendLE(data, e.type, 4);
    appendLE(data, static_cast<uint16_t>(e.number), 2);
    appendLE(data, e.offset, 4);
    appendLE(data, e.length, 4);
  }
  appendLE(data, static_cast<uint16_t>(count), 2);
  return data;
}

// A well-formed file holding the items, in order.
inline std::string prefsBytes(const std::vector<PrefItem> &items) {
  std::string data;
  std::vector<PrefEntry> entries;
  for (const PrefItem &item : items) {
    entries.push_back({item.type, item.number, static_cast<uint32_t>(data.size()),
                       static_cast<uint32_t>(item.data.size())});
    data += item.data;
  }
  return prefsBytes(data, entries, static_cast<int16_t>(entries.size()));
}

inline uint64_t readLE(const std::string &bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

// The directory at the end of a well-formed file; the test fails on any other.
inline std::vector<PrefEntry> prefsDirectory(const std::string &file) {
  std::vector<PrefEntry> entries;
  if (file.size() < 2) throw std::runtime_error("no count");
  const auto count = static_cast<int16_t>(readLE(file, file.size() - 2, 2));
  if (count < 0 || file.size() < 2 + 14u * count) throw std::runtime_error("directory does not fit");
  for (size_t at = file.size() - 2 - 14u * count; at < file.size() - 2; at += 14)
    entries.push_back({static_cast<FourCC>(readLE(file, at, 4)), static_cast<int16_t>(readLE(file, at + 4, 2)),
                       static_cast<uint32_t>(readLE(file, at + 6, 4)), static_cast<uint32_t>(readLE(file, at + 10, 4))});
  return entries;
}

// The data of the live entry (type, number); throws when there is none.
inline std::string prefsItem(const std::string &file, FourCC type, int16_t number) {
  for (const PrefEntry &e : prefsDirectory(file))
    if (e.type == type && e.number == number) return file.substr(e.offset, e.length);
  throw std::runtime_error("item not stored");
}

inline std::string readBytes(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::filesystem::path &file, const std::string &bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace scendra::testing
