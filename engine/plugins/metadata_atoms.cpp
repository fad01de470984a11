/*
 * Converts packed metadata atoms between the big-endian byte order they are stored in and memory
 * order, and checks them. `creatorFromBytes` and `projectLinkFromBytes` copy raw bytes into a
 * zeroed atom, swap its numeric fields with the matching Swap function, force a zero into the last
 * byte of each text field, and return the Validate result. The Initialize functions fill an atom's
 * header in memory order, so a Swap call is needed before the atom is written out. The pixel
 * aspect atom is never copied into a struct: `PAR_ReadPixelAspectAtom` reads its fields straight
 * from the bytes.
 */
#include "engine/plugins/metadata_atoms.hpp"

#include <algorithm>
#include <cstring>

#include "lumacore/importer_host.h"

namespace {

// Written into the size field by the Initialize functions; `kPixelAspectAtomSize` is also the
// fewest bytes `PAR_ReadPixelAspectAtom` accepts.
constexpr int32_t kCreatorAtomSize = 84;
constexpr int32_t kProjectLinkAtomSize = 282;
constexpr int32_t kPixelAspectAtomSize = 20;

// Byte order of one field of a packed atom, at its offset.
template <class T>
void swapAt(void *atom, size_t offset) {
  // The field is copied out and back rather than read through a T pointer, so an unaligned offset
  // inside a packed atom is never dereferenced as T.
  T value;
  std::memcpy(&value, static_cast<char *>(atom) + offset, sizeof value);
  // Every other T used in this file is 4 bytes wide. The value goes through an unsigned type so
  // the swap moves raw bits, e.g. 16-bit 0x0102 becomes 0x0201.
  if constexpr (sizeof(T) == 2) {
    value = static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
  } else {
    value = static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
  }
  std::memcpy(static_cast<char *>(atom) + offset, &value, sizeof value);
}

template <class T>
T readBigEndian(const uint8_t *bytes) {
  // Copies first and swaps the local copy, so the caller's bytes stay untouched; bytes 00 00 00 14
  // read as 20.
  T value;
  std::memcpy(&value, bytes, sizeof value);
  swapAt<T>(&value, 0);
  return value;
}

template <class Atom>
void copyAtMost(std::span<const uint8_t> bytes, Atom &out) {
  // Zeroing first means a short input leaves the remaining fields zero (10 bytes fill only the
  // first 10), and a longer input is cut at the atom's size.
  out = Atom{};
  if (!bytes.empty()) std::memcpy(&out, bytes.data(), std::min(bytes.size(), sizeof out));
}

}  // namespace

namespace luma::importers {

int32_t creatorFromBytes(std::span<const uint8_t> bytes, CreatorAtom &out) {
  // The swap must come before validation, which compares signature and version in memory order;
  // the text fields are ended afterwards, so readers stay within them whatever bytes arrived.
  copyAtMost(bytes, out);
  CR8R_SwapCreatorAtom(&out);
  out.creatorKey[sizeof out.creatorKey - 1] = '\0';
  out.argumentPrefix[sizeof out.argumentPrefix - 1] = '\0';
  return CR8R_ValidateCreatorAtom(&out);
}

int32_t projectLinkFromBytes(std::span<const uint8_t> bytes, ProjectLinkAtom &out) {
  // As for the creator atom: copy, swap, end the path inside its field, then validate.
  copyAtMost(bytes, out);
  EMBED_SwapProjectLinkAtom(&out);
  out.path[sizeof out.path - 1] = '\0';
  return EMBED_ValidateProjectLinkAtom(&out);
}

}  // namespace luma::importers

