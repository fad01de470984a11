/*
 * Validates a module's resource section and answers lookups on it. parse checks the header against
 * the bytes present and reads every record table. It then checks that each extent lies within the
 * section, that id-keyed tables strictly ascend, and that menus and accelerator tables tile their
 * item tables in order. Only then does it move the bytes and tables into a ResourceSection, which
 * is why the accessors index bytes_ and the tables with no bounds tests of their own.
 * loadModuleResources reads the section from an ELF file and prefixes parse errors with the file's
 * name.
 */
#include "engine/runtime/resource_section.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/accelerators.hpp"

namespace luma::resources {

static_assert(kAccelVirtualKey == platform::kAccelVirtualKey && kAccelShift == platform::kAccelShift &&
                  kAccelControl == platform::kAccelControl && kAccelAlt == platform::kAccelAlt,
              "stored accelerator entries go to the window system as they are");

namespace {

LoadFailure damaged(const std::string &why) { return {LoadError::Damaged, "damaged resource section: " + why}; }

// Comparing length with size - offset after offset <= size never overflows: offset 0xFFFFFFF0 with
// size 100 fails at once, where offset + length could wrap.
bool within(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }
bool within(format::Extent extent, uint64_t size) { return within(extent.offset, extent.length, size); }

// The records of a table, or nullopt when it runs past the section.
template <typename Record>
std::optional<std::vector<Record>> readTable(std::span<const uint8_t> bytes, format::Table table) {
  // The product is taken in 64 bits, so a count of 0xFFFFFFFF times a 20-byte record cannot wrap
  // into a small length that passes.
  if (!within(table.offset, uint64_t{table.count} * sizeof(Record), bytes.size())) return std::nullopt;
  std::vector<Record> records;
  // Reserving only after the bound check limits the allocation to what the section can actually
  // hold.
  records.reserve(table.count);
  for (size_t i = 0; i < table.count; ++i) {
    records.push_back(format::loadRecord<Record>(bytes, table.offset + i * sizeof(Record)));
  }
  return records;
}

template <typename Entry>
bool idsAscending(const std::vector<Entry> &entries) {
  // Rejecting a.id >= b.id also rejects duplicates; findId's binary search needs strictly
  // ascending ids.
  return std::adjacent_find(entries.begin(), entries.end(),
                            [](const Entry &a, const Entry &b) { return a.id >= b.id; }) == entries.end();
}

template <typename Entry>
const Entry *findId(const std::vector<Entry> &entries, uint16_t id) {
  // lower_bound lands on the first id not below the key; the equality test turns a gap into null,
  // so with ids 3 and 7 a search for 5 finds 7 and gives null.
  const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                      [](const Entry &entry, uint16_t key) { return entry.id < key; });
  return found != entries.end() && found->id == id ? &*found : nullptr;
}

// Checks `count` sibling items from `next` together with their popups' items,
// and moves `next` past them all. `depth` is the level of the siblings.
bool checkMenuItems(std::span<const format::MenuItemEntry> items, size_t &next, uint32_t count, int depth,
                    uint64_t sectionSize) {
  // Depth is checked only when there are items, so a childless item at level 16 passes while a
  // popup there with children fails.
  if (count != 0 && depth > kMaxMenuDepth) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // The counts claim more items than the table holds.
    if (next >= items.size()) return false;
    const format::MenuItemEntry &item = items[next++];
    if (!within(item.text, sectionSize)) return false;
    // Only popups may have children.
    if (item.childCount != 0 && (item.flags & kMenuPopup) == 0) return false;
    if (!checkMenuItems(items, next, item.childCount, depth + 1, sectionSize)) return false;
  }
  return true;
}

// Each menu's items, and each accelerator table's entries, follow the
// previous one's in their table and fill it: the checks stay linear in the
// size of the section, however many menus share the table.
bool menusFillTheirTable(const std::vector<format::RangeEntry> &menus, std::span<const format::MenuItemEntry> items,
                         uint64_t sectionSize) {
  size_t next = 0;
  for (const format::RangeEntry &menu : menus) {
    // Each menu must start where the previous one's items, popups included, ended. A first menu of
    // 2 items, one a popup with 1 child, ends at 3, so the next menu must have first 3.
    if (menu.first != next || !checkMenuItems(items, next, menu.count, 1, sectionSize)) return false;
  }
  // Items left after the last menu belong to no menu and are rejected.
  return next == items.size();
}

bool tablesFillTheirTable(const std::vector<format::RangeEntry> &tables, size_t entries) {
  uint64_t next = 0;
  for (const format::RangeEntry &table : tables) {
    // Accelerator tables tile their entries the same way, by count alone.
    if (table.first != next) return false;
    // A 64-bit sum of 32-bit counts cannot wrap.
    next += table.count;
  }
  return next == entries;
}

}  // namespace

