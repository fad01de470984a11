// Calling importers and media-access modules by importer key, and the
// tables every call relies on: the standard parameters (slot 329) and the
// capability records of the importers that started (slot 330).
#pragma once

#include <cstdint>

#include "lumacore/importers.h"

namespace luma::importers {

// The key's entry in the method table of slot 3: a built-in entry's address
// is called directly; a plug-in's entry inside its call scope. A plug-in's
// module is loaded at its first call and stays loaded until
// releaseResidentPlugins. kImportNoPlugin without a call when the key has no entry,
// the plug-in cannot be opened or lacks the entry point.
int32_t callImporter(FourCC key, int32_t selector, intptr_t p1, intptr_t p2);
int32_t callMediaAccess(FourCC key, int32_t selector, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0,
                        intptr_t e = 0, intptr_t f = 0);

// Lets go of every module loaded by a call (DrawCleanup, after the last
// calls).
void releaseResidentPlugins();

// The record passed with every importer call, built on first use.
ImporterStdParms *standardParameters();

// The capability table: appended on a successful imInit; a key without a
// record reads as zeros.
bool appendCaps(const ImporterCaps &caps);
ImporterCaps capsOf(FourCC key);
// The index-th record, false when out of range.
bool capsAt(int32_t index, ImporterCaps &out);
void disposeCapsTable();

// The plug-in file that registered the key, 0 when none (or built in).
int16_t pluginFileOf(FourCC key);

}  // namespace luma::importers
