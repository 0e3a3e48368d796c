/*
 * Asks the licence question in a sheet and leaves the answer in the wizard window's LicenseAccept.
 * MainWIN::ContinueBTN_Action shows the sheet modally and reads the flag once it has closed, so
 * any way out other than Accept counts as a refusal.
 */
#include "LicenseWIN.h"

#include "MainWIN.h"
#include "gui/Application.h"

LicenseWIN::LicenseWIN()
    : gui::Window("License Agreement", 301, 120, gui::WindowKind::Sheet),
      StaticText1(*this, "StaticText1", {20, 14, 261, 79}, 0,
                  "Do you accept the License Agreement?", true),
      PushButton1(*this, "PushButton1", {201, 80, 80, 20}, 0, "Accept"),
      PushButton2(*this, "PushButton2", {20, 80, 80, 20}, 0, "Quit")
{
    Resizable(false);
    PushButton1.Default(true);
    PushButton1.Action = [this] { PushButton1_Action(); };
    PushButton2.Action = [this] { PushButton2_Action(); };
    FinishOpen();
}

void LicenseWIN::PushButton1_Action()
{
    // Must be set before the sheet closes, since the waiting caller tests it straight afterwards.
    MainWIN::Get().LicenseAccept = true;
    Close();
}

void LicenseWIN::PushButton2_Action()
{
    gui::Quit(0);
    Close();
}
