// The two forks of a file: counted opens that share one system file, idle
// forks closed by CloseUp when the open-file budget runs low or the program
// is idle, transparent reopening, and relinking of a file that has moved.
#include <algorithm>

#include "engine/media/file_relink.hpp"
#include "engine/media/file_table.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/resources.h"

using namespace luma::media;

namespace {

constexpr uint8_t kReadPermission = 1;
constexpr uint32_t kIdleForTwoSeconds = 120;
constexpr int32_t kOfflineRef = 1;
constexpr uint32_t kAnyAge = 0xFFFFFFFFu;

enum class Fork { data, resource };

intptr_t budget() { return GetAGlobal(kSlotOpenFileBudget); }

// When only one system file is left, forks idle for two seconds are closed,
// then every idle fork; a budget that stays below 2 is switched off (0) so
// that the table stops trying.
void makeRoomForAnOpen() {
  if (budget() != 1) return;
  if (CloseUp(kIdleForTwoSeconds) == 0) CloseUp(0);
  if (budget() < 2) SetAGlobal(kSlotOpenFileBudget, 0);
}

// Errors after which the file is taken for moved or missing.
bool fileIsGone(OSErr error, const FileRecord &record) {
  switch (error) {
    case -120:
    case nsvErr:
    case readErr:
      return true;
    case fnfErr:
      return exists(record.spec.name) == 0;
    default:
      return false;
  }
}

// The release of one user of a fork: the last one stamps the release tick.
void releaseFork(int16_t &users, uint32_t &releaseTick) {
  if (users == 0) return;
  if (users == 1) {
    const uint32_t now = ScGetTick60();
    releaseTick = now;
    FileTable &table = *fileTable();
    table.allClosed = 0;
    table.oldestRelease = std::min(table.oldestRelease, now);
  }
  --users;
}

// An offline file, or one made offline by the user, counts as opened.
int32_t openOffline(FileRecord &record) {
  if (record.importerOpens && mediaSeams().importerOpen != nullptr) mediaSeams().importerOpen(record.fileID);
  record.dataUsers = 1;
  return kOfflineRef;
}

OSErr openDataForkOnce(FileRecord &record, bool write, int32_t &ref) {
  ref = -1;
  if (write) {
    const OSErr error = FSpOpenDF(&record.spec, fsRdWrPerm, &ref);
    if (error != permErr) return error;  // refused for access: read-only next
  }
  return FSpOpenDF(&record.spec, kReadPermission, &ref);
}

OSErr openResourceForkOnce(FileRecord &record, int16_t permission, int32_t &ref) {
  const auto open = [&](int8_t p) {
    ref = HOpenResFile(record.spec.vRefNum, record.spec.parID, record.spec.name, p);
    return ref > 0 ? OSErr{0} : ResError() != 0 ? ResError() : OSErr{fnfErr};
  };
  if (permission != -1) return open(static_cast<int8_t>(permission));
  const OSErr error = open(fsRdWrPerm);
  return error == 0 ? error : open(static_cast<int8_t>(kReadPermission));
}

// The common loop of both opens: room in the budget, an open, and on
// failure a retry after closing idle forks or relinking the moved file.
template <class OpenOnce, class Share>
int32_t openFork(int16_t fileID, Fork fork, OpenOnce openOnce, Share share) {
  if (FileRecord *record = fileRecord(fileID); record != nullptr) {
    if (const int32_t shared = share(*record); shared != -1) return shared;
  }
  for (;;) {
    FileRecord *record = fileRecord(fileID);
    if (record == nullptr) return -1;
    makeRoomForAnOpen();
    record = fileRecord(fileID);
    if (const int32_t shared = share(*record); shared != -1) return shared;
    if (fork == Fork::data && record->importerOpens && !record->offline &&
        mediaSeams().importerOpen != nullptr) {
      const int32_t ref = mediaSeams().importerOpen(fileID);
      if (ref < 0) return -1;
      record->dataRef = ref;
      record->dataState = ForkState::open;
      record->dataUsers = 1;
      SetAGlobal(kSlotOpenFileBudget, budget() - 1);
      return ref;
    }
    if (fork == Fork::data && record->offline) return openOffline(*record);
    int32_t ref = -1;
    const OSErr error = openOnce(*record, ref);
    if (error == 0) return ref;
    if (error == tmfoErr) {
      if (CloseUp(0) > 0) continue;
      return -1;
    }
    if (!fileIsGone(error, *record)) return -1;
    switch (relinkMissingFile(fileID, fork == Fork::resource)) {
      case RelinkOutcome::relinked:
        continue;
      case RelinkOutcome::offline:
        return fork == Fork::data ? openOffline(*fileRecord(fileID)) : -1;
      case RelinkOutcome::failed:
        return -1;
    }
  }
}

}  // namespace

