// What the media file table asks of the subsystems that sit on top of it:
// the importers that open and describe files, the frame cache, and plug-in
// discovery. Each owning subsystem installs its answers with setMediaSeams;
// until then (and for a null member) the defaults below hold, which describe
// a system without importers: files are opened directly by the table.
#pragma once

#include <cstdint>

#include "lumacore/media_files.h"

namespace luma::media {

struct MediaSeams {
  // The importer of a draw type exists and has a setup dialog. Default: no.
  bool (*importerHasSetupDialog)(FourCC drawType) = nullptr;
  // The priority of an importer, for choosing among file-type entries.
  // Default: 0 for every importer.
  int32_t (*importerPriority)(FourCC importerKey) = nullptr;
  // The importer opens the file's data fork itself: its reference, or a
  // negative file-layer code. Default: the file layer opens it read-only.
  int32_t (*importerOpen)(int16_t fileID) = nullptr;
  // The importer quiets / closes the file it opened. Default: nothing.
  void (*importerQuiet)(int16_t fileID) = nullptr;
  void (*importerClose)(int16_t fileID) = nullptr;
  // The importer deletes the file; false when it cannot. Default: cannot.
  bool (*importerDelete)(int16_t fileID) = nullptr;
  // Reads the file's media information (with or without its stored
  // preferences) into its record: 0 or an error. Default: 0, unchanged.
  OSErr (*getInfo)(int16_t fileID, bool withPrefs) = nullptr;
  // The importer's open call after a registration moved. Default: 0.
  OSErr (*fileOpen)(int16_t fileID) = nullptr;
  // Drops the file's frames from the frame cache. Default: nothing.
  void (*purgeFileFrames)(int16_t fileID) = nullptr;
  // The alternate-handler check of plug-in discovery. Default: unchanged.
  FourCC (*alternateHandler)(FourCC handler) = nullptr;
  // The match name of a plug-in file's property list; false when it has
  // none. Default: none.
  bool (*pluginMatchName)(int16_t fileID, char out[32]) = nullptr;
  // The file's timecode: true when it carries one, with its rate and
  // drop-frame flag. Default: no timecode, rate 1.
  bool (*fileTimecode)(int16_t fileID, int32_t *rate, bool *dropFrame) = nullptr;
  // The extension list of a file type ("avi;mov"), empty when unknown.
  // Default: empty.
  const char *(*typeExtensions)(FourCC fileType) = nullptr;
  // The debug log. Default: nothing is written.
  void (*debugLine)(const char *text) = nullptr;
};

// Installs a set of answers (null members keep the defaults); returns the
// previous set, so tests can restore it.
MediaSeams setMediaSeams(const MediaSeams &seams);
const MediaSeams &mediaSeams();

// The calls whose default is to do nothing (or succeed), for callers that
// need no other answer.
void closeInImporter(int16_t fileID);
void purgeFramesOf(int16_t fileID);
OSErr readMediaInfo(int16_t fileID, bool withPrefs);
void debugLine(const char *text);

}  // namespace luma::media
