// The walk over the plug-ins folder: every module file (by extension) in
// the folder and the folders below it, at most 19 levels down. Symbolic
// links stand for their targets (a module elsewhere, or a folder to search);
// a dangling link is passed over. Each folder is searched once, however
// many links lead to it, so a link loop ends. Entries are taken in name
// order, so that every run files modules in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lumacore/types.h"

namespace luma::plugins {

inline constexpr int kMaxFolderDepth = 19;

// The file type a module file starts with, from its extension (without
// case): ".scx" system modules, ".lxx" compositing filters, ".zqf" and
// ".zqy" image-editor modules; 0 for any other file, and for names of four
// characters or fewer.
FourCC moduleFileType(const std::string &fileName);

// Calls visit(path, initial type) for each module file under the folder.
void scanPluginFolder(const std::string &folder, const std::function<void(const std::string &, FourCC)> &visit);

}  // namespace luma::plugins
