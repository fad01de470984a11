// How keyframed parameters are written into project files: the packing
// descriptors (a type string, a field-name list and a size table, read and
// written by the project file's walker) of a filter's CompSpec, built from
// what its module declares, and their fixed texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/video/spec_module.hpp"

namespace luma::specs {

struct Descriptor {
  std::string types;
  std::string names;
  std::vector<int32_t> sizes;  // one per field, in bytes; the walker's table ends with a 0
};

// A filter-list entry's module number and its CompSpec's header, entered
// through the handle field that follows the number ("{" ... "}").
inline constexpr std::string_view kCompSpecTypes = "S{TTLL";
inline constexpr std::string_view kCompSpecNames = "mag1,mag2,nSpecs,specSize,";
// Each keyframe's time, then for image-editor filters their block header.
inline constexpr std::string_view kKeyframeTimeType = "L";
inline constexpr std::string_view kKeyframeTimeName = "time,";
inline constexpr std::string_view kEditorHeaderType = "L";
inline constexpr std::string_view kEditorHeaderName = "header,";
inline constexpr std::string_view kCompSpecEnd = "}";

// The code of an 'aPAR' value type: "C", "S", "L", "X", "D" or "F"; empty
// for the types written as bytes ("B[size]").
std::string_view paramTypeCode(int32_t type);

// The descriptor of a CompSpec of `count` keyframes of the module's block:
// nullopt when the module has no 'aFLT' information or its parameters are
// not all declared (such a handle is written as raw bytes).
std::optional<Descriptor> compSpecDescriptor(const ModuleDeclarations &module, int32_t count);

// "B[n]": n bytes as one field.
std::string bytesCode(int64_t count);

// The fields of a type string, read as the project file's walker reads it:
// one entry per field, its bytes (an array's elements together; "B[n]" n
// bytes). nullopt for a string the walker would not take, or one of more
// than kMaxFields fields ("L9" is nine fields; a count from a damaged text
// must not choose the memory taken).
inline constexpr size_t kMaxFields = 1 << 16;
std::optional<std::vector<int32_t>> fieldSizes(std::string_view types);

}  // namespace luma::specs
