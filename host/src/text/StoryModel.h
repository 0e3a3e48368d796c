#pragma once
// The data of one story (host internal) and the edits that keep it consistent.
//
// Invariants (checked by StoryData::IsConsistent in debug builds after each edit):
//  1. The text is not empty and ends with kTextChar_EndOfStory (CR).
//  2. The character runs cover the text exactly; no run is empty; adjacent runs differ.
//  3. There is one paragraph entry per CR of the text (the closing CR included), in order.
//  4. Owned items are sorted by index, at most one per index, each at a kTextChar_Inline,
//     kTextChar_Table or kTextChar_ZeroSpaceNoBreak (text marker) character.

#include "IPMStream.h"
#include "TextTypes.h"
#include "text/AttributeImages.h"
#include "text/StoryText.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct CharRun {
    int32 length = 0;
    UID style = kInvalidUID;
    AttrSet overrides;
    bool SameAttributes(const CharRun& other) const { return style == other.style && overrides == other.overrides; }
    friend bool operator==(const CharRun&, const CharRun&) = default;
};

struct ParaAttrs {
    UID style = kInvalidUID;
    AttrSet overrides;
    friend bool operator==(const ParaAttrs&, const ParaAttrs&) = default;
};

struct OwnedItem {
    TextIndex at = 0;
    UID uid = kInvalidUID;
    ClassID classID;
    friend bool operator==(const OwnedItem&, const OwnedItem&) = default;
};

// What a range of a story holds: its text, the character runs that cover it (cut to it), the
// paragraph entries of its paragraph ends and its owned items (indices from the range's start);
// and the story's length when it was taken.
struct StorySpan {
    TextIndex at = 0;
    int32 totalBefore = 0;
    std::u16string text;
    std::vector<CharRun> runs;
    std::vector<ParaAttrs> paragraphs;
    std::vector<OwnedItem> owned;
    std::size_t Bytes() const;
};

class StoryData {
public:
    StoryData();

    const StoryText& Text() const { return m_text; }
    int32 TotalLength() const { return int32(m_text.size()); }
    const GapArray<CharRun>& CharRuns() const { return m_charRuns; }
    const GapArray<ParaAttrs>& Paragraphs() const { return m_paragraphs; }
    const std::vector<OwnedItem>& OwnedItems() const { return m_owned; }

    // The run holding `at` (0 <= at < total length): its index and start.
    std::size_t CharRunIndex(TextIndex at, TextIndex* runStart = nullptr) const;
    // The paragraph holding `at`: its index, start and length.
    std::size_t ParagraphIndex(TextIndex at, TextIndex* start = nullptr, int32* length = nullptr) const;
    // Start and length of paragraph `index`.
    void ParagraphSpan(std::size_t index, TextIndex* start, int32* length) const;

    // Inserts `units` before `at` with the character attributes of `attributes` (its length is
    // ignored); paragraphs made by CRs in `units` copy the paragraph they split.
    void Insert(TextIndex at, const std::u16string& units, const CharRun& attributes);
    // Removes [at, at + length) (never the closing CR) and returns the owned items that were in it.
    std::vector<OwnedItem> Remove(TextIndex at, int32 length);

    // Calls `change` on the character attributes of every run piece in [at, at + length).
    template <class Change> void ChangeCharRuns(TextIndex at, int32 length, Change&& change)
    {
        const std::size_t first = SplitAt(at), last = SplitAt(at + length);
        for (std::size_t i = first; i < last; ++i)
            change(m_charRuns[i]);
        Normalize(first, last);
    }
    // Calls `change` on every paragraph that [at, at + length) touches (the one holding `at`
    // for an empty range).
    template <class Change> void ChangeParagraphs(TextIndex at, int32 length, Change&& change)
    {
        const std::size_t first = ParagraphIndex(at);
        const std::size_t last = length > 0 ? ParagraphIndex(at + length - 1) : first;
        for (std::size_t i = first; i <= last && i < m_paragraphs.size(); ++i)
            change(m_paragraphs[i]);
    }

    void AddOwnedItem(const OwnedItem& item);
    void RemoveOwnedItem(UID uid);
    const OwnedItem* FindOwnedItem(UID uid) const;

    // The range [at, end) (0 <= at <= end <= total length) as a span.
    StorySpan CaptureSpan(TextIndex at, TextIndex end) const;
    // Replaces [span.at, span.at + length) with what the span holds, exactly: the story then
    // holds, character by character, what it held when the span was taken, if only that range
    // changed since. Answers the span of what it replaced.
    StorySpan ReplaceSpan(const StorySpan& span, int32 length);
    // The end of the paragraph entries that a change of the paragraphs touching [at, at +
    // length) alters: one past the last of those paragraphs' ends.
    TextIndex ParagraphsEnd(TextIndex at, int32 length) const;

    bool IsConsistent() const;
    // Streams the whole story; a damaged stream (failed state) leaves the story as it was
    // unless it reads back consistently.
    void ReadWrite(IPMStream* stream);

    friend bool operator==(const StoryData& a, const StoryData& b)
    {
        return a.m_text == b.m_text && a.m_charRuns == b.m_charRuns && a.m_paragraphs == b.m_paragraphs
            && a.m_owned == b.m_owned;
    }

private:
    // Splits the run holding `at` so that a run starts there; the index of that run (the run
    // count for the end of the text).
    std::size_t SplitAt(TextIndex at);
    // Merges equal neighbours and drops empty runs among the runs [from, to) and their
    // neighbours; the runs elsewhere are as the invariants want them already.
    void Normalize(std::size_t from, std::size_t to);
    // Both caches go (the story was read).
    void Invalidate() const;
    // The runs from `index` on changed (were split, merged, inserted, removed or resized); the
    // runs before it are as they were.
    void RunsChangedFrom(std::size_t index) const;
    // Extends the run starts known until they hold the run holding `at` (or every run).
    void CacheRunStartsTo(TextIndex at) const;
    // Keeps the paragraph ends in step after the text [at, at + removed) became `inserted`.
    void TextReplaced(TextIndex at, int32 removed, std::u16string_view inserted);
    void CacheParagraphEnds() const;
    // The number of paragraph ends below `at`; the end of paragraph `index`.
    std::size_t ParagraphEndsBefore(TextIndex at) const;
    TextIndex ParagraphEnd(std::size_t index) const;

    StoryText m_text;
    GapArray<CharRun> m_charRuns;
    GapArray<ParaAttrs> m_paragraphs;
    std::vector<OwnedItem> m_owned;
    // Start of each run, built on demand from the front and only as far as a look-up needs: an
    // edit keeps the starts before it, so edits that go through a story from front to back (a
    // merge) compute only the starts between one edit and the next. The first m_runStartsKnown
    // entries are valid.
    mutable std::vector<TextIndex> m_runStarts;
    mutable std::size_t m_runStartsKnown = 0;
    // The paragraph ends (indices of the CRs), split at the last edit: those before it as
    // indices, ascending; those after it as distances from the end of the text, which an edit
    // before them does not change, nearest last. An edit moves only the ends between it and the
    // last one across, so edits from front to back move each end once.
    mutable std::vector<TextIndex> m_endsBefore;
    mutable std::vector<int32> m_endsAfter;
    mutable bool m_paraEndsKnown = false;
};

bool IsParagraphEnd(char16_t unit);

} // namespace kx
