/*
 * Maps each preferences-file item to a global slot and moves values both ways through GetPrefItem
 * and SetPrefItem. GetPrefs reads in a fixed order: window states, settings records, scratch
 * folders, the first numbers, time bases, the other numbers, the documents path, device control
 * and the title block. Most reads pass a default, which GetPrefItem both hands back and stores
 * when the item is missing or has another length. SavePrefs writes the slots' current values,
 * driving the plain numbers from kSavedNumbers and taking each one's type from the read tables. An
 * empty record, documents or device-name slot writes nothing, leaving the file's older item.
 */
#include "app/pref_catalogue.hpp"

#include <array>
#include <cstring>
#include <string>

#include "app/pref_store.hpp"
#include "app/settings_image.hpp"
#include "app/window_states.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"
#include "lumacore/time.h"

namespace scendra {
namespace {

// Every item this file reads or writes directly uses this number; the settings records choose
// their own numbers through RecordItems.
constexpr int16_t kItem = 1000;

// Takes the first four characters of a literal; the array size of five allows only four-character
// literals plus their terminator.
constexpr FourCC code(const char (&c)[5]) { return LUMA_FOURCC(c[0], c[1], c[2], c[3]); }

// Read before the time bases.
constexpr NumberPreference kFirstNumbers[] = {
    {code("Mina"), kSlotPrefMina, 6}, {code("Iwks"), kSlotLayoutQuestion, 1}, {code("BCHC"), kSlotPrefBCHC, 0}};
// Read after them.
constexpr NumberPreference kNumbers[] = {
    {code("Stil"), kSlotDefaultStillFrames, 150}, {code("TMPO"), kSlotPrefTMPO, 120},
    {code("StLK"), kSlotStillLockAspect, 0},      {code("SCrZ"), kSlotPrefSCrZ, 0},
    {code("MIDF"), kSlotPrefMIDF, 0},             {code("CurD"), kSlotCurrentDevice, 0},
    {code("Zoom"), kSlotPrefZoom, 0},             {code("ZMet"), kSlotPrefZMet, 0},
    {code("Loop"), kSlotPrefLoop, 0},             {code("VDly"), kSlotPrefVDly, 1},
    {code("MaxW"), kSlotPrefMaxW, 4000},          {code("MaxH"), kSlotPrefMaxH, 4000},
    {code("ColB"), kSlotPrefColB, 0},             {code("ClpC"), kSlotPrefClpC, 1},
    {code("Lyrm"), kSlotPrefLyrm, 1},             {code("ASav"), kSlotPrefASav, -5},
    {code("AFil"), kSlotPrefAFil, 30},            {code("PVer"), kSlotPrefPVer, 5},
    {code("LyrB"), kSlotPrefLyrB, 1},             {code("TipS"), kSlotPrefTipS, 1},
    {code("BlkA"), kSlotPrefBlkA, 0},             {code("SnlC"), kSlotAlternateHandlers, 0},
    {code("Strt"), kSlotStartupAction, 3},        {code("MinD"), kSlotPrefMinD, 1024},
    {code("SafL"), kSlotPrefSafL, 1},             {code("LFad"), kSlotPrefLFad, 0},
    {code("PrvF"), kSlotPrefPrvF, 0},             {code("ScrB"), kSlotPrefScrB, 0},
    {code("PreR"), kSlotPrefPreR, 1},             {code("PstR"), kSlotPrefPstR, 1},
    {code("DaSW"), kSlotPrefDaSW, 1},             {code("MxPW"), kSlotPrefMxPW, 1},
    {code("EoDW"), kSlotPrefEoDW, 1}};
// Written back in this order. 'MaxW' and 'MaxH' are not: the file keeps its value.
constexpr int32_t kSavedNumbers[] = {
    kSlotPrefMina,       kSlotDefaultStillFrames, kSlotStillLockAspect, kSlotPrefSCrZ, kSlotPrefASav, kSlotPrefAFil,
    kSlotPrefPVer,       kSlotPrefTMPO,           kSlotPrefMIDF,        kSlotCurrentDevice, kSlotPrefZoom, kSlotPrefZMet,
    kSlotPrefLoop,       kSlotPrefVDly,           kSlotPrefColB,        kSlotPrefClpC, kSlotPrefLyrm, kSlotPrefLyrB,
    kSlotPrefTipS,       kSlotPrefBlkA,           kSlotAlternateHandlers, kSlotStartupAction, kSlotPrefMinD,
    kSlotPrefSafL,       kSlotPrefLFad,           kSlotPrefPrvF,        kSlotPrefScrB, kSlotPrefPreR, kSlotPrefPstR,
    kSlotLayoutQuestion, kSlotPrefBCHC,           kSlotPrefDaSW,        kSlotPrefMxPW, kSlotPrefEoDW};

// Linear search of both read tables; constexpr so the static_assert below can run it at compile
// time. nullptr when no entry has the slot.
constexpr const NumberPreference *numberFor(int32_t slot) {
  for (const auto &item : kFirstNumbers)
    if (item.slot == slot) return &item;
  for (const auto &item : kNumbers)
    if (item.slot == slot) return &item;
  return nullptr;
}
// True when every saved slot has a read entry and the read tables hold exactly two entries more
// than are saved: here 3 + 33 = 36 read entries against 34 + 2.
constexpr bool everySavedNumberHasAnItem() {
  for (const int32_t slot : kSavedNumbers)
    if (numberFor(slot) == nullptr) return false;
  return std::size(kSavedNumbers) + 2 == std::size(kFirstNumbers) + std::size(kNumbers);
}
// This also guarantees that numberFor(slot) in SavePrefs never returns null.
static_assert(everySavedNumberHasAnItem());

// audio chooses the audio or video base, preferred chooses the preferred or current getter and
// setter, and fallback is what GetPrefItem stores when the item is missing.
struct TimeBasePreference {
  FourCC type;
  Boolean audio;
  bool preferred;
  TDB fallback;
};
constexpr TimeBasePreference kTimeBases[] = {{code("PrfV"), 0, true, {0, 30, 1}},
                                             {code("CurV"), 0, false, {0, 30, 1}},
                                             {code("PrfA"), 1, true, {0, 44100, 1}},
                                             {code("CurA"), 1, false, {0, 44100, 1}}};

// The project settings and the default export settings for movie, still,
// audio and custom export.
constexpr struct {
  FourCC type;
  int32_t slot;
} kSettingsRecords[] = {{code("Pset"), kSlotProjectSettings},
                        {code("Mset"), kSlotDefaultMovieExport},
                        {code("Fset"), kSlotDefaultStillExport},
                        {code("Aset"), kSlotDefaultAudioExport},
                        {code("Cset"), kSlotDefaultCustomExport}};

constexpr FourCC kScratch = code("WNam"), kVideoScratch = code("VNam"), kAudioScratch = code("ANam");
constexpr FourCC kDocumentsPath = code("LDeP"), kDeviceName = code("DevN");
constexpr FourCC kDeviceSettingsSize = code("DevS"), kDeviceSettings = code("DevD");
constexpr FourCC kTitlePrefs = code("TPrf");
// Path items are always stored at this full length, whatever the path's own length, so reads of
// them need exactly this many bytes.
constexpr int32_t kPathBytes = kFSSpecPathBytes;
constexpr int32_t kDeviceNameBytes = 32;
// ensureHandle and SavePrefs accept only a title handle of exactly this size.
constexpr int32_t kTitlePrefsBytes = 1322;

// Gives the settings-image code items of one record type in the open file. read passes no default,
// so it succeeds only when the file holds the item at exactly the requested length, and never
// writes anything.
class RecordItems final : public settings_image::ItemAccess {
 public:
  RecordItems(int32_t file, FourCC type) : file_(file), type_(type) {}
  bool read(int16_t number, void *data, int32_t bytes) override {
    return GetPrefItem(file_, data, bytes, type_, number, nullptr) == 0;
  }
  std::optional<int32_t> storedLength(int16_t number) override { return prefItemLength(file_, type_, number); }
  OSErr write(int16_t number, const void *data, int32_t bytes) override {
    return SetPrefItem(file_, data, bytes, type_, number);
  }

