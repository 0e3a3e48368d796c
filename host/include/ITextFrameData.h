#pragma once
// Making text frames. The create-text-frame command (kCreateTextFrameCmdBoss 0x264) makes a
// spline item (INewPageItemCmdData, 0x2C0C: parent, class kSplineItemBoss, the corners) as a
// text frame with its multi-column item (IMultiColumnTextFrame) and a new, empty story, all in
// one undo step. Before processing, its ITextColumnData (0x255) may be set up from the
// document's defaults (ITextOptions, 0x244 on the document workspace) and changed; afterwards
// the command's item list holds the frame and ICreateFrameData (0x203) the story.
//
//   InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateTextFrameCmdBoss));
//   InterfacePtr<INewPageItemCmdData> item(create, UseDefaultIID());
//   item->Set(layerRef, kSplineItemBoss, {{PMPoint(36, 36), PMPoint(236, 136)}}, IPathUtils::kTextFrame);
//   CmdUtils::ProcessCommand(create);
//   InterfacePtr<ICreateFrameData> created(create, UseDefaultIID());
//   InterfacePtr<ITextModel> story(created->GetStory(), UseDefaultIID());

#include "IPMUnknown.h"
#include "PMReal.h"
#include "UIDRef.h"

class ITextModel;
class WideString;
class PMRect;

// Document text-frame defaults (0x244 on the document workspace).
class ITextOptions : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTOPTIONS;
    virtual int32 GetNumberOfColumns() const = 0;
    virtual PMReal GetGutter() const = 0;
    // Inset on all four sides, in points.
    virtual PMReal GetInset() const = 0;
    // 0 top, 1 centre, 2 bottom, 3 justify.
    virtual int32 GetVerticalJustification() const = 0;
    virtual void SetNumberOfColumns(int32 columns) = 0;
    virtual void SetGutter(const PMReal& gutter) = 0;
    virtual void SetInset(const PMReal& inset) = 0;
    virtual void SetVerticalJustification(int32 justification) = 0;
};

// Column settings of the create-text-frame command (0x255).
class ITextColumnData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCOLUMNDATA;
    // Takes columns and gutter from the defaults (nothing for nil).
    virtual void SetUp(const ITextOptions* defaults) = 0;
    virtual int32 GetNumberOfColumns() const = 0;
    virtual void SetNumberOfColumns(int32 columns) = 0;
    virtual PMReal GetGutter() const = 0;
    virtual void SetGutter(const PMReal& gutter) = 0;
};

// Result of the create-text-frame command (0x203).
class ICreateFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICREATEFRAMEDATA;
    // The new story (database and UID); a nil reference before the command ran. A story set
    // before processing is shown in the new frame instead of a new one.
    virtual UIDRef GetStory() const = 0;
    virtual void SetStory(const UIDRef& story) = 0;
    // The multi-column item of the new frame.
    virtual UIDRef GetMultiColumnItem() const = 0;
    virtual void SetMultiColumnItem(const UIDRef& item) = 0;
};

// Text utilities (0x28A on the utilities object).
class ITextUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTUTILS;
    // The page item (spline item) that holds a text frame's multi-column item, or the item
    // itself when it is one; a nil reference when there is none.
    virtual UIDRef GetTextFrameItem(const UIDRef& frameOrColumns) = 0;
    // The story shown by a text frame (the page item or its multi-column item), with a
    // reference for the caller; nil when it shows none.
    virtual ITextModel* QueryTextModel(const UIDRef& frame) = 0;
    // Makes a text frame under `parent` (a spread layer or a group) with `bounds` in pasteboard
    // coordinates and inserts `text` into its new story: two commands in one sequence. The
    // frame, or a nil reference on failure.
    virtual UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& bounds, const WideString& text,
        int32 columns = 1, const PMReal& gutter = 12) = 0;
};
