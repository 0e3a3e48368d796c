// A menu bar: menus of named items with texts ("&" marks the mnemonic; "-" is a separator),
// shortcuts written like "Cmd+Q" (Ctrl on Linux) and item kinds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Fl_Menu_Bar;
class Fl_Widget;

namespace gui
{

enum class MenuItemKind
{
    Normal,
    Preferences, // placed in the application menu where the platform has one
    Quit,        // the platform's quit command
    Edit         // a standard edit command on the focused text
};

class MenuItem
{
public:
    MenuItem(std::string name, std::string text, std::string shortcut = {},
             MenuItemKind kind = MenuItemKind::Normal);
    const std::string& Name() const { return _name; }
    const std::string& Text() const { return _text; }
    const std::string& Shortcut() const { return _shortcut; }
    MenuItemKind Kind() const { return _kind; }
    bool Enabled() const { return _enabled; }
    bool IsSeparator() const { return _text == "-"; }

    MenuItem& Append(std::unique_ptr<MenuItem> item);
    int Count() const { return static_cast<int>(_items.size()); }
    MenuItem& Item(int index) const { return *_items.at(index); }
    // This item or one below it by name, or null.
    MenuItem* Child(const std::string& name);

    // Runs the item's command; false when it has none.
    bool Invoke();
    // The item's handler; returns true when it handled the command.
    std::function<bool()> Action;

private:
    std::string _name, _text, _shortcut;
    MenuItemKind _kind;
    bool _enabled = true;
    std::vector<std::unique_ptr<MenuItem>> _items;
};

class MenuBar
{
public:
    MenuItem& Append(std::unique_ptr<MenuItem> menu);
    int Count() const { return static_cast<int>(_menus.size()); }
    MenuItem& Item(int index) const { return *_menus.at(index); }
    MenuItem* Child(const std::string& name);

    // Builds the FLTK menu bar of a window on screen.
    Fl_Menu_Bar* CreateWidget(int left, int top, int width, int height);

private:
    std::vector<std::unique_ptr<MenuItem>> _menus;
};

// FLTK shortcut of a text like "Cmd+Q"; 0 for none.
int ShortcutKey(const std::string& shortcut);

} // namespace gui