 private:
  int32_t file_;
  FourCC type_;
};

// Both read the same slot; the caller decides whether it holds a Handle or a plain block.
Handle slotHandle(int32_t slot) { return reinterpret_cast<Handle>(GetAGlobal(slot)); }
Ptr slotBlock(int32_t slot) { return reinterpret_cast<Ptr>(GetAGlobal(slot)); }

// The slot's Handle, made cleared when the slot is empty; null when it cannot
// be made or holds a block of another size.
Handle ensureHandle(int32_t slot, int32_t bytes) {
  Handle h = slotHandle(slot);
  if (h == nullptr && (h = ScNewHandleClear(bytes)) != nullptr) SetAGlobal(slot, reinterpret_cast<intptr_t>(h));
  // The size check rejects a held block of another size, which stays in its slot untouched.
  return h != nullptr && GetHandleSize(h) == bytes ? h : nullptr;
}

// A kept record is made only when the file holds one.
void loadSettingsRecords(int32_t file) {
  for (const auto &[type, slot] : kSettingsRecords) {
    RecordItems items(file, type);
    // A record already in its slot is refilled in place and stays there whatever loadSettingsImage
    // reports.
    if (const Handle held = slotHandle(slot); held != nullptr) {
      settings_image::loadSettingsImage(items, held);
      continue;
    }
    // Otherwise a cleared handle is stored only if loading succeeded; on failure it is disposed
    // and the slot stays empty.
    const Handle made = ScNewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
    if (made != nullptr && settings_image::loadSettingsImage(items, made))
      SetAGlobal(slot, reinterpret_cast<intptr_t>(made));
    else
      NilHandle(made);
  }
}

// A path item into a folder slot: an FSSpec of the path, or `none` when the
// item is missing or empty.
void loadFolder(int32_t file, FourCC type, int32_t slot, const FSSpec *none) {
  FSSpec spec{};
  // No default is passed, so a missing item writes nothing to the file.
  if (GetPrefItem(file, spec.name, kPathBytes, type, kItem, nullptr) != 0 || spec.name[0] == '\0') {
    setGlobalSpec(none, slot);
    return;
  }
  // Forces a terminator when the stored bytes fill the whole buffer.
  spec.name[kPathBytes - 1] = '\0';
  setGlobalSpec(&spec, slot);
}

// The scratch folder: a four-byte item is the slot's value itself.
void loadScratchFolder(int32_t file) {
  int32_t value = 0;
  // Succeeds only when the stored item is exactly four bytes; a path item has another length and
  // goes to loadFolder instead.
  if (GetPrefItem(file, &value, sizeof value, kScratch, kItem, nullptr) == 0) {
    // Only the two defaults are numbers; any other value would be taken for
    // the address of a folder record.
    setGlobalSpec(value == 0 ? nullptr : kGlobalSpecDefault, kSlotScratchFolder);
    return;
  }
  // A missing or empty path gives kGlobalSpecDefault here, whereas the video and audio scratch
  // folders fall back to null.
  loadFolder(file, kScratch, kSlotScratchFolder, kGlobalSpecDefault);
}

void loadNumber(int32_t file, const NumberPreference &item) {
  int32_t value = 0;
  // With a fallback passed, value is always filled, so the result is ignored. Example: with no
  // 'TMPO' item the slot gets 120 and 120 is written to the file.
  GetPrefItem(file, &value, sizeof value, item.type, kItem, &item.fallback);
  SetAGlobal(item.slot, value);
}

void loadTimeBases(int32_t file) {
  for (const TimeBasePreference &item : kTimeBases) {
    TDB timeBase{};
    GetPrefItem(file, &timeBase, sizeof timeBase, item.type, kItem, &item.fallback);
    (item.preferred ? SetPreferredTimeBase : SetCurrentTimeBase)(item.audio, &timeBase);
  }
}

// A non-empty path goes into the documents folder's block.
void loadDocumentsPath(int32_t file) {
  char path[kPathBytes];
  const Ptr block = slotBlock(kSlotDocumentsFolder);
  // Nothing happens without a block, so the block must exist beforehand; an empty stored path
  // keeps the block's current content.
  if (block == nullptr || GetPrefItem(file, path, kPathBytes, kDocumentsPath, kItem, nullptr) != 0 ||
      path[0] == '\0')
    return;
  path[kPathBytes - 1] = '\0';
  // Copies all kPathBytes, so the block must be at least that long.
  std::memcpy(block, path, sizeof path);
}

void loadDeviceControl(int32_t file) {
  const std::array<char, kDeviceNameBytes> noName{};
  std::array<char, kDeviceNameBytes> name{};
  // A missing name stores, and sets, 32 zero bytes.
  GetPrefItem(file, name.data(), kDeviceNameBytes, kDeviceName, kItem, noName.data());
  if (const Ptr block = slotBlock(kSlotDeviceName)) std::memcpy(block, name.data(), name.size());

  // -1 stands for no stored settings: it is both the default written on a first start and what
  // saveDeviceControl writes for an empty handle.
  const int32_t none = -1;
  int32_t size = none;
  GetPrefItem(file, &size, sizeof size, kDeviceSettingsSize, kItem, &none);
  Handle settings = nullptr;
  // Only a size the file backs with stored settings is allocated.
  if (size > 0 && prefItemLength(file, kDeviceSettings, kItem) == size && (settings = ScNewHandleClear(size))) {
    HLock(settings);
    // Example: size 200 with a 200-byte 'DevD' item allocates and reads 200 bytes; if 'DevD' holds
    // 180 bytes no handle is made. A failed read disposes the handle, leaving null.
    if (GetPrefItem(file, *settings, size, kDeviceSettings, kItem, nullptr) != 0) settings = NilHandle(settings);
    if (settings != nullptr) HUnlock(settings);
  }
  // The new settings, or null, go into the slot, and the value SetAGlobal hands back is disposed
  // as a handle.
  NilHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotDeviceSettings, reinterpret_cast<intptr_t>(settings))));
}

