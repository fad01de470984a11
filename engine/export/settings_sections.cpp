// The descriptors of the nine records, checked against ProjectSettings when
// the engine is compiled: every field of a type string fits its place in
// the record, and the records' packed widths add up to the image's
// offsets. The size tables come from the fields' offsets, so alignment gaps
// are counted in the field before them.
#include "engine/export/settings_sections.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace luma::settings {
namespace {

// Only the four characters are used; the terminating null of the literal is ignored.
constexpr FourCC tag(const char (&text)[5]) { return LUMA_FOURCC(text[0], text[1], text[2], text[3]); }

// A bracketed count belongs to the code before it, so it adds no field. For "LL[256]", the first L
// gives 1 and the second L gives 2; then the scan jumps from '[' to ']', and the result is 2.
constexpr size_t countFields(std::string_view types) {
  size_t fields = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i] == '[') {
      while (i < types.size() && types[i] != ']') ++i;
    } else {
      ++fields;
    }
  }
  return fields;
}

template <size_t N>
struct Layout {
  // One code per field, with its repeat count, in the order of the type string.
  std::array<FieldCode, N> codes{};
  // Each field's byte offset within its record, as offsetof gives it.
  std::array<int32_t, N> offsets{};
  // The size array is value-initialized and the loop below fills only the first N entries, so the
  // last entry stays 0 and ends the table that sizeTable hands out.
  std::array<int32_t, N + 1> sizes{};  // ended by 0
};

template <size_t N>
constexpr Layout<N> layout(std::string_view types, const std::array<size_t, N> &offsets, size_t recordBytes) {
  Layout<N> out;
  size_t field = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    // Each code counts once unless brackets follow it.
    FieldCode code{types[i], 1};
    if (i + 1 < types.size() && types[i + 1] == '[') {
      code.count = 0;
      // The digits after '[' are read as a decimal count: "[256]" gives 2, then 25, then 256. The
      // loop leaves i on ']', and the outer increment moves past it.
      for (i += 2; types[i] != ']'; ++i) code.count = code.count * 10 + (types[i] - '0');
    }
    out.codes[field++] = code;
  }
  for (size_t k = 0; k < N; ++k) {
    out.offsets[k] = static_cast<int32_t>(offsets[k]);
    // A field's size is the distance to the next field's offset, and the last field runs to the
    // end of the record. A one-byte 'C' at offset 36 followed by a field at 40 therefore gets size
    // 4, taking the padding with it.
    out.sizes[k] = static_cast<int32_t>((k + 1 < N ? offsets[k + 1] : recordBytes) - offsets[k]);
  }
  return out;
}

constexpr int32_t alignmentOf(const FieldCode &code) {
  // 'C' fields need no alignment, 'Y' fields need a pointer's, and all others need 4.
  return code.code == 'C' ? 1 : code.code == 'Y' ? static_cast<int32_t>(alignof(Ptr)) : 4;
}

// Every field is a code we know, lies aligned where the record has it and
// fits before the next one.
template <size_t N>
constexpr bool fits(const Layout<N> &record, std::string_view types) {
  // The offsets array must name exactly as many fields as the type string holds.
  if (countFields(types) != N) return false;
  for (size_t k = 0; k < N; ++k) {
    const FieldCode &code = record.codes[k];
    // Only the codes 'L', 'C' and 'Y' are accepted; any other letter fails the static_assert
    // below.
    if (code.code != 'L' && code.code != 'C' && code.code != 'Y') return false;
    // A field's memory width must not exceed the room before the next field, and its offset must
    // suit its code, so a member that moves or grows in ProjectSettings stops the build.
    if (code.memoryBytes() > record.sizes[k] || record.offsets[k] % alignmentOf(code) != 0) return false;
  }
  return true;
}

template <size_t N>
constexpr int32_t imageBytes(const Layout<N> &record) {
  // Pointer fields are counted too: walkRecords skips copying them but still advances past their
  // packed width, so they keep their place in the image.
  int32_t bytes = 0;
  for (const FieldCode &code : record.codes) bytes += code.imageBytes();
  return bytes;
}

// Fourteen codes for the fourteen SettingsGeneral members listed below; the two 'Y' codes are the
// pointer members compilerprefs and playmodprefs.
constexpr char kGeneralTypes[] = "LLYLLLLLLLCLLY";
constexpr auto kGeneral = layout<14>(
    kGeneralTypes,
    {offsetof(SettingsGeneral, filetype), offsetof(SettingsGeneral, classid), offsetof(SettingsGeneral, compilerprefs),
     offsetof(SettingsGeneral, samplesize), offsetof(SettingsGeneral, scale), offsetof(SettingsGeneral, timeformat),
     offsetof(SettingsGeneral, projectlength), offsetof(SettingsGeneral, doaudio), offsetof(SettingsGeneral, dovideo),
     offsetof(SettingsGeneral, range), offsetof(SettingsGeneral, openwhendone), offsetof(SettingsGeneral, reserved1),
     offsetof(SettingsGeneral, reserved2), offsetof(SettingsGeneral, playmodprefs)},
    sizeof(SettingsGeneral));

