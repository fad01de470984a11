// The resource section a module carries in its own file: what the resource
// compiler (tools/rescomp) writes and the engine reads back, without running
// the module.
//
// A section is a header, record tables and a pool of bytes. Records are
// copied whole between memory and the file, so each has a pinned size, pinned
// field offsets and no padding; numbers are little-endian.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace luma::resources {

// The ELF section that holds a module's resources. It is not allocated: the
// module's code never sees it, the engine reads it from the file.
inline constexpr std::string_view kSectionName = ".scendra.rsrc";

// A four-character code from its text: the first character in the most
// significant byte.
constexpr uint32_t fourCC(const char (&code)[5]) {
  return uint32_t{uint8_t(code[0])} << 24 | uint32_t{uint8_t(code[1])} << 16 | uint32_t{uint8_t(code[2])} << 8 |
         uint32_t{uint8_t(code[3])};
}

// The name a four-character type is stored under: its characters from the
// most significant byte down, ending at the first space, with '_' in front
// when it starts with a digit ('PAT ' is "PAT", '3DFX' is "_3DFX").
inline std::string typeName(uint32_t type) {
  std::string name;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(type >> shift & 0xFF);
    if (c == ' ') break;
    name.push_back(c);
  }
  if (!name.empty() && name.front() >= '0' && name.front() <= '9') name.insert(name.begin(), '_');
  return name;
}

// Type names and resource names match without regard to ASCII case.
constexpr bool namesEqual(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The stored bytes of a typed resource: a flags byte, a reserved byte, the
// name and its zero byte when named, then the data.
inline constexpr uint8_t kStoredPurgeable = 0x01;
inline constexpr uint8_t kStoredNamed = 0x02;
inline constexpr size_t kStoredHeaderSize = 2;
// A loaded resource is one handle of data, name and a 10-byte trailer whose
// size must stay a signed 16-bit value: 32,767 − 10 stored bytes at most.
inline constexpr size_t kMaxStoredSize = 32757;

// String I of string list L is string-table entry block(L) × 100 + I, with
// the list-to-block map in typed resource 'STR#' 1000: a 16-bit count, then
// pairs of 16-bit values (list number, block).
inline constexpr uint32_t kStringListMapType = fourCC("STR#");
inline constexpr int16_t kStringListMapNumber = 1000;
inline constexpr uint32_t kStringsPerList = 100;

// Version information, typed resource 'vers' 1: four 16-bit parts of the file
// version, four of the product version, then four zero-terminated texts:
// product name, company, description, copyright.
inline constexpr uint32_t kVersionType = fourCC("vers");
inline constexpr int16_t kVersionNumber = 1;
inline constexpr size_t kVersionParts = 4;

// Menu item flags. A popup's items follow it, `childCount` of them at the
// next level (each with its own items after it).
inline constexpr uint16_t kMenuChecked = 0x01;
inline constexpr uint16_t kMenuDisabled = 0x02;
inline constexpr uint16_t kMenuSeparator = 0x04;
inline constexpr uint16_t kMenuPopup = 0x08;
// Popups nest at most this deep (the top level of a menu is level 1).
inline constexpr int kMaxMenuDepth = 16;

// Accelerator flags: the window system's own, so the entries go to it as
// they are.
inline constexpr uint16_t kAccelVirtualKey = 0x01;
inline constexpr uint16_t kAccelShift = 0x04;
inline constexpr uint16_t kAccelControl = 0x08;
inline constexpr uint16_t kAccelAlt = 0x10;

namespace format {

static_assert(std::endian::native == std::endian::little, "records are copied as they lie in the file");

inline constexpr std::array<char, 4> kMagic = {'S', 'c', 'R', 's'};
inline constexpr uint16_t kVersion = 1;

// A run of bytes of the section.
struct Extent {
  uint32_t offset;
  uint32_t length;
};

// `count` records from `offset` of the section.
struct Table {
  uint32_t offset;
  uint32_t count;
};

struct Header {
  std::array<char, 4> magic;
  uint16_t version;
  uint16_t headerSize;
  uint32_t sectionSize;
  Table resources;          // ResourceEntry, in script order
  Table strings;            // StringEntry, ids ascending
  Table menus;              // RangeEntry into menuItems (count: top-level items), ids ascending
  Table menuItems;          // MenuItemEntry, each menu's items in pre-order
  Table acceleratorTables;  // RangeEntry into accelerators, ids ascending
  Table accelerators;       // AcceleratorEntry
};
static_assert(sizeof(Header) == 60);
static_assert(offsetof(Header, version) == 4 && offsetof(Header, sectionSize) == 8);
static_assert(offsetof(Header, resources) == 12 && offsetof(Header, accelerators) == 52);

struct ResourceEntry {
  Extent typeName;
  Extent stored;  // flags, reserved, name, data
  int16_t number;
  uint16_t reserved;
};
static_assert(sizeof(ResourceEntry) == 20);
static_assert(offsetof(ResourceEntry, stored) == 8 && offsetof(ResourceEntry, number) == 16);

struct StringEntry {
  uint16_t id;
  uint16_t reserved;
  Extent text;  // UTF-8, no terminator
};
static_assert(sizeof(StringEntry) == 12 && offsetof(StringEntry, text) == 4);

// A menu (`count` top-level items, each popup's items after it) or an
// accelerator table (`count` entries), from record `first` of its table.
struct RangeEntry {
  uint16_t id;
  uint16_t reserved;
  uint32_t first;
  uint32_t count;
};
static_assert(sizeof(RangeEntry) == 12 && offsetof(RangeEntry, first) == 4);

struct MenuItemEntry {
  uint16_t flags;
  uint16_t command;
  Extent text;
  uint32_t childCount;  // items of a popup
};
static_assert(sizeof(MenuItemEntry) == 16);
static_assert(offsetof(MenuItemEntry, text) == 4 && offsetof(MenuItemEntry, childCount) == 12);

struct AcceleratorEntry {
  uint16_t flags;
  uint16_t key;  // virtual key code
  uint16_t command;
  friend bool operator==(const AcceleratorEntry &, const AcceleratorEntry &) = default;
};
static_assert(sizeof(AcceleratorEntry) == 6 && offsetof(AcceleratorEntry, command) == 4);

template <typename Record>
concept FileRecord = std::is_trivially_copyable_v<Record> && std::has_unique_object_representations_v<Record>;

// The record at `offset`; the caller has checked that it lies within `bytes`.
template <FileRecord Record>
Record loadRecord(std::span<const uint8_t> bytes, size_t offset) {
  Record record;
  std::memcpy(&record, bytes.data() + offset, sizeof record);
  return record;
}

template <FileRecord Record>
void storeRecord(std::vector<uint8_t> &out, const Record &record) {
  const size_t at = out.size();
  out.resize(at + sizeof record);
  std::memcpy(out.data() + at, &record, sizeof record);
}

// Writes the low at.size() bytes of `value`, least significant first.
inline void putLittleEndian(std::span<uint8_t> at, uint64_t value) {
  for (size_t i = 0; i < at.size(); ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void appendLittleEndian(std::vector<uint8_t> &out, uint64_t value, size_t bytes) {
  out.resize(out.size() + bytes);
  putLittleEndian(std::span(out).last(bytes), value);
}

}  // namespace format
}  // namespace luma::resources
