/*
 * Builds, once, the list of formats the importer announces. The fixed table is walked first, and
 * each entry whose demuxer is installed is kept with its fixed type and all its extensions. Then
 * every installed demuxer that reads a file is offered under a type hashed from its name, with
 * only the extensions no earlier entry claimed, and is dropped when none remain. Two sets shared
 * by both passes, one of types and one of extensions, keep every generated type and every demuxer
 * extension unique. The result is cached in a function-local static.
 */
#include "av_common/format_list.hpp"

#include <algorithm>
#include <set>
#include <string_view>

#include "lumacore/file_types.h"
#include "lumacore/importers.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace av {
namespace {

// A fixed entry: the type and flag it is announced with, the demuxer whose presence decides
// whether it is kept, and its names and extensions.
struct CommonFormat {
  FourCC fileType;
  int32_t flags;
  const char *demuxer;
  const char *name;
  const char *shortName;
  std::initializer_list<const char *> extensions;
};

// Types shared with the uncompressed importer ('AVIV', 'WAVE', 'BMP ') let
// either read a file of the other's type when the first refuses it.
const CommonFormat kCommon[] = {
    {LUMA_FOURCC('M', 'P', '4', ' '), kTypeFlagMovie, "mov", "MPEG-4 Movie", "MP4", {"mp4", "m4v"}},
    {LUMA_FOURCC('M', 'o', 'o', 'V'), kTypeFlagMovie, "mov", "QuickTime Movie", "MOV", {"mov", "qt"}},
    {LUMA_FOURCC('M', 'K', 'V', ' '), kTypeFlagMovie, "matroska", "Matroska Movie", "MKV", {"mkv", "webm"}},
    {LUMA_FOURCC('A', 'V', 'I', 'V'), kTypeFlagMovie, "avi", "AVI Movie", "AVI", {"avi"}},
    {LUMA_FOURCC('D', 'V', ' ', ' '), kTypeFlagMovie, "dv", "DV Movie", "DV", {"dv", "dif"}},
    {LUMA_FOURCC('M', 'P', 'G', ' '), kTypeFlagMovie, "mpeg", "MPEG Program Stream", "MPEG", {"mpg", "mpeg", "vob", "m2v"}},
    {LUMA_FOURCC('M', 'T', 'S', ' '), kTypeFlagMovie, "mpegts", "MPEG Transport Stream", "MTS", {"ts", "mts", "m2ts"}},
    {LUMA_FOURCC('P', 'N', 'G', ' '), kFormatStill, "png_pipe", "PNG Picture", "PNG", {"png"}},
    {LUMA_FOURCC('J', 'P', 'E', 'G'), kFormatStill, "jpeg_pipe", "JPEG Picture", "JPEG", {"jpg", "jpeg"}},
    {LUMA_FOURCC('B', 'M', 'P', ' '), kFormatStill, "bmp_pipe", "Bitmap Picture", "BMP", {"bmp"}},
    {LUMA_FOURCC('T', 'I', 'F', 'F'), kFormatStill, "tiff_pipe", "TIFF Picture", "TIFF", {"tif", "tiff"}},
    {LUMA_FOURCC('W', 'E', 'B', 'P'), kFormatStill, "webp_pipe", "WebP Picture", "WebP", {"webp"}},
    {LUMA_FOURCC('M', 'P', '3', ' '), kFormatSoundFile, "mp3", "MPEG Audio Layer 3", "MP3", {"mp3"}},
    {LUMA_FOURCC('A', 'A', 'C', ' '), kFormatSoundFile, "aac", "AAC Audio", "AAC", {"aac"}},
    {LUMA_FOURCC('M', '4', 'A', ' '), kFormatSoundFile, "mov", "MPEG-4 Audio", "M4A", {"m4a"}},
    {LUMA_FOURCC('F', 'L', 'A', 'C'), kFormatSoundFile, "flac", "FLAC Audio", "FLAC", {"flac"}},
    {LUMA_FOURCC('W', 'A', 'V', 'E'), kFormatSoundFile, "wav", "Waveform Audio", "WAVE", {"wav"}},
    {LUMA_FOURCC('O', 'G', 'G', ' '), kFormatSoundFile, "ogg", "Ogg Audio", "OGG", {"ogg", "oga", "opus"}},
    {LUMA_FOURCC('A', 'I', 'F', 'F'), kFormatSoundFile, "aiff", "AIFF Audio", "AIFF", {"aif", "aiff"}},
};

// 'x' and three letters or digits from the demuxer's name (FNV-1a); a type
// already given is passed over to the next value.
FourCC typeOfName(std::string_view name, std::set<FourCC> &taken) {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  for (;; ++hash) {
    uint32_t value = hash;
    FourCC type = 'x';
    // Each step shifts the type left a byte and appends the symbol for value % 36, so 'x' ends in
    // the top byte. Value 37 gives 'b' (37 % 36 = 1), then 'b' (37 / 36 = 1), then 'a'.
    for (int i = 0; i < 3; ++i, value /= 36) type = type << 8 | static_cast<uint8_t>(kDigits[value % 36]);
    // The insert both tests and claims the type; on a collision the next hash value is tried.
    if (taken.insert(type).second) return type;
  }
}

std::vector<std::string> splitExtensions(const char *list) {
  std::vector<std::string> out;
  // A null list counts as empty.
  std::string_view rest = list != nullptr ? list : "";
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view one = rest.substr(0, comma);
    // Empty pieces are dropped: "a,,b," yields "a" and "b", and the final comma leaves an empty
    // rest that ends the loop.
    if (!one.empty()) out.emplace_back(one);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

std::vector<MediaFormat> buildFormats() {
  std::vector<MediaFormat> formats;
  std::set<FourCC> types;
  std::set<std::string> extensionsTaken;
  for (const CommonFormat &common : kCommon) {
    // An entry whose demuxer is missing is skipped, and its extensions stay free for the demuxers
    // offered below.
    if (av_find_input_format(common.demuxer) == nullptr) continue;
    MediaFormat format{common.fileType, common.flags, common.name, common.shortName, {}};
    for (const char *extension : common.extensions) {
      format.extensions.emplace_back(extension);
      // Common entries keep all their extensions, even one an earlier common entry listed;
      // recording them keeps later demuxers off them.
      extensionsTaken.insert(extension);
    }
    // The fixed types go in the set first, so no generated type can equal one.
    types.insert(common.fileType);
    formats.push_back(std::move(format));
  }
  void *opaque = nullptr;
  while (const AVInputFormat *demuxer = av_demuxer_iterate(&opaque)) {
    // Demuxers that open files of their own (sequences, playlists) are
    // not offered: the importer lets a demuxer open only the file itself.
    if ((demuxer->flags & AVFMT_NOFILE) != 0 || formats.size() >= kMaxFormats) continue;
    MediaFormat format;
    for (std::string &extension : splitExtensions(demuxer->extensions))
      if (extensionsTaken.insert(extension).second) format.extensions.push_back(std::move(extension));
    if (format.extensions.empty()) continue;
    // A type is made only for a demuxer that is kept, so skipped ones claim none.
    format.fileType = typeOfName(demuxer->name, types);
    format.flags = kTypeFlagMovie;
    format.name = demuxer->long_name != nullptr ? demuxer->long_name : demuxer->name;
    format.shortName = demuxer->name;
    formats.push_back(std::move(format));
  }
  return formats;
}

}  // namespace

const std::vector<MediaFormat> &mediaFormats() {
  // Built on the first call; the language runs this initialisation once, even with concurrent
  // callers.
  static const std::vector<MediaFormat> formats = buildFormats();
  return formats;
}

}  // namespace av