extern "C" {

int32_t OpenScxFile(int16_t fileID, Boolean write) {
  const auto share = [](FileRecord &record) -> int32_t {
    if (record.dataState != ForkState::open) return -1;
    ++record.dataUsers;
    return record.dataRef;
  };
  const auto open = [&](FileRecord &record, int32_t &ref) {
    const OSErr error = openDataForkOnce(record, write != 0, ref);
    if (error == 0) {
      record.dataRef = ref;
      record.dataState = ForkState::open;
      record.dataUsers = 1;
    }
    return error;
  };
  return openFork(fileID, Fork::data, open, share);
}

int32_t OpenScxRFile(int16_t fileID, int16_t permission) {
  const auto share = [](FileRecord &record) -> int32_t {
    if (record.resRef == -1) return -1;
    ++record.resUsers;
    UseResFile(record.resRef);
    return record.resRef;
  };
  const auto open = [&](FileRecord &record, int32_t &ref) {
    const OSErr error = openResourceForkOnce(record, permission, ref);
    if (error == 0) {
      record.resRef = ref;
      record.resUsers = 1;
      UseResFile(ref);
    }
    return error;
  };
  return openFork(fileID, Fork::resource, open, share);
}

void ReleaseFile(int16_t fileID) {
  if (FileRecord *record = fileRecord(fileID)) releaseFork(record->dataUsers, record->dataReleaseTick);
}

void ReleaseRFile(int16_t fileID) {
  if (FileRecord *record = fileRecord(fileID)) releaseFork(record->resUsers, record->resReleaseTick);
}

void CloseDataFork(Handle h) {
  FileRecord *record = recordOf(h);
  if (record == nullptr) return;
  if (record->importerOpens && mediaSeams().importerClose != nullptr) {
    // The importer marks the file closed itself, so whether the fork held a
    // unit of the budget is read before the call (a quiet fork gave its
    // unit back when it was quieted).
    const bool held = record->dataState == ForkState::open;
    mediaSeams().importerClose(record->fileID);
    record = recordOf(h);
    if (held) SetAGlobal(kSlotOpenFileBudget, budget() + 1);
  } else if (record->dataState == ForkState::open && record->dataRef != -1) {
    FSClose(record->dataRef);
  }
  record->dataRef = -1;
  record->dataState = ForkState::closed;
}

void QuietDataFork(Handle h) {
  FileRecord *record = recordOf(h);
  if (record == nullptr) return;
  if (!record->importerOpens || mediaSeams().importerQuiet == nullptr) {
    CloseDataFork(h);
    return;
  }
  const bool held = record->dataState == ForkState::open;
  mediaSeams().importerQuiet(record->fileID);
  record = recordOf(h);
  if (held) SetAGlobal(kSlotOpenFileBudget, budget() + 1);
  record->dataRef = -1;
  record->dataState = ForkState::quiet;
}

void ForceFileQuiet(int16_t fileID) {
  const FileRecord *record = fileRecord(fileID);
  if (record != nullptr && record->dataState == ForkState::open && record->dataUsers == 0) {
    QuietDataFork(FindFile(fileID));
  }
}

void CloseResourceFork(Handle h) {
  FileRecord *record = recordOf(h);
  if (record == nullptr || record->resRef == -1) return;
  CloseResFile(record->resRef);
  record->resRef = -1;
}

int32_t CloseUp(uint32_t ticks) {
  FileTable *table = fileTable();
  if (table == nullptr || table->allClosed) return 0;
  const uint32_t now = ScGetTick60();
  if (ticks != 0 && ticks > now && ticks != kAnyAge) return 0;
  const uint32_t cutoff = now - ticks;
  if (ticks != 0 && cutoff < table->oldestRelease) return 0;
  const auto idleLongEnough = [&](uint32_t releaseTick) { return ticks == 0 || releaseTick <= cutoff; };

  int32_t closed = 0;
  uint32_t oldestLeft = kNoRelease;
  forEachRecord([&](FileRecord &record) {
    const Handle h = FindFile(record.fileID);
    if (record.dataUsers == 0 && record.dataState == ForkState::open) {
      if (idleLongEnough(record.dataReleaseTick)) {
        QuietDataFork(h);
        ++closed;
      } else {
        oldestLeft = std::min(oldestLeft, record.dataReleaseTick);
      }
    }
    if (record.resUsers == 0 && record.resRef != -1) {
      if (idleLongEnough(record.resReleaseTick)) {
        CloseResourceFork(h);
        ++closed;
      } else {
        oldestLeft = std::min(oldestLeft, record.resReleaseTick);
      }
    }
    return true;
  });
  table->oldestRelease = oldestLeft;
  if (ticks == 0) table->allClosed = 1;
  return closed;
}

}  // extern "C"
