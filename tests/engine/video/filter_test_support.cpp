/*
 * Builds the filter tests' fixture and helpers. SetUp registers the test modules as plug-in files
 * and checks that the four video filters pass the version check. takeCalls turns the modules' log
 * into name/value maps. The helpers make pictures, packed filter entries, keyframe CompSpecs,
 * clips, get-video contexts and cleared filter records as handles that the caller disposes.
 */
#include "filter_test_support.hpp"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/video/ppix_header.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/worker_threads.h"

namespace filtertest {
namespace {

// The file type every test module is added with, except the image editor.
constexpr FourCC kSystemModule = LUMA_FOURCC('S', 'P', 'F', 'X');

}  // namespace

// Reads two hex digits per byte and drops a trailing odd digit, so "0a0" gives {0x0a} and "" gives
// nothing. A pair that is not hex makes std::stoi throw.
std::vector<uint8_t> bytesOfHex(const std::string &hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Fields are written byte-wise at their offsets because the entry is packed. Everything not
// written stays zero from bytes_{}.
EntryBytes::EntryBytes(int16_t module, Handle compSpec, uint8_t shy) {
  std::memcpy(bytes_.data() + offsetof(FilterEntry, fileID), &module, sizeof module);
  luma::storeField32<Handle>(bytes_.data(), offsetof(FilterEntry, compSpec), compSpec);
  bytes_[offsetof(FilterEntry, shy)] = shy;
}

Handle EntryBytes::compSpec() const { return luma::loadField32<Handle>(bytes_.data(), offsetof(FilterEntry, compSpec)); }

// The name field need not end in a zero; strnlen keeps the read within the field.
std::string EntryBytes::name() const {
  const char *name = reinterpret_cast<const char *>(bytes_.data() + offsetof(FilterEntry, name));
  return std::string(name, strnlen(name, sizeof(FilterEntry::name)));
}

// Copies at most the field's size and no terminator. On a fresh, zeroed entry the name ends at its
// last character.
void EntryBytes::setName(const std::string &name) {
  std::memcpy(bytes_.data() + offsetof(FilterEntry, name), name.data(), std::min(name.size(), sizeof(FilterEntry::name)));
}

// Entries are laid back to back, sizeof(FilterEntry) bytes each, in the given order.
Handle filterList(std::vector<EntryBytes> entries) {
  Handle list = NewHandleClear(static_cast<int32_t>(entries.size() * sizeof(FilterEntry)));
  for (size_t i = 0; i < entries.size(); ++i) std::memcpy(*list + i * sizeof(FilterEntry), entries[i].get(), sizeof(FilterEntry));
  return list;
}

// Pixel aspect correction starts on for every test. A failed ASSERT here stops the test before its
// body runs.
void FilterHost::SetUp() {
  PluginHost::SetUp();
  SetAGlobal(kSlotPixelAspectCorrection, 1);
  filter = AddFile(TEST_FILTER, 0, 0, kSystemModule);
  versionTwo = AddFile(TEST_FILTER_V2, 0, 0, kSystemModule);
  still = AddFile(TEST_FILTER_STILL, 0, 0, kSystemModule);
  options = AddFile(TEST_FILTER_OPTIONS, 0, 0, kSystemModule);
  audio = AddFile(TEST_AUDIO_FILTER, 0, 0, kSystemModule);
  compositing = AddFile(TEST_COMPOSITING_FILTER, 0, 0, kSystemModule);
  editor = AddFile(TEST_IMAGE_EDITOR, 0, 0, kImageEditorFilterKind);
  for (const int16_t file : {filter, versionTwo, still, options, audio, compositing, editor}) ASSERT_GT(file, 0);
  for (const int16_t file : {filter, versionTwo, still, options})
    ASSERT_NE(PlugVersionCheck(file, kVideoFilterKind), 0);
}

void FilterHost::TearDown() {
  TerminateMP();
  PluginHost::TearDown();
}

// A line's first word becomes "module". Later words with '=' become name/value pairs, and a word
// without one becomes "what". A repeated name keeps its last value.
std::vector<Call> FilterHost::takeCalls() {
  std::vector<Call> calls;
  for (const std::string &line : takeLog()) {
    Call call;
    std::istringstream words(line);
    words >> call["module"];
    for (std::string word; words >> word;) {
      const size_t equals = word.find('=');
      if (equals == std::string::npos) call["what"] = word;
      else call[word.substr(0, equals)] = word.substr(equals + 1);
    }
    calls.push_back(call);
  }
  return calls;
}

// The config path global points at the written file only while InitMP reads it. config_ is a
// member so the c_str pointer stays valid during that call.
void FilterHost::startPool(int processors) {
  config_ = (root / "SCEN60.INI").string();
  std::ofstream(config_) << "[override]\nNumCPUs=" << processors << "\n";
  SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config_.c_str()));
  InitMP();
  SetAGlobal(kSlotConfigPath, 0);
  ASSERT_EQ(GetAGlobal(kSlotWorkerCount), processors);
}

