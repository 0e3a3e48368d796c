#pragma once
// Text frames and their composition: a story's frames in thread order (IFrameList and its
// composer, on the story), what each frame shows (ITextFrameColumn, ITextColumnSizer,
// ITextFrameOptionsData and ITextInset on a text frame's multi-column item), the composed lines
// (IWaxStrand, on the story), and the data of the frame commands.
//
// A text frame is a spline item whose first child is its multi-column item; the multi-column
// item is the frame of its story's thread. Composition runs when a fact is asked for and the
// story or a frame changed since (from the first damaged frame on), so every answer is current.
//
//   InterfacePtr<ITextFrameColumn> frame(multiColumnItemRef, UseDefaultIID());
//   InterfacePtr<IFrameList> frames(frame->QueryFrameList());
//   TextIndex last = frame->TextStart() + frame->TextSpan() - 1;   // last character shown
//
// Threading: kTextLinkCmdBoss (0x213) with the item list [from, to] (multi-column items, or the
// text frames that hold them) makes `to` the frame after `from` in from's story; to's own story
// must hold nothing but its closing character, and is deleted when no frame shows it any more.
// kTextUnlinkCmdBoss with the item list [frame] ends the thread after `frame`: the frames after
// it show a new, empty story, and the text they showed stays in the first story (overset).
// Both are undoable.

#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMReal.h"
#include "TextTypes.h"

class ITextModel;
class IWaxLine;
class ITextFrameColumn;

// A story's frames, in thread order (on the story, IID_IFRAMELIST; ITextModel::QueryFrameList).
class IFrameList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMELIST;
    virtual int32 GetFrameCount() const = 0;
    // The multi-column item of frame n; kInvalidUID out of range.
    virtual UID GetNthFrameUID(int32 n) const = 0;
    // Frame n, with a reference for the caller; nil out of range.
    virtual ITextFrameColumn* QueryNthFrame(int32 n) const = 0;
    // The position of a frame (its multi-column item) in the thread; -1 when not in it.
    virtual int32 GetFrameIndex(UID frame) const = 0;
    // The story, with a reference for the caller.
    virtual ITextModel* QueryTextModel() const = 0;
    virtual UID GetTextModelUID() const = 0;
    // The first frame whose composition is out of date; -1 when every frame is composed.
    virtual int32 GetFirstDamagedFrameIndex() const = 0;
    // Text that no frame shows (the story's closing character not counted); composes first.
    virtual bool16 IsOverset() const = 0;
    // The first story index that no frame shows (the total length when all is shown).
    virtual TextIndex GetShownLength() const = 0;
};

// The composer of a story's frames (0x241, on the story). Composition also runs by itself when
// a fact is asked for; these bring it up to date explicitly.
class IFrameListComposer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMELISTCOMPOSER;
    virtual void RecomposeThruLastFrame() = 0;
    // Composes at least through frame n (this host composes the whole thread).
    virtual void RecomposeThruNthFrame(int32 n) = 0;
    // Throws away the composition: the next question composes every frame.
    virtual void InvalidateComposition() = 0;
};

// A frame of a story's thread (on the multi-column item).
class ITextFrameColumn : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMECOLUMN;
    // The first character the frame shows (where its text would start when it shows none).
    virtual TextIndex TextStart() const = 0;
    // The number of characters the frame shows.
    virtual int32 TextSpan() const = 0;
    // The story's frame list, with a reference for the caller; nil without a story.
    virtual IFrameList* QueryFrameList() const = 0;
    // The story, with a reference for the caller; nil without one.
    virtual ITextModel* QueryTextModel() const = 0;
    // The frame's position in its thread; -1 without a story.
    virtual int32 GetFrameIndex() const = 0;
    // The number of composed lines in the frame.
    virtual int32 GetLineCount() const = 0;
    // The page item that holds this multi-column item (the text frame's spline item).
    virtual UIDRef GetFrameItem() const = 0;
};

// Column measures of a text frame (on the multi-column item).
class ITextColumnSizer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCOLUMNSIZER;
    virtual int32 GetNumberOfColumns() const = 0;
    virtual PMReal GetGutter() const = 0;
    // The width of one column: the frame's width less the insets and gutters, shared out.
    virtual PMReal GetColumnWidth() const = 0;
    // The frame's inner box less its insets, in the frame's inner coordinates.
    virtual PMRect GetTextArea() const = 0;
};

// Text frame options (on the multi-column item; and the data of kFrameOptionsCmdBoss, 0x267,
// where it is also answered under 0x256). On the command only the values set are applied, to
// each frame of its item list.
class ITextFrameOptionsData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMEOPTIONSDATA;
    virtual void SetNumberOfColumns(int32 columns) = 0;
    virtual void SetGutter(const PMReal& gutter) = 0;
    // 0 top, 1 centre, 2 bottom, 3 justify.
    virtual void SetVerticalJustification(int32 justification) = 0;
    // The same inset on all four sides.
    virtual void SetInset(const PMReal& inset) = 0;
    virtual int32 GetNumberOfColumns() const = 0;
    virtual PMReal GetGutter() const = 0;
    virtual int32 GetVerticalJustification() const = 0;
    virtual PMRect GetInsets() const = 0;
};

// The text inset of a text frame, the room kept free inside each side (on the multi-column
// item, persistent, and on the text frame's spline item, which answers for its multi-column
// item: zeros for a frame without one). Left, top, right, bottom as a rectangle.
class ITextInset : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTINSET;
    virtual PMRect GetInset() const = 0;
    // Within a command (kInsetFrameCmdBoss); negative values count as 0.
    virtual void SetInset(const PMRect& inset) = 0;
};

// A rectangle in a command's data (0x370C; the inset command kInsetFrameCmdBoss, 0x370E, takes
// the insets left, top, right, bottom from it).
class IRectCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRECTCMDDATA;
    virtual PMRect GetRect() const = 0;
    virtual bool16 IsSet() const = 0;
    virtual void Set(const PMRect& rect) = 0;
};

// The composed lines of a story, in story order (on the story). Composes first.
class IWaxStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWAXSTRAND;
    virtual int32 GetLineCount() const = 0;
    // Line n, with a reference for the caller; nil out of range.
    virtual IWaxLine* QueryNthLine(int32 n) const = 0;
    // The line that shows the character at `at`; -1 when no frame shows it.
    virtual int32 FindLine(TextIndex at) const = 0;
};
