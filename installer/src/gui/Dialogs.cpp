/*
 * Shows message and folder dialogs and waits for their answer. Both ShowModal methods first offer
 * the dialog to the current modal responder, then return an empty result when there is no display,
 * and only then open a window. Each window runs its own event loop, which also ends once Quit has
 * been called.
 */
#include "gui/Dialogs.h"

#include "gui/Application.h"
#include "gui/Controls.h"
#include "gui/Fonts.h"
#include "gui/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <filesystem>
#include <memory>

namespace gui
{

namespace
{

class IconBox : public Fl_Box
{
public:
    // The size matches the 32 by 32 pixel area the caution icon is drawn in.
    IconBox(int x, int y) : Fl_Box(x, y, 32, 32) {}
    void draw() override
    {
        Graphics graphics(x(), y());
        graphics.DrawCautionIcon(0, 0);
    }
};

// Shared between the waiting loop and the button callbacks, which hold a pointer to it, so it must
// outlive the window's event handling.
struct DialogState
{
    std::string answer;
    bool done = false;
};

void ButtonPressed(Fl_Widget* widget, void* data)
{
    auto* state = static_cast<DialogState*>(data);
    // The answer is the caption of the pressed button, so buttons with equal captions cannot be
    // told apart by the caller.
    state->answer = widget->label() ? widget->label() : "";
    state->done = true;
}

void DialogClosed(Fl_Widget*, void* data)
{
    // Leaves the answer empty, which is how closing the window differs from pressing a captioned
    // button.
    static_cast<DialogState*>(data)->done = true;
}

// The names of the items of the folder, one after another, read in one pass (FolderItem reads
// the whole folder for each position: a Documents folder of 3,000 items took 48 s); none
// without a folder.
std::string NamesInFolder(const std::optional<FolderItem>& folder)
{
    std::string names;
    if (!folder)
        return names;
    // With an error code the iterator does not throw: a folder that cannot be opened gives no
    // names, and a failure midway keeps those read so far.
    std::error_code error;
    for (std::filesystem::directory_iterator item(folder->Path(), error), end;
         !error && item != end; item.increment(error))
        names += item->path().filename().string() + "\n";
    return names;
}

std::string ShowMessageWindow(const MessageDialog& dialog)
{
    DialogState state;
    const int width = 440;
    const Fl_Font explanationFont = FontFor(dialog.Explanation);
    // fl_measure uses the current font, so the explanation's font must be set first. textWidth
    // goes in as the wrap width, 440 - 84 = 356.
    fl_font(explanationFont, FL_NORMAL_SIZE);
    int textWidth = width - 84, textHeight = 0;
    fl_measure(LabelText(dialog.Explanation).c_str(), textWidth, textHeight);
    const int explanationHeight = std::max(20, textHeight + 4);
    // Margins, message line, gaps, explanation and button row: a measured height of 60 gives an
    // explanation of 64 and a window of 164, with the buttons at 126.
    const int height = 14 + 24 + 8 + explanationHeight + 16 + 24 + 14;

    auto window = std::make_unique<Fl_Double_Window>(width, height, "");
    window->callback(DialogClosed, &state);
    if (dialog.Icon != DialogIcon::Note)
        new IconBox(20, 14);
    // The boxes keep only a pointer to their label, so these strings have to stay alive while the
    // window is shown.
    const std::string messageLabel = LabelText(dialog.Message);
    const std::string explanationLabel = LabelText(dialog.Explanation);
    // Widgets made before end() join the window, which deletes them with itself.
    auto* message = new Fl_Box(64, 14, width - 84, 24, messageLabel.c_str());
    message->labelfont(FontFor(dialog.Message, true));
    message->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    auto* explanation = new Fl_Box(64, 46, width - 84, explanationHeight, explanationLabel.c_str());
    explanation->labelfont(explanationFont);
    explanation->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
    const int buttonTop = height - 14 - 24;
    auto* action = new Fl_Return_Button(width - 20 - 90, buttonTop, 90, 24,
                                        dialog.ActionButtonCaption.c_str());
    action->callback(ButtonPressed, &state);
    if (dialog.CancelButtonVisible)
        (new Fl_Button(width - 20 - 190, buttonTop, 90, 24, dialog.CancelButtonCaption.c_str()))
            ->callback(ButtonPressed, &state);
    if (dialog.AlternateButtonVisible)
        (new Fl_Button(20, buttonTop, 90, 24, dialog.AlternateButtonCaption.c_str()))
            ->callback(ButtonPressed, &state);
    window->end();
    // Has to be set before show() to take effect.
    window->set_modal();
    window->position((Fl::w() - width) / 2, (Fl::h() - height) / 3);
    window->show();
    // Quit hides the windows as well as setting its flag, and either one ends the loop.
    while (!state.done && !QuitRequested() && window->shown())
        Fl::wait();
    window->hide();
    return state.answer;
}

} // namespace

std::string MessageDialog::ShowModal()
{
    if (const auto& responder = CurrentModalResponder(); responder.message)
        return responder.message(*this);
    if (!HasDisplay())
        return {};
    return ShowMessageWindow(*this);
}

std::optional<FolderItem> SelectFolderDialog::ShowModal()
{
    if (const auto& responder = CurrentModalResponder(); responder.folder)
        return responder.folder(*this);
    if (!HasDisplay())
        return std::nullopt;

    const std::string start = InitialDirectory ? InitialDirectory->AbsolutePath() : "";
    // FLTK's chooser has no prompt line of its own; the prompt follows the title.
    const std::string label = PromptText.empty() ? Title : Title + " - " + PromptText;
    Fl_File_Chooser chooser(start.c_str(), nullptr, Fl_File_Chooser::DIRECTORY, label.c_str());
    chooser.ok_label(ActionButtonCaption.c_str());
    // Its list draws the names of the folder it opens in (and their neighbours) in one font.
    chooser.textfont(FontFor(start + NamesInFolder(InitialDirectory)));
    chooser.show();
    while (chooser.shown() && !QuitRequested())
        Fl::wait();
    // No selection counts as a cancelled dialog.
    if (chooser.count() < 1 || !chooser.value())
        return std::nullopt;
    FolderItem chosen(chooser.value());
    // The chooser's value may name something that is not a folder, and that gives no result
    // either.
    if (!chosen.Directory())
        return std::nullopt;
    return chosen;
}

} // namespace gui
