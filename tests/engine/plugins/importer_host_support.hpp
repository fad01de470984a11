// The importer host tests' fixture: the plug-in host fixture with the
// importer host installed, and a plug-ins folder holding the two test
// importers (keys 'TIMA' and 'TIMB', fixtures/importers/test_importer.c)
// and a media-access module ('TIMD', the same source). A test writes the
// script, then starts discovery.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/media/file_record.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/importer_host.h"
#include "plugin_host_support.hpp"

namespace importertest {

using plugintest::fourCC;
inline constexpr FourCC kKeyA = LUMA_FOURCC('T', 'I', 'M', 'A');
inline constexpr FourCC kKeyB = LUMA_FOURCC('T', 'I', 'M', 'B');
inline constexpr FourCC kKeyD = LUMA_FOURCC('T', 'I', 'M', 'D');

class ImporterHost : public plugintest::PluginHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs both importers and runs discovery.
  void discover();
  // A media file of `bytes` bytes in the temporary folder, registered with
  // that importer key; its fileID.
  int16_t mediaFile(const std::string &name, FourCC key, const std::string &bytes = "media");
  static luma::media::FileRecord &record(int16_t fileID);

 private:
  luma::media::MediaSeams mediaSaved_;
};

}  // namespace importertest
