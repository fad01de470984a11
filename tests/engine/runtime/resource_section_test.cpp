/*
 * Checks that resources are read from a module's ELF file without running it. loadModuleResources
 * loads the file, readElfSection pulls out the named section's bytes, and ResourceSection::parse
 * validates those bytes and answers lookups of stored resources, numbers, strings, menus and
 * accelerator tables. Each step returns a variant of its result or a LoadFailure that carries a
 * LoadError and a message. Image and Section copy the fixture's bytes and patch single header
 * fields or records in place. Each damaged copy must then fail as Damaged with a message that
 * names the fault.
 */
#include "engine/runtime/resource_section.hpp"

#include <elf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/runtime/elf_section.hpp"
#include "engine/runtime/resource_format.hpp"
#include "tests/platform/platform_test_support.hpp"

namespace {

namespace res = luma::resources;
namespace format = luma::resources::format;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Built beside this test with its resources (fixtures/resource_section_module.rsc);
// its code aborts the process if it ever runs.
const std::filesystem::path kModule = RESOURCE_SECTION_MODULE;
// The section the build compiled for it.
const std::filesystem::path kCompiledSection = RESOURCE_SECTION_BYTES;

// Reads the whole file as raw bytes, in binary mode so no newline translation happens.
std::vector<uint8_t> fileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns null when the variant holds the result, so comparing with nullptr asserts success.
template <typename T>
const res::LoadFailure *failureOf(const res::Loaded<T> &loaded) {
  return std::get_if<res::LoadFailure>(&loaded);
}

// Copies a resource's stored bytes. A missing resource gives an empty vector.
std::vector<uint8_t> stored(const res::ResourceSection &section, std::string_view type, int16_t number) {
  const auto bytes = section.resource(type, number);
  if (!bytes) return {};
  return {bytes->begin(), bytes->end()};
}

TEST(ModuleFile, ItsResourcesAreReadFromTheFileWithoutRunningIt) {
  const auto loaded = res::loadModuleResources(kModule);
  // GoogleTest evaluates the streamed message only when the assertion fails, so the dereference
  // happens only on a real failure.
  ASSERT_EQ(failureOf(loaded), nullptr) << failureOf(loaded)->message;
  const auto &section = std::get<res::ResourceSection>(loaded);

  // The section in the file is the one the compiler wrote.
  const auto embedded = res::readElfSection(kModule, res::kSectionName);
  ASSERT_EQ(failureOf(embedded), nullptr);
  // The section bytes in the module must match the compiled section file byte for byte.
  EXPECT_EQ(std::get<res::SectionBytes>(embedded), fileBytes(kCompiledSection));

  // Flags (purgeable, named), the reserved byte, the name and its zero, the data.
  EXPECT_THAT(stored(section, "test", 7), ElementsAre(3, 0, 's', 'e', 'v', 'e', 'n', 't', 'h', 0, 7, 0));
  // As the first two bytes of each result show, stored bytes always start with a flags byte and a
  // reserved byte, even for unnamed resources.
  EXPECT_THAT(stored(section, "Test", 2), ElementsAre(0, 0, 'd', 'c', 'b', 'a'));
  EXPECT_THAT(stored(section, "pat", 1), ElementsAre(0, 0, 1, 2, 3, 4, 5, 6, 7, 8));
  // Both the name typeName derives from the fourCC and the literal "_3dfx" find the resource,
  // while the raw "3DFX" does not.
  EXPECT_TRUE(section.resource(res::typeName(res::fourCC("3DFX")), 1));
  EXPECT_TRUE(section.resource("_3dfx", 1));
  EXPECT_FALSE(section.resource("3DFX", 1));
  // This lookup fails because no type matching "TEST" has number 1. "TES" fails because a type
  // name that is only a prefix does not match.
  EXPECT_FALSE(section.resource("TEST", 1));
  EXPECT_FALSE(section.resource("TES", 7));
  // numbers("TEST") lists the numbers stored under "test" (7) and "Test" (2), so this lookup
  // ignores case. An unknown type gives an empty list, not a failure.
  EXPECT_EQ(section.numbers("TEST"), (std::vector<int16_t>{7, 2}));
  EXPECT_TRUE(section.numbers("NONE").empty());

  // The one string list took block 1; its map is 'STR#' 1000.
  EXPECT_EQ(section.string(174), "\\plug-ins");
  EXPECT_EQ(section.string(5), "five");
  // String ids not in the section give an empty result, not an error.
  EXPECT_FALSE(section.string(6));
  EXPECT_THAT(stored(section, "STR#", 1000), ElementsAre(0, 0, 1, 0, 0xEB, 0x03, 1, 0));

  // Menu 100 holds three top-level items: a checked command, a separator, and a disabled popup
  // holding one command. Id 101 has no menu.
  const auto menu = section.menu(100);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->size(), 3u);
  EXPECT_EQ((*menu)[0].text, "&Open...");
  EXPECT_EQ((*menu)[0].command, 101);
  EXPECT_TRUE((*menu)[0].checked);
  EXPECT_FALSE((*menu)[0].disabled);
  EXPECT_TRUE((*menu)[1].separator);
  EXPECT_TRUE((*menu)[2].popup);
  EXPECT_TRUE((*menu)[2].disabled);
  ASSERT_EQ((*menu)[2].items.size(), 1u);
  EXPECT_EQ((*menu)[2].items[0].text, "&Tile");
  EXPECT_EQ((*menu)[2].items[0].command, 201);
  EXPECT_FALSE(section.menu(101));

