/*
 * Tests loading a fixture shared object. loadModule gives an id, moduleSymbol finds exported names
 * and unloadModule releases the id. Failures give kNoModule or null, with a reason in moduleError.
 * Each load is a separate reference, so the object stays mapped until every id and Module owner
 * has let go. fixtureMapped asks the dynamic loader directly whether the object is mapped.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/modules.hpp"
#include "platform_test_support.hpp"

namespace {

// Built beside this test by its CMake file.
const std::filesystem::path kFixture = PLATFORM_TEST_MODULE;

// Whether the fixture is mapped in this process, asked without loading it.
bool fixtureMapped() {
  // With RTLD_NOLOAD, dlopen returns a handle only if the object is already mapped. The reference
  // that handle adds is dropped again at once.
  void *handle = dlopen(kFixture.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

TEST(Modules, LoadLookUpAndUnload) {
  // Requires that nothing else in this process has loaded the fixture.
  ASSERT_FALSE(fixtureMapped());
  const platform::ModuleId id = platform::loadModule(kFixture);
  ASSERT_NE(id, platform::kNoModule) << platform::moduleError();
  EXPECT_TRUE(fixtureMapped());

  auto add = reinterpret_cast<int (*)(int, int)>(platform::moduleSymbol(id, "fixtureAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(*static_cast<int *>(platform::moduleSymbol(id, "fixtureLoads")), 1);

  // Only exported names are found; a miss explains itself.
  EXPECT_EQ(platform::moduleSymbol(id, "fixtureHidden"), nullptr);
  EXPECT_NE(platform::moduleError().find("fixtureHidden"), std::string::npos) << platform::moduleError();

  EXPECT_TRUE(platform::unloadModule(id));
  EXPECT_FALSE(fixtureMapped());
  // The identifier is spent.
  EXPECT_FALSE(platform::unloadModule(id));
  EXPECT_EQ(platform::moduleSymbol(id, "fixtureAdd"), nullptr);
  // The error for a spent id names that id.
  EXPECT_NE(platform::moduleError().find(std::to_string(id)), std::string::npos) << platform::moduleError();
}

TEST(Modules, EachLoadIsItsOwnReference) {
  platform::Module first(kFixture);
  platform::Module second(kFixture);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.id(), second.id());
  EXPECT_EQ(first.function<int(int, int)>("fixtureAdd")(40, 2), 42);

  first.reset();
  EXPECT_FALSE(first);
  EXPECT_TRUE(fixtureMapped()) << "still held by the second owner";
  {
    platform::Module moved = std::move(second);
    // A moved-from Module is empty, and the mapping lasts until moved leaves scope.
    EXPECT_FALSE(second);
    EXPECT_TRUE(fixtureMapped());
  }
  EXPECT_FALSE(fixtureMapped());
}

TEST(Modules, FailuresGiveNoModuleAndAReason) {
  platform_test::TempDir temp;
  EXPECT_EQ(platform::loadModule(temp.path() / "missing.scx"), platform::kNoModule);
  EXPECT_NE(platform::moduleError().find("missing.scx"), std::string::npos) << platform::moduleError();

  // A file that is not a shared object.
  const auto junk = temp.path() / "junk.scx";
  std::FILE *f = std::fopen(junk.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a module", f);
  std::fclose(f);
  // A file that is not a shared object is refused with a non-empty reason.
  EXPECT_EQ(platform::loadModule(junk), platform::kNoModule);
  EXPECT_FALSE(platform::moduleError().empty());

  EXPECT_FALSE(platform::unloadModule(platform::kNoModule));
  // A Module whose load failed tests false.
  EXPECT_FALSE(platform::Module(temp.path() / "missing.scx"));
}

}  // namespace
