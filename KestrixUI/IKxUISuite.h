// The palette's selection suite: the abstract suite on the active selection, concrete suites on
// text and layout selections. Every answer is 1 (true) or 0 (false).
#pragma once

#include "IPMUnknown.h"
#include "KxUIID.h"
#include "PMString.h"
#include "UIDRef.h"

class IKxUISuite : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXUISUITE;

    // 1 when text is selected.
    virtual int16 CanDoSomething() = 0;
    // Replaces the selected text by text: start and length receive the selected range; 1 when
    // the range was not empty (an insertion point inserts and answers 0).
    virtual int16 GetTextSelectionRange(int32& start, int32& length, PMString text) = 0;
    // items = the selected page items (text-wrap stand-offs stripped); unchanged without a
    // layout selection.
    virtual int16 GetLayoutSelection(UIDList& items) = 0;
};
