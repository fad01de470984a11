// The fixed records of the files we write: the AVI main and stream headers,
// the picture and sound formats, the indexes of both AVI generations, the
// OpenDML extended header, and the BMP file header. Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace uncompressed_export {

#pragma pack(push, 1)

// 'avih'
struct AviMainHeader {
  uint32_t microSecPerFrame;
  uint32_t maxBytesPerSec;
  uint32_t paddingGranularity;
  uint32_t flags;
  uint32_t totalFrames;  // of the first 'RIFF' segment
  uint32_t initialFrames;
  uint32_t streams;
  uint32_t suggestedBufferSize;
  uint32_t width;
  uint32_t height;
  uint32_t reserved[4];
};
static_assert(sizeof(AviMainHeader) == 56 && offsetof(AviMainHeader, totalFrames) == 16 &&
              offsetof(AviMainHeader, width) == 32);

// 'strh'
struct AviStreamHeader {
  char type[4];     // "vids", "auds"
  char handler[4];
  uint32_t flags;
  uint16_t priority;
  uint16_t language;
  uint32_t initialFrames;
  uint32_t scale;   // rate / scale: units per second
  uint32_t rate;
  uint32_t start;
  uint32_t length;  // in units, over every segment
  uint32_t suggestedBufferSize;
  uint32_t quality;
  uint32_t sampleSize;
  int16_t frame[4];  // left, top, right, bottom
};
static_assert(sizeof(AviStreamHeader) == 56 && offsetof(AviStreamHeader, scale) == 20 &&
              offsetof(AviStreamHeader, length) == 32 && offsetof(AviStreamHeader, frame) == 48);

// 'strf' of a picture stream, and the BMP file's information header.
struct BitmapInfoHeader {
  uint32_t size;  // 40
  int32_t width;
  int32_t height;  // positive: rows bottom-up
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;  // 0: rows of plain pixels
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t colorsUsed;
  uint32_t colorsImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40 && offsetof(BitmapInfoHeader, bitCount) == 14 &&
              offsetof(BitmapInfoHeader, sizeImage) == 20);

// 'strf' of a sound stream and the WAVE 'fmt ' chunk: PCM.
struct WaveFormat {
  uint16_t tag;  // 1: PCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};
static_assert(sizeof(WaveFormat) == 16 && offsetof(WaveFormat, blockAlign) == 12);

// 'idx1': one entry per chunk of the first segment; offsets count from the
// 'movi' list's form type.
struct Idx1Entry {
  char id[4];
  uint32_t flags;
  uint32_t offset;
  uint32_t size;
};
static_assert(sizeof(Idx1Entry) == 16);

// 'indx': the super index of one stream, an entry per standard index.
struct SuperIndexHeader {
  uint16_t longsPerEntry;  // 4
  uint8_t indexSubType;
  uint8_t indexType;       // 0: an index of indexes
  uint32_t entriesInUse;
  char chunkId[4];
  uint32_t reserved[3];
};
struct SuperIndexEntry {
  uint64_t offset;  // of the standard index chunk's header
  uint32_t size;    // of that chunk, header included
  uint32_t duration;  // frames, or sound units, it covers
};
static_assert(sizeof(SuperIndexHeader) == 24 && sizeof(SuperIndexEntry) == 16 &&
              offsetof(SuperIndexHeader, entriesInUse) == 4);

// 'ix##': the standard index of one stream in one segment.
struct StandardIndexHeader {
  uint16_t longsPerEntry;  // 2
  uint8_t indexSubType;
  uint8_t indexType;       // 1: an index of chunks
  uint32_t entriesInUse;
  char chunkId[4];
  uint64_t baseOffset;
  uint32_t reserved;
};
struct StandardIndexEntry {
  uint32_t offset;  // of the chunk's data, from the base
  uint32_t size;    // the top bit marks a frame that is no key frame
};
static_assert(sizeof(StandardIndexHeader) == 24 && offsetof(StandardIndexHeader, baseOffset) == 12 &&
              sizeof(StandardIndexEntry) == 8);

// 'dmlh' in LIST 'odml': the frames of the whole file.
struct ExtendedAviHeader {
  uint32_t totalFrames;
  uint32_t reserved[61];
};
static_assert(sizeof(ExtendedAviHeader) == 248);

// A BMP file: this header, the information header, the rows.
struct BitmapFileHeader {
  char type[2];  // "BM"
  uint32_t size;
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t offBits;
};
static_assert(sizeof(BitmapFileHeader) == 14 && offsetof(BitmapFileHeader, offBits) == 10);

#pragma pack(pop)

}  // namespace uncompressed_export
