/*
 * Implements the transition host fixture: SetUp adds the three builds of the test transition as
 * plug-in files of one type and checks their versions, and TearDown stops the worker pool and
 * pixel worlds before the base host. script and takeCalls wrap the host's script and log: lines
 * going out get a "TRAN." prefix, and log lines coming back are split into name=value maps.
 * startPool starts workers from a temporary config file, and the picture, record and item helpers
 * build cleared inputs for the calls under test.
 */
#include "transition_test_support.hpp"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/resources.h"
#include "lumacore/worker_threads.h"

namespace transitiontest {
namespace {

// The plug-in type every test transition build is added and version-checked under.
constexpr FourCC kTransitionType = LUMA_FOURCC('S', 'P', 'F', 'X');

}  // namespace

void TransitionHost::SetUp() {
  PluginHost::SetUp();
  SetAGlobal(kSlotPixelAspectCorrection, 1);
  // pwInit must run before any world is made; pwShutdown undoes it in TearDown.
  ASSERT_EQ(pwInit(), 0);
  module = AddFile(TEST_TRANSITION, 0, 0, kTransitionType);
  versionTwo = AddFile(TEST_TRANSITION_V2, 0, 0, kTransitionType);
  withOptions = AddFile(TEST_TRANSITION_OPTIONS, 0, 0, kTransitionType);
  ASSERT_NE(module, 0);
  ASSERT_NE(versionTwo, 0);
  ASSERT_NE(withOptions, 0);
  // A zero from the version check means the build is not a usable transition, so the test stops
  // there.
  for (const int16_t file : {module, versionTwo, withOptions}) ASSERT_NE(PlugVersionCheck(file, kTransitionType), 0);
}

void TransitionHost::TearDown() {
  // Teardown reverses setup: workers from startPool stop first, then pixel worlds, then the base
  // host.
  TerminateMP();
  pwShutdown();
  PluginHost::TearDown();
}

void TransitionHost::script(const std::vector<std::string> &lines) {
  std::vector<std::string> prefixed;
  // Each line gets the "TRAN." prefix before the shared host script takes it, so "fetch=10" goes
  // in as "TRAN.fetch=10".
  for (const std::string &line : lines) prefixed.push_back("TRAN." + line);
  PluginHost::script(prefixed);
}

std::vector<Call> TransitionHost::takeCalls() {
  std::vector<Call> calls;
  for (const std::string &line : takeLog()) {
    Call call;
    std::istringstream words(line);
    // Splits on whitespace; words without '=' are ignored and a repeated name keeps its last
    // value, so "sel=1 part=0" gives {sel: 1, part: 0}.
    for (std::string word; words >> word;) {
      const size_t equals = word.find('=');
      if (equals != std::string::npos) call[word.substr(0, equals)] = word.substr(equals + 1);
    }
    calls.push_back(call);
  }
  return calls;
}

void TransitionHost::startPool(int processors) {
  const std::string config = (root / "SCEN60.INI").string();
  // The config lives in the fixture's root directory and asks for exactly that many processors.
  std::ofstream(config) << "[override]\nNumCPUs=" << processors << "\n";
  // The global holds a pointer into the local string, so it is set only around InitMP and cleared
  // before config goes out of scope.
  SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config.c_str()));
  InitMP();
  SetAGlobal(kSlotConfigPath, 0);
  ASSERT_EQ(GetAGlobal(kSlotWorkerCount), processors);
}

PixOwner TransitionHost::picture(int32_t width, int32_t height, uint32_t word) {
  const LRect bounds{0, 0, width, height};
  PixOwner pix(ppixNew(&bounds));
  const luma::video::PixView view = luma::video::pixView(pix.get());
  // Every row is filled across its full width with the same word.
  for (int32_t y = 0; y < height; ++y) std::fill(view.line32(y), view.line32(y) + width, word);
  return pix;
}

std::vector<uint32_t> TransitionHost::pixels(PPix pix) {
  const luma::video::PixView view = luma::video::pixView(pix);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < view.height; ++y) out.insert(out.end(), view.line32(y), view.line32(y) + view.width);
  return out;
}

// x and y must lie inside the picture; this reads one row-major word.
uint32_t TransitionHost::pixel(PPix pix, int32_t x, int32_t y) { return luma::video::pixView(pix).line32(y)[x]; }

Handle TransitionHost::record(PPix source1, PPix source2, PPix destination, int32_t part, int32_t total) {
  // Cleared, so every field not set here is zero or null.
  Handle h = NewHandleClear(sizeof(TransitionRecord));
  auto &r = *reinterpret_cast<TransitionRecord *>(*h);
  r.source1 = source1;
  r.source2 = source2;
  r.destination = destination;
  r.part = part;
  r.total = total;
  return h;
}

ItemBytes TransitionHost::item(uint8_t trackOrder, uint8_t reverse, int16_t startPercent, int16_t endPercent) {
  ItemBytes item;
  item->transTrackOrder = trackOrder;
  item->transReverse = reverse;
  item->transStartPercent = startPercent;
  item->transEndPercent = endPercent;
  return item;
}

}  // namespace transitiontest
