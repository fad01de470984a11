/*
 * Holds one process-wide set of host answers and applies its defaults. Each wrapper calls the
 * installed function when there is one and otherwise falls back. Without an importer host the
 * start-up call fails with -1. Preference items go to the main frame's window as message 104 to
 * read, which counts as found only when the answer is 0, and message 103 to store, whose answer is
 * ignored.
 */
#include "engine/plugins/discovery_seams.hpp"

#include "lumacore/handlers.h"

namespace luma::plugins {
namespace {

constexpr int32_t kStoreItemMessage = 103;
constexpr int32_t kReadItemMessage = 104;
constexpr OSErr kNoImporterHost = -1;

DiscoverySeams gSeams;

}  // namespace

DiscoverySeams setDiscoverySeams(const DiscoverySeams &seams) {
  // Copied before it is replaced, so the caller can reinstall it later.
  const DiscoverySeams previous = gSeams;
  gSeams = seams;
  return previous;
}

const DiscoverySeams &discoverySeams() { return gSeams; }

OSErr startImporter(int16_t fileID, FourCC kind, FourCC key) {
  return gSeams.startImporter != nullptr ? gSeams.startImporter(fileID, kind, key) : kNoImporterHost;
}

bool readPreferenceItem(FourCC type, int16_t number, void *data, int32_t length) {
  if (gSeams.readItem != nullptr) return gSeams.readItem(type, number, data, length);
  return SDSendMessage(kMainFrameKind, kReadItemMessage, static_cast<intptr_t>(type), number,
                       reinterpret_cast<intptr_t>(data), length) == 0;
}

void writePreferenceItem(FourCC type, int16_t number, const void *data, int32_t length) {
  if (gSeams.writeItem != nullptr) {
    gSeams.writeItem(type, number, data, length);
    return;
  }
  SDSendMessage(kMainFrameKind, kStoreItemMessage, static_cast<intptr_t>(type), number,
                reinterpret_cast<intptr_t>(data), length);
}

}  // namespace luma::plugins
