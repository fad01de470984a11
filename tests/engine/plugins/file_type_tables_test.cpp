/*
 * Tests the file-type tables: the engine's own types by extension, reverse lookups, descriptions
 * and flags, added filter entries, extension fixing, the override table, the ordering of the type
 * table, and class data. Each test uses the DiscoveryHost fixture, so the tables start fresh for
 * every test and additions made here do not leak into the next one.
 */
#include <cstring>
#include <string>
#include <vector>

#include "discovery_host.hpp"
#include "engine/plugins/file_type_tables.hpp"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"

namespace discoverytest {
namespace {

using ::testing::ElementsAre;
using luma::plugins::FilterEntry;

// An empty subclass gives these tests their own suite name.
class FileTypes : public DiscoveryHost {};

TEST_F(FileTypes, TheEnginesOwnTypesByExtension) {
  struct Row {
    const char *path;
    FourCC type;
  };
  // Matching ignores case (.SLB) and reads the extension of the file name only, so
  // /dotted.dir/name has none.
  for (const Row &row : {Row{"/home/u/Wedding.svp", fourCC("PROJ")}, Row{"bins/Shots.SLB", fourCC("LIBR")},
                         Row{"/plug-ins/FILTER.SCX", fourCC("SPFX")},  // the first entry of the pattern
                         Row{"keys.sfn", fourCC("CMDS")}, Row{"glow.lxx", fourCC("eFKT")},
                         Row{"colours.pal", fourCC("PAL ")}, Row{"movie.unknown", 0}, Row{"no-extension", 0},
                         Row{"/dotted.dir/name", 0}}) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ExtensionToType(row.path), row.type);
  }
  char extension[256];
  TypeToExtension(fourCC("SQNC"), extension);
  EXPECT_STREQ(extension, "*.ssq");
  TypeToExtension(fourCC("NONE"), extension);
  // An unknown type gives an empty extension string, while TypeToDescription below gives nullptr.
  EXPECT_STREQ(extension, "");
  EXPECT_STREQ(TypeToDescription(fourCC("PROJ")), "Scendra Project (*.svp)");
  // Plug-in types carry a description with no pattern in parentheses.
  EXPECT_STREQ(TypeToDescription(fourCC("AFlt")), "Scendra Plugin");
  EXPECT_EQ(TypeToDescription(fourCC("NONE")), nullptr);
  EXPECT_EQ(GetTypeFlags(fourCC("LIBR")), 0xC000);
  // A type with no other handler type maps to itself.
  EXPECT_EQ(GetHDLRType(fourCC("VFlt")), fourCC("VFlt"));
}

TEST_F(FileTypes, FirstPatternsWinOverLaterOnes) {
  // *.bbb is AAAA's second pattern but BBBB's first, so x.bbb goes to BBBB; *.aaa, AAAA's first,
  // still maps to AAAA.
  const std::vector<FilterEntry> added = {{fourCC("AAAA"), "Both", "*.aaa;*.bbb"}, {fourCC("BBBB"), "Bees", "*.bbb"}};
  luma::plugins::appendFilterEntries(added);
  EXPECT_EQ(ExtensionToType("x.bbb"), fourCC("BBBB"));
  EXPECT_EQ(ExtensionToType("x.AAA"), fourCC("AAAA"));
  char extension[256];
  TypeToExtension(fourCC("AAAA"), extension);
  // Only the first pattern of the entry is returned.
  EXPECT_STREQ(extension, "*.aaa");
}

TEST_F(FileTypes, FixFileExtensionReplacesOrAppendsWhenItFits) {
  struct Row {
    std::string path;
    FourCC type;
    std::string expected;
  };
  // Replacing ".a" with ".svp" would need 1 + 255 + 4 = 260 characters plus the terminator, which
  // is one more than the 260-byte buffer, so the path must stay unchanged.
  const std::string longPath = "/" + std::string(255, 'p') + ".a";  // 258 bytes
  for (const Row &row : {Row{"/work/movie.avi", fourCC("PROJ"), "/work/movie.svp"},
                         Row{"/work/untitled", fourCC("LIBR"), "/work/untitled.slb"},
                         Row{"/work/movie.avi", fourCC("NONE"), "/work/movie.avi"},
                         Row{longPath, fourCC("PROJ"), longPath}}) {
    SCOPED_TRACE(row.expected);
    // Zero-filled so the copied path is terminated.
    char path[260] = {};
    std::memcpy(path, row.path.data(), row.path.size());
    FixFileExtension(row.type, path);
    EXPECT_EQ(std::string(path), row.expected);
  }
}

