// The palette panel's view: the host's panel view with the palette's size limits; in the
// FrameSetting mode a new height shows or hides the frame-setting rows.
#include "CControlView.h"
#include "IPanelControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIModes.h"

class KxUIPanelView : public CControlView
{
public:
    using CControlView::CControlView;

    PMPoint ConstrainDimensions(const PMPoint& desired) const override
    {
        const PMPoint size = ConstrainPaletteDimensions(desired);
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel != nullptr && CurrentPanelView == PMString("FrameSetting"))
            HandlePanelSize(panel, size.Y());
        return size;
    }
};

CREATE_PMINTERFACE(KxUIPanelView, kKxUIPanelViewImpl)
