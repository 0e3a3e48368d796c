/*
 * Each control keeps its state in its own fields and copies it to an FLTK widget while it has one,
 * so setters work with or without a display. CreateWidget builds the widget from those fields;
 * later changes are stored first and then pushed through Apply, ApplyCommonState or Redraw, which
 * do nothing while the widget pointer is null. Input travels the other way: the static callbacks
 * receive the control as user data and call Push or Value, so a click and a call from code share
 * one path.
 */
#include "gui/Controls.h"

#include "gui/Fonts.h"
#include "gui/Picture.h"
#include "gui/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace gui
{

namespace
{

// Takes 0xRRGGBB apart, so 0xFF8000 gives 255, 128, 0; bits above the lowest 24 are dropped.
Fl_Color ToFl(unsigned rgb)
{
    return fl_rgb_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
// Zero or a negative size selects FLTK's normal size as it stands at the call, so a later change
// of FL_NORMAL_SIZE does not reach sizes already applied.
int FlSize(int size)
{
    return size > 0 ? size : FL_NORMAL_SIZE;
}

class RectangleWidget : public Fl_Box
{
public:
    RectangleWidget(Rectangle& owner, int x, int y, int w, int h)
        : Fl_Box(x, y, w, h), _owner(owner)
    {
    }
    void draw() override
    {
        fl_rectf(x(), y(), w(), h(), ToFl(_owner.FillColor()));
        // Ring i lies i pixels inside the edge: in a 10 by 10 box at the origin, ring 1 runs
        // between 1 and 8 on both axes. The rings go over the fill, so they must come after it.
        for (int i = 0; i < _owner.BorderWidth(); ++i)
        {
            fl_color(ToFl(_owner.TopLeftColor()));
            fl_xyline(x() + i, y() + h() - 1 - i, x() + i, y() + i, x() + w() - 1 - i);
            // Drawn second, this path takes the two corners that both paths touch, bottom left and
            // top right.
            fl_color(ToFl(_owner.BottomRightColor()));
            fl_xyline(x() + i, y() + h() - 1 - i, x() + w() - 1 - i, y() + i);
        }
    }

private:
    Rectangle& _owner;
};

class TextAreaWidget : public Fl_Text_Display
{
public:
    TextAreaWidget(TextArea& owner, int x, int y, int w, int h)
        : Fl_Text_Display(x, y, w, h), _owner(&owner)
    {
    }
    void Detach() { _owner = nullptr; }
    int handle(int event) override
    {
        // The owner's handler takes the wheel; without one the area's own scroll bar does.
        if (event == FL_MOUSEWHEEL && _owner && _owner->MouseWheel)
        {
            // FLTK reports the pointer relative to the window, while the handler gets it relative
            // to the area's corner.
            _owner->MouseWheel(Fl::event_x() - x(), Fl::event_y() - y(), Fl::event_dx(),
                               Fl::event_dy());
            return 1;
        }
        return Fl_Text_Display::handle(event);
    }

private:
    TextArea* _owner;
};

class CanvasWidget : public Fl_Box
{
public:
    CanvasWidget(Canvas& owner, int x, int y, int w, int h) : Fl_Box(x, y, w, h), _owner(&owner) {}
    void Detach() { _owner = nullptr; }
    void draw() override
    {
        if (!_owner)
            return;
        // Clipping keeps a picture larger than the canvas, and whatever Paint draws, off the
        // neighbouring controls; the push needs its matching pop.
        fl_push_clip(x(), y(), w(), h());
        if (auto picture = _owner->Backdrop())
            picture->Image()->draw(x(), y());
        // Paint runs after the backdrop, so its drawing lies on top. Graphics carries the canvas
        // origin because FLTK draws in window coordinates.
        if (_owner->Paint)
        {
            Graphics graphics(x(), y());
            _owner->Paint(graphics);
        }
        fl_pop_clip();
    }

private:
    Canvas* _owner;
};

// A progress bar whose maximum 0 draws a striped busy bar.
class ProgressWidget : public Fl_Progress
{
public:
    using Fl_Progress::Fl_Progress;
    void draw() override
    {
        // An empty range has no fraction to show, so only a maximum above the minimum gets the
        // ordinary bar.
        if (maximum() > minimum())
        {
            Fl_Progress::draw();
            return;
        }
        draw_box(box(), color());
        fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);
        fl_color(selection_color());
        // Slanted bands 6 pixels wide repeat at steps of 12, their top edge shifted right by the
        // height. Starting at -h() covers the upper left corner: with a height of 20 the first
        // band begins at -20 on the bottom edge and at 0 on the top edge.
        for (int stripe = -h(); stripe < w(); stripe += 12)
            fl_polygon(x() + stripe, y() + h(), x() + stripe + 6, y() + h(), x() + stripe + 6 + h(),
                       y(), x() + stripe + h(), y());
        fl_pop_clip();
    }
};

} // namespace

std::string LabelText(const std::string& text)
{
    std::string label;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r')
        {
            // The CR becomes an LF at once and an LF right behind it is skipped, so "a\r\nb@c"
            // turns into "a\nb@@c" with a single line end.
            label += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else if (c == '@')
            label.append(2, c);
        else
            label += c;
    }
    return label;
}

// Control

Control::Control(Window& owner, std::string name, Bounds bounds, unsigned anchors, int index)
    : _owner(owner), _name(std::move(name)), _bounds(bounds), _anchors(anchors), _index(index)
{
    // The derived constructor has not run yet, so Register may keep the pointer but must not call
    // CreateWidget or another virtual method through it.
    owner.Register(this);
}

Control::~Control()
{
    if (_widget)
    {
        // The derived part is already gone here, so this reaches Control's empty version; a class
        // with cleanup of its own, such as TextArea, must do it in its own destructor.
        WidgetDestroyed();
        // The widget is not deleted here and may still fire; the callbacks test their data for
        // null and then do nothing.
        _widget->user_data(nullptr);
    }
}

void Control::Visible(bool visible)
{
    _visible = visible;
    ApplyCommonState();
}

void Control::Enabled(bool enabled)
{
    _enabled = enabled;
    ApplyCommonState();
}

void Control::ApplyCommonState()
{
    if (!_widget)
        return;
    _visible ? _widget->show() : _widget->hide();
    _enabled ? _widget->activate() : _widget->deactivate();
    Redraw();
}

void Control::Redraw()
{
    if (_widget)
        _widget->redraw();
}

// PushButton

struct PushButtonCallback
{
    static void Run(Fl_Widget*, void* data)
    {
        if (data)
            static_cast<PushButton*>(data)->Push();
    }
};

PushButton::PushButton(Window& owner, std::string name, Bounds bounds, unsigned anchors,
                       std::string caption)
    : Control(owner, std::move(name), bounds, anchors), _caption(std::move(caption))
{
}

void PushButton::Caption(std::string caption)
{
    _caption = std::move(caption);
    if (_widget)
    {
        // The widget gets its own copy of the caption, so it never points into _caption, whose
        // storage can move. The font is chosen again because the new caption may hold other
        // characters.
        _widget->copy_label(_caption.c_str());
        _widget->labelfont(FontFor(_caption));
    }
    Redraw();
}

// The flags are tested here because code can call this directly, without FLTK's own handling of
// hidden or inactive buttons in between.
void PushButton::Push()
{
    if (_visible && _enabled && Action)
        Action();
}

Fl_Widget* PushButton::CreateWidget(int left, int top)
{
    // _default is read only here, so changing it later leaves an existing widget as it is. The
    // return button also answers the Enter key.
    Fl_Button* button = _default ? new Fl_Return_Button(left, top, _bounds.width, _bounds.height)
                                 : new Fl_Button(left, top, _bounds.width, _bounds.height);
    button->copy_label(_caption.c_str());
    button->labelfont(FontFor(_caption));
    button->callback(PushButtonCallback::Run, this);
    return button;
}

// StaticText

StaticText::StaticText(Window& owner, std::string name, Bounds bounds, unsigned anchors,
                       std::string text, bool multiline, int index)
    : Control(owner, std::move(name), bounds, anchors, index), _text(std::move(text)),
      _multiline(multiline)
{
}

void StaticText::Text(std::string text)
{
    _text = std::move(text);
    Apply();
}

void StaticText::Bold(bool bold)
{
    _bold = bold;
    Apply();
}

void StaticText::TextSize(int size)
{
    _textSize = size;
    Apply();
}

void StaticText::Apply()
{
    if (!_widget)
        return;
    // The label needs the converted text, but the font is chosen from the original, since doubled
    // "@" signs add no new characters.
    _widget->copy_label(LabelText(_text).c_str());
    _widget->labelfont(FontFor(_text, _bold));
    _widget->labelsize(FlSize(_textSize));
    // The box's own area is redrawn too, so a shorter label leaves nothing behind.
    if (_widget->parent())
        _widget->parent()->redraw();
}

Fl_Widget* StaticText::CreateWidget(int left, int top)
{
    auto* box = new Fl_Box(left, top, _bounds.width, _bounds.height);
    // A single line is centred vertically and cut at the box edge; multiline text wraps and starts
    // at the top.
    box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP |
               (_multiline ? FL_ALIGN_TOP | FL_ALIGN_WRAP : 0));
    box->copy_label(LabelText(_text).c_str());
    box->labelfont(FontFor(_text, _bold));
    box->labelsize(FlSize(_textSize));
    return box;
}

