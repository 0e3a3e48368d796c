/*
 * Builds the File and Edit menus from two constant tables and keeps the bar for the rest of the
 * program. The first call to MenuBar1() fills it, and later calls return the same bar, so a change
 * to an item is seen by every user of it.
 */
#include "MenuBar1.h"

#include <array>
#include <memory>

namespace
{

struct ItemRow
{
    const char* name;
    const char* text;
    const char* shortcut;
    gui::MenuItemKind kind;
};

using Kind = gui::MenuItemKind;

// The first column is the name MainWIN's accessors search for, the second the visible caption.
// Separators have names of their own too, so that they can be told apart.
static constexpr std::array<ItemRow, 3> FILE_ITEMS = {{
    {"AboutItem", "About Dorvel\u00AE Installer\u2026", "", Kind::Preferences},
    {"UntitledSeparator", "-", "", Kind::Normal},
    {"FileQuit", "&Quit", "Cmd+Q", Kind::Quit},
}};

static constexpr std::array<ItemRow, 8> EDIT_ITEMS = {{
    {"EditUndo", "&Undo", "Cmd+Z", Kind::Edit},
    {"UntitledMenu1", "-", "", Kind::Normal},
    {"EditCut", "Cu&t", "Cmd+X", Kind::Edit},
    {"EditCopy", "&Copy", "Cmd+C", Kind::Edit},
    {"EditPaste", "&Paste", "Cmd+V", Kind::Edit},
    {"EditClear", "&Delete", "", Kind::Edit},
    {"UntitledMenu0", "-", "", Kind::Normal},
    {"EditSelectAll", "Select &All", "Cmd+A", Kind::Edit},
}};

// The row count is deduced from the table, so rows can be added by changing only the array's size.
// Items appear in table order.
template <size_t N>
void AddMenu(gui::MenuBar& bar, const char* name, const char* text,
             const std::array<ItemRow, N>& rows)
{
    // The bar takes ownership of the menu, and the returned reference is used to fill it in place.
    gui::MenuItem& menu = bar.Append(std::make_unique<gui::MenuItem>(name, text));
    for (const ItemRow& row : rows)
        menu.Append(std::make_unique<gui::MenuItem>(row.name, row.text, row.shortcut, row.kind));
}

} // namespace

gui::MenuBar& MenuBar1()
{
    static std::unique_ptr<gui::MenuBar> bar;
    if (!bar)
    {
        bar = std::make_unique<gui::MenuBar>();
        AddMenu(*bar, "FileMenu", "&File", FILE_ITEMS);
        AddMenu(*bar, "EditMenu", "&Edit", EDIT_ITEMS);
    }
    return *bar;
}
