// The configuration file's keys: every section and key the system reads,
// with its default, and the one reader that the program and the engine use.
// The file is the one named by global slot 374 (start-up points it at
// "SCEN60.INI" beside the program); section and key names match without
// regard to case. The file's syntax is that of "platform/profile_text.hpp".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "lumacore/types.h"

namespace luma::config {

struct NumberKey {
  std::string_view section;
  std::string_view key;
  int32_t fallback;
};
struct TextKey {
  std::string_view section;
  std::string_view key;
  std::string_view fallback;
};

// Read once at start-up.
inline constexpr TextKey kRequiredStartupKBytes{"MEMORY", "RequiredStartupKBytes", "5000"};
inline constexpr NumberKey kMinRamFree{"MEMORY", "MinRamFree", 2000};  // kilobytes
inline constexpr NumberKey kWarned486{"WARNINGS", "Warned486", 0};     // written back
inline constexpr NumberKey kMinFreePixAlloc{"Override", "MinFreePixAlloc", 1000000};
inline constexpr NumberKey kMaxOpenFiles{"Override", "MaxOpenFiles", 0};
inline constexpr NumberKey kNoMMX{"override", "NoMMX", 0};
inline constexpr NumberKey kNumCPUs{"override", "NumCPUs", -1};
inline constexpr NumberKey kPrintToVideoFixed{"Override", "PrintToVideoFixed", 0};
inline constexpr NumberKey kMaxTimeline{"Override", "MaxTimeline", 0};
inline constexpr NumberKey kVFWWatchTimer{"Override", "VFWWatchTimer", 50};
inline constexpr NumberKey kMaxRecursionDepth{"Override", "MaxRecursionDepth", 20};
inline constexpr NumberKey kMaxAudRecursionDepth{"Override", "MaxAudRecursionDepth", 4};
inline constexpr NumberKey kRamPreviewSize{"Override", "RAMPREVIEWSIZE", 0};  // bytes; 0 = automatic
inline constexpr NumberKey kCheckQuickTimeVersion{"Override", "CheckQuickTimeVersion", 1};
inline constexpr NumberKey kLoadSettingsAtStartup{"Override", "LoadSettingsAtStartup", 0};  // written back
inline constexpr NumberKey kVideoHWRelease{"Override", "VideoHWRelease", 0};
inline constexpr NumberKey kValidateClips{"Override", "ValidateClips", 0};
// Read by the pixel aspect set-up.
inline constexpr NumberKey kPixelAspectRatioDisplay{"override", "PixelAspectRatioDisplay", 1};
inline constexpr NumberKey kPixelAspectRatioCorrection{"override", "PixelAspectRatioCorrection", 1};
// Read each time the module that uses them acts, through the accessors below.
inline constexpr NumberKey kNoCompileAsync{"override", "NoCompileAsync", 0};
inline constexpr NumberKey kNoFilePreviews{"override", "NoFilePreviews", 0};
inline constexpr NumberKey kAlphaChannelBug{"KPT", "AlphaChannelBug", 1};
inline constexpr TextKey kDefaultSettings{"Default", "Settings", ""};
// Not in the configuration file but in "scdebug.ini" of the system's folder
// for configuration files: the debug libraries, read with an explicit file.
inline constexpr std::string_view kDebugFileName = "scdebug.ini";
inline constexpr TextKey kDebugs{"Debug", "Debugs", ""};

inline constexpr size_t kWholeText = std::string::npos;

// The key in the file of slot 374, or its default when the slot, the file or
// the key is missing (an empty value gives the default too).
LUMA_API int32_t readNumber(const NumberKey &key);
// At most maxLength characters, as a caller with a buffer of maxLength + 1
// bytes receives.
LUMA_API std::string readText(const TextKey &key, size_t maxLength = kWholeText);
// The same from a named file: start-up's memory check runs before slot 374
// exists, and the debug libraries live in a file of their own.
LUMA_API int32_t readNumber(const NumberKey &key, const std::filesystem::path &file);
LUMA_API std::string readText(const TextKey &key, const std::filesystem::path &file,
                              size_t maxLength = kWholeText);
// Sets the key to the decimal text of the value, keeping every other byte of
// the file; an error when slot 374 is empty or the file cannot be written.
LUMA_API std::error_code writeNumber(const NumberKey &key, int32_t value);

// The switches of the modules that read them each time they act.
// Asynchronous compiling is off (each compile).
LUMA_API bool compileAsyncDisabled();
// Previews in the file-open dialog are off (each file-open dialog).
LUMA_API bool filePreviewsDisabled();
// The image-editor filter host's compatibility switch (each filter load).
LUMA_API int32_t alphaChannelBugSetting();
// The settings name the project settings dialog starts from; empty for none.
LUMA_API std::string defaultSettingsName();
// The program that edits a media file (each launch): the section "Creators"
// names one per key, a creator key or a file-name extension; empty for none.
inline constexpr std::string_view kCreatorsSection = "Creators";
LUMA_API std::string creatorProgram(std::string_view key);

}  // namespace luma::config
