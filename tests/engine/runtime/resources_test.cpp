/*
 * Tests the resource manager with the engine library and a plug-in module open at once. SetUp
 * opens the engine through InitResMgr and then the test module, so the plug-in is the current
 * file; TearDown closes them in the reverse order and removes the scratch folder. The tests cover
 * fall-back lookups, the handle cache and its release, resource info and names, indexed strings
 * and lookup lists, the open-file budget slot, a damaged name, and a full cache. Some tests build
 * their own module by compiling a resource script and embedding the result into a copy of the test
 * module.
 */
#include "lumacore/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/runtime/resource_cache.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace fs = std::filesystem;

namespace {

// The type most tests look up; going by the tests, the test module holds numbers 1, 2 and 4 of it.
constexpr FourCC kTest = LUMA_FOURCC('T', 'E', 'S', 'T');

std::vector<char> readFile(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path &file, const std::vector<char> &bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// memcpy reads the first two bytes in host order without needing the handle's data to be aligned
// for int16_t; the handle must hold at least two bytes.
int16_t firstInt16(Handle h) {
  int16_t value;
  std::memcpy(&value, *h, sizeof value);
  return value;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    // The budget is set before the opens; the later test sees 99 with the plug-in open, 98 with a
    // second module and 99 again once it is closed.
    SetAGlobal(kSlotOpenFileBudget, 100);
    engine = InitResMgr(LUMACORE_LIBRARY);
    ASSERT_NE(engine, -1);
    plugin = OpenResFile(RESOURCE_TEST_MODULE);
    ASSERT_NE(plugin, -1);
    // The process id in the folder name keeps test processes running side by side from sharing
    // files.
    scratch = fs::temp_directory_path() / ("scendra-res-" + std::to_string(getpid()));
    fs::create_directories(scratch);
  }
  void TearDown() override {
    CloseResFile(plugin);
    CloseResFile(engine);
    fs::remove_all(scratch);
  }

  // A copy of the test module whose resource section is compiled from `script`.
  fs::path moduleWithScript(const std::string &script) {
    // The script source, the section compiled from it, and the module copy that carries that
    // section.
    const fs::path source = scratch / "module.rsc", section = scratch / "module.res", module = scratch / "module.scx";
    std::ofstream(source) << script;
    const std::string compile = std::string(SCENDRA_RC) + " " + source.string() + " -o " + section.string();
    // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions returning void; on
    // failure the path is still returned and the caller's open fails.
    EXPECT_EQ(std::system(compile.c_str()), 0) << compile;
    // objcopy drops the module's .scendra.rsrc section and adds the compiled one under the same
    // name, writing the result to a new file and leaving the original module as it is.
    const std::string embed = std::string(OBJCOPY) + " --remove-section .scendra.rsrc --add-section .scendra.rsrc=" +
                              section.string() + " " + RESOURCE_TEST_MODULE + " " + module.string();
    EXPECT_EQ(std::system(embed.c_str()), 0) << embed;
    return module;
  }

  int32_t engine = 0, plugin = 0;
  fs::path scratch;
};

}  // namespace

TEST_F(ResourcesTest, TheEngineIsTheFallBackOfGetResourceOnly) {
  EXPECT_EQ(CurResFile(), plugin);
  const FourCC version = LUMA_FOURCC('v', 'e', 'r', 's');
  // GetResource goes on down the chain to the engine, where 'vers' 1 lives; Get1Resource on the
  // next line searches only the current file.
  EXPECT_NE(GetResource(version, 1), nullptr);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Get1Resource(version, 1), nullptr);
  EXPECT_EQ(ResError(), resNotFound);

  // A type whose first character is a digit is looked up like any other.
  Handle digitFirst = Get1Resource(LUMA_FOURCC('3', 'D', 'F', 'X'), 7);
  ASSERT_NE(digitFirst, nullptr);
  EXPECT_STREQ(*digitFirst, "digit first");
  EXPECT_EQ(Count1Resources(kTest), 2);  // 1, 2, then the gap before 4
}

TEST_F(ResourcesTest, LoadedResourcesAreCachedUntilReleased) {
  Handle first = GetResource(kTest, 4);
  ASSERT_NE(first, nullptr);
  // The second call returns the cached handle itself, not a new copy.
  EXPECT_EQ(GetResource(kTest, 4), first);
  EXPECT_EQ(GetHandleSize(first), 2);  // the data; the trailer is hidden
  **first = 99;
  ReleaseResource(first);
  Handle fresh = GetResource(kTest, 4);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(firstInt16(fresh), 44);  // loaded again, not the changed copy
}

TEST_F(ResourcesTest, ResourceInfoAndNames) {
  int16_t number = 0;
  FourCC type = 0;
  // Starting from "unchanged" shows that GetResInfo writes an empty name for an unnamed resource
  // rather than leaving the buffer alone.
  char name[256] = "unchanged";
  GetResInfo(GetResource(kTest, 1), &number, &type, name);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(type, kTest);
  EXPECT_STREQ(name, "");

  Handle named = GetNamedResource(kTest, "second");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(firstInt16(named), 22);
  GetResInfo(named, &number, &type, name);
  EXPECT_EQ(number, 2);
  EXPECT_STREQ(name, "second");
  // The 7 bytes are "second" and its zero byte.
  EXPECT_EQ(GetHandleSize(named), 2 + 7);  // data and name

  EXPECT_EQ(GetNamedResource(kTest, "Second"), nullptr);  // names keep their case
  EXPECT_EQ(ResError(), resNotFound);
  // A null handle is reported as resNotFound, the same error as a failed lookup.
  GetResInfo(nullptr, &number, &type, name);
  EXPECT_EQ(ResError(), resNotFound);

  DetachResource(named);
  EXPECT_EQ(GetHandleSize(named), 2 + 7 + 10);  // the caller's now, trailer and all
  // A detached handle has left the cache, so a new lookup loads a fresh handle, and disposing of
  // the detached one falls to the caller.
  EXPECT_NE(GetResource(kTest, 2), named);
  DisposeHandle(named);
}

