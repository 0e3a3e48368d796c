/*
 * Holds menus as a tree of MenuItem objects and turns them into an FLTK menu bar. CreateWidget
 * passes each item's address to FLTK, and a click comes back through ItemCallback to Invoke, so
 * the items must outlive the widget. Invoke tries the item's own Action first, then the behaviour
 * of its kind: quitting, or an edit command on the widget that has the focus.
 */
#include "gui/MenuBar.h"

#include "gui/Application.h"

#include <FL/Fl.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Display.H>

#include <cctype>

namespace gui
{

namespace
{

void ItemCallback(Fl_Widget*, void* data)
{
    static_cast<MenuItem*>(data)->Invoke();
}

// The standard edit commands on the focused text widget.
bool RunEditCommand(const std::string& name)
{
    Fl_Widget* focus = Fl::focus();
    if (auto* input = dynamic_cast<Fl_Input_*>(focus))
    {
        // The 1 passed to copy and paste selects the clipboard rather than the mouse selection.
        if (name == "EditUndo")
            input->undo();
        else if (name == "EditCut")
            input->cut();
        else if (name == "EditCopy")
            input->copy(1);
        else if (name == "EditPaste")
            Fl::paste(*input, 1);
        else if (name == "EditClear")
            input->cut();
        else if (name == "EditSelectAll")
            input->position(0, input->size());
        return true;
    }
    // A text display handles only copying and selecting all here; other edit commands leave its
    // text alone.
    if (auto* display = dynamic_cast<Fl_Text_Display*>(focus); display && display->buffer())
    {
        Fl_Text_Buffer* buffer = display->buffer();
        if (name == "EditCopy")
        {
            // selection_text returns a malloc'ed string that the caller owns. Fl::copy keeps its
            // own copy, so it can be freed at once.
            char* text = buffer->selection_text();
            Fl::copy(text, static_cast<int>(std::char_traits<char>::length(text)), 1);
            free(text);
        }
        else if (name == "EditSelectAll")
            buffer->select(0, buffer->length());
        display->redraw();
        return true;
    }
    return false;
}

// "&File" stays as FLTK reads it; a "/" in a text would open a submenu, so it is escaped.
std::string MenuPathPart(const std::string& text)
{
    std::string part;
    for (char c : text)
    {
        // "Read/Write" becomes "Read\/Write", which FLTK shows as one item with a slash in it.
        if (c == '/' || c == '\\')
            part += '\\';
        part += c;
    }
    return part;
}

} // namespace

MenuItem::MenuItem(std::string name, std::string text, std::string shortcut, MenuItemKind kind)
    : _name(std::move(name)), _text(std::move(text)), _shortcut(std::move(shortcut)), _kind(kind)
{
}

MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> item)
{
    // The vector holds pointers, so the returned reference stays valid when later items make it
    // grow.
    _items.push_back(std::move(item));
    return *_items.back();
}

MenuItem* MenuItem::Child(const std::string& name)
{
    // The search is depth-first and starts with the item itself; with duplicate names the first
    // one found wins.
    if (_name == name)
        return this;
    for (auto& item : _items)
        if (MenuItem* found = item->Child(name))
            return found;
    return nullptr;
}

bool MenuItem::Invoke()
{
    // An Action that returns false declines the command, and the default for the item's kind still
    // runs.
    if (Action && Action())
        return true;
    if (_kind == MenuItemKind::Quit)
    {
        Quit(0);
        return true;
    }
    if (_kind == MenuItemKind::Edit)
        return RunEditCommand(_name);
    return false;
}

MenuItem& MenuBar::Append(std::unique_ptr<MenuItem> menu)
{
    _menus.push_back(std::move(menu));
    return *_menus.back();
}

MenuItem* MenuBar::Child(const std::string& name)
{
    for (auto& menu : _menus)
        if (MenuItem* found = menu->Child(name))
            return found;
    return nullptr;
}

Fl_Menu_Bar* MenuBar::CreateWidget(int left, int top, int width, int height)
{
    auto* bar = new Fl_Menu_Bar(left, top, width, height);
    for (auto& menu : _menus)
    {
        const std::string menuPath = MenuPathPart(menu->Text()) + "/";
        int previous = -1;
        for (int i = 0; i < menu->Count(); ++i)
        {
            MenuItem& item = menu->Item(i);
            if (item.IsSeparator())
            {
                // A separator is no entry of its own: it sets the divider flag on the item added
                // before it. One at the top of a menu has no such item and is skipped.
                if (previous >= 0)
                    bar->mode(previous, bar->mode(previous) | FL_MENU_DIVIDER);
                continue;
            }
            previous = bar->add((menuPath + MenuPathPart(item.Text())).c_str(),
                                ShortcutKey(item.Shortcut()), ItemCallback, &item);
        }
    }
    return bar;
}

int ShortcutKey(const std::string& shortcut)
{
    const std::string prefix = "Cmd+";
    // Exactly one character may follow the prefix: "Cmd+Q" has 4 + 1 and gives FL_COMMAND + 'q',
    // while "Cmd+Shift+Q" gives 0.
    if (shortcut.size() != prefix.size() + 1 || shortcut.rfind(prefix, 0) != 0)
        return 0;
    return FL_COMMAND + std::tolower(static_cast<unsigned char>(shortcut.back()));
}

} // namespace gui
