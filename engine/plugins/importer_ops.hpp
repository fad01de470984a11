// The importer host's steps that several of its operations share.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma::importers {

// The setup dialog of a file (imGetPrefs twice), with the caller's open
// reference and a context Handle or null; 0, or the importer's result.
int32_t runSetup(int16_t fileID, int32_t fileRef, Handle context);

// The importer branch of FileOpen: imOpenFile, hand-overs to other
// importers, or the host's own open.
int32_t openWithImporter(int16_t fileID);

// Whether a program that edits the file is configured, noted in its record
// with the file's date.
void noteCreator(int16_t fileID);

// Windows are told that a file is about to change (false) or has changed.
void announceFileChange(int16_t fileID, bool changed);

}  // namespace luma::importers
