#pragma once
// Strands of a story, reached with ITextModel::QueryStrand:
//  - kCharAttrStrandBoss: runs of character attributes (character style + local overrides);
//    adjacent runs always differ.
//  - kParaAttrStrandBoss: one run per paragraph (its characters up to and including its CR or
//    the closing character), with the paragraph style and local overrides.
//  - kOwnedItemStrandBoss: the items the story owns at text indices (inline objects, tables).
// Strand objects are views of the story: they hold a reference to it and see every change.
//
//   InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
//       story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
//   int32 count = 0;
//   TextIndex runStart = 0;
//   const AttributeBossList* overrides = chars->GetLocalOverrides(at, &count, &runStart);

#include "AttributeBossList.h"
#include "IPMUnknown.h"
#include "TextTypes.h"

class ITextModel;

// Any strand (0x208).
class IStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRAND;
    // The length of the run that holds `at`, and its start in `runStart` when given; 0 outside
    // the story. (The owned-item strand has one run: the whole story.)
    virtual int32 GetRunLength(TextIndex at, TextIndex* runStart = nullptr) const = 0;
    virtual int32 CountRuns() const = 0;
    // The story (borrowed).
    virtual ITextModel* GetTextModel() const = 0;
};

// The character and the paragraph attribute strands.
class IAttributeStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIBUTESTRAND;
    // The local overrides of the run that holds `at` (an empty list when it has none); the
    // units from `at` to the end of the run in `countToRunEnd` and the run's start in
    // `runStart`, when given. Nil outside the story. The list belongs to the strand and stays
    // valid until the story changes.
    virtual const AttributeBossList* GetLocalOverrides(TextIndex at, int32* countToRunEnd = nullptr,
        TextIndex* runStart = nullptr) const = 0;
    // The style of the run that holds `at` (kInvalidUID: the default, "[No paragraph style]"
    // or "[None]").
    virtual UID GetStyleUID(TextIndex at, int32* countToRunEnd = nullptr) const = 0;
    // The attribute of `attributeClass` in force at `at`: the local override, else the style's
    // (and its based-on styles'), else the document default; with a reference for the
    // caller, asked for `interfaceID`. Nil only for an unknown class or outside the story.
    virtual IPMUnknown* QueryAttributeAt(TextIndex at, ClassID attributeClass, PMIID interfaceID) const = 0;
};

// The owned-item strand (0x215).
class IOwnedItemStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOWNEDITEMSTRAND;
    // Appends the items anchored in [start, start + length) to `items`, in story order.
    virtual void CollectOwnedItems(TextIndex start, int32 length, OwnedItemDataList* items) const = 0;
    // The item anchored at `at` (of `ownedClass` unless kInvalidClass); kInvalidUID when none.
    virtual UID GetOwnedUID(TextIndex at, ClassID ownedClass = kInvalidClass) const = 0;
};
