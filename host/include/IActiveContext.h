#pragma once
// IActiveContext: what a menu action or dialog acts on. Made by the host for each call.

#include "IPMUnknown.h"

class IDocument;
class ISelectionManager;

class IActiveContext : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IACTIVECONTEXT;
    // The document of the front layout window, borrowed; nil when no window is open.
    virtual IDocument* GetContextDocument() const = 0;
    // The active selection (ISelectionManager.h), borrowed.
    virtual ISelectionManager* GetContextSelection() const = 0;
};
