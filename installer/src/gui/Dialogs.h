// Modal message dialogs and folder choosers. With a display they open FLTK windows; a modal
// responder (tests) answers them instead; headless without a responder they answer as if
// cancelled.
#pragma once

#include "gui/FolderItem.h"

#include <optional>
#include <string>

namespace gui
{

enum class DialogIcon
{
    Note,
    Caution,
    Stop
};

class MessageDialog
{
public:
    DialogIcon Icon = DialogIcon::Note;
    std::string Message;     // main text
    std::string Explanation; // secondary text
    std::string ActionButtonCaption = "OK";
    bool CancelButtonVisible = false;
    bool AlternateButtonVisible = false;
    std::string CancelButtonCaption = "Cancel";
    std::string AlternateButtonCaption;

    // Shows the dialog; returns the caption of the button pressed (empty when closed otherwise).
    std::string ShowModal();
};

class SelectFolderDialog
{
public:
    std::string ActionButtonCaption = "Choose";
    std::string Title;
    std::string PromptText;
    std::optional<FolderItem> InitialDirectory;

    // The chosen folder, or nothing when the user cancels.
    std::optional<FolderItem> ShowModal();
};

} // namespace gui
