/*
 * Serves the progress callbacks a compiler uses while compiling: text for the progress window, a
 * check before every frame that returns the first reason to stop, and a check that an output file
 * would not replace a media file the project has open. checkAbort tests, in order, a missing
 * record, too little room on the output's volume, the compile filter global, the Escape key and
 * the progress window's reply, so a full disk is reported ahead of a user stop. Free space comes
 * from a probe that setFreeSpaceProbe can replace; it is statvfs by default, and the probe pointer
 * is file-level state shared by every call.
 */
#include "engine/plugins/compiler_progress.hpp"

#include <sys/statvfs.h>

#include <cstring>
#include <string>

#include "engine/plugins/compiler_session.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "platform/keyboard_state.hpp"

namespace luma::compilers {
namespace {

constexpr uint8_t kStopKey = 0x1B;  // Escape
constexpr int16_t kAlertList = 1007;
constexpr int16_t kInUseAlert = 40;
constexpr int32_t kStopRequested = 1;

std::optional<uint64_t> statvfsProbe(const char *path) {
  struct statvfs volume {};
  if (::statvfs(path, &volume) != 0) return std::nullopt;
  // f_bavail counts the blocks free to unprivileged users, and multiplying by the fragment size
  // gives bytes: 4096 blocks of 4096 bytes is 16 MiB, exactly kMinFreeOutputBytes, which is not
  // below the limit and so passes.
  return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

FreeSpaceProbe gProbe = statvfsProbe;

// The output's path from the compile record; empty when the field holds
// none or no end within it.
std::string outputPath(const CompileRec &record) {
  char name[sizeof record.name];
  std::memcpy(name, record.name, sizeof name);
  // When no NUL lies within the field, an empty path is returned and the disk check is skipped
  // rather than reading past the field.
  const size_t length = strnlen(name, sizeof name);
  return length < sizeof name ? std::string(name, length) : std::string();
}

// The output file exists while it is written; before it is made, its
// folder tells the same volume.
bool diskNearlyFull(const CompileRec &record) {
  const std::string path = outputPath(record);
  if (path.empty()) return false;
  auto room = gProbe(path.c_str());
  if (!room) {
    // A file not yet made makes the probe fail, so its folder is tried instead, with "/" for a
    // file at the root; a bare name with no slash gives up and counts as enough room.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return false;
    room = gProbe(slash == 0 ? "/" : path.substr(0, slash).c_str());
  }
  return room && *room < kMinFreeOutputBytes;
}

bool progressWindowOpen() { return GetFirstWind(kProgressKind) != 0; }

}  // namespace

FreeSpaceProbe setFreeSpaceProbe(FreeSpaceProbe probe) {
  const FreeSpaceProbe previous = gProbe;
  // A null probe puts statvfs back, so diskNearlyFull never calls through a null gProbe.
  gProbe = probe != nullptr ? probe : statvfsProbe;
  return previous;
}

void setProgressText(const char *text) {
  if (progressWindowOpen())
    SDSendMessage(kProgressKind, kMsgProgressText, reinterpret_cast<intptr_t>(text != nullptr ? text : ""), 0, 0, 0);
}

int32_t checkAbort(const CompileRec *record, int32_t done, int32_t total) {
  if (record == nullptr) return compNoCompileRecord;
  if (diskNearlyFull(*record)) return compDiskFull;
  if (GetAGlobal(kSlotCompileFilterState) != 0) return compAborted;
  if (platform::keyDown(kStopKey)) return compStopped;
  // The same message moves the bar and tells whether the user closed the
  // window to stop.
  if (progressWindowOpen() && SDSendMessage(kProgressKind, kMsgProgress, done, total, 0, 0) == kStopRequested)
    return compStopped;
  return 0;
}

int32_t checkInUse(const FSSpec *file, Boolean alert) {
  if (file == nullptr) return 0;
  char path[sizeof file->name];
  std::memcpy(path, file->name, sizeof path);
  // A name that fills the whole field with no end, or an empty name, counts as not in use.
  if (strnlen(path, sizeof path) == sizeof path || path[0] == '\0') return 0;
  const CompileSession *session = compileSession();
  // The session's own output is being written by this compile, so it does not conflict with
  // itself.
  if (session != nullptr && session->outputPath != nullptr && std::strcmp(session->outputPath, path) == 0) return 0;
  if (FindName(path, 0, 0) == nullptr) return 0;
  if (alert != 0) AlertSystemFile(0, 0, kAlertList, kInUseAlert, 0, 0, path);
  return compFileInUse;
}

}  // namespace luma::compilers
