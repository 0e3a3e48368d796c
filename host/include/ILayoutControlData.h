#pragma once
// The front layout view of a document and the layout utilities (0x1D03E) that find it.
// Headless, a view is the state a layout window would have: current spread, page and layer.

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIDRef.h"

class IDocument;
class IDocumentLayer;

class ILayoutControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTCONTROLDATA;
    virtual IDocument* GetDocument() const = 0;         // borrowed
    virtual UID GetPage() const = 0;
    virtual UIDRef GetSpreadRef() const = 0;
    virtual UID GetSpread() const = 0;
    // With a reference for the caller; nil when the document has no layers.
    virtual IDocumentLayer* QueryActiveLayer() const = 0;
    // Makes `page` current (and its spread); ignored for a UID that is no page of the document.
    virtual void SetPage(UID page) = 0;
    virtual void SetActiveLayer(UID layer) = 0;
};

class ILayoutUIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUIUTILS;
    // The document of the front layout window, borrowed; nil when no window is open.
    virtual IDocument* GetFrontDocument() = 0;
    // The front view's data with a reference for the caller; nil when no window is open.
    virtual ILayoutControlData* QueryFrontLayoutData() = 0;
    // Opens (or brings to the front) a layout window on the document.
    virtual void OpenLayoutWindow(IDocument* document) = 0;
    virtual void CloseLayoutWindows(IDocument* document) = 0;
    // A point of a layout view's window in pasteboard coordinates. A headless view shows the
    // pasteboard at 100 % with the pasteboard's origin at the window's top left, so the
    // coordinates agree.
    virtual PMPoint GlobalToPasteboard(const IPMUnknown* layoutView, const PMPoint& globalPoint) = 0;
};