// CheckBox

struct CheckBoxCallback
{
    static void Run(Fl_Widget* widget, void* data)
    {
        // The widget has already toggled itself, so Value stores the new state and finds nothing
        // to write back.
        if (data)
            static_cast<CheckBox*>(data)->Value(static_cast<Fl_Check_Button*>(widget)->value() !=
                                                0);
    }
};

CheckBox::CheckBox(Window& owner, std::string name, Bounds bounds, unsigned anchors,
                   std::string caption)
    : Control(owner, std::move(name), bounds, anchors), _caption(std::move(caption))
{
}

bool CheckBox::Value() const
{
    return _value;
}

void CheckBox::Value(bool value)
{
    _value = value;
    // Setting an FLTK button's value does not run its callback, so a change made by code cannot
    // come back here in a loop.
    if (auto* button = static_cast<Fl_Check_Button*>(_widget); button && button->value() != value)
        button->value(value);
}

Fl_Widget* CheckBox::CreateWidget(int left, int top)
{
    auto* button = new Fl_Check_Button(left, top, _bounds.width, _bounds.height);
    button->copy_label(_caption.c_str());
    button->labelfont(FontFor(_caption));
    button->value(_value);
    button->callback(CheckBoxCallback::Run, this);
    return button;
}

// Rectangle

