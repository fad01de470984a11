// The importer host tests' fixture: the engine's memory, slots, resources
// and file tables, a plug-ins folder holding the two test importers (keys
// 'TIMA' and 'TIMB', fixtures/importers/test_importer.c) and a media-access
// module ('TIMD', the same source), the importer host installed, and the importers' script and call log in a temporary
// folder. A test writes the script, then starts discovery.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/file_record.hpp"
#include "engine/media/media_seams.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "lumacore/importer_host.h"

namespace importertest {

constexpr FourCC fourCC(const char (&code)[5]) { return LUMA_FOURCC(code[0], code[1], code[2], code[3]); }
inline constexpr FourCC kKeyA = LUMA_FOURCC('T', 'I', 'M', 'A');
inline constexpr FourCC kKeyB = LUMA_FOURCC('T', 'I', 'M', 'B');
inline constexpr FourCC kKeyD = LUMA_FOURCC('T', 'I', 'M', 'D');

class ImporterHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the importers' script with these lines.
  void script(const std::vector<std::string> &lines);
  // Installs both importers and runs discovery.
  void discover();
  // A media file of `bytes` bytes in the temporary folder, registered with
  // that importer key; its fileID.
  int16_t mediaFile(const std::string &name, FourCC key, const std::string &bytes = "media");
  // The calls logged since the last take.
  std::vector<std::string> takeLog();
  static luma::media::FileRecord &record(int16_t fileID);

  std::filesystem::path root;

 private:
  int32_t engine_ = 0;
  luma::plugins::DiscoverySeams discoverySaved_;
  luma::media::MediaSeams mediaSaved_;
};

}  // namespace importertest
