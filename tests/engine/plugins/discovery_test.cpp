/*
 * Tests plug-in discovery end to end: each test installs built modules into the fixture's folder,
 * runs AddPlugins, then checks the list slots, file table, handler and importer tables and
 * file-type tables. Several tests call restart to begin a new program start that keeps the
 * preference items, where the plug-in cache lives under 'PlSv' and 'PlSz' number 1000. Those tests
 * check that cached modules are filed again without being opened. The helpers read a file's text,
 * the file behind a type's kMethodNew, and the window menu entries from their global slots.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "discovery_host.hpp"
#include "engine/plugins/plugin_cache.hpp"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"

namespace discoverytest {
namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Zero-filled, so the result is empty rather than unterminated if GetFileText writes nothing.
std::string textOf(int16_t fileID) {
  char text[kFSSpecPathBytes] = {};
  GetFileText(fileID, text);
  return text;
}

int16_t handlerFile(FourCC type) {
  int16_t file = -1;
  LookupMethod(type, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), kMethodNew, &file);
  return file;
}

std::vector<WindowMenuEntry> menu(int32_t slot) {
  const auto h = reinterpret_cast<Handle>(GetAGlobal(slot));
  // Counts only whole records, and the copy is skipped for an empty handle.
  std::vector<WindowMenuEntry> entries(static_cast<size_t>(GetHandleSize(h)) / sizeof(WindowMenuEntry));
  if (!entries.empty()) std::memcpy(entries.data(), *h, entries.size() * sizeof(WindowMenuEntry));
  return entries;
}

// An importer host that starts every importer.
OSErr startAnyImporter(int16_t, FourCC, FourCC) { return noErr; }

// An empty subclass gives these tests their own suite name.
class Discovery : public DiscoveryHost {};

TEST_F(Discovery, FilesEachKindIntoItsListWithItsNameAndVersion) {
  for (const char *name : {"video_filter.scx", "two_filters.scx", "transition.scx", "device.scx",
                           "export_with_flags.scx", "export.scx", "editor_filter.zqf"})
    install(name);
  AddPlugins();

  const int16_t video = fileOf(folder / "video_filter.scx"), both = fileOf(folder / "two_filters.scx"),
                transition = fileOf(folder / "transition.scx"), device = fileOf(folder / "device.scx"),
                tape = fileOf(folder / "export_with_flags.scx"), archive = fileOf(folder / "export.scx"),
                editor = fileOf(folder / "editor_filter.zqf");
  // The editor filter (.zqf) joins the video filter list alongside the .scx filters, and
  // two_filters appears here and in the audio list.
  EXPECT_THAT(list(kSlotVideoFilterList), UnorderedElementsAre(video, both, editor));
  // The scratch handle holds 4 bytes per video filter, so three filters give 12.
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(GetAGlobal(kSlotVideoFilterScratch))), 3 * 4);
  EXPECT_THAT(list(kSlotAudioFilterList), ElementsAre(both));
  EXPECT_THAT(list(kSlotTransitionList), ElementsAre(transition));
  EXPECT_THAT(list(kSlotDeviceList), ElementsAre(device));
  // Grouped by module type ('ExpD' before 'ExpM'), each with its flags.
  EXPECT_THAT(list(kSlotExportList), ElementsAre(static_cast<int16_t>(tape | 0x8000), archive | 0x2000));

  struct Expected {
    int16_t file;
    const char *name;
    FourCC type;
    int32_t version;
  };
  for (const Expected &row : {Expected{video, "Sharpen Edges", fourCC("VFlt"), 3},
                              Expected{both, "Both Ways", fourCC("AFlt"), 2},
                              Expected{transition, "Soft Wipe", fourCC("SPFX"), 3},
                              Expected{device, "Deck Control", fourCC("DevC"), -1},
                              Expected{tape, "&Tape", fourCC("ExpD"), 2},
                              Expected{editor, "Emboss", fourCC("ZQFM"), 0}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(textOf(row.file), row.name);
    EXPECT_EQ(GetFileTypeID(row.file), row.type);
    // A version of 0 in a row means the version is not checked, as for the editor filter.
    if (row.version != 0) {
      EXPECT_EQ(GetFileVersion(row.file), row.version);
    }
    EXPECT_GE(GetFileSubscribers(row.file), 1);
  }
  // Filters and transitions are found by their match names.
  EXPECT_EQ(MatchName("KORM Sharpen"), video);
  EXPECT_EQ(MatchName("KORM Soft Wipe"), transition);
}

TEST_F(Discovery, RefusedModulesLeaveTheFileTable) {
  // These cover refusals by version, by content (damaged), by extension (readme.txt) and by a name
  // that is only an extension (.scx).
  for (const char *name : {"video_filter_v4.scx", "window_handler_v3.scx", "modern_parameters.scx"}) install(name);
  std::ofstream(folder / "damaged.scx") << "not a module";
  std::ofstream(folder / "readme.txt") << "not a module either";
  std::ofstream(folder / ".scx") << "a name of four characters";
  AddPlugins();
  for (const char *name : {"video_filter_v4.scx", "window_handler_v3.scx", "modern_parameters.scx", "damaged.scx",
                           "readme.txt", ".scx"})
    EXPECT_EQ(fileOf(folder / name), 0) << name;
  EXPECT_THAT(list(kSlotVideoFilterList), IsEmpty());
  // The handler kind from the refused v3 window module is absent from the handler table.
  EXPECT_EQ(handlerFile(fourCC("OLDW")), 0);
}

TEST_F(Discovery, WindowHandlersRegisterTheirKindsMenusAndFileTypes) {
  install("window_handler.scx");
  AddPlugins();
  const int16_t handler = fileOf(folder / "window_handler.scx");
  EXPECT_EQ(handlerFile(fourCC("TSTW")), handler);
  EXPECT_EQ(handlerFile(fourCC("TSTM")), handler);
  // Only the kind with a menu text is offered, in the menu its subtype picks.
  const auto first = menu(kSlotWindowMenu1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(int16_t{first[0].fileNumber}, handler);  // packed fields are compared as copies
  EXPECT_EQ(FourCC{first[0].windowType}, fourCC("TSTM"));
  EXPECT_EQ(FourCC{first[0].subtype}, fourCC("1TST"));
  EXPECT_THAT(menu(kSlotWindowMenu2), IsEmpty());
  // A handler module's own file types are added although it is no importer.
  EXPECT_EQ(ExtensionToType("/docs/letter.TDC"), fourCC("TDOC"));
  EXPECT_EQ(GetHDLRType(fourCC("TDOC")), fourCC("TSTW"));
}

TEST_F(Discovery, ImportersRegisterTheirTypesOnlyWhenTheyStart) {
  install("importer.scx");
  AddPlugins();  // no importer host: the importer does not start
  int16_t file = -1;
  const auto importers = reinterpret_cast<Handle>(GetAGlobal(kSlotImporterTable));
  // Before the importer starts it has no table entry, no extension mapping and no place in the
  // file table.
  EXPECT_EQ(LookupMethod(fourCC("TMED"), importers, kMethodNew, &file), nullptr);
  EXPECT_EQ(ExtensionToType("clip.tmv"), 0u);
  EXPECT_EQ(fileOf(folder / "importer.scx"), 0);

  // Seams are installed only by start(), so this change takes effect at the restart below.
  seams.startImporter = startAnyImporter;
  restart();
  AddPlugins();
  const int16_t importer = fileOf(folder / "importer.scx");
  ASSERT_NE(importer, 0);
  LookupMethod(fourCC("TMED"), reinterpret_cast<Handle>(GetAGlobal(kSlotImporterTable)), kMethodNew, &file);
  EXPECT_EQ(file, importer);
  EXPECT_EQ(ExtensionToType("clip.tmv"), fourCC("TMOV"));
  // Both patterns map to the same type, in either case.
  EXPECT_EQ(ExtensionToType("clip.TMX"), fourCC("TMOV"));  // a second pattern
  EXPECT_EQ(GetDrawType(fourCC("TSND")), fourCC("TMED"));
  EXPECT_EQ(GetTypeFlags(fourCC("TSND")), 0x0004);
  EXPECT_STREQ(TypeToDescription(fourCC("TSND")), "Test Sound (*.tsn)");
  const auto recompress = reinterpret_cast<Handle>(GetAGlobal(kSlotRecompressTypes));
  // Exactly one recompressible type is recorded, as a single 4-byte FourCC.
  ASSERT_EQ(GetHandleSize(recompress), 4);
  EXPECT_EQ(*reinterpret_cast<const FourCC *>(*recompress), fourCC("TMOV"));
}

TEST_F(Discovery, AnExportFilterIsCalledOnceWhenFound) {
  // The log sits beside the plug-ins folder, not in it, so the scan never sees it.
  const fs::path log = folder.parent_path() / "calls.log";
  setenv("SCENDRA_DISCOVERY_LOG", log.c_str(), 1);
  install("export_filter.scx");
  AddPlugins();
  // The variable is cleared right after discovery so that later tests in the same process do not
  // append to this log.
  unsetenv("SCENDRA_DISCOVERY_LOG");
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Exactly one call, with these arguments.
  EXPECT_THAT(lines, ElementsAre("xExport 0 null"));
  EXPECT_EQ(GetFileVersion(fileOf(folder / "export_filter.scx")), 4);
}

TEST_F(Discovery, NestedFoldersLinksAndLoopsAreScannedOnce) {
  install("video_filter.scx", "effects/sharp/video_filter.scx");
  // Nineteen levels below the folder are scanned but twenty are not, as the next install and the
  // check at the end show.
  install("device.scx", "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/device.scx");         // 19 levels down
  install("export.scx", "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/export.scx");       // 20: too deep
  const fs::path elsewhere = folder.parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file(fs::path(DISCOVERY_MODULES) / "transition.scx", elsewhere / "transition.scx");
  // The link points outside the plug-ins folder and is filed under the target's canonical path,
  // not the link's.
  fs::create_symlink(elsewhere / "transition.scx", folder / "wipe link.scx");
  // This link leads back to the top folder; the scan must not follow it into endless recursion or
  // file modules twice.
  fs::create_symlink(folder, folder / "effects" / "loop");  // back to the top
  fs::create_symlink(folder / "missing.scx", folder / "dangling.scx");
  install("two_filters.scx", "zz/two_filters.scx");  // after the dangling link
  AddPlugins();

  EXPECT_NE(fileOf(folder / "effects/sharp/video_filter.scx"), 0);
  EXPECT_NE(fileOf(folder / "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/device.scx"), 0);
  EXPECT_EQ(fileOf(folder / "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/export.scx"), 0);
  // The link stands for its target, which is registered under its own path.
  const int16_t wipe = fileOf(fs::canonical(elsewhere / "transition.scx"));
  EXPECT_NE(wipe, 0);
  EXPECT_THAT(list(kSlotTransitionList), ElementsAre(wipe));
  // A module found after the dangling link is still registered, so that link does not stop the
  // scan.
  EXPECT_NE(fileOf(folder / "zz/two_filters.scx"), 0);
  // The loop added no second registration of anything.
  EXPECT_EQ(list(kSlotVideoFilterList).size(), 2u);
  EXPECT_EQ(list(kSlotDeviceList).size(), 1u);
}

TEST_F(Discovery, ASecondStartFilesCachedModulesWithoutOpeningThem) {
  for (const char *name : {"video_filter.scx", "two_filters.scx", "device.scx", "export_with_flags.scx", "export.scx"})
    install(name, std::string("nested/") + name);
  AddPlugins();
  EXPECT_GT(opensSince(), 0);
  const auto videoBefore = list(kSlotVideoFilterList), audioBefore = list(kSlotAudioFilterList),
             exportsBefore = list(kSlotExportList), devicesBefore = list(kSlotDeviceList);
  const int16_t sharpen = MatchName("KORM Sharpen");

  // restart keeps items, so the cache written by the first start is read now.
  restart();
  AddPlugins();
  // With nothing opened, every module was filed from the cache alone, yet lists, match names,
  // texts, versions and types equal the first start's.
  EXPECT_EQ(opensSince(), 0);
  EXPECT_EQ(list(kSlotVideoFilterList), videoBefore);
  EXPECT_EQ(list(kSlotAudioFilterList), audioBefore);
  EXPECT_EQ(list(kSlotExportList), exportsBefore);
  EXPECT_EQ(list(kSlotDeviceList), devicesBefore);
  EXPECT_EQ(MatchName("KORM Sharpen"), sharpen);
  const int16_t video = fileOf(folder / "nested/video_filter.scx");
  EXPECT_EQ(textOf(video), "Sharpen Edges");
  EXPECT_EQ(GetFileVersion(video), 3);
  EXPECT_EQ(GetFileTypeID(video), fourCC("VFlt"));
  EXPECT_EQ(GetFileTypeID(fileOf(folder / "nested/two_filters.scx")), fourCC("AFlt"));

  // A module written again is read again; a removed one leaves the cache.
  install("video_filter.scx", "nested/video_filter.scx");
  // The write time is pushed an hour ahead so it surely differs from the cached one, even if the
  // copy happened within the clock's resolution.
  fs::last_write_time(folder / "nested/video_filter.scx", fs::file_time_type::clock::now() + std::chrono::hours(1));
  fs::remove(folder / "nested/device.scx");
  restart();
  AddPlugins();
  // Only the rewritten module is opened again, and the removed device module leaves the device
  // list.
  EXPECT_EQ(opensSince(), 1);
  EXPECT_THAT(list(kSlotDeviceList), IsEmpty());
  const auto cache = reinterpret_cast<Handle>(GetAGlobal(kSlotPluginCache));
  const auto entries = std::span(reinterpret_cast<const luma::plugins::CacheEntry *>(*cache),
                                 static_cast<size_t>(GetHandleSize(cache)) / sizeof(luma::plugins::CacheEntry));
  std::vector<std::string> paths;
  for (const auto &entry : entries) paths.push_back(fs::path(entry.path).filename().string());
  // two_filters.scx has two cache entries, matching its place in both the video and audio lists,
  // and device.scx is gone.
  EXPECT_THAT(paths, UnorderedElementsAre("export.scx", "export_with_flags.scx", "two_filters.scx",
                                          "two_filters.scx", "video_filter.scx"));
}

TEST_F(Discovery, TransitionsAreLoadedAtEveryStartAndCachedOnce) {
  install("transition.scx");
  for (int start = 0; start < 3; ++start) {
    if (start > 0) restart();
    AddPlugins();
    // Transitions are opened at every start even though they are cached.
    EXPECT_GT(opensSince(), 0) << "start " << start;
  }
  // After three starts, the stored cache holds one entry, not one per start.
  const auto &stored = items.at({fourCC("PlSv"), 1000});
  ASSERT_EQ(stored.size(), sizeof(luma::plugins::CacheEntry));
  luma::plugins::CacheEntry entry;
  std::memcpy(&entry, stored.data(), sizeof entry);
  EXPECT_EQ(entry.kind, fourCC("SPFX"));
  // This flag marks the entry as not reusable, which matches the transition being opened at each
  // start.
  EXPECT_EQ(entry.notReusable, 1);
  EXPECT_STREQ(entry.name, "Soft Wipe");
}

TEST_F(Discovery, ADamagedCacheIsReadAsNone) {
  install("video_filter.scx");
  // The size item and the cache item are given bytes that do not form valid entries; discovery
  // must treat them as no cache and still find the module.
  const int32_t size = 1000;  // not whole entries
  items[{fourCC("PlSz"), 1000}] = std::vector<uint8_t>(reinterpret_cast<const uint8_t *>(&size),
                                                       reinterpret_cast<const uint8_t *>(&size) + 4);
  items[{fourCC("PlSv"), 1000}] = std::vector<uint8_t>(1000, 0x41);
  AddPlugins();
  EXPECT_EQ(list(kSlotVideoFilterList).size(), 1u);
  // The cache is rewritten with one entry for the one installed module.
  EXPECT_EQ(items.at({fourCC("PlSv"), 1000}).size(), sizeof(luma::plugins::CacheEntry));
}

TEST_F(Discovery, EachKindAcceptsItsVersions) {
  // AddFile registers the files directly, so PlugVersionCheck is tried without AddPlugins.
  const int16_t low = AddFile(install("versions_low.scx").c_str(), 0, 0, 0);
  const int16_t high = AddFile(install("versions_high.scx").c_str(), 0, 0, 0);
  struct Row {
    const char *kind;
    int32_t low, high;  // PlugVersionCheck of each module
  };
  for (const Row &row : {Row{"VFlt", 2, 0}, Row{"AFlt", 2, 0}, Row{"SPFX", 0, 3}, Row{"DRAW", 2, 0},
                         Row{"HDLR", 0, 2}, Row{"ExpD", 2, 0}, Row{"ExpM", 2, 0}, Row{"PFlt", 0, 4},
                         Row{"DevC", -1, 77},  // any version, -1 when none is stated
                         Row{"IMPT", -1, -1}, Row{"CMPM", -1, -1}, Row{"PLYM", -1, -1}, Row{"RECM", -1, -1},
                         Row{"WHAT", 0, 0}}) {
    SCOPED_TRACE(row.kind);
    const FourCC kind = LUMA_FOURCC(row.kind[0], row.kind[1], row.kind[2], row.kind[3]);
    EXPECT_EQ(PlugVersionCheck(low, kind), row.low);
    EXPECT_EQ(PlugVersionCheck(high, kind), row.high);
    // Each non-zero result, including -1, becomes high's file version; for example the PFlt row
    // leaves 4 and the DevC row then leaves 77.
    if (row.high != 0) {
      EXPECT_EQ(GetFileVersion(high), row.high);
    }
  }
}

}  // namespace
}  // namespace discoverytest
