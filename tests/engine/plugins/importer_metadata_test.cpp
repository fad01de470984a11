// The metadata atoms: their byte order, their checks, and writing them
// through the importer.
#include <gmock/gmock.h>

#include <array>
#include <cstring>

#include "importer_host_support.hpp"

namespace importertest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

template <class Atom>
std::vector<uint8_t> bytesOf(const Atom &atom, size_t count) {
  std::vector<uint8_t> bytes(count);
  std::memcpy(bytes.data(), &atom, count);
  return bytes;
}

TEST(MetadataAtoms, TheCreatorAtomIsBigEndianInTheFile) {
  CreatorAtom atom{};
  ASSERT_EQ(CR8R_InitializeCreatorAtom(&atom), 0);
  atom.long12 = 0x01020304;
  std::strcpy(atom.creatorKey, "tcr");
  CR8R_SwapCreatorAtom(&atom);
  // These expected bytes do not depend on the host, so the swap must produce
  // most-significant-first order rather than simply reverse bytes: 0x01020304 must read 1, 2, 3, 4
  // at offsets 12 to 15.
  EXPECT_THAT(bytesOf(atom, 12), ElementsAre(0xBE, 0xEF, 0xCA, 0xFE, 0, 0, 0, 84, 0, 1, 0, 0));
  const auto longs = bytesOf(atom, 16);
  EXPECT_THAT(std::vector<uint8_t>(longs.begin() + 12, longs.end()), ElementsAre(1, 2, 3, 4));
  EXPECT_STREQ(atom.creatorKey, "tcr");  // texts are not swapped
  // A second swap restores the signature and long12, so the swap undoes itself.
  CR8R_SwapCreatorAtom(&atom);
  EXPECT_EQ(atom.signature, kCreatorAtomSignature);
  EXPECT_EQ(atom.long12, 0x01020304);
}

TEST(MetadataAtoms, TheProjectLinkAtomSwapsItsPlaceFields) {
  ProjectLinkAtom atom{};
  ASSERT_EQ(EMBED_InitializeProjectLinkAtom(&atom), 0);
  atom.vRefNum = 0x0102;
  atom.parID = 0x03040506;
  EMBED_SwapProjectLinkAtom(&atom);
  // vRefNum 0x0102 and parID 0x03040506 must appear as 1, 2 and 3, 4, 5, 6 at offsets 16 to 21.
  EXPECT_THAT(bytesOf(atom, 22),
              ElementsAre(0x60, 0x0D, 0xF0, 0x0D, 0, 0, 0x01, 0x1A, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6));
}

TEST(MetadataAtoms, ValidationCodes) {
  struct Row {
    const char *name;
    uint32_t signature;
    int16_t version;
    int32_t creator, link;
  };
  // A signature of 0 keeps the one set by initialisation; version 1 is valid and 2 is refused by
  // both validators.
  const Row rows[] = {
      {"valid", 0, 1, 0, 0},
      {"another signature", 0x12345678, 1, kCreatorAtomBadSignature, kProjectLinkAtomBadSignature},
      {"version 2", 0, 2, kCreatorAtomBadVersion, kProjectLinkAtomBadVersion},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    CreatorAtom creator{};
    CR8R_InitializeCreatorAtom(&creator);
    ProjectLinkAtom link{};
    EMBED_InitializeProjectLinkAtom(&link);
    if (row.signature != 0) creator.signature = link.signature = row.signature;
    creator.version = link.version = row.version;
    EXPECT_EQ(CR8R_ValidateCreatorAtom(&creator), row.creator);
    EXPECT_EQ(EMBED_ValidateProjectLinkAtom(&link), row.link);
  }
  // A null atom gets the null code from both validation and initialisation.
  EXPECT_EQ(CR8R_ValidateCreatorAtom(nullptr), kCreatorAtomNull);
  EXPECT_EQ(CR8R_InitializeCreatorAtom(nullptr), kCreatorAtomNull);
  EXPECT_EQ(EMBED_ValidateProjectLinkAtom(nullptr), kProjectLinkAtomNull);
  EXPECT_EQ(EMBED_InitializeProjectLinkAtom(nullptr), kProjectLinkAtomNull);
}

TEST(MetadataAtoms, APixelAspectAtomIsReadOnlyWhenWhole) {
  const std::array<uint8_t, 20> good = {0x50, 0x41, 0x52, 0x66, 0, 0, 0, 20, 0, 1, 0, 0, 0, 0, 0, 10, 0, 0, 0, 11};
  struct Row {
    const char *name;
    int32_t size;
    size_t corrupt;  // index of a byte changed, 20 for none
    bool valid;
  };
  // A row flips bit 0x40 in byte 3 or 9, or passes fewer than 20 bytes. Any refusal must reset
  // both outputs from -1 to 0, and only the whole atom yields 10/11.
  for (const Row row : {Row{"whole", 20, 20, true}, Row{"19 bytes", 19, 20, false}, Row{"signature", 20, 3, false},
                        Row{"version", 20, 9, false}, Row{"no bytes", 0, 20, false}}) {
    SCOPED_TRACE(row.name);
    auto bytes = good;
    if (row.corrupt < bytes.size()) bytes[row.corrupt] ^= 0x40;
    int32_t numerator = -1, denominator = -1;
    EXPECT_EQ(PAR_ReadPixelAspectAtom(bytes.data(), row.size, &numerator, &denominator) != 0, row.valid);
    EXPECT_EQ(numerator, row.valid ? 10 : 0);
    EXPECT_EQ(denominator, row.valid ? 11 : 0);
  }
}

