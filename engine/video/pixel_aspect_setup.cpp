// ScPixelAspectRatioInit: the correction settings and the two lists, read
// at start-up from the engine's resource, the user's rule file and the
// built-in texts. The first rule for a size wins, so the resource overrides
// the user's file and the user's file the built-in sizes.
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/indexed_string.hpp"
#include "engine/runtime/configuration_keys.hpp"
#include "engine/video/pixel_aspect_lists.hpp"
#include "engine/video/pixel_aspect_ratio.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/resources.h"

namespace luma::aspect {
namespace {

constexpr FourCC kTextType = LUMA_FOURCC('T', 'E', 'X', 'T');
constexpr int16_t kRuleTextResource = 3090;
constexpr int16_t kFileNameList = 1021, kRuleFileName = 22;

void addResourceRules(AspectLists &lists) {
  Handle text = GetResource(kTextType, kRuleTextResource);
  if (!text) return;
  if (*text) lists.addRuleText({*text, static_cast<size_t>(std::max<int32_t>(ScGetHandleSize(text), 0))});
  ReleaseResource(text);
}

// Closes a file of the file layer when it goes out of scope.
class OpenFile {
 public:
  explicit OpenFile(const std::string &path) {
    if (HOpen(0, 0, path.c_str(), 0, &ref_) != noErr) ref_ = kNoFileRef;
  }
  ~OpenFile() {
    if (ref_ != kNoFileRef) FSClose(ref_);
  }
  OpenFile(const OpenFile &) = delete;
  OpenFile &operator=(const OpenFile &) = delete;
  int32_t ref() const { return ref_; }

 private:
  int32_t ref_ = kNoFileRef;
};

// The whole file, or nothing when it cannot be opened, measured, held or read.
std::optional<std::vector<char>> readWholeFile(const std::string &path) {
  OpenFile file(path);
  int32_t size = 0;
  if (file.ref() == kNoFileRef || GetEOF(file.ref(), &size) != noErr || size < 0) return std::nullopt;
  std::vector<char> bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc &) {
    return std::nullopt;
  }
  for (int32_t done = 0; done < size;) {
    int32_t count = size - done;
    if (FSRead(file.ref(), &count, bytes.data() + done) != noErr || count <= 0) return std::nullopt;
    done += count;
  }
  return bytes;
}

// "Interpretation Rules.txt" in the plug-ins folder (slot 337).
void addUserRules(AspectLists &lists) {
  const auto *folder = reinterpret_cast<const FSSpec *>(GetAGlobal(kSlotPluginsFolder));
  if (!folder) return;
  const std::string path = std::string(folder->name, strnlen(folder->name, sizeof folder->name)) +
                           luma::indexedString(kFileNameList, kRuleFileName);
  if (const auto bytes = readWholeFile(path)) lists.addRuleText(*bytes);
}

}  // namespace
}  // namespace luma::aspect

using namespace luma::aspect;

extern "C" LUMA_API int16_t ScPixelAspectRatioInit(void) {
  SetAGlobal(kSlotPixelAspectDisplay, luma::config::readNumber(luma::config::kPixelAspectRatioDisplay));
  SetAGlobal(kSlotPixelAspectCorrection, luma::config::readNumber(luma::config::kPixelAspectRatioCorrection));
  // The output ratio is square except while a compile renders a frame.
  SetAGlobal(kSlotOutputPixelAspect, kSquare);
  AspectLists &lists = aspectLists();
  try {
    lists.clear();
    addResourceRules(lists);
    if (lists.descriptions().empty()) lists.addRuleText(kFallbackRuleText);
    addUserRules(lists);
    lists.addRuleText(kSizeRuleText);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}
