// Starting the program that made a media file, so the user can edit it.
// The program is the one the configuration file names for the file's
// creator key or extension; it is started directly with an argument vector
// (no shell), so nothing a media file says is ever read as a command.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine/media/file_record.hpp"
#include "engine/plugins/importer_ops.hpp"
#include "engine/runtime/configuration_keys.hpp"
#include "lumacore/importer_host.h"

extern char **environ;

namespace luma::importers {
namespace {

constexpr size_t kMaxProgramPath = 260;

// The folder the program runs in: its own.
std::string folderOf(const std::string &program) {
  const size_t slash = program.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : program.substr(0, slash);
}

// argv = {program, argument}; the child is reaped in the background so that
// it leaves no zombie behind.
int32_t start(const std::string &program, const std::string &argument) {
  if (program.empty()) return kCreatorNotRegistered;
  if (program.size() > kMaxProgramPath) return kCreatorPathTooLong;
  // A relative path would be found from the folder the child moves to.
  if (program.front() != '/') return kCreatorStartFailed;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return kCreatorStartFailed;
  const std::string folder = folderOf(program);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string programArg = program, fileArg = argument;
  char *argv[] = {programArg.data(), fileArg.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return kCreatorStartFailed;
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return 0;
}

// The key of a file without a creator atom: the extension of its name.
std::string extensionKey(int16_t fileID) {
  char path[kFSSpecPathBytes];
  GetFSSpecPath(fileID, path);
  const char *dot = FindExtension(path);
  return dot != nullptr && dot[0] == '.' ? std::string(dot + 1) : std::string();
}

std::string programFor(const CreatorAtom &atom) {
  return config::creatorProgram(std::string_view(atom.creatorKey, strnlen(atom.creatorKey, sizeof atom.creatorKey)));
}

}  // namespace

void noteCreator(int16_t fileID) {
  CreatorAtom atom{};
  Boolean installed = 0;
  if (importGetCreatorInfo(fileID, &atom) == 0) {
    CR8R_CreatorInstalled(&atom, &installed);
  } else {
    TYPE_CreatorInstalled(fileID, &installed);
  }
  media::FileRecord *record = media::fileRecord(fileID);
  if (record == nullptr) return;
  record->creatorInstalled = installed;
  if (installed) record->creatorCheckDate = FileModificationDate(fileID);
}

}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

int32_t CR8R_InvokeCreator(const CreatorAtom *atom, const char *path) {
  if (const int32_t invalid = CR8R_ValidateCreatorAtom(atom); invalid != 0) return invalid;
  if (path == nullptr) return kCreatorStartFailed;
  const std::string prefix(atom->argumentPrefix, strnlen(atom->argumentPrefix, sizeof atom->argumentPrefix));
  return start(programFor(*atom), prefix + path);
}

int32_t CR8R_CreatorInstalled(const CreatorAtom *atom, Boolean *installed) {
  if (installed != nullptr) *installed = 0;
  if (const int32_t invalid = CR8R_ValidateCreatorAtom(atom); invalid != 0) return invalid;
  if (programFor(*atom).empty()) return kCreatorNotRegistered;
  if (installed != nullptr) *installed = 1;
  return 0;
}

int32_t TYPE_InvokeCreator(int16_t fileID) {
  char path[kFSSpecPathBytes];
  GetFSSpecPath(fileID, path);
  if (path[0] == '\0') return kCreatorStartFailed;
  return start(luma::config::creatorProgram(extensionKey(fileID)), path);
}

int32_t TYPE_CreatorInstalled(int16_t fileID, Boolean *installed) {
  if (installed != nullptr) *installed = 0;
  if (luma::config::creatorProgram(extensionKey(fileID)).empty()) return kCreatorNotRegistered;
  if (installed != nullptr) *installed = 1;
  return 0;
}

}  // extern "C"
