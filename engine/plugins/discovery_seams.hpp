// What discovery asks of the hosts that take modules over once they are
// found: the importer host, the compiler, record and play module hosts, the
// compositing-filter host, and the preference items that keep the plug-in
// cache. Each host installs its answers with setDiscoverySeams; until then
// (and for a null member) the defaults below hold, which describe a system
// without that host.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/types.h"

namespace luma::plugins {

struct DiscoverySeams {
  // The start-up call of an importer ('IMPT', with one of its keys) or a
  // media-access module ('DRAW'): 0 when the module is ready. Default: no
  // importer host, so the module is refused (-1).
  OSErr (*startImporter)(int16_t fileID, FourCC kind, FourCC key) = nullptr;
  // An importer without a file-type table reports its formats, each of
  // which becomes a file-type entry and a file-filter entry. Default: none.
  void (*registerImporterFormats)(int16_t fileID, FourCC key) = nullptr;
  // The importer asks for its resources to stay open. Default: no.
  bool (*importerKeepsResources)(FourCC key) = nullptr;
  // The start-up of the compilers, record modules and play modules found,
  // with their file numbers. Default: nothing is started.
  void (*startCompilers)(std::span<const int16_t> fileNumbers) = nullptr;
  void (*startRecordModules)(std::span<const int16_t> fileNumbers) = nullptr;
  void (*startPlayModules)(std::span<const int16_t> fileNumbers) = nullptr;
  // The compositing-filter host takes an 'eFKT' module and files it itself;
  // false refuses it. Default: no host, refused.
  bool (*adoptCompositingFilter)(int16_t fileID) = nullptr;
  // The preference items of the cache. read: true when the item exists
  // with exactly that length. Default: the main frame's item messages
  // (104 to read, 103 to store).
  bool (*readItem)(FourCC type, int16_t number, void *data, int32_t length) = nullptr;
  void (*writeItem)(FourCC type, int16_t number, const void *data, int32_t length) = nullptr;
};

// Installs a set of answers; returns the previous set, so tests can restore it.
DiscoverySeams setDiscoverySeams(const DiscoverySeams &seams);
const DiscoverySeams &discoverySeams();

// The calls with their defaults applied.
OSErr startImporter(int16_t fileID, FourCC kind, FourCC key);
bool readPreferenceItem(FourCC type, int16_t number, void *data, int32_t length);
void writePreferenceItem(FourCC type, int16_t number, const void *data, int32_t length);

}  // namespace luma::plugins
