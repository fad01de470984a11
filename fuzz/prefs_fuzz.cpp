// The preferences file as any bytes. The first 8 bytes of the input choose
// an item (type, number) and two lengths; the rest is the file. The store
// opens it, reads the item, reads a settings block whose lengths come from
// the file, stores the item with a new length and reads it back as a new
// process would. Reads must never fill a buffer when they fail; blocks must
// match what the file holds; after the store the file must be a well-formed
// store (data, directory, count) holding the new item.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/pref_store.hpp"
#include "app/settings_image.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

namespace {

namespace fs = std::filesystem;

fs::path gFile;

void require(bool condition) {
  if (!condition) std::abort();
}

void forgetDirectory() { DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotPrefDirectory, 0))); }

class Items final : public scendra::settings_image::ItemAccess {
 public:
  explicit Items(int32_t file) : file_(file) {}
  bool read(int16_t number, void *data, int32_t bytes) override {
    return scendra::GetPrefItem(file_, data, bytes, kType, number, nullptr) == 0;
  }
  std::optional<int32_t> storedLength(int16_t number) override {
    return scendra::prefItemLength(file_, kType, number);
  }
  OSErr write(int16_t number, const void *data, int32_t bytes) override {
    return scendra::SetPrefItem(file_, data, bytes, kType, number);
  }
  static constexpr FourCC kType = LUMA_FOURCC('P', 's', 'e', 't');

 private:
  int32_t file_;
};

uint64_t le(const std::string &bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

void checkSettingsBlock(int32_t file) {
  using namespace scendra::settings_image;
  Handle block = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
  require(block != nullptr);
  Items items(file);
  const bool loaded = loadSettingsImage(items, block);
  for (int32_t i = 0; i < kSettingsPrivateBlockCount; ++i) {
    const Ptr data = psetGetPrivateBlock(block, i);
    require(loaded || data == nullptr);
    if (data != nullptr) require(items.storedLength(dataItem(i)) == GetPtrSize(data));
  }
  // What was loaded is what is saved: the image read back packs to the
  // bytes stored, but for zeros in the pointer fields, the path's last
  // byte and the areas that are never kept.
  uint8_t image[kSettingsImageBytes];
  require(psetPackSettingsImage(block, image) == noErr);
  uint8_t stored[kSettingsImageBytes] = {};
  if (loaded) require(items.read(kRecordItem, stored, kSettingsImageBytes));
  const auto kept = [](size_t at) {
    for (const size_t pointer : {12, 61, 1307, 53, 1163})
      if (at >= pointer && at < pointer + 4) return false;
    return (at >= 4 && at < 1130) || (at >= 1132 && at < 1343) || (at >= 1403 && at < 1415) ||
           (at >= 1417 && at < 1691 && at != 1417 + 6 + 259);
  };
  for (size_t at = 0; at < sizeof image; ++at) require(image[at] == (kept(at) ? stored[at] : 0));
  psetDisposeProjectSettings(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char folder[] = "/tmp/prefs_fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  setenv("XDG_CONFIG_HOME", folder, 1);
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 1000);
  std::error_code error;
  gFile = scendra::preferencesFile(error);
  fs::create_directories(gFile.parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 8) return 0;
  FourCC type;
  int16_t number;
  std::memcpy(&type, data, sizeof type);
  std::memcpy(&number, data + 4, sizeof number);
  if (type == 0 && number == 0) type = LUMA_FOURCC('F', 'u', 'z', 'z');
  const int32_t readLength = data[6] % 64;
  const int32_t storeLength = data[7] % 64 + 1;
  std::ofstream(gFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(data + 8), static_cast<std::streamsize>(size - 8));

  forgetDirectory();
  int32_t file = kNoFileRef;
  require(scendra::OpenPrefs(&file) == noErr);
  std::vector<uint8_t> buffer(static_cast<size_t>(readLength), 0xAB);
  if (scendra::GetPrefItem(file, buffer.data(), readLength, type, number, nullptr) == 0)
    require(scendra::prefItemLength(file, type, number) == readLength);
  else
    for (const uint8_t byte : buffer) require(byte == 0xAB);
  checkSettingsBlock(file);

  const std::vector<uint8_t> value(static_cast<size_t>(storeLength), 0x5A);
  require(scendra::SetPrefItem(file, value.data(), storeLength, type, number) == noErr);
  FSClose(file);

  std::ifstream in(gFile, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  require(bytes.size() >= 2);
  const auto count = static_cast<int16_t>(le(bytes, bytes.size() - 2, 2));
  require(count > 0 && bytes.size() >= 2 + 14u * count);
  const size_t directory = bytes.size() - 2 - 14u * count;
  // The directory in memory is the one on disk, except for entries it
  // marked dead because they pointed outside the data.
  const Handle held = reinterpret_cast<Handle>(GetAGlobal(kSlotPrefDirectory));
  require(GetHandleSize(held) == 14 * count);
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    const char *mine = *held + 14 * i;
    const char *disk = bytes.data() + directory + 14 * i;
    const bool dead = le(std::string(mine, 6), 0, 4) == 0 && le(std::string(mine, 6), 4, 2) == 0;
    require(std::memcmp(mine, disk, 14) == 0 || (dead && std::memcmp(mine + 6, disk + 6, 8) == 0));
  }
  // The first entry of the item inside the data holds the new value.
  bool found = false;
  for (size_t at = directory; at < bytes.size() - 2 && !found; at += 14) {
    if (le(bytes, at, 4) != type || static_cast<int16_t>(le(bytes, at + 4, 2)) != number) continue;
    const uint64_t offset = le(bytes, at + 6, 4), length = le(bytes, at + 10, 4);
    if (offset + length > directory) continue;
    found = true;
    require(length == static_cast<uint64_t>(storeLength));
    require(std::memcmp(bytes.data() + offset, value.data(), value.size()) == 0);
  }
  require(found);

  forgetDirectory();
  require(scendra::OpenPrefs(&file) == noErr);
  std::vector<uint8_t> again(value.size());
  require(scendra::GetPrefItem(file, again.data(), storeLength, type, number, nullptr) == 0 && again == value);
  FSClose(file);
  return 0;
}
