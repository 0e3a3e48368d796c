#pragma once
// Text on a path. A page item carries text along its path through ITextOnPath (0xB301): it
// names the text-on-path object (kTOPFrameItemBoss), a one-line frame of its own story as long
// as the path. On that object, ITextFrameColumn (0xCA13, IFrameList.h) gives the story, what it
// shows and its frame list, and ITOPFrameData (0xB30B) the item whose path it runs along.
//
//   InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddTextOnPathCmdBoss));
//   add->SetItemList(UIDList(item));                   // a spline item without text on its path
//   CmdUtils::ProcessCommand(add);                      // one undo step; a new, empty story
//   InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
//   InterfacePtr<ITextFrameColumn> top(static_cast<ITextFrameColumn*>(onPath->QueryTextOnPath(IID_ITEXTFRAMECOLUMN)));
//   InterfacePtr<ITextModel> story(top->QueryTextModel());

#include "IPMUnknown.h"
#include "PMReal.h"
#include "UIDRef.h"

// On spline items.
class ITextOnPath : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTONPATH;
    // The text-on-path object; kInvalidUID when the item has no text on its path.
    virtual UID GetTextOnPathUID() const = 0;
    // That object asked for `interfaceID`, with a reference for the caller; nil when none.
    virtual IPMUnknown* QueryTextOnPath(PMIID interfaceID) const = 0;
    // Within a command.
    virtual void SetTextOnPathUID(UID textOnPath) = 0;
};

// On the text-on-path object.
class ITOPFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITOPFRAMEDATA;
    // The page item whose path the text runs along.
    virtual UID GetMainItemUID() const = 0;
    // The length of that path in points (its closing segment included for a closed path).
    virtual PMReal GetPathLength() const = 0;
    // Within a command.
    virtual void SetMainItemUID(UID item) = 0;
};

// On a composed run (IWaxRun) of text on a path: the run's glyphs stand along the path, each
// turned by its own glyph matrix (IWaxGlyphs::GetGlyphMatrix); a run of a straight line has no
// such interface.
class IPathText : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHTEXT;
    // Whether the run is set on a path.
    virtual bool16 IsOnPath() const = 0;
    // The text-on-path object and the page item whose path the run follows, asked for
    // `interfaceID`, with a reference for the caller; nil when gone.
    virtual IPMUnknown* QueryTextOnPath(PMIID interfaceID) const = 0;
    virtual IPMUnknown* QueryPathItem(PMIID interfaceID) const = 0;
};
