// Slots that hold a folder: a pointer to a private FSSpec copy, 0, or -1
// for the slot's default folder.
#include <cstring>
#include <string>

#include "lumacore/alert.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "platform/folders.hpp"

namespace {

constexpr intptr_t kDefaultFolder = -1;

bool holdsSpec(intptr_t value) { return value != 0 && value != kDefaultFolder; }

// Copies a path into the FSSpec form; false when it does not fit.
bool toSpec(const std::string &path, FSSpec &out) {
  out = FSSpec{};
  if (path.size() >= sizeof(out.name)) return false;
  std::memcpy(out.name, path.data(), path.size());
  return true;
}

// The scratch folder's default: documents/Korrim/Scendra/, both levels created.
void deliverScratchDefault(FSSpec &out) {
  std::error_code error;
  const auto documents = platform::documentsFolder(error);
  if (error) return;
  const std::string folder = (documents / "Korrim" / "Scendra").string();
  platform::createFolders(folder);
  toSpec(folder + "/", out);
}

}  // namespace

extern "C" {

int16_t getGlobalSpec(FSSpec *out, int32_t slot) {
  *out = FSSpec{};
  const intptr_t value = GetAGlobal(slot);
  if (holdsSpec(value)) {
    const auto *spec = reinterpret_cast<const FSSpec *>(value);
    const std::string path(spec->name, strnlen(spec->name, sizeof(spec->name)));
    if (!platform::createFolders(path)) {
      *out = *spec;
      return 1;
    }
    AlertSystem(0, 0, 1121, 0, 0, 0);
    ScDisposePtr(reinterpret_cast<Ptr>(value));
    SetAGlobal(slot, 0);
    return 0;
  }
  if (slot != kSlotScratchFolder) return 0;
  if (value == kDefaultFolder) {
    deliverScratchDefault(*out);
    return 0;
  }
  const auto *program = reinterpret_cast<const FSSpec *>(GetAGlobal(kSlotProgramFolder));
  if (program == nullptr) return 0;
  *out = *program;
  return 1;
}

void setGlobalSpec(const FSSpec *spec, int32_t slot) {
  if (static_cast<uint32_t>(slot) >= kGlobalSlotCount) return;
  const intptr_t current = GetAGlobal(slot);
  if (holdsSpec(current)) ScDisposePtr(reinterpret_cast<Ptr>(current));
  const auto given = reinterpret_cast<intptr_t>(spec);
  if (!holdsSpec(given)) {
    SetAGlobal(slot, given);
    return;
  }
  Ptr copy = ScNewPtr(sizeof(FSSpec));
  if (copy != nullptr) std::memcpy(copy, spec, sizeof(FSSpec));
  SetAGlobal(slot, reinterpret_cast<intptr_t>(copy));
}

}  // extern "C"
