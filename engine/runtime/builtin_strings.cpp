/*
 * Maps a (list, index) pair to fixed text held in a constant table, so messages can be shown
 * before any resource catalogue exists. indexedString scans the table from the start and returns a
 * copy of the text of the first entry whose pair matches.
 */
#include "engine/runtime/builtin_strings.hpp"

#include <algorithm>
#include <iterator>

namespace luma {
namespace {

// One table entry: the pair that names it, and its text, a string literal that lasts for the whole
// program.
struct IndexedString {
  int16_t list;
  int16_t index;
  const char *text;
};

// The entries are grouped by list and ordered by index, but the lookup does not depend on that
// order. If a pair appeared twice, only its first entry could ever be returned.
constexpr IndexedString kStrings[] = {
    {1003, 74, "/plug-ins"},
    {1006, 7,
     "The Dialog Manager failed to initialize. The system may have too many fonts installed or "
     "the file KDMPlugin.apl may be missing or damaged."},
    {1007, 13, "An error occurred allocating the internal icon buffers. Unable to operate."},
    {1007, 14, "An error occurred allocating the dithering buffer. Unable to operate."},
    {1009, 2, "Allocating Icon buffers"},
    {1009, 3, "Loading Icon Pictures"},
    {1009, 4, "Allocating Dithering buffers"},
    {1009, 5, "Loading Preferences"},
    {1009, 8, "Initializing..."},
    {1009, 9, "Checking Device Control"},
    {1009, 12, "Starting Palettes..."},
    {1017, 1, "Korrim Scendra"},
    {1029, 1, "Korrim Scendra needs a display that shows at least 256 colors."},
    {1029, 2, "This version of the operating system is too old to run Korrim Scendra."},
    {1029, 3, "This processor is too slow to run Korrim Scendra."},
    {1029, 4,
     "QuickTime is not installed correctly. Movies that need QuickTime cannot be opened until "
     "it is installed."},
    {1121, 0, "Could not create a scratch folder, resetting to default."},
};

}  // namespace

std::string indexedString(int16_t list, int16_t index) {
  // A linear search: the table has 17 entries, so a call makes at most 17 comparisons.
  const auto *found = std::find_if(std::begin(kStrings), std::end(kStrings), [&](const IndexedString &s) {
    return s.list == list && s.index == index;
  });
  // A miss gives an empty string. For example, (1009, 6) falls between indexes 5 and 8 and returns
  // "". A hit copies the text into a new std::string.
  return found == std::end(kStrings) ? std::string() : std::string(found->text);
}

}  // namespace luma
