#include "engine/video/spec_descriptors.hpp"

#include <charconv>
#include <limits>

namespace luma::specs {
namespace {

// Bytes of one element of a type code.
std::optional<int32_t> elementWidth(char code) {
  switch (code) {
    case 'B':
    case 'C':
      return 1;
    case 'S':
      return 2;
    case 'I':
    case 'L':
    case 'F':
    case 'T':
    case 'X':
      return 4;
    case 'D':
      return 8;
    default:
      return std::nullopt;
  }
}

void append(Descriptor &descriptor, std::string_view types, std::string_view names) {
  descriptor.types += types;
  descriptor.names += names;
}

}  // namespace

std::string bytesCode(int64_t count) {
  std::string code = "B[";
  code += std::to_string(count);
  code += ']';
  return code;
}

std::string_view paramTypeCode(int32_t type) {
  switch (type) {
    case kParamInt8:
    case kParamUInt8:
      return "C";
    case kParamInt16:
    case kParamUInt16:
      return "S";
    case kParamInt32:
    case kParamUInt32:
    case kParamColor:
      return "L";
    case kParamFixed:
    case kParamUFixed:
      return "X";
    case 9:
    case kParamDouble:
      return "D";
    case kParamFloat:
      return "F";
    default:
      return {};
  }
}

std::optional<std::vector<int32_t>> fieldSizes(std::string_view types) {
  std::vector<int32_t> sizes;
  size_t i = 0;
  while (i < types.size()) {
    const char code = types[i++];
    if (code == '{' || code == '}') continue;
    const auto width = elementWidth(code);
    if (!width) return std::nullopt;
    int32_t count = 1;
    bool array = false;
    if (i < types.size() && (types[i] == '[' || (types[i] >= '0' && types[i] <= '9'))) {
      array = types[i] == '[';
      const size_t start = array ? i + 1 : i;
      const auto [end, error] = std::from_chars(types.data() + start, types.data() + types.size(), count);
      if (error != std::errc{} || count < 0) return std::nullopt;
      i = static_cast<size_t>(end - types.data());
      if (array) {
        if (i >= types.size() || types[i] != ']') return std::nullopt;
        ++i;
      }
    }
    if (array) {
      if (count > std::numeric_limits<int32_t>::max() / *width) return std::nullopt;
      sizes.push_back(count * *width);
    } else {
      if (static_cast<size_t>(count) > kMaxFields - sizes.size()) return std::nullopt;
      sizes.insert(sizes.end(), static_cast<size_t>(count), *width);
    }
  }
  return sizes;
}

std::optional<Descriptor> compSpecDescriptor(const ModuleDeclarations &module, int32_t count) {
  if (!module.animInfo || !module.paramsComplete || count < 0) return std::nullopt;
  Descriptor descriptor;
  append(descriptor, kCompSpecTypes, kCompSpecNames);
  descriptor.sizes = {2, 4, 4, 4, 4};
  for (int32_t keyframe = 0; keyframe < count; ++keyframe) {
    append(descriptor, kKeyframeTimeType, kKeyframeTimeName);
    descriptor.sizes.push_back(4);
    if (module.imageEditor) {
      append(descriptor, kEditorHeaderType, kEditorHeaderName);
      descriptor.sizes.push_back(4);
    }
    for (size_t i = 0; i < module.params.size(); ++i) {
      const AnimParam &param = module.params[i];
      const std::string_view code = paramTypeCode(param.type);
      std::string name = "p";
      name += std::to_string(i + 1);
      name += ',';
      append(descriptor, code.empty() ? bytesCode(param.size) : std::string(code), name);
      descriptor.sizes.push_back(param.size);
    }
  }
  descriptor.types += kCompSpecEnd;
  return descriptor;
}

}  // namespace luma::specs
