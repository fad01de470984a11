// An importer plug-in loaded as the host loads it (dlopen, every symbol
// bound at once, its engine calls bound to this program's engine) and
// called through its "xImportEntry", selector by selector, with records
// the host would pass.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "lumacore/importers.h"

namespace media_test {

// A destination of an image request: 32-bit pixels, bottom-up, with the
// two spare lines the engine's buffers have.
struct Frame {
  Frame(int32_t width, int32_t height) : width(width), height(height), pixels(size_t(width) * (height + 2), 0xDEADBEEF) {}
  int32_t width, height;
  std::vector<uint32_t> pixels;
  // Pixel (x, y) counted from the top left.
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(height - 1 - y) * width + x]; }
};

// A record as the host passes it: zero-filled bytes. Records that hold a
// handle at an odd offset (the file information, the open record) are
// never constructed in C++, whose handle field would run its constructor on
// a misaligned address; their handle is read and written as bytes
// (luma::loadField32, storeField32), and their fields are compared as
// copies (+info->width), never bound to references.
template <typename Record>
class Zeroed {
 public:
  Record &operator*() { return *reinterpret_cast<Record *>(bytes_); }
  Record *operator->() { return &**this; }

 private:
  alignas(8) unsigned char bytes_[sizeof(Record)] = {};
};

// Loads a plug-in module as the host does (every symbol bound at once) and
// finds an entry point: its address; library receives the module. Throws
// when either is missing.
void *loadEntry(const std::filesystem::path &file, const char *entry, void *&library);

class ImporterModule {
 public:
  explicit ImporterModule(const std::filesystem::path &file);
  ~ImporterModule();
  ImporterModule(const ImporterModule &) = delete;
  ImporterModule &operator=(const ImporterModule &) = delete;

  int32_t call(int32_t selector, intptr_t p1, intptr_t p2) const;
  template <typename A, typename B>
  int32_t call(int32_t selector, A *p1, B *p2) const {
    return call(selector, reinterpret_cast<intptr_t>(p1), reinterpret_cast<intptr_t>(p2));
  }

  // imOpenFile; the private data and reference it left.
  struct Opened {
    int32_t result = 0;
    Handle privateData = nullptr;
    int32_t fileRef = -1;
  };
  Opened open(const std::filesystem::path &path, FourCC type, Handle privateData = nullptr) const;
  // imGetInfo with the defaults the host fills for a new file (time bases
  // 30/1 and 48000/1, a still length of 150 frames, 720 x 480).
  int32_t info(const std::filesystem::path &path, FourCC type, Handle privateData, ImporterFileInfo &info,
               bool framestore = false) const;
  // imImportImage at a position of the file's time base.
  int32_t image(Handle privateData, const void *prefs, Frame &frame, int32_t pos, int32_t scale, int32_t samp) const;
  int32_t audio(Handle privateData, const void *prefs, int32_t position, std::vector<uint8_t> &out) const;
  int32_t close(Handle privateData) const;

 private:
  void *library_ = nullptr;
  xImportEntryProc entry_ = nullptr;
};

ImporterAccessRec accessRecord(const std::filesystem::path &path, FourCC type);

}  // namespace media_test