  EXPECT_THAT(section.accelerators(300),
              ::testing::Optional(ElementsAre(res::Accelerator{res::kAccelVirtualKey | res::kAccelControl, 'O', 101},
                                              res::Accelerator{res::kAccelVirtualKey | res::kAccelShift, 0x70, 1201})));
  // Id 100 belongs to a menu, not to an accelerator table, so no table is found.
  EXPECT_FALSE(section.accelerators(100));
}

// The running test binary is an ELF file without the resource section, so loading it succeeds and
// gives an empty section instead of a failure.
TEST(ModuleFile, AnElfFileWithoutTheSectionHasNoResources) {
  const auto loaded = res::loadModuleResources("/proc/self/exe");
  ASSERT_EQ(failureOf(loaded), nullptr) << failureOf(loaded)->message;
  const auto &section = std::get<res::ResourceSection>(loaded);
  EXPECT_TRUE(section.numbers("STR#").empty());
  EXPECT_FALSE(section.string(5));
}

// A missing path, or a path that runs through a regular file, gives FileNotFound with the system's
// error text. A directory, a text file or an empty file gives Damaged. Every message contains the
// full path.
TEST(ModuleFile, MissingAndForeignFilesAreTold) {
  platform_test::TempDir dir;
  std::ofstream(dir.path() / "text") << "not a module\n";
  std::ofstream(dir.path() / "empty");
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    const char *path;
    res::LoadError error;
    const char *message;
  };
  const Case cases[] = {
      {"missing.scx", res::LoadError::FileNotFound, "No such file"},
      {"text/inside.scx", res::LoadError::FileNotFound, "Not a directory"},
      {"folder", res::LoadError::Damaged, "not a regular file"},
      {"text", res::LoadError::Damaged, "shorter than an ELF header"},
      {"empty", res::LoadError::Damaged, "shorter than an ELF header"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const auto loaded = res::loadModuleResources(dir.path() / c.path);
    const res::LoadFailure *failure = failureOf(loaded);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->error, c.error);
    EXPECT_THAT(failure->message, HasSubstr((dir.path() / c.path).string()));
    EXPECT_THAT(failure->message, HasSubstr(c.message));
  }
}

// The ELF image of the fixture and the places its damage goes.
struct Image {
  // Each Image starts from a fresh copy of the fixture module, so the damage done in one case
  // never reaches another.
  std::vector<uint8_t> bytes = fileBytes(kModule);

  // Copies the header out with memcpy, so the byte buffer needs no alignment.
  Elf64_Ehdr header() const {
    Elf64_Ehdr h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }
  // Section headers are fixed-size records starting at e_shoff: index 3 lies at e_shoff + 3 × 64.
  size_t sectionHeaderOffset(size_t index) const { return header().e_shoff + index * sizeof(Elf64_Shdr); }
  Elf64_Shdr section(size_t index) const {
    Elf64_Shdr s;
    std::memcpy(&s, bytes.data() + sectionHeaderOffset(index), sizeof s);
    return s;
  }
  // Finds a section by comparing each header's name, read at sh_offset + sh_name inside the
  // section-name string table. Throws when no section has that name.
  size_t indexOf(std::string_view name) const {
    const Elf64_Shdr names = section(header().e_shstrndx);
    for (size_t i = 0; i < header().e_shnum; ++i) {
      if (reinterpret_cast<const char *>(bytes.data() + names.sh_offset + section(i).sh_name) == name) return i;
    }
    throw std::runtime_error("no section " + std::string(name));
  }
  // Reads the header, lets the lambda edit it, and writes it back into the bytes. changeSection
  // does the same for one section header.
  void changeHeader(const std::function<void(Elf64_Ehdr &)> &change) {
    Elf64_Ehdr h = header();
    change(h);
    std::memcpy(bytes.data(), &h, sizeof h);
  }
  void changeSection(size_t index, const std::function<void(Elf64_Shdr &)> &change) {
    Elf64_Shdr s = section(index);
    change(s);
    std::memcpy(bytes.data() + sectionHeaderOffset(index), &s, sizeof s);
  }
};

