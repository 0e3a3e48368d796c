#pragma once
// ITextModel (0x202): a story. UTF-16 text that always ends with its closing character
// (kTextChar_EndOfStory), so an empty story has the total length 1; the strands that describe
// the text (character attributes, paragraph attributes, owned items); its frames.
//
// A story is a document object (kTextStoryBoss) listed in the document's IStoryList. Every
// change goes through a command (ITextModelCmds on the same object), so it can be undone.
//
//   InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
//   WideString text;
//   story->CopyRange(0, story->TotalLength() - 1, text);      // everything but the closing CR
//   for (TextIterator it(story, 0); !it.IsNull(); ++it) ... *it ...   // by UTF-32 character

#include "IPMUnknown.h"
#include "TextTypes.h"
#include "WideString.h"

class IFrameList;

class ITextModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODEL;

    // The number of UTF-16 units, the closing character included (>= 1).
    virtual int32 TotalLength() const = 0;
    // The length of the story's main text thread (the whole story: tables keep their cell text
    // outside the story's thread).
    virtual int32 GetPrimaryStoryThreadSpan() const = 0;
    // The text thread that holds `at`: its length; its start in `threadStart` when given. 0 for
    // an index outside the story.
    virtual int32 GetStoryThreadSpan(TextIndex at, TextIndex* threadStart = nullptr) const = 0;

    // Appends the units of [start, start + length), clipped to the story, to `out`; the number
    // of units copied.
    virtual int32 CopyRange(TextIndex start, int32 length, WideString& out) const = 0;
    // The character that starts at `at` (a surrogate pair as one character); 0 outside the
    // story.
    virtual UTF32TextChar GetChar(TextIndex at) const = 0;

    // The strand of class `strandClass` (kCharAttrStrandBoss, kParaAttrStrandBoss,
    // kOwnedItemStrandBoss) asked for `interfaceID` (IID_ISTRAND, IID_IATTRIBUTESTRAND,
    // IID_IOWNEDITEMSTRAND), with a reference for the caller; nil when the strand lacks the
    // interface.
    virtual IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const = 0;

    // The story's frames (composition), with a reference for the caller; nil before the story
    // is shown in a frame or when composition is not installed.
    virtual IFrameList* QueryFrameList() const = 0;
};

// Walks a story by UTF-32 character from a text index. Holds a reference to the story.
class TextIterator {
public:
    TextIterator() = default;
    TextIterator(const ITextModel* story, TextIndex at);
    TextIterator(const TextIterator& other);
    TextIterator& operator=(const TextIterator& other);
    ~TextIterator();

    // At the end of the story (past the closing character) or without a story.
    bool IsNull() const;
    UTF32TextChar operator*() const;
    TextIndex Position() const { return m_at; }
    TextIterator& operator++();
    TextIterator& operator--();
    // Moves by `count` characters (negative moves back), stopping at the ends.
    TextIterator& operator+=(int32 count);

private:
    const ITextModel* m_story = nullptr;
    TextIndex m_at = 0;
};
