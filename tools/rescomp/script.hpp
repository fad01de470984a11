// What a resource script defines, as the parser hands it to the section
// writer: every check of the script has been made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/resource_format.hpp"

namespace rescomp {

struct TypedResource {
  std::string typeName;
  int16_t number = 0;
  std::vector<uint8_t> stored;  // flags, reserved byte, name, data
};

struct MenuItem {
  std::string text;
  uint16_t command = 0;
  uint16_t flags = 0;
  std::vector<MenuItem> items;  // a popup's items
};

struct Script {
  std::vector<TypedResource> resources;  // in script order
  std::map<uint16_t, std::string> strings;
  std::map<uint16_t, std::vector<MenuItem>> menus;
  std::map<uint16_t, std::vector<luma::resources::format::AcceleratorEntry>> acceleratorTables;
};

}  // namespace rescomp