Rectangle::Rectangle(Window& owner, std::string name, Bounds bounds, unsigned anchors)
    : Control(owner, std::move(name), bounds, anchors)
{
}

Fl_Widget* Rectangle::CreateWidget(int left, int top)
{
    return new RectangleWidget(*this, left, top, _bounds.width, _bounds.height);
}

// TextArea

TextArea::TextArea(Window& owner, std::string name, Bounds bounds, unsigned anchors)
    : Control(owner, std::move(name), bounds, anchors)
{
}

TextArea::~TextArea()
{
    // Called while this class still exists: Control's destructor would miss this version, and
    // _buffer would be freed with the display still attached to it.
    if (_widget)
        WidgetDestroyed();
}

std::string TextArea::WithLineFeeds(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // The previous piece ended in a CR already shown as LF, so this LF belongs to it: "a\r"
        // followed by "\nb" yields "a\n" and then "b".
        if (c == '\n' && i == 0 && _endedWithCR)
            continue;
        shown += c == '\r' ? '\n' : c;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    // An empty piece leaves the flag alone, so a CR LF split around it still counts as one line
    // end.
    if (!text.empty())
        _endedWithCR = text.back() == '\r';
    return shown;
}

void TextArea::Text(std::string text)
{
    // New text does not continue the old one; without this reset its leading LF would be lost
    // after a text that ended in CR.
    _endedWithCR = false;
    _text = WithLineFeeds(text);
    if (_buffer)
        _buffer->text(_text.c_str());
    ApplyFont();
}

