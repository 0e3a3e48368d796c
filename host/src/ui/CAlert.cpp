/*
 * Turns the CAlert calls into alert records and hands them to kx::ShowAlert, which decides the
 * answer. The three simple alerts offer a single "OK" and drop the answer; only ModalAlert returns
 * the number of the chosen button.
 */
#include "CAlert.h"

#include "ui/AlertCenter.h"

namespace
{

void ShowSimpleAlert(kx::AlertKind kind, const PMString& message)
{
    kx::AlertRecord alert{kind, message.GrabCString(), {"OK"}};
    kx::ShowAlert(std::move(alert));
}

} // namespace

void CAlert::InformationAlert(const PMString& message)
{
    ShowSimpleAlert(kx::AlertKind::Information, message);
}

void CAlert::WarningAlert(const PMString& message)
{
    ShowSimpleAlert(kx::AlertKind::Warning, message);
}

void CAlert::ErrorAlert(const PMString& message)
{
    ShowSimpleAlert(kx::AlertKind::Error, message);
}

int16 CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                         const PMString& button3, int16 defaultButton, int16 cancelButton,
                         int16 iconKind)
{
    kx::AlertRecord alert{kx::AlertKind::Modal, message.GrabCString(), {},
                          defaultButton,        cancelButton,          iconKind};
    // Buttons are numbered by position; an empty text ends the row (a hole would renumber them).
    for (const PMString* button : {&button1, &button2, &button3})
    {
        // For example, "Yes", "", "No" gives a single button, "Yes"; the third text is not looked
        // at.
        if (button->IsEmpty())
            break;
        alert.buttons.push_back(button->GrabCString());
    }
    // At least one button must exist, so that the default answer 1 names a real one.
    if (alert.buttons.empty())
        alert.buttons.push_back("OK");
    return kx::ShowAlert(std::move(alert));
}
