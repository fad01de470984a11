// What the file layer asks of the subsystems above it: the file type of an
// extension (plug-in discovery), the path of a media file by its number (the
// media file table) and the kind of text the interface script writes. Each
// is a function pointer the owning subsystem installs; null restores the
// default answer.
#pragma once

#include <cstdint>

#include "lumacore/files.h"

namespace luma::files {

// The four-character type of a path's extension, 0 when unknown.
// Default: 0 for every path.
using ExtensionTypeLookup = FourCC (*)(const char *path);
void setExtensionTypeLookup(ExtensionTypeLookup lookup);
FourCC extensionType(const char *path);

// Fills *out with the file's FSSpec; false when the table has no
// file of that number. Default: no file.
using FilePathLookup = bool (*)(int16_t fileID, FSSpec *out);
void setFilePathLookup(FilePathLookup lookup);
bool filePath(int16_t fileID, FSSpec *out);

// True for a byte that starts a double-byte character of the interface
// script. Default (null): the script is single-byte, no byte leads.
using LeadBytePredicate = bool (*)(unsigned char byte);
void setLeadBytePredicate(LeadBytePredicate predicate);
LeadBytePredicate leadBytePredicate();

}  // namespace luma::files
