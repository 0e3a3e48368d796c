// The observers of the create, update and calculate buttons: each acts when its button is
// pressed (kTrueStateMessage) and ignores every other change.
#include "CObserver.h"
#include "HostIDs.h"
#include "ImplementationFactory.h"
#include "KxUIBuildCommands.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIPalView.h"

namespace
{
// Attached to its own button's boolean state.
class KxUIButtonObserver : public CObserver
{
public:
    using CObserver::CObserver;
    void AutoAttach() override { AttachTo(this, IID_ITRISTATECONTROLDATA); }
    void AutoDetach() override { DetachFrom(this, IID_ITRISTATECONTROLDATA); }
};
} // namespace

class kKxUICreateObserver : public KxUIButtonObserver
{
public:
    using KxUIButtonObserver::KxUIButtonObserver;
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void*) override
    {
        if (protocol != IID_ITRISTATECONTROLDATA)
            return;
        if (change != kTrueStateMessage)
        {
            // The palette's choices are read on every change of the button.
            int32 rows = 3, columns = 3;
            PMReal horizontalGap = 0.0, verticalGap = 0.0;
            GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, PopItemSelection,
                               PopPageSelection, PopTemplateSelection);
            return;
        }
        RunCreateCatalogue();
    }
};

class DetectButtonWidgetObserver : public KxUIButtonObserver
{
public:
    using KxUIButtonObserver::KxUIButtonObserver;
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void*) override
    {
        if (protocol == IID_ITRISTATECONTROLDATA && change == kTrueStateMessage)
            RunUpdateCatalogue();
    }
};

class KxACCalcWidgetObserver : public KxUIButtonObserver
{
public:
    using KxUIButtonObserver::KxUIButtonObserver;
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void*) override
    {
        if (protocol == IID_ITRISTATECONTROLDATA && change == kTrueStateMessage)
            RunCalculation();
    }
};

CREATE_PMINTERFACE(kKxUICreateObserver, kKxUICreateObserverImpl)
CREATE_PMINTERFACE(DetectButtonWidgetObserver, kKxUIUpdateObserverImpl)
CREATE_PMINTERFACE(KxACCalcWidgetObserver, kKxACCalcObserverImpl)