// The final "L[256]" is the palette, one field repeated 256 times, so the string still describes
// 14 fields.
constexpr char kVideoTypes[] = "LYLLLLLLLCLLLL[256]";
constexpr auto kVideo = layout<14>(
    kVideoTypes,
    {offsetof(SettingsVideo, subtype), offsetof(SettingsVideo, subtypeprefs), offsetof(SettingsVideo, width),
     offsetof(SettingsVideo, height), offsetof(SettingsVideo, samplesize), offsetof(SettingsVideo, scale),
     offsetof(SettingsVideo, quality), offsetof(SettingsVideo, depth), offsetof(SettingsVideo, fieldtype),
     offsetof(SettingsVideo, aspect43), offsetof(SettingsVideo, paletteType), offsetof(SettingsVideo, pixelAspect),
     offsetof(SettingsVideo, reserved2), offsetof(SettingsVideo, palette)},
    sizeof(SettingsVideo));

// The trailing 'Y' is subtypeprefs, the audio record's private-block pointer.
constexpr char kAudioTypes[] = "LLLCLLCCLLY";
constexpr auto kAudio = layout<11>(
    kAudioTypes,
    {offsetof(SettingsAudio, subtype), offsetof(SettingsAudio, audrate), offsetof(SettingsAudio, audsamplesize),
     offsetof(SettingsAudio, audstereo), offsetof(SettingsAudio, interleave), offsetof(SettingsAudio, resampleQ),
     offsetof(SettingsAudio, dither), offsetof(SettingsAudio, logfade), offsetof(SettingsAudio, previewmintracks),
     offsetof(SettingsAudio, previewminfilters), offsetof(SettingsAudio, subtypeprefs)},
    sizeof(SettingsAudio));

constexpr char kDataRateTypes[] = "LLLCCLL";
constexpr auto kDataRate = layout<7>(
    kDataRateTypes,
    {offsetof(SettingsDataRate, datarate), offsetof(SettingsDataRate, comppct), offsetof(SettingsDataRate, forcerecomp),
     offsetof(SettingsDataRate, usedatarate), offsetof(SettingsDataRate, usecomppct),
     offsetof(SettingsDataRate, reserved1), offsetof(SettingsDataRate, reserved2)},
    sizeof(SettingsDataRate));

constexpr char kKeyFramesTypes[] = "LCCCCLL";
constexpr auto kKeyFrames = layout<7>(
    kKeyFramesTypes,
    {offsetof(SettingsKeyFrames, keyframeevery), offsetof(SettingsKeyFrames, atmarkers),
     offsetof(SettingsKeyFrames, atedits), offsetof(SettingsKeyFrames, dokeyframeevery),
     offsetof(SettingsKeyFrames, framesatmarkers), offsetof(SettingsKeyFrames, reserved1),
     offsetof(SettingsKeyFrames, reserved2)},
    sizeof(SettingsKeyFrames));

constexpr char kRenderingTypes[] = "CCCCLL";
constexpr auto kRendering = layout<6>(
    kRenderingTypes,
    {offsetof(SettingsRendering, ignorevidfilters), offsetof(SettingsRendering, ignoreaudfilters),
     offsetof(SettingsRendering, ignorerubberbands), offsetof(SettingsRendering, expandstills),
     offsetof(SettingsRendering, useRamPrvw), offsetof(SettingsRendering, reserved2)},
    sizeof(SettingsRendering));

constexpr char kSpecialTypes[] = "LLLLLCCCCLL";
constexpr auto kSpecial = layout<11>(
    kSpecialTypes,
    {offsetof(SettingsSpecial, cropleft), offsetof(SettingsSpecial, cropright), offsetof(SettingsSpecial, croptop),
     offsetof(SettingsSpecial, cropbottom), offsetof(SettingsSpecial, gamma),
     offsetof(SettingsSpecial, resizetocroprect), offsetof(SettingsSpecial, noisefilter),
     offsetof(SettingsSpecial, predinterlace), offsetof(SettingsSpecial, bestresize),
     offsetof(SettingsSpecial, reserved1), offsetof(SettingsSpecial, reserved2)},
    sizeof(SettingsSpecial));