using Metadata = ImporterHost;

TEST_F(Metadata, SettingThePixelAspectHandsTheImporterABigEndianAtom) {
  discover();
  const int16_t file = mediaFile("aspect.tib", kKeyB);
  takeLog();
  // One setmeta call must reach the importer, with the ratio as a 20-byte atom in file order and
  // the host's file reference.
  EXPECT_EQ(importSetPixelAspectRatio(file, 10, 11), 0);
  EXPECT_THAT(takeLog(), ElementsAre("TIMB setmeta ScxA ref=host size=20 5041526600000014000100000000000a0000000b"));
}

TEST_F(Metadata, CreatorAndProjectLinkRoundTripThroughTheFile) {
  discover();
  const int16_t file = mediaFile("link.tib", kKeyB);
  CreatorAtom creator{};
  CR8R_InitializeCreatorAtom(&creator);
  std::strcpy(creator.creatorKey, "tcr");
  takeLog();
  ASSERT_EQ(importSetCreatorInfo(file, &creator), 0);
  const auto calls = takeLog();
  ASSERT_EQ(calls.size(), 1u);
  // The logged atom is 84 bytes and is already in file order when the importer receives it.
  EXPECT_THAT(calls[0], ::testing::StartsWith("TIMB setmeta Cr8r ref=host size=84 beefcafe000000540001000000000000"));

  // What the importer stored comes back swapped and checked; a signature
  // that is not the creator's is refused.
  const std::string stored = calls[0].substr(calls[0].rfind(' ') + 1);
  // The last token of the logged line is the hex of the bytes handed over, fed back as what the
  // importer stored.
  script({"TIMB.meta.Cr8r=" + stored});
  CreatorAtom read{};
  EXPECT_EQ(importGetCreatorInfo(file, &read), 0);
  EXPECT_STREQ(read.creatorKey, "tcr");
  script({"TIMB.meta.Cr8r=0badcafe000000540001"});
  EXPECT_EQ(importGetCreatorInfo(file, &read), kCreatorAtomBadSignature);

  CreatorAtom bad = creator;
  bad.version = 3;
  // The changed version is refused with the version code.
  EXPECT_EQ(importSetCreatorInfo(file, &bad), kCreatorAtomBadVersion);
  takeLog();
  ProjectLinkAtom link{};
  EMBED_InitializeProjectLinkAtom(&link);
  link.signature = 1;
  EXPECT_EQ(importSetProjectLinkInfo(file, &link), kProjectLinkAtomBadSignature);
  // The log was drained just before, so the refused link never reached the importer.
  EXPECT_THAT(takeLog(), ::testing::IsEmpty());
}

TEST_F(Metadata, AnImporterThatOpensItsFilesWritesWithoutAHostReference) {
  script({"TIMB.caps.1=1"});
  discover();
  const int16_t file = mediaFile("own.tib", kKeyB);
  takeLog();
  EXPECT_EQ(importSetMetaData(file, fourCC("XTRA"), "ab", 2), 0);
  // caps.1 makes the host hand over no reference of its own, logged as ref=own; an unknown file ID
  // is refused.
  EXPECT_THAT(takeLog(), Contains("TIMB setmeta XTRA ref=own size=2 6162"));
  EXPECT_EQ(importSetMetaData(999, fourCC("XTRA"), "ab", 2), kImportUnknownFile);
}

TEST_F(Metadata, SavingTakesTheImportersNameWithinItsField) {
  discover();
  const int16_t file = mediaFile("source.tib", kKeyB);
  FSSpec destination{};
  std::strcpy(destination.name, "/tmp/wanted.tib");
  script({"TIMB.save.name=/tmp/chosen.tib"});
  takeLog();
  EXPECT_EQ(importSaveFile(file, &destination, 1), 0);
  EXPECT_STREQ(destination.name, "/tmp/chosen.tib");
  // The importer receives the source path, the wanted destination and the flag, and the host
  // copies back the name it chose.
  EXPECT_THAT(takeLog(),
              ElementsAre("TIMB save from=" + (root / "source.tib").string() + " to=/tmp/wanted.tib flag=1"));

  script({"TIMB.save.fill=1"});
  EXPECT_EQ(importSaveFile(file, &destination, 0), 0);
  // fill=1 makes the importer fill the name, of which 256 bytes are kept before the end.
  EXPECT_EQ(std::string(destination.name), std::string(256, 'n'));  // the whole field, and an end
  script({"TIMB.save=8", "TIMB.save.name=/tmp/refused.tib"});
  EXPECT_EQ(importSaveFile(file, &destination, 0), 8);
  EXPECT_EQ(std::string(destination.name), std::string(256, 'n'));  // kept on failure
}

}  // namespace
}  // namespace importertest
