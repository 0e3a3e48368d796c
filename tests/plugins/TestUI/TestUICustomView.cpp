// A custom view: its background in the interface's panel colour, crossed out by a red diagonal
// from the bottom left to the top right, inset by 2.

#include "CControlView.h"
#include "IInterfaceColors.h"
#include "ISession.h"
#include "IViewPort.h"
#include "TestUIHelpers.h"

class TestUICustomView : public CControlView
{
public:
    using CControlView::CControlView;

    void Draw(IViewPort* viewPort, IGraphicsPort*) override
    {
        // Built for this view, so that drawing starts from the view's own top left corner.
        AGMGraphicsContext gc(viewPort, this, nullptr);
        IGraphicsPort* port = gc.GetViewPortGraphicsPort();
        InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), UseDefaultIID());
        if (port == nullptr || colors == nullptr)
            return;
        PMReal red = 0;
        PMReal green = 0;
        PMReal blue = 0;
        colors->GetRealRGBForUIColor(IInterfaceColors::kPanelBackground, red, green, blue);
        // Keeps the frame's size but moves it to the origin. The resource frame {150, 0, 190, 30}
        // becomes a box from 0, 0 to 40, 30, and the diagonal then runs from 2, 28 to 38, 2.
        const PMRect frame(PMPoint(0, 0), PMPoint(GetFrame().Width(), GetFrame().Height()));
        port->gsave();
        port->setrgbcolor(red, green, blue);
        port->newpath();
        port->rectpath(frame.Left(), frame.Top(), frame.Width(), frame.Height());
        port->fill();
        port->setrgbcolor(1, 0, 0);
        port->setlinewidth(2);
        // A new path, so that the stroke covers only the diagonal and not the box's outline.
        port->newpath();
        port->moveto(frame.Left() + 2, frame.Bottom() - 2);
        port->lineto(frame.Right() - 2, frame.Top() + 2);
        port->stroke();
        port->grestore();
        // Logged only after real drawing; the early return above leaves no entry.
        TestUILog("custom view drawn");
    }
};

CREATE_PMINTERFACE(TestUICustomView, kTestUICustomViewImpl)