// Twenty-five fields; the 'Y' near the end is capprefs.
constexpr char kCaptureTypes[] = "LLLLLLCCCCCCCCCLLLLLLCYLL";
constexpr auto kCapture = layout<25>(
    kCaptureTypes,
    {offsetof(SettingsCapture, filetype), offsetof(SettingsCapture, classID), offsetof(SettingsCapture, scale),
     offsetof(SettingsCapture, samplesize), offsetof(SettingsCapture, width), offsetof(SettingsCapture, height),
     offsetof(SettingsCapture, constrain), offsetof(SettingsCapture, useframesize),
     offsetof(SettingsCapture, abortondrops), offsetof(SettingsCapture, reportdrops),
     offsetof(SettingsCapture, decodeburnedtc), offsetof(SettingsCapture, usecaplimit), offsetof(SettingsCapture, log),
     offsetof(SettingsCapture, capvid), offsetof(SettingsCapture, capaud), offsetof(SettingsCapture, preroll),
     offsetof(SettingsCapture, caplim), offsetof(SettingsCapture, tcoffset), offsetof(SettingsCapture, subtype),
     offsetof(SettingsCapture, audrate), offsetof(SettingsCapture, audsamplesize), offsetof(SettingsCapture, audstereo),
     offsetof(SettingsCapture, capprefs), offsetof(SettingsCapture, reserved1), offsetof(SettingsCapture, reserved2)},
    sizeof(SettingsCapture));

// Six four-byte fields with no pointers.
constexpr char kCaptureInfoTypes[] = "LLLLLL";
constexpr auto kCaptureInfo = layout<6>(
    kCaptureInfoTypes,
    {offsetof(SettingsCaptureInfo, capinfovalid), offsetof(SettingsCaptureInfo, capvidsubtype),
     offsetof(SettingsCaptureInfo, capdepth), offsetof(SettingsCaptureInfo, cappixelaspect),
     offsetof(SettingsCaptureInfo, capfieldtype), offsetof(SettingsCaptureInfo, capquality)},
    sizeof(SettingsCaptureInfo));

// The build fails if any record's members no longer match their type string in count, code,
// alignment or room.
static_assert(fits(kGeneral, kGeneralTypes) && fits(kVideo, kVideoTypes) && fits(kAudio, kAudioTypes) &&
              fits(kDataRate, kDataRateTypes) && fits(kKeyFrames, kKeyFramesTypes) &&
              fits(kRendering, kRenderingTypes) && fits(kSpecial, kSpecialTypes) && fits(kCapture, kCaptureTypes) &&
              fits(kCaptureInfo, kCaptureInfoTypes));
// The packed records follow each other, but for the two unused bytes
// after the video record; the capture information ends at 1343.
static_assert(kSettingsImageGeneral + imageBytes(kGeneral) == kSettingsImageVideo &&
              kSettingsImageVideo + imageBytes(kVideo) + 2 == kSettingsImageAudio &&
              kSettingsImageAudio + imageBytes(kAudio) == kSettingsImageDataRate &&
              kSettingsImageDataRate + imageBytes(kDataRate) == kSettingsImageKeyFrames &&
              kSettingsImageKeyFrames + imageBytes(kKeyFrames) == kSettingsImageRendering &&
              kSettingsImageRendering + imageBytes(kRendering) == kSettingsImageSpecial &&
              kSettingsImageSpecial + imageBytes(kSpecial) == kSettingsImageCapture &&
              kSettingsImageCapture + imageBytes(kCapture) == kSettingsImageCaptureInfo &&
              kSettingsImageCaptureInfo + imageBytes(kCaptureInfo) == 1343);

// The sizes pointer refers into the namespace-scope layout passed in, which outlives every caller;
// the codes and offsets are copied into the result.
template <size_t N>
constexpr SectionLayout section(const char (&name)[5], const char *types, const char *names, const Layout<N> &record,
                                size_t recordOffset, int32_t imageOffset) {
  // The descriptor carries the tag, type string, field names, size table, field count, the
  // record's offset in ProjectSettings and its offset in the image.
  return {{tag(name), types, names, record.sizes.data(), static_cast<int32_t>(N), static_cast<int32_t>(recordOffset),
           imageOffset},
          record.codes,
          record.offsets};
}

