// Resource scripts from outside: any text either stops at a ScriptError or
// compiles into a section that the engine's reader accepts and that gives
// back exactly what the script defined, every typed resource within the
// stored-size limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/runtime/resource_format.hpp"
#include "engine/runtime/resource_section.hpp"
#include "tools/rescomp/parser.hpp"
#include "tools/rescomp/script_error.hpp"
#include "tools/rescomp/section_writer.hpp"

namespace {

namespace res = luma::resources;

void require(bool condition) {
  if (!condition) std::abort();
}

bool sameItems(const std::vector<rescomp::MenuItem> &written, const std::vector<res::MenuItem> &read) {
  if (written.size() != read.size()) return false;
  for (size_t i = 0; i < written.size(); ++i) {
    const rescomp::MenuItem &w = written[i];
    const res::MenuItem &r = read[i];
    if (w.text != r.text || w.command != r.command || ((w.flags & res::kMenuChecked) != 0) != r.checked ||
        ((w.flags & res::kMenuDisabled) != 0) != r.disabled || ((w.flags & res::kMenuSeparator) != 0) != r.separator ||
        ((w.flags & res::kMenuPopup) != 0) != r.popup || !sameItems(w.items, r.items)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  rescomp::Script script;
  try {
    script = rescomp::parseScript({reinterpret_cast<const char *>(data), size});
  } catch (const rescomp::ScriptError &) {
    return 0;
  }
  auto parsed = res::ResourceSection::parse(rescomp::writeSection(script));
  const auto *section = std::get_if<res::ResourceSection>(&parsed);
  require(section != nullptr);

  for (const rescomp::TypedResource &resource : script.resources) {
    require(resource.stored.size() <= res::kMaxStoredSize);
    // Duplicates are refused, so the first match is this resource.
    const auto stored = section->resource(resource.typeName, resource.number);
    require(stored && std::vector<uint8_t>(stored->begin(), stored->end()) == resource.stored);
  }
  for (const auto &[id, text] : script.strings) require(section->string(id) == text);
  for (const auto &[id, items] : script.menus) {
    const auto menu = section->menu(id);
    require(menu && sameItems(items, *menu));
  }
  for (const auto &[id, entries] : script.acceleratorTables) require(section->accelerators(id) == entries);
  return 0;
}
