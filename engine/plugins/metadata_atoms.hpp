// The metadata atoms importers keep in media files (creator, project link,
// pixel aspect): big-endian in the file, read from whatever bytes the
// importer hands back.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/importers.h"

namespace luma::importers {

// The atom from the file's bytes: at most its size copied over zeros,
// swapped into memory order, its texts ended within their fields; the
// atom's validation result.
int32_t creatorFromBytes(std::span<const uint8_t> bytes, CreatorAtom &out);
int32_t projectLinkFromBytes(std::span<const uint8_t> bytes, ProjectLinkAtom &out);

}  // namespace luma::importers
