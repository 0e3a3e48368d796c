// Controls of the window layer. Each control keeps its whole state itself, so a window works
// headless (tests drive it); once its window is shown on a display the control also owns an
// FLTK widget that mirrors the state. Positions are in pixels from the top-left corner of the
// window's content area.
#pragma once

#include <functional>
#include <memory>
#include <string>

class Fl_Widget;
class Fl_Text_Buffer;

namespace gui
{

class Window;
class Picture;
class Graphics;

enum Anchor : unsigned
{
    LockLeft = 1,
    LockTop = 2,
    LockRight = 4,
    LockBottom = 8
};

struct Bounds
{
    int left = 0, top = 0, width = 0, height = 0;
};

// A text as an FLTK label shows it literally: line ends become LF, and "@", which FLTK reads
// as the start of a symbol, is doubled.
std::string LabelText(const std::string& text);

class Control
{
public:
    Control(Window& owner, std::string name, Bounds bounds, unsigned anchors, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return _name; }
    // Position in its control array, or -1.
    int Index() const { return _index; }
    Bounds DesignBounds() const { return _bounds; }
    unsigned Anchors() const { return _anchors; }

    bool Visible() const { return _visible; }
    void Visible(bool visible);
    bool Enabled() const { return _enabled; }
    void Enabled(bool enabled);

    // The FLTK widget while the window is on screen, else null.
    Fl_Widget* Widget() const { return _widget; }

    std::function<void()> OnOpen;

protected:
    friend class Window;
    // Creates the widget inside the current FLTK group with the control's whole state.
    virtual Fl_Widget* CreateWidget(int left, int top) = 0;
    virtual void WidgetDestroyed() {}
    void ApplyCommonState();
    void Redraw();

    Window& _owner;
    std::string _name;
    Bounds _bounds;
    unsigned _anchors;
    int _index;
    bool _visible = true;
    bool _enabled = true;
    Fl_Widget* _widget = nullptr;
};

class PushButton : public Control
{
public:
    PushButton(Window& owner, std::string name, Bounds bounds, unsigned anchors,
               std::string caption);
    const std::string& Caption() const { return _caption; }
    void Caption(std::string caption);
    bool Default() const { return _default; }
    void Default(bool isDefault) { _default = isDefault; }
    bool Cancel() const { return _cancel; }
    void Cancel(bool isCancel) { _cancel = isCancel; }
    // A click: runs Action when the button is visible and enabled.
    void Push();

    std::function<void()> Action;

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    std::string _caption;
    bool _default = false;
    bool _cancel = false;
};

class StaticText : public Control
{
public:
    StaticText(Window& owner, std::string name, Bounds bounds, unsigned anchors, std::string text,
               bool multiline = false, int index = -1);
    const std::string& Text() const { return _text; }
    void Text(std::string text);
    bool Bold() const { return _bold; }
    void Bold(bool bold);
    // 0 is the system's default size.
    void TextSize(int size);
    int TextSize() const { return _textSize; }

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    void Apply();
    std::string _text;
    bool _multiline;
    bool _bold = false;
    int _textSize = 0;
};

class CheckBox : public Control
{
public:
    CheckBox(Window& owner, std::string name, Bounds bounds, unsigned anchors, std::string caption);
    bool Value() const;
    void Value(bool value);

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    std::string _caption;
    bool _value = false;
};

// A framed rectangle: border width, top-left and bottom-right border colours, fill colour
// (colours as 0xRRGGBB).
class Rectangle : public Control
{
public:
    Rectangle(Window& owner, std::string name, Bounds bounds, unsigned anchors);
    void BorderWidth(int width)
    {
        _borderWidth = width;
        Redraw();
    }
    void TopLeftColor(unsigned rgb)
    {
        _topLeft = rgb;
        Redraw();
    }
    void BottomRightColor(unsigned rgb)
    {
        _bottomRight = rgb;
        Redraw();
    }
    void FillColor(unsigned rgb)
    {
        _fill = rgb;
        Redraw();
    }
    int BorderWidth() const { return _borderWidth; }
    unsigned TopLeftColor() const { return _topLeft; }
    unsigned BottomRightColor() const { return _bottomRight; }
    unsigned FillColor() const { return _fill; }

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    int _borderWidth = 1;
    unsigned _topLeft = 0, _bottomRight = 0, _fill = 0xFFFFFF;
};

// A read-only multi-line text area; lines wrap at its width. Its vertical scroll bar, when on,
// shows only while the text is longer than the area.
class TextArea : public Control
{
public:
    TextArea(Window& owner, std::string name, Bounds bounds, unsigned anchors);
    ~TextArea() override;

