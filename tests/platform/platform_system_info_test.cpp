/*
 * Tests the queries that read the machine or the environment: memory figures and their scoped
 * override, the locale's decimal separator and the country code, plus the keyboard state table.
 * ScopedEnv changes one variable per block and restores it afterwards, so one block's setting does
 * not reach the next. The keyboard test releases every key at its start and end because pressed
 * state persists between calls.
 */
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/keyboard_state.hpp"
#include "platform/system_info.hpp"
#include "platform_test_support.hpp"

using platform_test::ScopedEnv;

// glibc's newlocale (2.36) never frees the search list it builds from
// LOCPATH. Only the separator test sets LOCPATH; the leak is not ours.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// The real figures must agree with each other: used equals total minus available. While a
// ScopedMemoryFigures lives, memoryFigures returns its values in the order total, available, used,
// swap, and the real total returns once its scope ends.
TEST(SystemInfo, MemoryFiguresCanBeOverridden) {
  const platform::MemoryFigures real = platform::memoryFigures();
  EXPECT_GT(real.totalPhysical, 0u);
  EXPECT_LE(real.availablePhysical, real.totalPhysical);
  EXPECT_EQ(real.usedPhysical, real.totalPhysical - real.availablePhysical);

  constexpr uint64_t kMB = 1024 * 1024;
  {
    platform::ScopedMemoryFigures small({48 * kMB, 20 * kMB, 28 * kMB, 100 * kMB});
    const platform::MemoryFigures figures = platform::memoryFigures();
    EXPECT_EQ(figures.totalPhysical, 48 * kMB);
    EXPECT_EQ(figures.availablePhysical, 20 * kMB);
    EXPECT_EQ(figures.usedPhysical, 28 * kMB);
    EXPECT_EQ(figures.availableSwap, 100 * kMB);
  }
  EXPECT_EQ(platform::memoryFigures().totalPhysical, real.totalPhysical);
}

// The separator comes from the locale named in the environment, falling back to "." for C or for a
// locale that cannot be loaded, and the process's LC_NUMERIC must not change.
TEST(SystemInfo, DecimalSeparatorFollowsTheUserLocaleOnly) {
  {
    ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(platform::decimalSeparator(), ".");
  }
  {
    // A locale that is not installed cannot be loaded.
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(platform::decimalSeparator(), ".");
  }

  // A German locale, compiled for this test when the system can.
  platform_test::TempDir locales;
  // The locale is compiled into the scratch folder, and LOCPATH then points the locale loader
  // there, so the test does not depend on installed locales.
  const std::string compile =
      "localedef -i de_DE -f UTF-8 '" + (locales.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE sources are missing";
  ScopedEnv path("LOCPATH", locales.path().string());
  ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  EXPECT_EQ(platform::decimalSeparator(), ",");
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before) << "the process locale is left alone";
  // The process's own numeric formatting still reports ".", so the comma came from a separate
  // lookup and not from switching the process locale.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

// Only an all-digit SCENDRA_COUNTRY counts; unset, empty, "4x" and "abc" all give 1.
TEST(SystemInfo, CountryCodeFromTheEnvironment) {
  const std::pair<std::optional<std::string>, int32_t> cases[] = {
      {std::nullopt, 1}, {"46", 46}, {"49", 49}, {"", 1}, {"4x", 1}, {"abc", 1},
  };
  for (const auto &[text, code] : cases) {
    ScopedEnv country("SCENDRA_COUNTRY", text);
    EXPECT_EQ(platform::countryCode(), code) << text.value_or("(unset)");
  }
}

TEST(KeyboardState, KeysPressedByNameOrCode) {
  platform::releaseAllKeys();
  EXPECT_FALSE(platform::keyDown(platform::kVkControl));

  // Names are split on commas, trimmed and matched without case; unknown and empty entries are
  // skipped without failing the call.
  platform::pressKeysNamed(" Ctrl , shift,unknown,,");
  EXPECT_TRUE(platform::keyDown(platform::kVkControl));
  EXPECT_TRUE(platform::keyDown(platform::kVkShift));
  EXPECT_FALSE(platform::keyDown(platform::kVkAlt));

  platform::setKeyDown(platform::kVkShift, false);
  platform::setKeyDown(0x41, true);
  EXPECT_FALSE(platform::keyDown(platform::kVkShift));
  EXPECT_TRUE(platform::keyDown(0x41));

  platform::releaseAllKeys();
  platform::pressKeysNamed("ALT,control");
  EXPECT_TRUE(platform::keyDown(platform::kVkAlt));
  EXPECT_TRUE(platform::keyDown(platform::kVkControl));
  EXPECT_FALSE(platform::keyDown(0x41));
  platform::releaseAllKeys();
}

}  // namespace
