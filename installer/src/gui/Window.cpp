/*
 * Keeps a window's model apart from its FLTK widgets, which exist only between Realize and
 * Unrealize. Show and ShowModal build them from the stored controls, and Close tears them down
 * while the model stays, so a window can be shown again. FLTK events come in through FlWindow,
 * which passes sizes, clicks and close requests to its owner until it is detached. Heights in the
 * model exclude the menu bar; those of the native window include it.
 */
#include "gui/Window.h"

#include "gui/Application.h"
#include "gui/MenuBar.h"
#include "gui/Picture.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

#include <algorithm>

namespace gui
{

namespace
{
ModalResponder responder;
constexpr int MENU_BAR_HEIGHT = 25;
} // namespace

// Replaces the responder for all windows; one with empty functions gives modal windows back to the
// user.
void SetModalResponder(ModalResponder newResponder)
{
    responder = std::move(newResponder);
}
const ModalResponder& CurrentModalResponder()
{
    return responder;
}

// The FLTK window of a gui::Window on screen.
class FlWindow : public Fl_Double_Window
{
public:
    // The callback replaces FLTK's default, which would just hide the window and leave the owner
    // unaware.
    FlWindow(Window& owner, int width, int height, const char* title)
        : Fl_Double_Window(width, height), _owner(&owner)
    {
        copy_label(title);
        callback(CloseBox, this);
    }
    // Cuts the link to the owner, because this object outlives Unrealize until FLTK deletes it;
    // the overrides and CloseBox test for null.
    void Detach() { _owner = nullptr; }

    void resize(int x, int y, int w, int h) override
    {
        Fl_Double_Window::resize(x, y, w, h);
        if (_owner)
        {
            // The owner's size follows the native one, whether the user or Window::Resize changed
            // it.
            _owner->_width = w;
            _owner->_height = h - _owner->MenuHeight();
            _owner->LayoutControls();
        }
    }

    int handle(int event) override
    {
        if (event == FL_PUSH && _owner && _owner->OnMouseDown)
        {
            int result = Fl_Double_Window::handle(event);
            // The children get the click first. Only if none of them took it does it go to the
            // owner, in content coordinates: with a 25 pixel menu bar, y 40 arrives as 15.
            if (!result || !Fl::pushed() || Fl::pushed() == this)
            {
                _owner->MouseDown(Fl::event_x(), Fl::event_y() - _owner->MenuHeight());
                return 1;
            }
            return result;
        }
        return Fl_Double_Window::handle(event);
    }

    void draw() override
    {
        if (!_owner || !_owner->_backdrop)
        {
            Fl_Double_Window::draw();
            return;
        }
        // The order matters: background, then picture, then controls, so that the picture does not
        // cover them.
        draw_box(box(), 0, 0, w(), h(), color());
        _owner->_backdrop->Image()->draw(0, _owner->MenuHeight());
        draw_children();
    }

private:
    static void CloseBox(Fl_Widget*, void* data)
    {
        auto* window = static_cast<FlWindow*>(data);
        if (window->_owner)
            window->_owner->CloseRequested();
    }

