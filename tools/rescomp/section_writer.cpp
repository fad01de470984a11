#include "tools/rescomp/section_writer.hpp"

#include <map>
#include <string>
#include <string_view>

#include "engine/runtime/resource_format.hpp"
#include "tools/rescomp/script_error.hpp"

namespace rescomp {
namespace {

namespace format = luma::resources::format;

[[noreturn]] void tooLarge() { throw ScriptError(0, "the resource section would pass 4 GiB"); }

uint32_t offset32(uint64_t offset) {
  if (offset > UINT32_MAX) tooLarge();
  return static_cast<uint32_t>(offset);
}

// The bytes after the tables: type names, stored resources and texts.
class Pool {
 public:
  // start is the pool's offset within the section, so every extent it returns is a section offset.
  explicit Pool(uint64_t start) : start_(start) {}

  format::Extent add(std::string_view bytes) {
    const uint64_t offset = start_ + bytes_.size();
    // Checking the end offset covers the size too, since the start is never negative.
    offset32(offset + bytes.size());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    // With a start of 100 and 10 bytes held, adding "abc" gives offset 110 and size 3.
    return {static_cast<uint32_t>(offset), static_cast<uint32_t>(bytes.size())};
  }
  format::Extent add(std::span<const uint8_t> bytes) {
    return add(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
  }
  // Resources of one type share the type's name.
  format::Extent addTypeName(const std::string &name) {
    // A type name is stored once, and every later resource of that type gets the first extent.
    const auto [found, added] = typeNames_.try_emplace(name);
    if (added) found->second = add(name);
    return found->second;
  }

  uint64_t end() const { return start_ + bytes_.size(); }
  const std::vector<uint8_t> &bytes() const { return bytes_; }

 private:
  uint64_t start_;
  std::vector<uint8_t> bytes_;
  std::map<std::string, format::Extent> typeNames_;
};

// Counts items at every depth: a menu of two items, the second a popup of three, gives 5.
size_t countItems(const std::vector<MenuItem> &items) {
  size_t count = items.size();
  for (const MenuItem &item : items) count += countItems(item.items);
  return count;
}

// Each item, then its popup's items: pre-order.
void flattenItems(const std::vector<MenuItem> &items, std::vector<format::MenuItemEntry> &out, Pool &pool) {
  for (const MenuItem &item : items) {
    out.push_back({.flags = item.flags,
                   .command = item.command,
                   .text = pool.add(item.text),
                   .childCount = static_cast<uint32_t>(item.items.size())});
    // A popup's own items come right after it, each followed by its own items, so childCount
    // counts direct items only.
    flattenItems(item.items, out, pool);
  }
}

template <typename Record>
void storeAll(std::vector<uint8_t> &out, const std::vector<Record> &records) {
  for (const Record &record : records) format::storeRecord(out, record);
}

}  // namespace

std::vector<uint8_t> writeSection(const Script &script) {
  size_t itemCount = 0;
  // The tables come before the pool, so their sizes must be known before any record is built.
  for (const auto &[id, items] : script.menus) itemCount += countItems(items);
  size_t keyCount = 0;
  for (const auto &[id, entries] : script.acceleratorTables) keyCount += entries.size();

  format::Header header{};
  header.magic = format::kMagic;
  header.version = format::kVersion;
  header.headerSize = sizeof(format::Header);
  uint64_t offset = sizeof(format::Header);
  const auto place = [&offset](size_t count, size_t recordSize) {
    const format::Table table{offset32(offset), offset32(count)};
    // The product is taken in 64 bits, so an overflow is caught by offset32 at the next table, at
    // the pool, or at sectionSize.
    offset += uint64_t{count} * recordSize;
    return table;
  };
  // This order of tables must match the order of the storeAll calls below.
  header.resources = place(script.resources.size(), sizeof(format::ResourceEntry));
  header.strings = place(script.strings.size(), sizeof(format::StringEntry));
  header.menus = place(script.menus.size(), sizeof(format::RangeEntry));
  header.menuItems = place(itemCount, sizeof(format::MenuItemEntry));
  header.acceleratorTables = place(script.acceleratorTables.size(), sizeof(format::RangeEntry));
  header.accelerators = place(keyCount, sizeof(format::AcceleratorEntry));

  // The pool starts right after the last table.
  Pool pool(offset);
  std::vector<format::ResourceEntry> resources;
  for (const TypedResource &resource : script.resources) {
    resources.push_back({.typeName = pool.addTypeName(resource.typeName),
                         .stored = pool.add(resource.stored),
                         .number = resource.number,
                         .reserved = 0});
  }
  std::vector<format::StringEntry> strings;
  // The map gives strings in ascending id order.
  for (const auto &[id, text] : script.strings) strings.push_back({.id = id, .reserved = 0, .text = pool.add(text)});

  std::vector<format::RangeEntry> menus;
  std::vector<format::MenuItemEntry> items;
  for (const auto &[id, menuItems] : script.menus) {
    // first is the index in the shared items table of this menu's first top-level item, and count
    // covers top-level items only.
    menus.push_back({.id = id,
                     .reserved = 0,
                     .first = static_cast<uint32_t>(items.size()),
                     .count = static_cast<uint32_t>(menuItems.size())});
    flattenItems(menuItems, items, pool);
  }
  std::vector<format::RangeEntry> tables;
  std::vector<format::AcceleratorEntry> keys;
  for (const auto &[id, entries] : script.acceleratorTables) {
    // Accelerator tables use the same first and count scheme over one shared keys table, and
    // entries are copied as given.
    tables.push_back({.id = id,
                      .reserved = 0,
                      .first = static_cast<uint32_t>(keys.size()),
                      .count = static_cast<uint32_t>(entries.size())});
    keys.insert(keys.end(), entries.begin(), entries.end());
  }
  // The pool's end is the size of the whole section, header and tables included.
  header.sectionSize = offset32(pool.end());

  std::vector<uint8_t> out;
  out.reserve(header.sectionSize);
  format::storeRecord(out, header);
  storeAll(out, resources);
  storeAll(out, strings);
  storeAll(out, menus);
  storeAll(out, items);
  storeAll(out, tables);
  storeAll(out, keys);
  // The pool goes last, matching the offsets handed out from `offset`.
  out.insert(out.end(), pool.bytes().begin(), pool.bytes().end());
  return out;
}

}  // namespace rescomp