Loaded<ResourceSection> ResourceSection::parse(std::vector<uint8_t> bytes) {
  const std::span<const uint8_t> view(bytes);
  const uint64_t size = view.size();
  // The whole 60-byte header must be present before loadRecord copies it.
  if (size < sizeof(format::Header)) return damaged("shorter than its header");
  const auto header = format::loadRecord<format::Header>(view, 0);
  if (header.magic != format::kMagic) return damaged("not a resource section");
  if (header.version != format::kVersion) {
    return damaged("format version " + std::to_string(header.version) + ", this reader knows " +
                   std::to_string(format::kVersion));
  }
  if (header.headerSize != sizeof(format::Header)) return damaged("unexpected header size");
  // The header's size must match the bytes present exactly, neither more nor less.
  if (header.sectionSize != size) {
    return damaged("its header gives " + std::to_string(header.sectionSize) + " bytes, " + std::to_string(size) +
                   " are present");
  }

  auto resources = readTable<format::ResourceEntry>(view, header.resources);
  auto strings = readTable<format::StringEntry>(view, header.strings);
  auto menus = readTable<format::RangeEntry>(view, header.menus);
  auto items = readTable<format::MenuItemEntry>(view, header.menuItems);
  auto tables = readTable<format::RangeEntry>(view, header.acceleratorTables);
  auto keys = readTable<Accelerator>(view, header.accelerators);
  // The tables are checked before any of their contents, because the later checks walk them.
  if (!resources || !strings || !menus || !items || !tables || !keys) return damaged("a table runs past its end");

  for (const format::ResourceEntry &entry : *resources) {
    const std::string which = "resource " + std::to_string(entry.number);
    // Type names must be non-empty; resource() compares them with namesEqual.
    if (entry.typeName.length == 0 || !within(entry.typeName, size)) return damaged(which + " has no valid type name");
    // Every stored resource holds at least its flags and reserved bytes.
    if (entry.stored.length < kStoredHeaderSize || !within(entry.stored, size)) {
      return damaged(which + " has no valid stored bytes");
    }
  }
  if (!idsAscending(*strings)) return damaged("string ids out of order");
  for (const format::StringEntry &entry : *strings) {
    if (!within(entry.text, size)) return damaged("string " + std::to_string(entry.id) + " lies outside");
  }
  if (!idsAscending(*menus)) return damaged("menu ids out of order");
  if (!menusFillTheirTable(*menus, *items, size)) return damaged("inconsistent menu items");
  if (!idsAscending(*tables)) return damaged("accelerator table ids out of order");
  if (!tablesFillTheirTable(*tables, keys->size())) return damaged("inconsistent accelerator entries");

  ResourceSection section;
  // The bytes move in only after every check; the string_views and spans the accessors return
  // point into bytes_.
  section.bytes_ = std::move(bytes);
  section.resources_ = std::move(*resources);
  section.strings_ = std::move(*strings);
  section.menus_ = std::move(*menus);
  section.menuItems_ = std::move(*items);
  section.acceleratorTables_ = std::move(*tables);
  section.accelerators_ = std::move(*keys);
  return section;
}

std::string_view ResourceSection::text(format::Extent extent) const {
  // No check here: parse has proved that every extent stored in the tables lies within bytes_.
  return {reinterpret_cast<const char *>(bytes_.data()) + extent.offset, extent.length};
}

std::optional<std::span<const uint8_t>> ResourceSection::resource(std::string_view typeName, int16_t number) const {
  // A linear scan in stored order; when entries repeat a type and number, the first one wins.
  for (const format::ResourceEntry &entry : resources_) {
    // Type names match regardless of ASCII case, so "str#" finds "STR#".
    if (entry.number == number && namesEqual(text(entry.typeName), typeName)) {
      return std::span(bytes_).subspan(entry.stored.offset, entry.stored.length);
    }
  }
  return std::nullopt;
}

// Numbers come in stored order, duplicates included.
std::vector<int16_t> ResourceSection::numbers(std::string_view typeName) const {
  std::vector<int16_t> found;
  for (const format::ResourceEntry &entry : resources_) {
    if (namesEqual(text(entry.typeName), typeName)) found.push_back(entry.number);
  }
  return found;
}

std::optional<std::string_view> ResourceSection::string(uint16_t id) const {
  const format::StringEntry *entry = findId(strings_, id);
  if (entry == nullptr) return std::nullopt;
  return text(entry->text);
}

std::vector<MenuItem> ResourceSection::menuItems(size_t &next, uint32_t count) const {
  std::vector<MenuItem> items;
  for (uint32_t i = 0; i < count; ++i) {
    // Safe to index without checks: checkMenuItems walked this same pre-order with the same counts
    // and proved that every item exists.
    const format::MenuItemEntry &entry = menuItems_[next++];
    MenuItem item{.text = text(entry.text),
                  .command = entry.command,
                  .checked = (entry.flags & kMenuChecked) != 0,
                  .disabled = (entry.flags & kMenuDisabled) != 0,
                  .separator = (entry.flags & kMenuSeparator) != 0,
                  .popup = (entry.flags & kMenuPopup) != 0,
                  .items = menuItems(next, entry.childCount)};
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<std::vector<MenuItem>> ResourceSection::menu(uint16_t id) const {
  const format::RangeEntry *entry = findId(menus_, id);
  if (entry == nullptr) return std::nullopt;
  // Starting at the menu's `first` and reading `count` top-level items reproduces the walk parse
  // validated.
  size_t next = entry->first;
  return menuItems(next, entry->count);
}

std::optional<std::vector<Accelerator>> ResourceSection::accelerators(uint16_t id) const {
  const format::RangeEntry *entry = findId(acceleratorTables_, id);
  if (entry == nullptr) return std::nullopt;
  // tablesFillTheirTable proved that first + count lies within accelerators_.
  const auto first = accelerators_.begin() + entry->first;
  return std::vector<Accelerator>(first, first + entry->count);
}

Loaded<ResourceSection> loadModuleResources(const std::filesystem::path &file) {
  auto read = readElfSection(file, kSectionName);
  if (auto *failure = std::get_if<LoadFailure>(&read)) return std::move(*failure);
  SectionBytes &bytes = std::get<SectionBytes>(read);
  // An empty SectionBytes yields an empty ResourceSection rather than a failure.
  if (!bytes) return ResourceSection{};
  auto parsed = ResourceSection::parse(std::move(*bytes));
  // Parse messages name the file, so a damaged module can be told apart from the others.
  if (auto *failure = std::get_if<LoadFailure>(&parsed)) failure->message = file.string() + ": " + failure->message;
  return parsed;
}

}  // namespace luma::resources
