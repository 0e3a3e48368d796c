// IKxbarSuite: the barcode dialog's selection suite. KxbarSuiteASB sits on the active selection
// and hands each call to KxbarSuiteTextCSB, which sits on the layout and the text selection.
// Callers ask the active selection for it (Utils<ISelectionUtils>()->QuerySuite<IKxbarSuite>())
// and release it after the call.
#pragma once

#include "IPMUnknown.h"
#include "KxBarsUIID.h"
#include "PMString.h"
#include "UIDRef.h"

class IKxbarSuite : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXBARSUITE;

    // kTrue while the active selection is a text selection.
    virtual bool16 CanDoSomething() const = 0;
    // Replaces the selected text by `text`; start and length are the replaced range. kTrue when
    // the range was not empty.
    virtual bool16 GetTextSelectionRange(int32& start, int32& length, PMString text) const = 0;
    // items = the selected page items. The abstract suite always answers kTrue (the list
    // decides); a concrete one answers whether the list holds an item.
    virtual bool16 GetLayoutSelection(UIDList& items) const = 0;
    // description = the digits of the first selected item when it is a barcode (whose options
    // are then loaded into the dialog), else empty.
    virtual void GetSelectionDescription(PMString& description) const = 0;
};