TEST_F(FileTypes, OverridesGoInFrontWithBoundedNames) {
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotTypeOverrides));
  // The built-in overrides are present before anything is added.
  EXPECT_EQ(luma::plugins::overrideName(table, fourCC("COLR"), 0), "Color Matte");
  EXPECT_EQ(luma::plugins::overrideName(table, 0x10, 1), "Still Image");
  // A key found with a different selector still gives nullopt.
  EXPECT_EQ(luma::plugins::overrideName(table, fourCC("COLR"), 1), std::nullopt);

  // Three records claimed, two present: a 19-character name is kept, a
  // 20-character one stored empty, and a new record for COLR comes first.
  std::vector<uint8_t> data{3, 0};
  // Each record is a 4-byte key, a 2-byte selector and a name ending in a zero byte, all in host
  // byte order.
  const auto record = [&](FourCC key, int16_t selector, const std::string &name) {
    data.insert(data.end(), reinterpret_cast<const uint8_t *>(&key), reinterpret_cast<const uint8_t *>(&key) + 4);
    data.insert(data.end(), reinterpret_cast<const uint8_t *>(&selector),
                reinterpret_cast<const uint8_t *>(&selector) + 2);
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
  };
  record(fourCC("COLR"), 0, std::string(19, 'c'));
  record(fourCC("LONG"), 0, std::string(20, 'l'));
  Handle resource = nullptr;
  PtrToHand(data.data(), &resource, static_cast<int32_t>(data.size()));
  const int32_t before = GetHandleSize(table);
  AddOVRDItem(table, resource);
  // Only the two records present are added, each taking 27 bytes in the table whatever the length
  // of its name.
  EXPECT_EQ(GetHandleSize(table), before + 2 * 27);
  EXPECT_EQ(luma::plugins::overrideName(table, fourCC("COLR"), 0), std::string(19, 'c'));
  EXPECT_EQ(luma::plugins::overrideName(table, fourCC("LONG"), 0), "");
  // Entries that were there before are still found after the insert.
  EXPECT_EQ(luma::plugins::overrideName(table, fourCC("OFFL"), 0), "Offline File");
  DisposeHandle(resource);
}

TEST_F(FileTypes, TheTableIsGroupedByKindAndOrderedByDescription) {
  const std::vector<FilterEntry> descriptions = {{fourCC("TSND"), "Test Sound", "*.tsn"},
                                                 {fourCC("TMOV"), "Test Movie", "*.tmv"},
                                                 {fourCC("TPIC"), "Test Picture", "*.tpc"},
                                                 {fourCC("TANI"), "Test Animation", "*.tan"},
                                                 {fourCC("AMOV"), "Another Movie", "*.amv"}};
  luma::plugins::appendFilterEntries(descriptions);
  Add1XREF(fourCC("TSND"), fourCC("TMED"), fourCC("sfil"), kTypeFlagAudio);
  // TNOD gets no description, so it sorts after the described movies.
  Add1XREF(fourCC("TNOD"), fourCC("TMED"), fourCC("VCLP"), kTypeFlagMovie);  // no description: last of its group
  Add1XREF(fourCC("TMOV"), fourCC("TMED"), fourCC("VCLP"), kTypeFlagMovie);
  Add1XREF(fourCC("TPIC"), fourCC("TMED"), fourCC("PICT"), kTypeFlagStill);
  Add1XREF(fourCC("TANI"), fourCC("TMED"), fourCC("VCLP"), kTypeFlagAnimation | kTypeFlagMovie);
  Add1XREF(fourCC("AMOV"), fourCC("TMED"), fourCC("VCLP"), kTypeFlagMovie);
  luma::plugins::orderTypeTable();
  std::vector<FourCC> order;
  for (const auto &entry : luma::plugins::typeTable()) order.push_back(FourCC{entry.fileType});  // packed: copied
  // The engine's own types keep their order at the front. The rest are grouped: no kind flag,
  // movies, stills, animations, audio. Movies sort by description ("Another Movie" before "Test
  // Movie"), with TNOD last. TANI has both the animation and movie flags but lands with the
  // animations.
  EXPECT_THAT(order, ElementsAre(fourCC("PROJ"), fourCC("eFKT"), fourCC("ZQFM"), fourCC("LIBR"), fourCC("SPFX"),
                                 fourCC("VFlt"), fourCC("AFlt"),                     // no kind flag
                                 fourCC("AMOV"), fourCC("TMOV"), fourCC("TNOD"),     // movies
                                 fourCC("TPIC"),                                     // stills
                                 fourCC("TANI"),                                     // animations
                                 fourCC("TSND")));                                   // audio
}

TEST_F(FileTypes, ClassDataKeepsTheFirstValue) {
  int shared = 0, other = 0;
  // An index that was never set reads as 0.
  EXPECT_EQ(GetClassData(7), 0);
  EXPECT_EQ(SetClassData(7, reinterpret_cast<intptr_t>(&shared)), 0);
  // A second set returns the value already stored and does not replace it.
  EXPECT_EQ(SetClassData(7, reinterpret_cast<intptr_t>(&other)), reinterpret_cast<intptr_t>(&shared));
  EXPECT_EQ(GetClassData(7), reinterpret_cast<intptr_t>(&shared));
  // Each index keeps its own value.
  EXPECT_EQ(SetClassData(8, 5), 0);
  EXPECT_EQ(GetClassData(8), 5);
}

}  // namespace
}  // namespace discoverytest
