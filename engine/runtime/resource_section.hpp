// A module's resources as its resource section holds them: typed resources
// addressed by type name and number, the string table, menus and accelerator
// tables. The whole section is checked when it is read, so every lookup
// afterwards answers from consistent data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/runtime/elf_section.hpp"
#include "engine/runtime/resource_format.hpp"
#include "lumacore/types.h"

namespace luma::resources {

struct MenuItem {
  std::string_view text;  // views into the section it came from
  uint16_t command = 0;
  bool checked = false;
  bool disabled = false;
  bool separator = false;
  bool popup = false;
  std::vector<MenuItem> items;  // a popup's items
};

using Accelerator = format::AcceleratorEntry;

class LUMA_API ResourceSection {
 public:
  // No resources: what a module without a resource section holds.
  ResourceSection() = default;

  static Loaded<ResourceSection> parse(std::vector<uint8_t> bytes);

  // The stored bytes (flags, reserved byte, name, data) of the first resource
  // of the type and number; the type name matches without regard to case.
  std::optional<std::span<const uint8_t>> resource(std::string_view typeName, int16_t number) const;
  // The numbers of the type's resources, in the order they are stored.
  std::vector<int16_t> numbers(std::string_view typeName) const;

  std::optional<std::string_view> string(uint16_t id) const;
  // A menu's items, popups holding theirs.
  std::optional<std::vector<MenuItem>> menu(uint16_t id) const;
  std::optional<std::vector<Accelerator>> accelerators(uint16_t id) const;

  bool empty() const { return bytes_.empty(); }

 private:
  std::string_view text(format::Extent extent) const;
  // Builds `count` sibling items from index `next`, moving `next` past them.
  std::vector<MenuItem> menuItems(size_t &next, uint32_t count) const;

  std::vector<uint8_t> bytes_;
  std::vector<format::ResourceEntry> resources_;
  std::vector<format::StringEntry> strings_;
  std::vector<format::RangeEntry> menus_;
  std::vector<format::MenuItemEntry> menuItems_;
  std::vector<format::RangeEntry> acceleratorTables_;
  std::vector<Accelerator> accelerators_;
};

// The resources of a module file, read from its resource section without
// loading the module. A valid module without the section has no resources.
LUMA_API Loaded<ResourceSection> loadModuleResources(const std::filesystem::path &file);

}  // namespace luma::resources