    // The text as the area shows it: CR, LF and CR LF given to it are each one LF (a CR LF
    // split between two appends too).
    const std::string& Text() const { return _text; }
    void Text(std::string text);
    void AppendText(const std::string& text);
    // 0 is the system's default size.
    int TextSize() const { return _textSize; }
    void TextSize(int size);
    // Index (from 0) of the first line on screen.
    int ScrollPosition() const { return _scrollPosition; }
    void ScrollPosition(int line);
    // Index (from 0) of the line that holds the character position (a byte offset): display
    // lines while on screen, lines separated by LF while headless.
    int LineNumAtCharPos(int position) const;
    bool ScrollbarVertical() const { return _scrollbarVertical; }
    void ScrollbarVertical(bool on);
    // Drawn on the window's own colour, as a label is, instead of white.
    void OnWindowColor(bool on);

    // Wheel over the area: x, y, horizontal and vertical delta; true when consumed.
    std::function<bool(int, int, int, int)> MouseWheel;

protected:
    Fl_Widget* CreateWidget(int left, int top) override;
    void WidgetDestroyed() override;

private:
    void Apply();
    // The font that draws every character of the text (Fonts.h).
    void ApplyFont();
    // text with its line ends as LF, continuing what the area holds.
    std::string WithLineFeeds(const std::string& text);
    std::string _text;
    int _textSize = 0;
    int _scrollPosition = 0;
    bool _scrollbarVertical = true;
    bool _onWindowColor = false;
    // The text given last ended with a CR: an LF that comes first in the next is its end.
    bool _endedWithCR = false;
    std::unique_ptr<Fl_Text_Buffer> _buffer;
};

class ScrollBar : public Control
{
public:
    ScrollBar(Window& owner, std::string name, Bounds bounds, unsigned anchors);
    int Minimum() const { return _minimum; }
    int Maximum() const { return _maximum; }
    int Value() const { return _value; }
    // A maximum below the minimum counts as the minimum.
    void Maximum(int maximum);
    // Kept within the range; ValueChanged runs when the value changes.
    void Value(int value);
    void LineStep(int step) { _lineStep = step; }
    void PageStep(int step) { _pageStep = step; }
    void LiveScroll(bool live) { _liveScroll = live; }
    int LineStep() const { return _lineStep; }
    int PageStep() const { return _pageStep; }

    std::function<void()> ValueChanged;

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    void Apply();
    int _minimum = 0, _maximum = 100, _value = 0, _lineStep = 1, _pageStep = 20;
    bool _liveScroll = true;
};

// Shows a picture at its top-left corner at the picture's own size, and/or paints.
class Canvas : public Control
{
public:
    Canvas(Window& owner, std::string name, Bounds bounds, unsigned anchors, int index = -1);
    std::shared_ptr<Picture> Backdrop() const { return _backdrop; }
    void Backdrop(std::shared_ptr<Picture> picture);
    std::function<void(Graphics&)> Paint;

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    std::shared_ptr<Picture> _backdrop;
};

// A progress bar; a maximum of 0 shows an indeterminate busy bar.
class ProgressBar : public Control
{
public:
    ProgressBar(Window& owner, std::string name, Bounds bounds, unsigned anchors);
    int Maximum() const { return _maximum; }
    void Maximum(int maximum);
    int Value() const { return _value; }
    void Value(int value);

protected:
    Fl_Widget* CreateWidget(int left, int top) override;

private:
    void Apply();
    int _maximum = 1, _value = 0;
};

// Drawing inside a canvas's paint handler (coordinates from the canvas's top-left corner).
class Graphics
{
public:
    Graphics(int originX, int originY) : _x(originX), _y(originY) {}
    void DrawCautionIcon(int left, int top);

private:
    int _x, _y;
};

} // namespace gui
