#pragma once
// Inline (anchored) objects. An inline object (kInlineBoss) is owned by a story at a
// kTextChar_Inline character; its hierarchy's only child is the anchored page item.
//
// Anchoring a page item: insert kTextChar_Inline at the index with ITextModelCmds::InsertCmd,
// then process kChangeToInlineCmdBoss (0x20A) with IRangeData = the empty range at the index,
// IUIDData = the page item (already out of its layer: kRemoveFromHierarchyCmdBoss) and the item
// list = the story. The command makes the inline object, puts the item under it and enters it
// in the story's owned-item strand. Deleting the anchor character deletes the inline object and
// its item with it.

#include "IPMUnknown.h"
#include "TextTypes.h"

class ITextModel;

// On the inline object (0x254).
class IInlineData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINLINEDATA;
    // The story that owns the inline, with a reference for the caller.
    virtual ITextModel* QueryTextModel() const = 0;
    virtual UID GetStoryUID() const = 0;
    // The index of the anchor character in the story (kept current by every text edit).
    virtual TextIndex GetTextIndex() const = 0;
    // The story (the inline's owner).
    virtual UID GetOwnerUID() const = 0;
    // For the story (within a command).
    virtual void Set(UID story, TextIndex index) = 0;
};

// A range of text in a command's data (0x1015).
class IRangeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRANGEDATA;
    virtual void Set(const RangeData& range) = 0;
    virtual void Set(TextIndex start, TextIndex end) = 0;
    virtual RangeData GetRange() const = 0;
    virtual TextIndex GetStart(RangeData::Lean* lean = nullptr) const = 0;
    virtual TextIndex GetEnd() const = 0;
};