extern "C" {

int32_t CR8R_InitializeCreatorAtom(CreatorAtom *atom) {
  if (atom == nullptr) return kCreatorAtomNull;
  // Only the header is set; `creatorKey`, `argumentPrefix`, `long12` and `long16` keep whatever
  // the caller left there.
  atom->signature = kCreatorAtomSignature;
  atom->size = kCreatorAtomSize;
  atom->version = kMetaDataAtomVersion;
  atom->reserved = 0;
  return 0;
}

void CR8R_SwapCreatorAtom(CreatorAtom *atom) {
  if (atom == nullptr) return;
  // Swaps four 32-bit and two 16-bit fields; the text fields are bytes and need no swap. Applying
  // this twice restores the original, so the one call converts in both directions.
  for (const size_t offset : {offsetof(CreatorAtom, signature), offsetof(CreatorAtom, size),
                              offsetof(CreatorAtom, long12), offsetof(CreatorAtom, long16)}) {
    swapAt<int32_t>(atom, offset);
  }
  for (const size_t offset : {offsetof(CreatorAtom, version), offsetof(CreatorAtom, reserved)}) {
    swapAt<int16_t>(atom, offset);
  }
}

int32_t CR8R_ValidateCreatorAtom(const CreatorAtom *atom) {
  if (atom == nullptr) return kCreatorAtomNull;
  // Signature is checked before version, and the size field is not checked at all.
  if (atom->signature != kCreatorAtomSignature) return kCreatorAtomBadSignature;
  if (atom->version != kMetaDataAtomVersion) return kCreatorAtomBadVersion;
  return 0;
}

int32_t EMBED_InitializeProjectLinkAtom(ProjectLinkAtom *atom) {
  if (atom == nullptr) return kProjectLinkAtomNull;
  atom->signature = kProjectLinkAtomSignature;
  atom->size = kProjectLinkAtomSize;
  atom->version = kMetaDataAtomVersion;
  atom->reserved = 0;
  // Unlike the creator atom, the body is also cleared: both 16-bit and 32-bit references and the
  // first two path bytes.
  atom->vRefNum = 0;
  atom->parID = 0;
  atom->path[0] = atom->path[1] = '\0';
  return 0;
}

void EMBED_SwapProjectLinkAtom(ProjectLinkAtom *atom) {
  if (atom == nullptr) return;
  // Three 32-bit and three 16-bit fields; the path stays as bytes.
  for (const size_t offset :
       {offsetof(ProjectLinkAtom, signature), offsetof(ProjectLinkAtom, size), offsetof(ProjectLinkAtom, parID)}) {
    swapAt<int32_t>(atom, offset);
  }
  for (const size_t offset :
       {offsetof(ProjectLinkAtom, version), offsetof(ProjectLinkAtom, reserved), offsetof(ProjectLinkAtom, vRefNum)}) {
    swapAt<int16_t>(atom, offset);
  }
}

int32_t EMBED_ValidateProjectLinkAtom(const ProjectLinkAtom *atom) {
  if (atom == nullptr) return kProjectLinkAtomNull;
  if (atom->signature != kProjectLinkAtomSignature) return kProjectLinkAtomBadSignature;
  if (atom->version != kMetaDataAtomVersion) return kProjectLinkAtomBadVersion;
  return 0;
}

void PAR_SwapPixelAspectAtom(PixelAspectAtom *atom) {
  if (atom == nullptr) return;
  for (const size_t offset : {offsetof(PixelAspectAtom, signature), offsetof(PixelAspectAtom, size),
                              offsetof(PixelAspectAtom, numerator), offsetof(PixelAspectAtom, denominator)}) {
    swapAt<int32_t>(atom, offset);
  }
  for (const size_t offset : {offsetof(PixelAspectAtom, version), offsetof(PixelAspectAtom, reserved)}) {
    swapAt<int16_t>(atom, offset);
  }
}

Boolean PAR_ReadPixelAspectAtom(const void *bytes, int32_t size, int32_t *numerator, int32_t *denominator) {
  int32_t num = 0, den = 0;
  const auto *data = static_cast<const uint8_t *>(bytes);
  // The size check comes before any field is read. Signature and version are compared after
  // conversion from big-endian, at the same offsets the struct uses.
  const bool valid =
      data != nullptr && size >= kPixelAspectAtomSize &&
      readBigEndian<uint32_t>(data + offsetof(PixelAspectAtom, signature)) == kPixelAspectAtomSignature &&
      readBigEndian<int16_t>(data + offsetof(PixelAspectAtom, version)) == kMetaDataAtomVersion;
  if (valid) {
    num = readBigEndian<int32_t>(data + offsetof(PixelAspectAtom, numerator));
    den = readBigEndian<int32_t>(data + offsetof(PixelAspectAtom, denominator));
  }
  // Out-pointers that are not null are always written, with 0 and 0 when the atom is refused, so a
  // caller never sees stale values.
  if (numerator != nullptr) *numerator = num;
  if (denominator != nullptr) *denominator = den;
  return valid ? 1 : 0;
}

}  // extern "C"
