#pragma once
// IWindow: the window of a dialog (on the dialog's object). Its title starts as the dialog
// resource's text and may be set at run time, before or while the dialog is open; the dialog
// records (ui/Responders.h) and the responders see the title the window has when it opens.

#include "IPMUnknown.h"
#include "PMString.h"

class IWindow : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IWINDOW;

    virtual void SetTitle(const PMString& title) = 0;
    virtual PMString GetTitle() const = 0;
};
