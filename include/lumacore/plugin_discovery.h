/* Plug-in discovery: at start-up AddPlugins walks the plug-ins folder (slot
   225), registers every module file in the media file table, learns each
   module's kinds from its property list or 'TYPE' resources without running
   it, checks each kind's interface version and files the module into the
   lists the rest of the system uses. A cache in the preferences lets
   unchanged filter, device and export modules be filed without being
   opened.

   Lists published in slots (each a Handle):
     4   video filters, 16-bit file numbers     5   4 cleared bytes per video filter
     6   audio filters, 16-bit file numbers     7   export modules, 16-bit entries
     9   device controls, 16-bit file numbers   10, 11, 12  window menus (WindowMenuEntry)
     169 image-editor modules ('ZQYM')          217 recompress types, 32-bit file types
     278 the plug-in cache                      389 transitions, 16-bit file numbers
   An export entry holds the file number in bits 0-12 and the module's
   flags above: its 'FLAG' 1000 word for 'ExpD' modules, 0x2000 for 'ExpM'. */
#ifndef LUMACORE_PLUGIN_DISCOVERY_H
#define LUMACORE_PLUGIN_DISCOVERY_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* A window-menu entry: a window kind that a plug-in offers in a menu. */
#pragma pack(push, 1)
typedef struct WindowMenuEntry {
  int16_t fileNumber;
  FourCC windowType;
  FourCC subtype; /* first character '1': slot 10's menu, '2': slot 11's, else slot 12's */
} WindowMenuEntry;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(WindowMenuEntry) == 10, "window-menu entries are 10 bytes");
LUMA_STATIC_ASSERT(offsetof(WindowMenuEntry, windowType) == 2 && offsetof(WindowMenuEntry, subtype) == 6,
                   "window-menu entry fields");

enum { kExportFileNumberMask = 0x1FFF, kExportModuleFlag = 0x2000 };

/* Discovery; the current resource module is kept. Runs once per process. */
LUMA_API void AddPlugins(void);

/* The interface version of a module for one of its kinds: the version
   accepted (stored in the file record), -1 for kinds without a version
   check, 0 when the module is refused. */
LUMA_API int32_t PlugVersionCheck(int16_t fileNumber, FourCC kind);

/* Class data (slot 323): values that plug-ins share by key. SetClassData
   stores the value when the key is new and returns 0; a key already there
   keeps its first value, which is returned. GetClassData gives the value,
   0 for an unknown key. Values are pointer-sized. */
LUMA_API intptr_t SetClassData(int32_t key, intptr_t value);
LUMA_API intptr_t GetClassData(int32_t key);

/* The handler type that opens a clip: a 'VCLP' or 'sfil' handler becomes
   'FAST' when a 'FAST' window exists, slot 195 is not negative, and Shift is
   held when slot 195 is 0 (or not held when it is 1). */
LUMA_API FourCC CheckAltHDLR(FourCC handlerType);

LUMA_EXTERN_C_END

#endif
