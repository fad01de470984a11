#include "platform/folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix_error.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> folderFromEnvironment(const char *name) {
  const char *value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path folder = fs::path(value).lexically_normal();
  if (!folder.is_absolute()) return std::nullopt;
  // "/a/b/" names the same folder as "/a/b"; keep the form whose parent is "/a".
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

fs::path homeFolder(std::error_code &error) {
  if (auto home = folderFromEnvironment("HOME")) return *home;
  // No usable $HOME (a service or a stripped environment): ask the user database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd *found = nullptr;
  const int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
  if (rc != 0 || found == nullptr || entry.pw_dir == nullptr || *entry.pw_dir == '\0') {
    error = rc != 0 ? std::error_code(rc, std::generic_category())
                    : std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
  }
  return fs::path(entry.pw_dir);
}

fs::path underHome(const char *variable, const char *relative, std::error_code &error) {
  error.clear();
  if (auto folder = folderFromEnvironment(variable)) return *folder;
  fs::path home = homeFolder(error);
  if (error) return {};
  return home / relative;
}

// Checks that `folder` is a real directory (not a link to one) owned by us,
// and closes it to everyone else.
std::error_code claimPrivateFolder(const fs::path &folder) {
  struct stat info{};
  if (lstat(folder.c_str(), &info) != 0) return lastPosixError();
  if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  if (info.st_uid != geteuid()) return std::make_error_code(std::errc::permission_denied);
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return lastPosixError();
  return {};
}

}  // namespace

fs::path programFolder(std::error_code &error) {
  error.clear();
  if (auto folder = folderFromEnvironment("SCENDRA_PROGRAM_DIR")) return *folder;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path();
}

fs::path programFile(std::error_code &error) {
  error.clear();
  if (auto file = folderFromEnvironment("SCENDRA_PROGRAM_FILE")) return *file;
  return fs::read_symlink("/proc/self/exe", error);
}

fs::path appDataFolder(std::error_code &error) {
  return underHome("XDG_CONFIG_HOME", ".config", error);
}

fs::path documentsFolder(std::error_code &error) {
  return underHome("XDG_DOCUMENTS_DIR", "Documents", error);
}

fs::path systemConfigFolder(std::error_code &error) {
  error.clear();
  if (auto folder = folderFromEnvironment("SCENDRA_SYSTEM_CONFIG_DIR")) return *folder;
  return appDataFolder(error);
}

fs::path runtimeFolder(std::error_code &error) {
  error.clear();
  fs::path folder = folderFromEnvironment("XDG_RUNTIME_DIR")
                        .value_or(fs::path("/tmp") / ("scendra-" + std::to_string(geteuid())));
  error = createFolders(folder.parent_path());
  // mkdir itself, not createFolders, so that the folder is born private:
  // there is no moment at which others could open it.
  if (!error && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) error = lastPosixError();
  if (!error) error = claimPrivateFolder(folder);
  if (error) return {};
  return folder;
}

std::error_code createFolders(const fs::path &folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return error;
}

}  // namespace platform