    Window* _owner;
};

Window::Window(std::string title, int width, int height, WindowKind kind)
    : _title(std::move(title)), _width(width), _height(height), _designWidth(width),
      _designHeight(height), _minWidth(width), _minHeight(height), _kind(kind)
{
}

Window::~Window()
{
    Unrealize();
}

void Window::MinSize(int width, int height)
{
    _minWidth = width;
    _minHeight = height;
}

void Window::MaxSize(int width, int height)
{
    _maxWidth = width;
    _maxHeight = height;
}

void Window::Backdrop(std::shared_ptr<Picture> picture)
{
    _backdrop = std::move(picture);
    if (_native)
        _native->redraw();
}

void Window::Show()
{
    _visible = true;
    _closed = false;
    if (HasDisplay())
    {
        Realize();
        _native->show();
    }
}

void Window::ShowModal()
{
    _visible = true;
    _closed = false;
    if (HasDisplay())
    {
        Realize();
        // FLTK wants the modal state set before the window is shown.
        _native->set_modal();
        _native->show();
        // Draws at once, since a responder runs without passing through the event loop.
        Fl::flush();
    }
    if (responder.window)
        responder.window(*this);
    else if (HasDisplay())
        while (!_closed && !QuitRequested() && _native && _native->shown())
            Fl::wait();
    // A modal window that nobody answered (no display, program quitting) counts as closed.
    if (!_closed)
        Close();
}

void Window::Close()
{
    // A second call does nothing, so ShowModal and a button's action may both close the window.
    if (_closed)
        return;
    _closed = true;
    _visible = false;
    Unrealize();
}

void Window::Refresh()
{
    if (_native)
    {
        _native->redraw();
        Fl::flush();
    }
}

void Window::Resize(int width, int height)
{
    // Clamping needs a minimum no larger than the maximum. The minimum starts as the design size,
    // so a window designed 400 wide stays at 400 when asked for 300, unless MinSize lowered it.
    _width = std::clamp(width, _minWidth, _maxWidth);
    _height = std::clamp(height, _minHeight, _maxHeight);
    if (_native)
        _native->size(_width, _height + MenuHeight());
    else
        LayoutControls();
}

Control* Window::Find(const std::string& name, int index) const
{
    for (Control* control : _controls)
        if (control->Name() == name && control->Index() == index)
            return control;
    return nullptr;
}

Fl_Window* Window::Native() const
{
    return _native;
}

void Window::FinishOpen()
{
    for (Control* control : _controls)
        if (control->OnOpen)
            control->OnOpen();
    if (OnOpen)
        OnOpen();
}

int Window::MenuHeight() const
{
    return _menuBar ? MENU_BAR_HEIGHT : 0;
}

void Window::Realize()
{
    if (_native)
        return;
    const int menu = MenuHeight();
    _native = new FlWindow(*this, _width, _height + menu, _title.c_str());
    // Widgets created between begin and end become children of this window. The menu bar must come
    // first, because LayoutControls takes child 0 for it.
    _native->begin();
    if (_menuBar)
        _menuBar->CreateWidget(0, 0, _width, menu);
    for (Control* control : _controls)
    {
        control->_widget =
            control->CreateWidget(control->_bounds.left, control->_bounds.top + menu);
        control->ApplyCommonState();
    }
    _native->end();
    // Turns off FLTK's own scaling of children, which would compete with the anchors.
    _native->resizable(nullptr);
    if (_resizable)
        _native->size_range(_minWidth, _minHeight + menu, _maxWidth, _maxHeight + menu);
    else
        _native->size_range(_width, _height + menu, _width, _height + menu);
    if (_kind == WindowKind::Rounded)
        _native->clear_border();
    if (_centred)
        _native->position((Fl::w() - _native->w()) / 2, (Fl::h() - _native->h()) / 2);
    // Applies the anchors in case the size was changed before the widgets existed.
    LayoutControls();
}

void Window::Unrealize()
{
    if (!_native)
        return;
    // Each control is told while its widget pointer is still set. The widget itself lives on for a
    // while, so its user data is cleared too.
    for (Control* control : _controls)
    {
        if (control->_widget)
        {
            control->WidgetDestroyed();
            control->_widget->user_data(nullptr);
        }
        control->_widget = nullptr;
    }
    _native->Detach();
    _native->hide();
    // Deletion is deferred to the event loop, since this may run inside a callback of the window
    // or one of its children.
    Fl::delete_widget(_native);
    _native = nullptr;
}

void Window::CloseRequested()
{
    // A handler replaces the default completely and must close the window itself if it should
    // close.
    if (OnCloseRequest)
    {
        OnCloseRequest();
        return;
    }
    for (auto it = _controls.rbegin(); it != _controls.rend(); ++it)
        if (auto* button = dynamic_cast<PushButton*>(*it); button && button->Cancel())
        {
            button->Push();
            return;
        }
    Close();
}

void Window::MouseDown(int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(x, y);
}

// Works from the design bounds, which stay unchanged, so repeated resizing adds up no error. If
// the window is 100 wider than designed, a control locked left and right grows by 100, one locked
// only right moves by 100, and others keep their place. Height works alike.
void Window::LayoutControls()
{
    const int dw = _width - _designWidth, dh = _height - _designHeight, menu = MenuHeight();
    if (_native && _menuBar && _native->children() > 0)
        _native->child(0)->resize(0, 0, _width, menu);
    for (Control* control : _controls)
    {
        if (!control->_widget)
            continue;
        Bounds b = control->_bounds;
        const unsigned a = control->_anchors;
        if ((a & LockLeft) && (a & LockRight))
            b.width += dw;
        else if (a & LockRight)
            b.left += dw;
        if ((a & LockTop) && (a & LockBottom))
            b.height += dh;
        else if (a & LockBottom)
            b.top += dh;
        control->_widget->resize(b.left, b.top + menu, b.width, b.height);
    }
    if (_native)
        _native->redraw();
}

} // namespace gui
