// The preferences file "Scendra 6.5 Prefs" in <application data>/Korrim/
// Scendra/: a store of typed items, each named by a four-character type and
// a 16-bit number (layout in "app/pref_directory.hpp"). The file is opened
// for each batch of items; its directory is read into a Handle in global
// slot 235 on the first open and kept in step with the file by every write
// for the rest of the process. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "lumacore/types.h"

namespace scendra {

inline constexpr const char *kPrefsFileName = "Scendra 6.5 Prefs";

// The file's path; empty with `error` set when there is no application data folder.
std::filesystem::path preferencesFile(std::error_code &error);

// Opens the file for reading and writing into *file (the caller closes it
// with FSClose): 0 or the file layer's error. Creates the folders, and the
// file as two zero bytes (an empty store) when it is missing and this
// process has not read a directory yet. Loads the directory on the first
// open; a directory that does not fit the file (negative count, entries past
// the start of the file, a file shorter than its count) is taken as an empty
// store, and the file is written afresh by the first item stored.
OSErr OpenPrefs(int32_t *file);

// Reads the item into buffer when an entry (type, number) of exactly `length`
// bytes lies inside the file: 0. Otherwise, with a default, copies the
// default's `length` bytes into the buffer and stores them as the item: 0.
// Otherwise 1, and the buffer is untouched.
int16_t GetPrefItem(int32_t file, void *buffer, int32_t length, FourCC type, int16_t number,
                    const void *defaultData);

// Stores the item: overwritten in place when an entry of the same length
// exists; otherwise its data goes where the directory began, older entries of
// (type, number) become dead entries, and the grown directory and count
// follow. 0, or the first error: -50 for a bad argument, -108 when the
// directory cannot grow, -33 when it holds 32767 entries, -2125 when the
// data would end past 4 GB (offsets are 32-bit), else the file layer's.
// After a failure the directory in memory is the one on disk, rewritten
// after whatever part of the data reached the file.
OSErr SetPrefItem(int32_t file, const void *data, int32_t length, FourCC type, int16_t number);

// The stored length of the item (type, number), when it has an entry inside
// the file: the bound for items whose length is read from the file.
std::optional<int32_t> prefItemLength(int32_t file, FourCC type, int16_t number);

// The open file for one batch of items, closed when it goes.
class PrefsFile {
 public:
  PrefsFile() : error_(OpenPrefs(&file_)) {}
  ~PrefsFile();
  PrefsFile(const PrefsFile &) = delete;
  PrefsFile &operator=(const PrefsFile &) = delete;

  explicit operator bool() const { return error_ == noErr; }
  int32_t get() const { return file_; }

 private:
  int32_t file_ = -1;
  OSErr error_;
};

}  // namespace scendra