void TextArea::AppendText(const std::string& text)
{
    const std::string shown = WithLineFeeds(text);
    _text += shown;
    // Only the new piece is added, so the buffer is not reloaded for each append.
    if (_buffer)
        _buffer->append(shown.c_str());
    // Every font has ASCII: only other characters may ask for another font for the whole text.
    if (std::any_of(shown.begin(), shown.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        ApplyFont();
}

void TextArea::ApplyFont()
{
    auto* display = static_cast<Fl_Text_Display*>(_widget);
    if (display == nullptr)
        return;
    const Fl_Font font = FontFor(_text);
    // Leaving early when the font stays the same spares a rewrap of the whole text.
    if (display->textfont() == font)
        return;
    display->textfont(font);
    // Line heights and wrapping follow the font.
    display->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    display->redraw();
}

void TextArea::ScrollbarVertical(bool on)
{
    _scrollbarVertical = on;
    Apply();
}

void TextArea::OnWindowColor(bool on)
{
    _onWindowColor = on;
    Apply();
}

void TextArea::TextSize(int size)
{
    _textSize = size;
    Apply();
}

void TextArea::ScrollPosition(int line)
{
    _scrollPosition = std::max(0, line);
    // FLTK counts lines from 1 and this class from 0, hence the added one. Only the lower end is
    // limited here.
    if (auto* display = static_cast<Fl_Text_Display*>(_widget))
        display->scroll(_scrollPosition + 1, 0);
}

int TextArea::LineNumAtCharPos(int position) const
{
    // A position outside the text moves to its nearest end, which keeps the iterator below within
    // _text.
    position = std::clamp(position, 0, static_cast<int>(_text.size()));
    if (auto* display = static_cast<Fl_Text_Display*>(_widget); display && _buffer)
        return display->count_lines(0, position, true);
    return static_cast<int>(std::count(_text.begin(), _text.begin() + position, '\n'));
}

void TextArea::Apply()
{
    if (auto* display = static_cast<Fl_Text_Display*>(_widget))
    {
        display->color(_onWindowColor ? FL_BACKGROUND_COLOR : FL_WHITE);
        display->scrollbar_width(_scrollbarVertical ? Fl::scrollbar_size() : 0);
        display->textsize(FlSize(_textSize));
        // Wrapping is redone after the size is set because it depends on character widths, and
        // scrolling follows because line numbers depend on the wrapping.
        display->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
        display->scroll(_scrollPosition + 1, 0);
        display->redraw();
    }
}

Fl_Widget* TextArea::CreateWidget(int left, int top)
{
    // The control owns the buffer and the display only borrows it; it is filled anew from _text
    // for each widget.
    _buffer = std::make_unique<Fl_Text_Buffer>();
    _buffer->text(_text.c_str());
    auto* display = new TextAreaWidget(*this, left, top, _bounds.width, _bounds.height);
    display->box(FL_FLAT_BOX);
    display->color(_onWindowColor ? FL_BACKGROUND_COLOR : FL_WHITE);
    display->textcolor(FL_BLACK);
    display->scrollbar_width(_scrollbarVertical ? Fl::scrollbar_size() : 0);
    display->visible_focus(0);
    display->buffer(_buffer.get());
    display->textfont(FontFor(_text));
    display->textsize(FlSize(_textSize));
    display->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    return display;
}

void TextArea::WidgetDestroyed()
{
    if (auto* display = static_cast<TextAreaWidget*>(_widget))
    {
        // The display must let go of the buffer before it is freed below, or it would keep a
        // dangling pointer. _text stays, so CreateWidget can start again from it.
        display->Detach();
        display->buffer(nullptr);
    }
    _buffer.reset();
}

// ScrollBar

struct ScrollBarCallback
{
    static void Run(Fl_Widget* widget, void* data)
    {
        if (data)
            static_cast<ScrollBar*>(data)->Value(static_cast<Fl_Scrollbar*>(widget)->value());
    }
};

ScrollBar::ScrollBar(Window& owner, std::string name, Bounds bounds, unsigned anchors)
    : Control(owner, std::move(name), bounds, anchors)
{
}

void ScrollBar::Maximum(int maximum)
{
    _maximum = std::max(maximum, _minimum);
    Apply();
    // Going through Value pulls the position into the new range and reports the move: at value 80,
    // a maximum of 50 gives 50 and runs ValueChanged.
    Value(_value);
}

void ScrollBar::Value(int value)
{
    value = std::clamp(value, _minimum, _maximum);
    // Compared after clamping, so a request past the end where the bar already stands stays
    // silent. State and widget are updated before ValueChanged, so the handler reads the new
    // value.
    const bool changed = value != _value;
    _value = value;
    Apply();
    if (changed && ValueChanged)
        ValueChanged();
}

void ScrollBar::Apply()
{
    if (auto* bar = static_cast<Fl_Scrollbar*>(_widget))
    {
        const int range = _maximum - _minimum;
        // The slider takes the page's share of range plus page, by default 20 / (100 + 20) or
        // about 0.17. The floor of 0.08 stops it from vanishing on long ranges, and an empty range
        // fills the track.
        bar->slider_size(range > 0 ? std::max(0.08, _pageStep / double(range + _pageStep)) : 1.0);
        bar->bounds(_minimum, _maximum);
        bar->linesize(_lineStep);
        bar->value(_value);
        bar->redraw();
    }
}

Fl_Widget* ScrollBar::CreateWidget(int left, int top)
{
    auto* bar = new Fl_Scrollbar(left, top, _bounds.width, _bounds.height);
    bar->type(FL_VERTICAL);
    // Live scrolling reports during the drag, otherwise once on release; _liveScroll is read only
    // here.
    bar->when(_liveScroll ? FL_WHEN_CHANGED : FL_WHEN_RELEASE);
    bar->callback(ScrollBarCallback::Run, this);
    // Apply works through _widget, so the pointer has to be set before the call.
    _widget = bar;
    Apply();
    return bar;
}

// Canvas

Canvas::Canvas(Window& owner, std::string name, Bounds bounds, unsigned anchors, int index)
    : Control(owner, std::move(name), bounds, anchors, index)
{
}

void Canvas::Backdrop(std::shared_ptr<Picture> picture)
{
    _backdrop = std::move(picture);
    // The canvas draws no background of its own, so the parent is repainted; otherwise a smaller
    // or absent picture would leave parts of the old one on screen.
    if (_widget && _widget->parent())
        _widget->parent()->redraw();
}

Fl_Widget* Canvas::CreateWidget(int left, int top)
{
    auto* canvas = new CanvasWidget(*this, left, top, _bounds.width, _bounds.height);
    canvas->visible_focus(0);
    return canvas;
}

// ProgressBar

ProgressBar::ProgressBar(Window& owner, std::string name, Bounds bounds, unsigned anchors)
    : Control(owner, std::move(name), bounds, anchors)
{
}

void ProgressBar::Maximum(int maximum)
{
    _maximum = maximum;
    Apply();
}

void ProgressBar::Value(int value)
{
    _value = value;
    Apply();
}

void ProgressBar::Apply()
{
    if (auto* bar = static_cast<Fl_Progress*>(_widget))
    {
        // With the lower end fixed at 0, a maximum of 0 gives the empty range that ProgressWidget
        // draws as busy.
        bar->minimum(0);
        bar->maximum(static_cast<float>(_maximum));
        bar->value(static_cast<float>(_value));
        bar->redraw();
    }
}

Fl_Widget* ProgressBar::CreateWidget(int left, int top)
{
    auto* bar = new ProgressWidget(left, top, _bounds.width, _bounds.height);
    // This colour serves both the filled part and the busy stripes.
    bar->selection_color(fl_rgb_color(0x3B, 0x82, 0xF6));
    _widget = bar;
    Apply();
    return bar;
}

// Graphics

void Graphics::DrawCautionIcon(int left, int top)
{
    // Turns canvas coordinates into window ones: origin (100, 50) with left 20 and top 14 puts the
    // triangle's tip at (136, 65).
    const int x = _x + left, y = _y + top;
    fl_color(fl_rgb_color(0xF5, 0xC2, 0x11));
    fl_polygon(x + 16, y + 1, x + 31, y + 30, x + 1, y + 30);
    fl_color(FL_BLACK);
    fl_loop(x + 16, y + 1, x + 31, y + 30, x + 1, y + 30);
    // The exclamation mark is a bar 4 wide and 13 high, then two free rows and a 4 by 4 dot.
    fl_rectf(x + 14, y + 9, 4, 13);
    fl_rectf(x + 14, y + 24, 4, 4);
}

} // namespace gui
