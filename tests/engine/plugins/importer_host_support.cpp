/*
 * Wraps the plug-in host fixture with the importer host. SetUp saves the media seams before
 * InitImporters, and TearDown closes any open files and clears drawing state before the base
 * tear-down, then restores those seams. mediaFile writes the bytes, registers the file and stamps
 * its record's drawType with the key.
 */
#include "importer_host_support.hpp"

#include <fstream>

#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"

namespace importertest {

void ImporterHost::SetUp() {
  PluginHost::SetUp();
  mediaSaved_ = luma::media::mediaSeams();
  InitImporters();
}

void ImporterHost::TearDown() {
  // Every importer gives up its files' state before the table goes.
  for (int16_t id = 1; id <= kMaxFileID && id > 0; ++id) {
    if (FindFile(id) != nullptr) FileClose(id);
  }
  DrawCleanup();
  PluginHost::TearDown();
  luma::media::setMediaSeams(mediaSaved_);
}

void ImporterHost::discover() {
  install(IMPORTER_A_MODULE, "importer_a.scx");
  install(IMPORTER_B_MODULE, "importer_b.scx");
  install(MEDIA_ACCESS_MODULE, "media_access.scx");
  AddPlugins();
}

int16_t ImporterHost::mediaFile(const std::string &name, FourCC key, const std::string &bytes) {
  const std::filesystem::path path = root / name;
  std::ofstream(path, std::ios::binary) << bytes;
  const int16_t fileID = AddFile(path.c_str(), 0, 0, key);
  if (fileID != 0) record(fileID).drawType = key;
  return fileID;
}

luma::media::FileRecord &ImporterHost::record(int16_t fileID) { return *luma::media::fileRecord(fileID); }

}  // namespace importertest
