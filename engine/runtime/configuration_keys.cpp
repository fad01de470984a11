/*
 * Reads and writes typed keys of the configuration profile file through the platform profile
 * functions. The overloads without a file look up the path in the config-path global slot on every
 * call, so a change to that slot takes effect at once. When the slot is empty, the readers return
 * the key's default and the writer returns an error. The per-module accessors wrap these readers,
 * so the file is read again each time one of them is called.
 */
#include "engine/runtime/configuration_keys.hpp"

#include <charconv>

#include "lumacore/globals.h"
#include "platform/profile.hpp"

namespace luma::config {
namespace {

// The file of slot 374; empty when start-up has not named one.
std::filesystem::path configurationFile() {
  // The slot holds a C string or null. It is read on each call rather than cached.
  const auto *path = reinterpret_cast<const char *>(GetAGlobal(kSlotConfigPath));
  return path != nullptr ? std::filesystem::path(path) : std::filesystem::path();
}

}  // namespace

int32_t readNumber(const NumberKey &key, const std::filesystem::path &file) {
  // With no file there is nothing to look up, and the key's own default comes back.
  if (file.empty()) return key.fallback;
  return platform::getProfileInt(file, key.section, key.key, key.fallback);
}

std::string readText(const TextKey &key, const std::filesystem::path &file, size_t maxLength) {
  // The default is cut to maxLength as well, so callers get the same length limit whether or not a
  // file exists.
  if (file.empty()) return std::string(key.fallback.substr(0, maxLength));
  return platform::getProfileString(file, key.section, key.key, key.fallback, maxLength);
}

int32_t readNumber(const NumberKey &key) { return readNumber(key, configurationFile()); }

std::string readText(const TextKey &key, size_t maxLength) { return readText(key, configurationFile(), maxLength); }

std::error_code writeNumber(const NumberKey &key, int32_t value) {
  const std::filesystem::path file = configurationFile();
  if (file.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // 12 bytes hold the longest int32 text, "-2147483648" (11 characters). to_chars writes no ending
  // zero, so the view's length comes from the returned end pointer.
  char text[12];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return platform::writeProfileString(file, key.section, key.key, std::string_view(text, end - text));
}

bool compileAsyncDisabled() { return readNumber(kNoCompileAsync) != 0; }
bool filePreviewsDisabled() { return readNumber(kNoFilePreviews) != 0; }
int32_t alphaChannelBugSetting() { return readNumber(kAlphaChannelBug); }
std::string defaultSettingsName() { return readText(kDefaultSettings); }
std::string creatorProgram(std::string_view key) {
  // An empty key names no entry, so it returns empty at once without reading the file.
  return key.empty() ? std::string() : readText(TextKey{kCreatorsSection, key, ""});
}

}  // namespace luma::config
