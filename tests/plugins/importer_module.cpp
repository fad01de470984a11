/*
 * Loads an importer plug-in's shared library, finds its entry point and calls it by selector with
 * one shared standard-parameters record. open returns the private-data handle that the importer
 * sets, along with its file reference. info, image, audio and close each take that handle, fill
 * the record their selector uses and return the importer's result code. The library stays loaded
 * until the module object is destroyed.
 */
#include "importer_module.hpp"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "lumacore/memory.h"

namespace media_test {

// The memory manager is started before the library loads. RTLD_NOW resolves every symbol at load
// time, so missing ones fail here, and both a load failure and a missing entry throw.
void *loadEntry(const std::filesystem::path &file, const char *entry, void *&library) {
  InitMemoryMgr();
  library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error("cannot load " + file.string() + ": " + dlerror());
  void *address = dlsym(library, entry);
  if (address == nullptr) throw std::runtime_error(file.string() + " has no " + entry);
  return address;
}

ImporterModule::ImporterModule(const std::filesystem::path &file)
    : entry_(reinterpret_cast<xImportEntryProc>(loadEntry(file, kImporterEntryName, library_))) {}

ImporterModule::~ImporterModule() { dlclose(library_); }

int32_t ImporterModule::call(int32_t selector, intptr_t p1, intptr_t p2) const {
  // Built once and shared by every call of every module.
  static ImporterStdParms parms{kImporterInterfaceVersion, nullptr, nullptr};
  return entry_(selector, &parms, p1, p2);
}

ImporterAccessRec accessRecord(const std::filesystem::path &path, FourCC type) {
  ImporterAccessRec access{};
  access.fileID = 1;
  access.fileType = type;
  // The record is zeroed and at most size − 1 bytes are copied, so the last byte stays 0 and a
  // longer path is cut short.
  std::strncpy(access.name, path.c_str(), sizeof access.name - 1);
  return access;
}

ImporterModule::Opened ImporterModule::open(const std::filesystem::path &path, FourCC type, Handle held) const {
  Zeroed<ImporterOpenSlot> slot;
  slot->fileRef = kImporterNoFileRef;
  slot->open.access = accessRecord(path, type);
  // The handle is written and read through the field's offset rather than its member. It is read
  // back after the call because the importer may set a new one.
  luma::storeField32(&slot->open, offsetof(ImporterOpenRec, privateData), held);
  Opened opened;
  opened.result = call(imOpenFile, &*slot, &slot->open);
  opened.privateData = luma::loadField32<Handle>(&slot->open, offsetof(ImporterOpenRec, privateData));
  opened.fileRef = slot->fileRef;
  return opened;
}

int32_t ImporterModule::info(const std::filesystem::path &path, FourCC type, Handle privateData,
                             ImporterFileInfo &info, bool framestore) const {
  ImporterAccessRec access = accessRecord(path, type);
  std::memset(static_cast<void *>(&info), 0, sizeof info);
  // Defaults that the importer may overwrite: 150 frames at 30 per second is 5 s, and 150 × 1600 =
  // 240,000 samples at 48,000 per second is also 5 s.
  info.vidScale = 30;
  info.vidSamp = 1;
  info.vidDuration = 150;
  info.audScale = 48000;
  info.audSamp = 1;
  info.audDuration = 150 * 1600;
  info.width = 720;
  info.height = 480;
  info.fieldType = 3;
  info.isFramestore = framestore ? 1 : 0;
  luma::storeField32(&info, offsetof(ImporterFileInfo, privateData), privateData);
  return call(imGetInfo, &access, &info);
}

int32_t ImporterModule::image(Handle privateData, const void *prefs, Frame &frame, int32_t pos, int32_t scale,
                              int32_t samp) const {
  ImportImageRec request{};
  request.area = {frame.width, frame.height, 0, 0};
  request.areaAgain = request.area;
  // Four bytes per 32-bit pixel: a 720 × 480 frame has rows of 2,880 bytes and needs 1,382,400
  // bytes in frame.pixels.
  request.rowBytes = frame.width * 4;
  request.pixels = frame.pixels.data();
  request.size = request.rowBytes * frame.height;
  request.depth = 32;
  request.scale = scale;
  request.samp = samp;
  request.pos = pos;
  request.privateData = privateData;
  request.preferences = const_cast<void *>(prefs);
  return call(imImportImage, static_cast<intptr_t>(0), reinterpret_cast<intptr_t>(&request));
}

int32_t ImporterModule::audio(Handle privateData, const void *prefs, int32_t position,
                              std::vector<uint8_t> &out) const {
  ImportAudioRec request{};
  request.bytePosition = position;
  // The importer is asked for exactly as many bytes as out holds, starting at the given byte
  // position.
  request.byteCount = static_cast<int32_t>(out.size());
  request.buffer = out.data();
  request.privateData = privateData;
  request.preferences = const_cast<void *>(prefs);
  return call(imImportAudio, static_cast<intptr_t>(0), reinterpret_cast<intptr_t>(&request));
}

int32_t ImporterModule::close(Handle privateData) const {
  ImporterFileSlot slot{};
  // Unlike the other calls, close passes the slot and the private-data handle themselves as its
  // two arguments.
  slot.fileRef = kImporterNoFileRef;
  return call(imCloseFile, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(privateData));
}

}  // namespace media_test
