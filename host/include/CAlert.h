#pragma once
// Alerts. The host is headless: every alert is recorded, and a responder that tests or
// scripts install answers it at once (nothing ever waits for a person). Without a responder an
// alert takes its default answer.

#include "BaseTypes.h"
#include "PMString.h"

class CAlert
{
public:
    static void InformationAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    static void ErrorAlert(const PMString& message);

    // An alert with up to three buttons (an empty text is no button), numbered 1 to 3. Answers
    // the number of the chosen button: the responder's choice when it names a button; when its
    // answer names none, `cancelButton` (the button Escape would choose; 0 for none), else the
    // default button; without a responder's answer the default button.
    static int16 ModalAlert(const PMString& message, const PMString& button1,
                            const PMString& button2, const PMString& button3,
                            int16 defaultButton = 1, int16 cancelButton = 0, int16 iconKind = 0);
};
