/*
 * Builds the packing descriptors the project-file walker uses for keyframed parameters.
 * compSpecDescriptor lays out the CompSpec header, then for each keyframe its time, an optional
 * editor header and one field per declared parameter, named p1, p2 and so on. paramTypeCode and
 * bytesCode give each field's type text, and fieldSizes reads a type string back into per-field
 * byte sizes.
 */
#include "engine/video/spec_descriptors.hpp"

#include <limits>

#include "engine/persist/type_string.hpp"

namespace luma::specs {
namespace {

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
  const std::string text(types);  // the reader wants the text's ending zero
  std::vector<int32_t> sizes;
  persist::TypeReader reader(text.c_str());
  // Group marks carry no bytes, so they add no field.
  for (persist::TypeItem item = reader.next(); item.kind != persist::TypeItem::kEnd; item = reader.next()) {
    if (item.kind == persist::TypeItem::kOpen || item.kind == persist::TypeItem::kClose) continue;
    if (item.kind == persist::TypeItem::kBad) return std::nullopt;
    const int32_t width = persist::elementWidth(item.code);
    if (item.array) {
      // Dividing first checks that count × width fits int32 before the multiply.
      if (item.count > std::numeric_limits<int32_t>::max() / width) return std::nullopt;
      sizes.push_back(item.count * width);
    } else {
      // A repeated scalar adds count separate fields; the limit is checked against what is already
      // collected, so the total never passes kMaxFields.
      if (static_cast<size_t>(item.count) > kMaxFields - sizes.size()) return std::nullopt;
      sizes.insert(sizes.end(), static_cast<size_t>(item.count), width);
    }
  }
  return sizes;
}

std::optional<Descriptor> compSpecDescriptor(const ModuleDeclarations &module, int32_t count) {
  // In any of these cases the handle is written as raw bytes; a negative keyframe count is refused
  // too.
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
      // A type without a code is written as bytes of its declared size, e.g. a 16-byte parameter
      // becomes "B[16]"; the third parameter is named "p3,".
      append(descriptor, code.empty() ? bytesCode(param.size) : std::string(code), name);
      descriptor.sizes.push_back(param.size);
    }
  }
  descriptor.types += kCompSpecEnd;
  return descriptor;
}

}  // namespace luma::specs