// The title tool's defaults: 5, -1, -1, and two sample texts.
std::array<uint8_t, kTitlePrefsBytes> titleDefaults() {
  std::array<uint8_t, kTitlePrefsBytes> block{};
  const int32_t head[3] = {5, -1, -1};
  std::memcpy(block.data(), head, sizeof head);
  // Cut to at most 2 and 6 characters so the copies at 272 and 275 cannot overlap (272 + 2 = 274);
  // the zeroed block leaves bytes 274 and 281 at zero after them.
  const std::string small = luma::indexedString(1105, 8).substr(0, 2);
  const std::string sample = luma::indexedString(1105, 9).substr(0, 6);
  std::memcpy(block.data() + 272, small.data(), small.size());
  std::memcpy(block.data() + 275, sample.data(), sample.size());
  return block;
}

void loadTitlePrefs(int32_t file) {
  // Null here means the slot holds a block of another size or none could be made; the title block
  // is then neither read nor defaulted.
  const Handle prefs = ensureHandle(kSlotTitlePrefs, kTitlePrefsBytes);
  if (prefs == nullptr) return;
  const auto defaults = titleDefaults();
  // Locked so the block cannot move while GetPrefItem writes through the dereferenced handle.
  HLock(prefs);
  GetPrefItem(file, *prefs, kTitlePrefsBytes, kTitlePrefs, kItem, defaults.data());
  HUnlock(prefs);
}