// The order here is the index everywhere else: sizeTable, psetGetSettingsSection, the
// psetFind…Packing calls and the reader's Section enum all count 0 for general to 8 for capture
// information.
constexpr SectionLayout kSections[kSettingsSectionCount] = {
    section("PTYP", kGeneralTypes,
            "filetype, classid, compilerprefs, samplesize, scale, timeformat, projectlength, doaudio, dovideo, range, "
            "openwhendone, reserved1, reserved2, playmodprefs",
            kGeneral, offsetof(ProjectSettings, general), kSettingsImageGeneral),
    section("PVID", kVideoTypes,
            "subtype, subtypeprefs, width, height, samplesize, scale, quality, depth, fieldtype, aspect43, "
            "paletteType, pixelAspect, reserved2, palette",
            kVideo, offsetof(ProjectSettings, video), kSettingsImageVideo),
    section("ASET", kAudioTypes,
            "subtype, audrate, audsamplesize, audstereo, interleave, resampleQ, dither, logfade, previewmintracks, "
            "previewminfilters, subtypeprefs",
            kAudio, offsetof(ProjectSettings, audio), kSettingsImageAudio),
    section("DRAT", kDataRateTypes, "datarate, comppct, forcerecomp, usedatarate, usecomppct, reserved1, reserved2",
            kDataRate, offsetof(ProjectSettings, datarate), kSettingsImageDataRate),
    section("KFRM", kKeyFramesTypes,
            "keyframeevery, atmarkers, atedits, dokeyframeevery, framesatmarkers, reserved1, reserved2", kKeyFrames,
            offsetof(ProjectSettings, keyframes), kSettingsImageKeyFrames),
    section("RENO", kRenderingTypes,
            "ignorevidfilters, ignoreaudfilters, ignorerubberbands, expandstills, useRamPrvw, reserved2", kRendering,
            offsetof(ProjectSettings, rendering), kSettingsImageRendering),
    section("SPRC", kSpecialTypes,
            "cropleft, cropright, croptop, cropbottom, gamma, resizetocroprect, noisefilter, predinterlace, "
            "bestresize, reserved1, reserved2",
            kSpecial, offsetof(ProjectSettings, special), kSettingsImageSpecial),
    section("PCAP", kCaptureTypes,
            "filetype,classID,scale,samplesize,width,height,constrain,useframesize,abortondrops,reportdrops,"
            "decodeburnedtc, usecaplimit,log,capvid,capaud,preroll,caplim,tcoffset,subtype,audrate,audsamplesize,"
            "audstereo,capprefs,reserved1,reserved2",
            kCapture, offsetof(ProjectSettings, capture), kSettingsImageCapture),
    section("PCPI", kCaptureInfoTypes, "capinfovalid,capvidsubtype,capdepth,cappixelaspect,capfieldtype,capquality",
            kCaptureInfo, offsetof(ProjectSettings, captureinfo), kSettingsImageCaptureInfo),
};

// Callers give only the constants 0 to 8, so the index is not range-checked here.
int32_t sizeTable(int32_t index, int32_t *sizes) {
  const SettingsSection &section = kSections[index].section;
  // Copies fieldCount + 1 entries, the terminating 0 included, so the caller's array needs one
  // slot more than the returned count; a null array only asks for the count.
  if (sizes != nullptr) std::copy_n(section.sizes, section.fieldCount + 1, sizes);
  return section.fieldCount;
}

}  // namespace

// A view of all nine descriptors in section order, which walkRecords and the reader use to visit
// the records.
std::span<const SectionLayout> sectionLayouts() { return kSections; }

}  // namespace luma::settings

extern "C" {

LUMA_API Boolean psetGetSettingsSection(int32_t index, SettingsSection *out) {
  // An index outside 0 to kSettingsSectionCount - 1 or a null out gives 0 and writes nothing.
  if (index < 0 || index >= kSettingsSectionCount || out == nullptr) return 0;
  *out = luma::settings::kSections[index].section;
  return 1;
}

// Each call returns the field count of its section and fills the size table; the number passed is
// the section's index in kSections.
LUMA_API int32_t psetFindProjectPacking(int32_t *sizes) { return luma::settings::sizeTable(0, sizes); }
LUMA_API int32_t psetFindVideoPacking(int32_t *sizes) { return luma::settings::sizeTable(1, sizes); }
LUMA_API int32_t psetFindAudioPacking(int32_t *sizes) { return luma::settings::sizeTable(2, sizes); }
LUMA_API int32_t psetFindDataRatePacking(int32_t *sizes) { return luma::settings::sizeTable(3, sizes); }
LUMA_API int32_t psetFindKeyFramesPacking(int32_t *sizes) { return luma::settings::sizeTable(4, sizes); }
LUMA_API int32_t psetFindRenderingPacking(int32_t *sizes) { return luma::settings::sizeTable(5, sizes); }
LUMA_API int32_t psetFindSpecialPacking(int32_t *sizes) { return luma::settings::sizeTable(6, sizes); }
LUMA_API int32_t psetFindCapturePacking(int32_t *sizes) { return luma::settings::sizeTable(7, sizes); }
LUMA_API int32_t psetFindCaptureInfoPacking(int32_t *sizes) { return luma::settings::sizeTable(8, sizes); }

}  // extern "C"
