#include "platform/menus.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A menu bar with a File menu and a Window menu whose last item opens a
// submenu: { File: Open 501, Quit 502 } { Window: Project 630, ---, More: Bins 700 }.
struct Bar {
  MenuId bar = createMenu();
  MenuId file = createMenu();
  MenuId window = createMenu();
  MenuId more = createMenu();
  Bar() {
    appendMenuItem(file, {.text = "&Open...\tCtrl+O", .command = 501});
    appendMenuItem(file, {.text = "&Quit", .command = 502});
    appendMenuItem(more, {.text = "Bins", .command = 700});
    appendMenuItem(window, {.text = "Project", .command = 630});
    appendMenuItem(window, {.separator = true});
    appendMenuItem(window, {.text = "More", .submenu = more});
    appendMenuItem(bar, {.text = "&File", .submenu = file});
    appendMenuItem(bar, {.text = "&Window", .submenu = window});
  }
  ~Bar() { destroyMenu(bar); }
};

TEST(Menus, FindCommandsDepthFirstAndChangeTheirState) {
  Bar m;
  EXPECT_EQ(menuItemCount(m.bar), 2);
  EXPECT_EQ(findMenuCommand(m.bar, 502), (MenuItemRef{m.file, 1}));
  EXPECT_EQ(findMenuCommand(m.bar, 700), (MenuItemRef{m.more, 0}));
  EXPECT_EQ(findMenuCommand(m.bar, 0), std::nullopt);  // separators and submenu items carry no command
  EXPECT_EQ(findMenuCommand(m.bar, 999), std::nullopt);

  EXPECT_TRUE(checkMenuCommand(m.bar, 630, true));
  EXPECT_TRUE(enableMenuCommand(m.bar, 700, false));
  EXPECT_FALSE(checkMenuCommand(m.bar, 999, true));
  EXPECT_TRUE(menuItem(m.window, 0)->checked);
  EXPECT_FALSE(menuItem(m.more, 0)->enabled);
  EXPECT_EQ(menuItem(m.file, 0)->text, "&Open...\tCtrl+O");
}

TEST(Menus, ReplacingAnItemKeepsWhatItIsGiven) {
  Bar m;
  // Renumbering an item keeps its state when the caller copies it.
  checkMenuCommand(m.window, 630, true);
  MenuItem item = *menuItem(m.window, 0);
  item.command = 631;
  ASSERT_TRUE(setMenuItem(m.window, 0, item));
  EXPECT_EQ(menuItem(m.window, 0), item);
  EXPECT_EQ(findMenuCommand(m.bar, 630), std::nullopt);

  // An item that stops opening its submenu lets it go without destroying it.
  ASSERT_TRUE(setMenuItem(m.window, 2, {.text = "Plain", .command = 640}));
  EXPECT_TRUE(isMenu(m.more));
  EXPECT_TRUE(insertMenuItem(m.file, 0, {.text = "More again", .submenu = m.more}));
  EXPECT_EQ(menuItem(m.file, 0)->submenu, m.more);
  EXPECT_FALSE(setMenuItem(m.file, 9, item));
}

TEST(Menus, RemovingDetachesASubmenuAndDeletingDestroysIt) {
  Bar m;
  ASSERT_TRUE(removeMenuItem(m.window, 2));
  EXPECT_TRUE(isMenu(m.more));
  EXPECT_EQ(menuItemCount(m.window), 2);
  ASSERT_TRUE(insertMenuItem(m.bar, 1, {.text = "More", .submenu = m.more}));  // free to attach again
  ASSERT_TRUE(deleteMenuItem(m.bar, 1));
  EXPECT_FALSE(isMenu(m.more));
  EXPECT_FALSE(removeMenuItem(m.window, 5));

  // A submenu destroyed on its own leaves no item behind that opens nothing.
  ASSERT_TRUE(destroyMenu(m.file));
  EXPECT_EQ(menuItemCount(m.bar), 1);
  EXPECT_EQ(menuItem(m.bar, 0)->submenu, m.window);

  destroyMenu(m.bar);
  EXPECT_FALSE(isMenu(m.window));
  EXPECT_EQ(menuItemCount(m.bar), -1);
}

TEST(Menus, RefuseASubmenuThatIsTakenMissingOrWouldMakeACycle) {
  Bar m;
  const MenuId loose = createMenu();
  struct Case {
    const char *what;
    MenuId into;
    MenuId submenu;
  };
  const Case cases[] = {
      {"already opened by another item", m.bar, m.more},
      {"no such menu", m.bar, 0xFFFF'FFF0},
      {"the menu itself", loose, loose},
      {"a menu above it", m.more, m.bar},
  };
  for (const Case &c : cases) EXPECT_FALSE(appendMenuItem(c.into, {.text = "x", .submenu = c.submenu})) << c.what;
  EXPECT_FALSE(setMenuItem(m.more, 0, {.text = "x", .submenu = m.bar}));
  EXPECT_FALSE(appendMenuItem(0xFFFF'FFF0, {.text = "x"}));
  EXPECT_FALSE(insertMenuItem(loose, 1, {.text = "past the end"}));
  destroyMenu(loose);
}

}  // namespace
}  // namespace platform
