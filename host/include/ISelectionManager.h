#pragma once
// The user's selection: page items of a layout (a layout selection) or a range of a story (a
// text selection), and the selection suites that act on it.
//
// The active selection is one object (kAbstractSelectionBoss) with ISelectionManager. Plug-ins
// add their abstract suite to that class and their concrete suite to the concrete selection
// classes: kLayoutSelectionBoss (ILayoutTarget) and kTextSelectionBoss (ITextTarget, focused on
// the selected range; the range never covers the story's closing character). A caller
// asks the active selection for the abstract suite; the abstract suite hands each call to the
// concrete suites of the selection in use (SelectionSuites.h).
//
//   InterfacePtr<IMySuite> suite(Utils<ISelectionUtils>()->QuerySuite<IMySuite>());
//   UIDList items;
//   if (suite != nullptr && suite->GetLayoutSelection(items)) ...
//
// Every change of the selection is told to the observers attached to the active selection's
// subject for IID_ISELECTIONMANAGER, with kSelectionChangedMessage and the ISelectionMessage as
// changedBy (ActiveSelectionObserver.h does this for plug-ins).

#include "IPMUnknown.h"
#include "UIDRef.h"

class ISelectionManager;

// What a selection change message tells.
class ISelectionMessage {
public:
    enum MessageType { kSelectionChanged, kSelectionAttributeChanged };
    virtual ~ISelectionMessage() = default;
    virtual MessageType GetMessageType() const = 0;
    virtual const ISelectionManager* GetSelectionManager() const = 0;
};

// Filters of a layout target's item list.
enum StandoffSelectionFilter : int32 { kStripStandoffs = 0, kDontStripStandoffs = 1 };
enum LockedSelectionFilter : int32 { kDontStripIfParentLocked = 0, kStripIfParentLocked = 1 };

class ISelectionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONMANAGER;

    // Replaces the selection by the page items of `items` (one database); an empty list selects
    // nothing. Items that no longer exist are left out. Observers are told once.
    virtual void SelectPageItems(const UIDList& items) = 0;
    // Replaces the selection by the range [start, end) of `story` (start == end: an insertion
    // point). Positions are clamped to the story. Observers are told once.
    virtual void SelectTextRange(const UIDRef& story, int32 start, int32 end) = 0;
    // Selects nothing; observers are told when something was selected.
    virtual void DeselectAll() = 0;

    virtual bool16 HasLayoutSelection() const = 0;  // at least one page item
    virtual bool16 HasTextSelection() const = 0;    // a range or an insertion point
    // The database of what is selected, nil when nothing is.
    virtual IDataBase* GetDataBase() const = 0;

    // The concrete selections in use, in order: the layout selection while page items (or
    // nothing) are selected in a document, the text selection while text is. Their suites are
    // asked from the last to the first. With a reference for the caller; nil out of range.
    virtual int32 GetConcreteSelectionCount() const = 0;
    virtual IPMUnknown* QueryConcreteSelection(int32 index) const = 0;

    // For the document model: forget whatever lies in `dataBase` (the document is closing).
    virtual void ForgetDataBase(const IDataBase* dataBase) = 0;
};

// The page items of a layout selection; on kLayoutSelectionBoss.
class ILayoutTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTTARGET;
    // The selected page items in selection order. Stand-offs (text-wrap outlines) are no page
    // items of their own in this host, so both filters give the same list; they are kept
    // for the callers that name them.
    virtual UIDList GetUIDList(StandoffSelectionFilter standoffs = kStripStandoffs,
                               LockedSelectionFilter locked = kDontStripIfParentLocked) const = 0;
    virtual IDataBase* GetDataBase() const = 0;
};

// The selection utilities (0x16103), on the utilities object.
class ISelectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONUTILS;
    // The application's active selection, borrowed; nil when no host runs.
    virtual ISelectionManager* GetActiveSelection() = 0;
    // The abstract suite `suiteIID` of `manager` (the active selection when nil), with a
    // reference for the caller; nil when no loaded plug-in adds that suite.
    virtual IPMUnknown* QuerySuite(const PMIID& suiteIID, ISelectionManager* manager = nullptr) = 0;

    template <class Suite> Suite* QuerySuite(ISelectionManager* manager = nullptr)
    {
        return static_cast<Suite*>(QuerySuite(Suite::kDefaultIID, manager));
    }
};