// A section of size zero is still found: the result holds empty bytes rather than nothing. Parsing
// then fails because a resource section needs at least its header.
TEST(ElfImage, AnEmptySectionIsFoundButIsNoResourceSection) {
  Image image;
  image.changeSection(image.indexOf(res::kSectionName), [](Elf64_Shdr &s) { s.sh_size = 0; });
  auto found = res::readElfSection(image.bytes, res::kSectionName);
  ASSERT_EQ(failureOf(found), nullptr) << failureOf(found)->message;
  auto &bytes = std::get<res::SectionBytes>(found);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->empty());
  const auto parsed = res::ResourceSection::parse(std::move(*bytes));
  ASSERT_NE(failureOf(parsed), nullptr);
  EXPECT_THAT(failureOf(parsed)->message, HasSubstr("shorter than its header"));
}

// The intact image must yield the compiled section first, so that each failure below comes only
// from its own damage.
TEST(ElfImage, DamagedImagesAreRejectedWithoutReadingOutside) {
  const Image intact;
  const auto found = res::readElfSection(intact.bytes, res::kSectionName);
  ASSERT_EQ(failureOf(found), nullptr);
  ASSERT_EQ(std::get<res::SectionBytes>(found), fileBytes(kCompiledSection));

  const size_t resources = intact.indexOf(res::kSectionName);
  const size_t names = intact.header().e_shstrndx;
  const uint64_t size = intact.bytes.size();
  const uint64_t sectionHeaders = intact.header().e_shoff;
  struct Case {
    const char *name;
    std::function<void(Image &)> damage;
    const char *message;
  };
  const Case cases[] = {
      {"empty", [](Image &i) { i.bytes.clear(); }, "shorter than an ELF header"},
      {"cut in the ELF header", [](Image &i) { i.bytes.resize(63); }, "shorter than an ELF header"},
      {"cut before the section headers", [&](Image &i) { i.bytes.resize(sectionHeaders); },
       "section headers past the end"},
      {"cut in the section headers", [&](Image &i) { i.bytes.resize(sectionHeaders + 100); },
       "section headers past the end"},
      {"cut one byte short", [](Image &i) { i.bytes.pop_back(); }, "section headers past the end"},
      {"bad magic", [](Image &i) { i.bytes[1] = 'X'; }, "not an ELF file"},
      {"32-bit class", [](Image &i) { i.bytes[EI_CLASS] = ELFCLASS32; }, "not a 64-bit little-endian ELF file"},
      {"section headers past the end", [&](Image &i) { i.changeHeader([&](Elf64_Ehdr &h) { h.e_shoff = size + 8; }); },
       "section headers past the end"},
      {"section header offset wraps",
       [](Image &i) { i.changeHeader([](Elf64_Ehdr &h) { h.e_shoff = UINT64_MAX - 8; }); },
       "section headers past the end"},
      {"odd section header size", [](Image &i) { i.changeHeader([](Elf64_Ehdr &h) { h.e_shentsize = 40; }); },
       "section headers of an unknown size"},
      {"too many sections", [](Image &i) { i.changeHeader([](Elf64_Ehdr &h) { h.e_shnum = 0xFF00; }); },
       "section headers past the end"},
      {"huge extended section count",
       [](Image &i) {
         // With e_shnum 0, ELF takes the section count from section 0's sh_size. A count of
         // UINT64_MAX must not overflow the bounds check.
         i.changeHeader([](Elf64_Ehdr &h) { h.e_shnum = 0; });
         i.changeSection(0, [](Elf64_Shdr &s) { s.sh_size = UINT64_MAX; });
       },
       "section headers past the end"},
      {"name table index out of range",
       [](Image &i) { i.changeHeader([](Elf64_Ehdr &h) { h.e_shstrndx = h.e_shnum; }); }, "section-name table index"},
      {"name table is no string table",
       [&](Image &i) { i.changeHeader([&](Elf64_Ehdr &h) { h.e_shstrndx = static_cast<uint16_t>(resources); }); },
       "not a string table"},
      {"name table past the end", [&](Image &i) { i.changeSection(names, [&](Elf64_Shdr &s) { s.sh_size = size; }); },
       "section-name table runs past the end"},
      {"empty name table", [&](Image &i) { i.changeSection(names, [](Elf64_Shdr &s) { s.sh_size = 0; }); },
       "outside the section-name table"},
      {"name outside the name table",
       [&](Image &i) { i.changeSection(resources, [&](Elf64_Shdr &s) { s.sh_name = i.section(names).sh_size; }); },
       "outside the section-name table"},
      {"name without its zero",
       [&](Image &i) {
         // The table's last byte, ending whichever name comes last, starts
         // the resource section's name.
         const Elf64_Shdr table = i.section(names);
         // Overwrites the name table's last byte, its final zero, and points the resource
         // section's name at that byte, so the name runs to the table's end without a terminator.
         i.bytes[table.sh_offset + table.sh_size - 1] = 'x';
         i.changeSection(resources, [&](Elf64_Shdr &s) { s.sh_name = static_cast<uint32_t>(table.sh_size - 1); });
       },
       "has no ending zero"},
      {"resource section past the end",
       [&](Image &i) { i.changeSection(resources, [&](Elf64_Shdr &s) { s.sh_offset = size - 1; }); },
       "runs past the end of the file"},
      {"resource section size wraps",
       [&](Image &i) { i.changeSection(resources, [](Elf64_Shdr &s) { s.sh_size = UINT64_MAX; }); },
       "runs past the end of the file"},
      {"resource section without bytes",
       [&](Image &i) { i.changeSection(resources, [](Elf64_Shdr &s) { s.sh_type = SHT_NOBITS; }); },
       "has no bytes in the file"},
  };
  // Each case damages a fresh Image, so the cases stay independent.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    c.damage(image);
    // A copy of exactly the damaged bytes, so that AddressSanitizer sees any
    // read past them.
    const std::vector<uint8_t> bytes = image.bytes;
    const auto result = res::readElfSection(bytes, res::kSectionName);
    const res::LoadFailure *failure = failureOf(result);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->error, res::LoadError::Damaged);
    EXPECT_THAT(failure->message, HasSubstr(c.message));
  }
}

