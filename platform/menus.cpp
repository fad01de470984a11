/*
 * Keeps every menu of the process in one map behind one mutex, keyed by ids from a counter. Each
 * record holds its items and the menu whose item opens it, and that parent link keeps a submenu
 * under at most one item and the tree free of cycles. The public functions take the lock once and
 * then call helpers that expect it held, so no helper locks again. Destroying a menu removes its
 * whole subtree, while removing an item only detaches its submenu.
 */
#include "platform/menus.hpp"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

struct MenuRecord {
  std::vector<MenuItem> items;
  MenuId parent = 0;  // the menu whose item opens this one
};

struct Menus {
  std::mutex mutex;
  std::unordered_map<MenuId, MenuRecord> records;
  MenuId lastId = 0;

  MenuRecord *find(MenuId menu) {
    auto it = records.find(menu);
    return it == records.end() ? nullptr : &it->second;
  }

  // A submenu may be attached when it exists, is free, and is not the menu
  // itself or one of the menus above it (that would make a cycle).
  bool canAttach(MenuId menu, MenuId submenu) {
    const MenuRecord *sub = find(submenu);
    if (!sub || sub->parent) return false;
    // Walks the parent links upwards from the target menu. With A holding B and B holding C,
    // attaching A under C visits C, B and then A, finds A, and refuses.
    for (MenuId up = menu; up; up = find(up)->parent)
      if (up == submenu) return false;
    return true;
  }

  void detach(MenuId submenu) {
    if (MenuRecord *sub = find(submenu)) sub->parent = 0;
  }

  // Children are destroyed before this record is erased, so the items being walked stay valid. The
  // parent's item that opens this menu is left alone, so destroyMenu removes that item first.
  void destroy(MenuId menu) {
    MenuRecord *record = find(menu);
    if (!record) return;
    for (const MenuItem &item : record->items)
      if (item.submenu) destroy(item.submenu);
    records.erase(menu);
  }

  // The search is depth first in item order, so a submenu is searched before the items after it.
  // With A = [submenu B, command 5] and B = [command 5], the match is B's item. Separators and
  // items that open submenus never match, whatever their command field holds.
  std::optional<MenuItemRef> findCommand(MenuId menu, uint32_t command) {
    const MenuRecord *record = find(menu);
    if (!record) return std::nullopt;
    for (size_t i = 0; i < record->items.size(); ++i) {
      const MenuItem &item = record->items[i];
      if (!item.separator && !item.submenu && item.command == command) return MenuItemRef{menu, i};
      if (item.submenu)
        if (auto found = findCommand(item.submenu, command)) return found;
    }
    return std::nullopt;
  }
};

Menus &menus() {
  static Menus instance;
  return instance;
}

// Takes an item out of a menu and returns it (with the lock held).
std::optional<MenuItem> takeItem(MenuId menu, size_t position) {
  Menus &m = menus();
  MenuRecord *record = m.find(menu);
  if (!record || position >= record->items.size()) return std::nullopt;
  MenuItem item = record->items[position];
  record->items.erase(record->items.begin() + static_cast<std::ptrdiff_t>(position));
  return item;
}

// With the lock held.
bool insertItem(MenuId menu, size_t position, const MenuItem &item) {
  Menus &m = menus();
  MenuRecord *record = m.find(menu);
  if (!record || position > record->items.size()) return false;
  if (item.submenu) {
    // Checked before anything changes, so a refused submenu leaves both menus as they were.
    if (!m.canAttach(menu, item.submenu)) return false;
    m.find(item.submenu)->parent = menu;
  }
  record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(position), item);
  return true;
}

// Finds the item and applies the change under one lock, so no other thread can move or remove the
// item in between.
template <class Change>
bool changeCommand(MenuId menu, uint32_t command, Change change) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  const std::optional<MenuItemRef> ref = m.findCommand(menu, command);
  if (!ref) return false;
  change(m.find(ref->menu)->items[ref->position]);
  return true;
}

}  // namespace

MenuId createMenu() {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  MenuId id = 0;
  // After the counter wraps, 0 and ids still in use are skipped. From lastId 0xFFFFFFFF the next
  // id tried is 0, which is skipped, then 1 if it is free.
  do {
    id = ++m.lastId;
  } while (id == 0 || m.records.contains(id));
  m.records.emplace(id, MenuRecord{});
  return id;
}

bool destroyMenu(MenuId menu) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  MenuRecord *record = m.find(menu);
  if (!record) return false;
  // A submenu destroyed on its own leaves no dangling item behind.
  if (MenuRecord *parent = m.find(record->parent))
    std::erase_if(parent->items, [&](const MenuItem &item) { return item.submenu == menu; });
  m.destroy(menu);
  return true;
}

bool isMenu(MenuId menu) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  return m.find(menu) != nullptr;
}

int32_t menuItemCount(MenuId menu) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  const MenuRecord *record = m.find(menu);
  return record ? static_cast<int32_t>(record->items.size()) : -1;
}

std::optional<MenuItem> menuItem(MenuId menu, size_t position) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  const MenuRecord *record = m.find(menu);
  if (!record || position >= record->items.size()) return std::nullopt;
  return record->items[position];
}

bool insertMenuItem(MenuId menu, size_t position, const MenuItem &item) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  return insertItem(menu, position, item);
}

bool appendMenuItem(MenuId menu, const MenuItem &item) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  const MenuRecord *record = m.find(menu);
  return record && insertItem(menu, record->items.size(), item);
}

bool setMenuItem(MenuId menu, size_t position, const MenuItem &item) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  MenuRecord *record = m.find(menu);
  if (!record || position >= record->items.size()) return false;
  const MenuId old = record->items[position].submenu;
  // Keeping the same submenu skips canAttach, which would refuse it because its parent link is
  // already set. The new link is made only after the check passes, and the old submenu is detached
  // after that.
  if (item.submenu && item.submenu != old) {
    if (!m.canAttach(menu, item.submenu)) return false;
    m.find(item.submenu)->parent = menu;
  }
  if (old && old != item.submenu) m.detach(old);
  record->items[position] = item;
  return true;
}

bool removeMenuItem(MenuId menu, size_t position) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  const std::optional<MenuItem> item = takeItem(menu, position);
  if (!item) return false;
  // The submenu becomes free again, so it can be attached elsewhere or destroyed on its own.
  if (item->submenu) m.detach(item->submenu);
  return true;
}

bool deleteMenuItem(MenuId menu, size_t position) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  const std::optional<MenuItem> item = takeItem(menu, position);
  if (!item) return false;
  // The item is already out of the menu, so destroy only has to remove the subtree.
  if (item->submenu) m.destroy(item->submenu);
  return true;
}

std::optional<MenuItemRef> findMenuCommand(MenuId menu, uint32_t command) {
  Menus &m = menus();
  std::lock_guard lock(m.mutex);
  return m.findCommand(menu, command);
}

bool checkMenuCommand(MenuId menu, uint32_t command, bool checked) {
  return changeCommand(menu, command, [&](MenuItem &item) { item.checked = checked; });
}

bool enableMenuCommand(MenuId menu, uint32_t command, bool enabled) {
  return changeCommand(menu, command, [&](MenuItem &item) { item.enabled = enabled; });
}

}  // namespace platform