TEST_F(ResourcesTest, IndexedStringsAndLists) {
  char text[256] = "unchanged";
  GetIndString(text, 1003, 74);  // the engine's, found from the plug-in
  EXPECT_STREQ(text, "/plug-ins");
  GetIndString(text, 2000, 1);
  EXPECT_STREQ(text, "A string of the plug-in's own");
  std::strcpy(text, "unchanged");
  GetIndString(text, 2999, 1);  // no such list: left as it was
  EXPECT_STREQ(text, "unchanged");
  GetIndString(text, 2000, 50);  // a known list without that entry
  EXPECT_STREQ(text, "");

  // List 1010 holds the value -108 at entry 1 and -39 at entry 2; ReverseLookup gives -1 for a
  // missing value and for a missing list alike.
  EXPECT_EQ(DataLookup(1010, 1), -108);
  EXPECT_EQ(DataLookup(1010, 3), 0);  // past the end
  EXPECT_EQ(ReverseLookup(1010, -39), 2);
  EXPECT_EQ(ReverseLookup(1010, 5), -1);
  EXPECT_EQ(ReverseLookup(999, 5), -1);

  uint8_t pattern[8] = {};
  // Entry 2 of pattern list 5 fills all 8 bytes; the first and last are checked.
  GetIndPattern(pattern, 5, 2);
  EXPECT_EQ(pattern[0], 9);
  EXPECT_EQ(pattern[7], 16);
}

TEST_F(ResourcesTest, OpeningAndClosingModules) {
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 99);
  // A missing file gives fnfErr and a file without module data gives resLoadErr; neither failed
  // open changes the current file.
  EXPECT_EQ(OpenResFile((scratch / "missing.scx").c_str()), -1);
  EXPECT_EQ(ResError(), fnfErr);
  std::ofstream(scratch / "text.scx") << "not a module";
  EXPECT_EQ(OpenResFile((scratch / "text.scx").c_str()), -1);
  EXPECT_EQ(ResError(), resLoadErr);
  EXPECT_EQ(CurResFile(), plugin);

  // The same module opened again gets its own reference and becomes current, so the GetResource
  // that follows loads from it and adds a cache entry.
  const int32_t second = OpenResFile(RESOURCE_TEST_MODULE);
  ASSERT_NE(second, -1);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 98);
  ASSERT_NE(GetResource(kTest, 1), nullptr);
  const int cached = luma::resources::cachedCount();
  // Closing a module drops the cache entries it loaded, and the current file falls back to the
  // engine rather than to the plug-in.
  CloseResFile(second);
  EXPECT_EQ(luma::resources::cachedCount(), cached - 1);
  EXPECT_EQ(CurResFile(), engine);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 99);
  UseResFile(plugin);
  EXPECT_EQ(CurResFile(), plugin);
}

TEST_F(ResourcesTest, ANameWithoutItsZeroByteIsRefused) {
  std::vector<char> bytes = readFile(RESOURCE_TEST_MODULE);
  const std::string marker = "NONAME-MARKER";
  // The marker sits in the stored resource's name, and its flags byte lies two bytes before it.
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(at, bytes.end());
  *(at - 2) = 0x02;  // the stored flags: named
  writeFile(scratch / "damaged.scx", bytes);
  const int32_t damaged = OpenResFile((scratch / "damaged.scx").c_str());
  ASSERT_NE(damaged, -1);
  // The damaged module still opens; the missing zero byte only shows when the resource is loaded.
  EXPECT_EQ(Get1Resource(LUMA_FOURCC('B', 'A', 'D', 'N'), 1), nullptr);
  EXPECT_EQ(ResError(), resNameErr);
  CloseResFile(damaged);
}

TEST_F(ResourcesTest, AFullCacheHandsOutUncachedHandles) {
  // Each round runs once with cache entries that cannot be purged and once with purgeable ones.
  for (const bool purgeable : {false, true}) {
    std::string script;
    // One resource more than the cache can hold, each holding its own number.
    for (int i = 1; i <= luma::resources::kCacheEntries + 1; ++i)
      script += "resource 'MANY' " + std::to_string(i) + (purgeable ? " purgeable" : "") + " { i32 " +
                std::to_string(i) + " }\n";
    const int32_t many = OpenResFile(moduleWithScript(script).c_str());
    ASSERT_NE(many, -1);
    std::vector<Handle> handles;
    for (int16_t i = 1; i <= luma::resources::kCacheEntries + 1; ++i) handles.push_back(Get1Resource(LUMA_FOURCC('M', 'A', 'N', 'Y'), i));
    for (Handle h : handles) ASSERT_NE(h, nullptr);
    // However many handles are live, the cache never grows past its capacity.
    EXPECT_LE(luma::resources::cachedCount(), luma::resources::kCacheEntries);
    // Purgeable entries can give way, so only the non-purgeable round can tell that the last load
    // went uncached.
    if (!purgeable) {
      // The last one found the cache full of handles in use: it is not cached.
      EXPECT_NE(Get1Resource(LUMA_FOURCC('M', 'A', 'N', 'Y'), luma::resources::kCacheEntries + 1), handles.back());
      ReleaseResource(handles.back());
    }
    // The module is closed each round, because the next round's moduleWithScript writes over the
    // same scratch files.
    CloseResFile(many);
  }
}
