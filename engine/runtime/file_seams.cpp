// The installed answers of the file layer's seams. Atomic, because the
// layer may be called from any thread while a subsystem installs its
// function at start-up.
#include "engine/runtime/file_seams.hpp"

#include <atomic>

namespace luma::files {
namespace {

std::atomic<ExtensionTypeLookup> gExtensionType{nullptr};
std::atomic<FilePathLookup> gFilePath{nullptr};
std::atomic<LeadBytePredicate> gLeadByte{nullptr};

}  // namespace

void setExtensionTypeLookup(ExtensionTypeLookup lookup) { gExtensionType = lookup; }

FourCC extensionType(const char *path) {
  const ExtensionTypeLookup lookup = gExtensionType;
  return lookup ? lookup(path) : 0;
}

void setFilePathLookup(FilePathLookup lookup) { gFilePath = lookup; }

bool filePath(int16_t fileID, FSSpec *out) {
  const FilePathLookup lookup = gFilePath;
  return lookup && lookup(fileID, out);
}

void setLeadBytePredicate(LeadBytePredicate predicate) { gLeadByte = predicate; }

LeadBytePredicate leadBytePredicate() { return gLeadByte; }

}  // namespace luma::files