// The compiled fixture section and the records its damage goes to.
struct Section {
  // Each Section starts from a fresh copy of the compiled fixture section.
  std::vector<uint8_t> bytes = fileBytes(kCompiledSection);

  format::Header header() const { return format::loadRecord<format::Header>(bytes, 0); }
  template <typename Record>
  void change(format::Table table, size_t index, const std::function<void(Record &)> &edit) {
    // Records are packed one after another from the table's offset: record i lies at offset + i ×
    // sizeof(Record). It is loaded, edited and stored back.
    const size_t offset = table.offset + index * sizeof(Record);
    auto record = format::loadRecord<Record>(bytes, offset);
    edit(record);
    std::memcpy(bytes.data() + offset, &record, sizeof record);
  }
  // The header is edited as record 0 of a one-record table at the start of the section.
  void changeHeader(const std::function<void(format::Header &)> &edit) { change<format::Header>({0, 1}, 0, edit); }
};

TEST(SectionBytes, DamagedSectionsAreRejected) {
  const Section intact;
  ASSERT_EQ(failureOf(res::ResourceSection::parse(intact.bytes)), nullptr);
  const format::Header header = intact.header();
  // The cases below index into these tables, so their counts are checked before any damage.
  ASSERT_EQ(header.strings.count, 2u);
  ASSERT_EQ(header.menus.count, 2u);

  using format::MenuItemEntry;
  struct Case {
    const char *name;
    std::function<void(Section &)> damage;
    const char *message;
  };
  const Case cases[] = {
      {"cut in the header", [](Section &s) { s.bytes.resize(sizeof(format::Header) - 1); }, "shorter than its header"},
      {"bad magic", [](Section &s) { s.bytes[0] = 'X'; }, "not a resource section"},
      {"newer version", [](Section &s) { s.changeHeader([](format::Header &h) { h.version = 2; }); },
       "format version 2, this reader knows 1"},
      {"header size", [](Section &s) { s.changeHeader([](format::Header &h) { h.headerSize = 64; }); },
       "unexpected header size"},
      {"a byte too many", [](Section &s) { s.bytes.push_back(0); }, "are present"},
      {"the last text cut short",
       [](Section &s) {
         // Drops the last byte and lowers sectionSize to match, so the size check passes. The
         // failure must come from the menu item text that the last byte ended.
         s.bytes.pop_back();
         s.changeHeader([](format::Header &h) { --h.sectionSize; });
       },
       "inconsistent menu items"},
      {"table past the end",
       [](Section &s) { s.changeHeader([](format::Header &h) { h.resources.count = 0x10000000; }); },
       "a table runs past its end"},
      {"table offset wraps",
       [](Section &s) { s.changeHeader([](format::Header &h) { h.accelerators.offset = UINT32_MAX; }); },
       "a table runs past its end"},
      {"stored bytes outside",
       [&](Section &s) {
         // Resource 0 is number 7. Its stored bytes now start at the section's end, outside the
         // section.
         s.change<format::ResourceEntry>(header.resources, 0, [&](auto &r) { r.stored.offset = header.sectionSize; });
       },
       "resource 7 has no valid stored bytes"},
      {"stored bytes without a header",
       [&](Section &s) { s.change<format::ResourceEntry>(header.resources, 1, [](auto &r) { r.stored.length = 1; }); },
       "resource 1 has no valid stored bytes"},
      {"empty type name",
       [&](Section &s) {
         s.change<format::ResourceEntry>(header.resources, 0, [](auto &r) { r.typeName.length = 0; });
       },
       "resource 7 has no valid type name"},
      {"string ids out of order",
       [&](Section &s) { s.change<format::StringEntry>(header.strings, 1, [](auto &e) { e.id = 5; }); },
       "string ids out of order"},
      {"string text outside",
       [&](Section &s) {
         s.change<format::StringEntry>(header.strings, 0, [](auto &e) { e.text.length = UINT32_MAX; });
       },
       "string 5 lies outside"},
      {"menu ids out of order",
       [&](Section &s) { s.change<format::RangeEntry>(header.menus, 1, [](auto &m) { m.id = 100; }); },
       "menu ids out of order"},
      {"items under a plain item",
       [&](Section &s) { s.change<MenuItemEntry>(header.menuItems, 0, [](auto &i) { i.childCount = 1; }); },
       "inconsistent menu items"},
      {"a menu's items overrun the next menu's",
       [&](Section &s) { s.change<format::RangeEntry>(header.menus, 0, [](auto &m) { ++m.count; }); },
       "inconsistent menu items"},
      {"menu items left over",
       [&](Section &s) { s.change<format::RangeEntry>(header.menus, 1, [](auto &m) { m.count = 0; }); },
       "inconsistent menu items"},
      {"menu item text outside",
       [&](Section &s) { s.change<MenuItemEntry>(header.menuItems, 0, [](auto &i) { i.text.offset = UINT32_MAX; }); },
       "inconsistent menu items"},
      {"seventeen levels of popups",
       [&](Section &s) {
         // Menu 200 holds popups "1" … "15", then "16a" and "16b": "15"
         // keeps only "16a", which becomes a popup holding "16b".
         const uint32_t first = format::loadRecord<format::RangeEntry>(s.bytes, header.menus.offset + 12).first;
         // Item first + 14 is popup "15". Giving it one child makes "16a" its only item, and
         // turning "16a" into a popup holding "16b" nests seventeen levels.
         s.change<MenuItemEntry>(header.menuItems, first + 14, [](auto &i) { i.childCount = 1; });
         s.change<MenuItemEntry>(header.menuItems, first + 15, [](auto &i) {
           i.flags = res::kMenuPopup;
           i.childCount = 1;
         });
       },
       "inconsistent menu items"},
      {"accelerator entries left over",
       [&](Section &s) { s.change<format::RangeEntry>(header.acceleratorTables, 0, [](auto &t) { t.count = 1; }); },
       "inconsistent accelerator entries"},
      {"accelerator entries past the table",
       [&](Section &s) { s.change<format::RangeEntry>(header.acceleratorTables, 0, [](auto &t) { t.count = 3; }); },
       "inconsistent accelerator entries"},
  };
  // Each case damages a fresh Section, so the cases stay independent.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Section section;
    c.damage(section);
    const auto result = res::ResourceSection::parse(section.bytes);
    const res::LoadFailure *failure = failureOf(result);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->error, res::LoadError::Damaged);
    EXPECT_THAT(failure->message, HasSubstr(c.message));
  }
}

}  // namespace