PixOwner FilterHost::picture(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)> &rule) {
  const LRect bounds{0, 0, width, height};
  PixOwner pix(ppixNew(&bounds));
  const luma::video::PixView view = luma::video::pixView(pix.get());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) view.line32(y)[x] = rule(x, y);
  return pix;
}

PixOwner FilterHost::picture(int32_t width, int32_t height, uint32_t word) {
  return picture(width, height, [word](int32_t, int32_t) { return word; });
}

// Reads width words per row, so any row padding is skipped: an 8 by 6 picture gives 48 words.
std::vector<uint32_t> FilterHost::pixels(PPix pix) {
  const luma::video::PixView view = luma::video::pixView(pix);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < view.height; ++y) out.insert(out.end(), view.line32(y), view.line32(y) + view.width);
  return out;
}

// The first frame creates the CompSpec at its time, and each later one is inserted at its index.
// An empty list returns nullptr. A zero-length block skips the copy.
CompSpec FilterHost::keyframes(int16_t module, const std::vector<std::pair<int32_t, std::string>> &frames) {
  CompSpec spec = nullptr;
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::vector<uint8_t> bytes = bytesOfHex(frames[i].second);
    Handle block = NewHandle(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(*block, bytes.data(), bytes.size());
    if (i == 0) spec = NewCompSpec(block, module, frames[i].first);
    else InsertSingleSpec(spec, block, static_cast<int32_t>(i), frames[i].first);
    DisposeHandle(block);
  }
  return spec;
}

// All marker slots start at -1; slot 0 is the in frame and slot 1 the out frame.
int32_t FilterHost::clip(int32_t in, int32_t out, const TDB &base) {
  int32_t markers[kClipMarkerSlots];
  std::fill(std::begin(markers), std::end(markers), -1);
  markers[0] = in;
  markers[1] = out;
  return AddClip(0, markers, &base, kClipVideo);
}

// Stores the base pointer itself, so base must outlive the context.
Handle FilterHost::videoContext(int32_t clip, const TDB *base) {
  Handle context = NewHandleClear(sizeof(GetVideoContext));
  auto &c = *reinterpret_cast<GetVideoContext *>(*context);
  c.clip = clip;
  c.timeBase = base;
  return context;
}

// The pictures, parameters, context and base are stored as given. The caller disposes the record
// and each of them on its own.
Handle FilterHost::record(PPix source, PPix destination, int32_t part, int32_t total, Handle parameters,
                          Handle context, const TDB *base) {
  Handle h = NewHandleClear(sizeof(VideoFilterRecord));
  auto &r = fields(h);
  r.parameters = parameters;
  r.source = source;
  r.destination = destination;
  r.part = part;
  r.total = total;
  r.videoContext = context;
  r.timeBase = base;
  r.requestCode = kFilterRequest;
  return h;
}

}  // namespace filtertest