// Writes of SavePrefs: a write that fails leaves the file's older copy of the
// item, and the program is closing, so the results are not gathered.
void saveFolder(int32_t file, FourCC type, int32_t slot) {
  // Zeroed so that a slot without a folder record (0 or -1) saves an empty path, which loadFolder
  // reads back as its none case.
  char path[kPathBytes] = {};
  const intptr_t value = GetAGlobal(slot);
  if (value != 0 && value != -1) std::memcpy(path, reinterpret_cast<const FSSpec *>(value)->name, sizeof path);
  SetPrefItem(file, path, kPathBytes, type, kItem);
}

void saveScratchFolder(int32_t file) {
  const intptr_t value = GetAGlobal(kSlotScratchFolder);
  // Any other value is a folder record and is saved as a path item.
  if (value != 0 && value != -1) return saveFolder(file, kScratch, kSlotScratchFolder);
  const auto number = static_cast<int32_t>(value);
  // 0 and -1 are saved as a four-byte item, which loadScratchFolder reads back as a number.
  SetPrefItem(file, &number, sizeof number, kScratch, kItem);
}

void saveTimeBases(int32_t file) {
  for (const TimeBasePreference &item : kTimeBases) {
    // A null time base writes nothing, so the file keeps its earlier item.
    if (const TDB *timeBase = item.preferred ? GetPreferredTimeBase(item.audio) : GetCurrentTimeBase(item.audio))
      SetPrefItem(file, timeBase, sizeof *timeBase, item.type, kItem);
  }
}

