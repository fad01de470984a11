/*
 * Gives each discovery test its own temporary folder with a plug-ins folder inside it, and sends
 * the engine's preference reads and writes to the fixture's in-memory items through a file-scope
 * pointer. SetUp starts the engine and then start(). start and stop swap the seams and plug-in
 * tables in and out, so restart keeps the items across a fresh start. start also zeroes the count
 * that opensSince reports.
 */
#include "discovery_host.hpp"

#include <unistd.h>

#include <cstring>

#include "engine/plugins/discovery.hpp"
#include "engine/runtime/resource_files.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "platform/modules.hpp"
#include "plugin_host_support.hpp"

namespace discoverytest {
namespace {

namespace fs = std::filesystem;

// Lets the seam functions, which carry no context, reach the current fixture's items; it is set
// before the seams are installed and cleared in TearDown.
Items *gItems = nullptr;

bool readItem(FourCC type, int16_t number, void *data, int32_t length) {
  const auto found = gItems->find({type, number});
  // Fails on a missing key or on any size mismatch: a stored 4-byte item asked for with length 8
  // returns false and leaves data untouched.
  if (found == gItems->end() || found->second.size() != static_cast<size_t>(length)) return false;
  std::memcpy(data, found->second.data(), found->second.size());
  return true;
}

void writeItem(FourCC type, int16_t number, const void *data, int32_t length) {
  const auto *bytes = static_cast<const uint8_t *>(data);
  (*gItems)[{type, number}] = std::vector<uint8_t>(bytes, bytes + length);
}

// Baseline for opensSince; being file-scope, each call measures from the previous call, whichever
// test made it.
uint64_t gOpensSeen = 0;

uint64_t opensSoFar() { return luma::resources::modulesOpened() + platform::modulesLoaded(); }

}  // namespace

void DiscoveryHost::SetUp() {
  root_ = fs::temp_directory_path() / ("scendra-discovery-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root_);
  folder = root_ / "plug-ins";
  fs::create_directories(folder);
  gItems = &items;
  seams.readItem = readItem;
  seams.writeItem = writeItem;
  engine_ = plugintest::startEngine();
  ASSERT_NE(engine_, -1);
  start();
}

void DiscoveryHost::start() {
  saved_ = luma::plugins::setDiscoverySeams(seams);
  plugintest::makePluginTables(folder);
  opensSince();
}

void DiscoveryHost::stop() {
  plugintest::releasePluginTables();
  luma::plugins::setDiscoverySeams(saved_);
}

void DiscoveryHost::restart() {
  stop();
  start();
}

void DiscoveryHost::TearDown() {
  stop();
  CloseResFile(engine_);
  gItems = nullptr;
  fs::remove_all(root_);
}

fs::path DiscoveryHost::install(const std::string &name, const std::string &where) {
  const fs::path target = folder / (where.empty() ? name : where);
  fs::create_directories(target.parent_path());
  fs::copy_file(fs::path(DISCOVERY_MODULES) / name, target, fs::copy_options::overwrite_existing);
  return target;
}

std::vector<int16_t> DiscoveryHost::list(int32_t slot) {
  const auto h = reinterpret_cast<Handle>(GetAGlobal(slot));
  std::vector<int16_t> entries;
  if (h == nullptr || *h == nullptr) return entries;
  // Rounds down to whole entries, so a 5-byte handle yields 2.
  entries.resize(static_cast<size_t>(GetHandleSize(h)) / sizeof(int16_t));
  std::memcpy(entries.data(), *h, entries.size() * sizeof(int16_t));
  return entries;
}

int16_t DiscoveryHost::fileOf(const fs::path &path) {
  const Handle h = FindName(path.c_str(), 0, 0);
  return h != nullptr ? *reinterpret_cast<const int16_t *>(*h) : int16_t{0};
}

int DiscoveryHost::opensSince() {
  const uint64_t now = opensSoFar();
  const auto opens = static_cast<int>(now - gOpensSeen);
  gOpensSeen = now;
  return opens;
}

}  // namespace discoverytest
