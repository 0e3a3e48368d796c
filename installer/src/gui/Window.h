// Windows of the layer. A window keeps its controls and state headless; Show() and ShowModal()
// put it on screen when a display is open. Modal windows can be answered by a responder
// (tests), which runs once the window is shown and must close it.
#pragma once

#include "gui/Controls.h"
#include "gui/FolderItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Fl_Window;

namespace gui
{

class MenuBar;
class MessageDialog;
class SelectFolderDialog;
class FlWindow;

enum class WindowKind
{
    Document,     // close, minimise and zoom buttons; may be resizable
    Sheet,        // shown modally within another window
    MovableModal, // modal dialog with a title bar
    Rounded       // plain window without decorations
};

class Window
{
public:
    Window(std::string title, int width, int height, WindowKind kind);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& Title() const { return _title; }
    WindowKind Kind() const { return _kind; }
    // Current size of the content area.
    int Width() const { return _width; }
    int Height() const { return _height; }
    void MinSize(int width, int height);
    void MaxSize(int width, int height);
    void Resizable(bool resizable) { _resizable = resizable; }
    bool Resizable() const { return _resizable; }
    void Placement(bool centredOnMainScreen) { _centred = centredOnMainScreen; }
    void Backdrop(std::shared_ptr<Picture> picture);
    std::shared_ptr<Picture> Backdrop() const { return _backdrop; }
    void SetMenuBar(MenuBar* bar) { _menuBar = bar; }
    MenuBar* GetMenuBar() const { return _menuBar; }

    // Shows the window and returns at once.
    void Show();
    // Shows the window modally and returns when it has closed.
    void ShowModal();
    void Close();
    bool Visible() const { return _visible; }
    bool Closed() const { return _closed; }
    // Redraws the window, background included, and shows the result at once.
    void Refresh();
    // Resizes the content area (within the minimum and maximum); controls follow their anchors.
    void Resize(int width, int height);

    // The control of that name (and array index), or null.
    Control* Find(const std::string& name, int index = -1) const;
    const std::vector<Control*>& Controls() const { return _controls; }
    // The FLTK window while on screen, else null.
    Fl_Window* Native() const;

    // Window events, set by the subclass.
    std::function<void()> OnOpen;
    // The user asked to close the window (close box, Escape); default: the last cancel button
    // is pushed, or else the window closes.
    std::function<void()> OnCloseRequest;
    std::function<bool(int, int)> OnMouseDown;

protected:
    // Runs the open handlers: first the controls' in creation order, then the window's own.
    void FinishOpen();

private:
    friend class Control;
    friend class FlWindow;
    void Register(Control* control) { _controls.push_back(control); }
    void Realize();
    void Unrealize();
    void CloseRequested();
    void MouseDown(int x, int y);
    void LayoutControls();
    int MenuHeight() const;

    std::string _title;
    int _width, _height, _designWidth, _designHeight;
    int _minWidth, _minHeight, _maxWidth = 32000, _maxHeight = 32000;
    WindowKind _kind;
    bool _resizable = false;
    bool _centred = true;
    bool _visible = false;
    bool _closed = false;
    std::shared_ptr<Picture> _backdrop;
    MenuBar* _menuBar = nullptr;
    std::vector<Control*> _controls;
    FlWindow* _native = nullptr;
};

// Answers modal windows and dialogs in place of the user (tests). Each answer runs after the
// window is on screen (when there is a display) and before the modal loop.
struct ModalResponder
{
    std::function<void(Window&)> window;
    // Returns the caption of the button pressed.
    std::function<std::string(MessageDialog&)> message;
    std::function<std::optional<FolderItem>(SelectFolderDialog&)> folder;
};

void SetModalResponder(ModalResponder responder);
const ModalResponder& CurrentModalResponder();

} // namespace gui