void saveDeviceControl(int32_t file) {
  if (const Ptr name = slotBlock(kSlotDeviceName)) SetPrefItem(file, name, kDeviceNameBytes, kDeviceName, kItem);
  const Handle settings = slotHandle(kSlotDeviceSettings);
  // Example: a missing or empty handle saves size -1 and no 'DevD' item, which loadDeviceControl
  // reads back as null settings; a 200-byte handle saves 200 and then its 200 bytes.
  const int32_t size = settings != nullptr && GetHandleSize(settings) > 0 ? GetHandleSize(settings) : -1;
  SetPrefItem(file, &size, sizeof size, kDeviceSettingsSize, kItem);
  if (size > 0) SetPrefItem(file, *settings, size, kDeviceSettings, kItem);
}

}  // namespace

int32_t GetPrefs() {
  const PrefsFile prefs;
  // Returns before any slot is touched; PrefsFile's destructor closes the file only when opening
  // succeeded.
  if (!prefs) return 0;
  const int32_t file = prefs.get();
  loadWindowStates(file);
  loadSettingsRecords(file);
  loadScratchFolder(file);
  loadFolder(file, kVideoScratch, kSlotVideoScratchFolder, nullptr);
  loadFolder(file, kAudioScratch, kSlotAudioScratchFolder, nullptr);
  for (const NumberPreference &item : kFirstNumbers) loadNumber(file, item);
  loadTimeBases(file);
  for (const NumberPreference &item : kNumbers) loadNumber(file, item);
  loadDocumentsPath(file);
  loadDeviceControl(file);
  loadTitlePrefs(file);
  return 1;
}

void SavePrefs() {
  const PrefsFile prefs;
  if (!prefs) return;
  const int32_t file = prefs.get();
  saveWindowStates(file);
  saveTimeBases(file);
  for (const auto &[type, slot] : kSettingsRecords) {
    RecordItems items(file, type);
    // An empty record slot writes nothing, so the file keeps its older record.
    if (const Handle record = slotHandle(slot)) settings_image::saveSettingsImage(items, record);
  }
  saveScratchFolder(file);
  saveFolder(file, kVideoScratch, kSlotVideoScratchFolder);
  saveFolder(file, kAudioScratch, kSlotAudioScratchFolder);
  for (const int32_t slot : kSavedNumbers) {
    const auto value = static_cast<int32_t>(GetAGlobal(slot));
    // The slot's intptr_t is truncated to the 32 bits that loadNumber reads back.
    SetPrefItem(file, &value, sizeof value, numberFor(slot)->type, kItem);
  }
  // The block goes out at the full kPathBytes, as loadDocumentsPath's copy also assumes.
  if (const Ptr documents = slotBlock(kSlotDocumentsFolder))
    SetPrefItem(file, documents, kPathBytes, kDocumentsPath, kItem);
  saveDeviceControl(file);
  // Only a title handle of exactly kTitlePrefsBytes is saved, the same size ensureHandle requires
  // when loading.
  if (const Handle title = slotHandle(kSlotTitlePrefs); title != nullptr && GetHandleSize(title) == kTitlePrefsBytes)
    SetPrefItem(file, *title, kTitlePrefsBytes, kTitlePrefs, kItem);
}

}  // namespace scendra
