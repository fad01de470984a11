// Menus: a menu is a list of items; an item carries a command id or opens a
// submenu. A menu bar is a menu whose items open the menus. Menus are named
// by 32-bit ids (0 is none) and may be used from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lumacore/types.h"

namespace platform {

using MenuId = uint32_t;

struct MenuItem {
  std::string text{};  // may hold a '&' before the mnemonic and a tab before the shortcut text
  uint32_t command = 0;
  MenuId submenu = 0;  // the menu this item opens; owned by the item
  bool separator = false;
  bool checked = false;
  bool enabled = true;
  friend bool operator==(const MenuItem &, const MenuItem &) = default;
};

// Where an item sits: the menu that holds it and its position there.
struct MenuItemRef {
  MenuId menu = 0;
  size_t position = 0;
  friend bool operator==(const MenuItemRef &, const MenuItemRef &) = default;
};

LUMA_API MenuId createMenu();
// Destroys the menu and every submenu its items open.
LUMA_API bool destroyMenu(MenuId menu);
LUMA_API bool isMenu(MenuId menu);

// -1 for a menu that does not exist.
LUMA_API int32_t menuItemCount(MenuId menu);
LUMA_API std::optional<MenuItem> menuItem(MenuId menu, size_t position);
// Inserts before the position (the count appends). A submenu must exist and
// belong to no other item, and may not hold the menu it is put into.
LUMA_API bool insertMenuItem(MenuId menu, size_t position, const MenuItem &item);
LUMA_API bool appendMenuItem(MenuId menu, const MenuItem &item);
// Replaces the item; a submenu it opened and the new item no longer opens is
// detached, not destroyed. The same rules as insertMenuItem for a new submenu.
LUMA_API bool setMenuItem(MenuId menu, size_t position, const MenuItem &item);
// Takes the item out; its submenu is detached and stays alive.
LUMA_API bool removeMenuItem(MenuId menu, size_t position);
// Takes the item out and destroys its submenu.
LUMA_API bool deleteMenuItem(MenuId menu, size_t position);

// The first item with the command, depth first through the submenus.
LUMA_API std::optional<MenuItemRef> findMenuCommand(MenuId menu, uint32_t command);
// Check and enable state of the first item with the command; false when none.
LUMA_API bool checkMenuCommand(MenuId menu, uint32_t command, bool checked);
LUMA_API bool enableMenuCommand(MenuId menu, uint32_t command, bool enabled);

}  // namespace platform
