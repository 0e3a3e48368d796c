// Story data: text, character runs, paragraphs and owned items kept consistent through edits.

#include "text/StoryModel.h"

#include "WideString.h"
#include "document/Persist.h"

#include <algorithm>
#include <cassert>

namespace kx {

bool IsParagraphEnd(char16_t unit)
{
    return unit == char16_t(kTextChar_CR);
}

// The smallest consistent story: one closing character, one run of length 1 that covers it, and
// one paragraph entry for it.
StoryData::StoryData()
    : m_text(1, char16_t(kTextChar_EndOfStory)), m_charRuns{CharRun{1, kInvalidUID, {}}},
      m_paragraphs(1, ParaAttrs{})
{
}

void StoryData::Invalidate() const
{
    // Resetting the marks is enough. The vectors keep their old contents, but nothing reads them
    // until they are rebuilt.
    m_runStartsKnown = 0;
    m_paraEndsKnown = false;
}

void StoryData::RunsChangedFrom(std::size_t index) const
{
    // The start of run `index` is the sum of the runs before it: still known.
    m_runStartsKnown = std::min({m_runStartsKnown, index + 1, m_charRuns.size()});
}

void StoryData::CacheRunStartsTo(TextIndex at) const
{
    // Resizing keeps the valid entries at the front. There must be at least one run, since entry 0
    // is written without a check.
    m_runStarts.resize(m_charRuns.size());
    std::size_t known = std::min(m_runStartsKnown, m_charRuns.size());
    if (known == 0)
    {
        m_runStarts[0] = 0;
        known = 1;
    }
    // For run lengths 4, 3, 5 and `at` 5, the start 4 is added, and the loop stops because that
    // run reaches to 7. The third start is left for a later look-up.
    while (known < m_charRuns.size() && m_runStarts[known - 1] + m_charRuns[known - 1].length <= at)
    {
        m_runStarts[known] = m_runStarts[known - 1] + m_charRuns[known - 1].length;
        ++known;
    }
    m_runStartsKnown = known;
}

void StoryData::CacheParagraphEnds() const
{
    if (m_paraEndsKnown)
        return;
    // A fresh scan puts every end in the front part. The first edit after it moves the later ones
    // across.
    m_endsBefore.clear();
    m_endsAfter.clear();
    for (std::size_t i = 0; i < m_text.size(); ++i)
        if (IsParagraphEnd(m_text[i]))
            m_endsBefore.push_back(TextIndex(i));
    m_paraEndsKnown = true;
}

void StoryData::TextReplaced(TextIndex at, int32 removed, std::u16string_view inserted)
{
    if (!m_paraEndsKnown)
        return;
    // The text has already been replaced when this runs, so the old length is worked out from the
    // new one. Calling it before the text changes would shift every distance.
    const int32 totalBefore = TotalLength() - int32(inserted.size()) + removed;
    // Brings the split to `at`: this loop moves ends across when the edit lies before the old
    // split, the next one when it lies after. One of the two has nothing to do.
    while (!m_endsBefore.empty() && m_endsBefore.back() >= at)
    {
        m_endsAfter.push_back(totalBefore - m_endsBefore.back());
        m_endsBefore.pop_back();
    }
    while (!m_endsAfter.empty() && totalBefore - m_endsAfter.back() < at)
    {
        m_endsBefore.push_back(totalBefore - m_endsAfter.back());
        m_endsAfter.pop_back();
    }
    // The ends nearest the edit are at the back, so those inside the removed range come off first.
    while (!m_endsAfter.empty() && totalBefore - m_endsAfter.back() < at + removed)
        m_endsAfter.pop_back();
    // In "ab", CR, "cd", CR the ends are 2 and 5. Inserting "x" and a CR at 3 leaves 2 in front,
    // stores 5 as distance 6 - 5 = 1, and adds 3 + 1 = 4. With the new length 8, the last end
    // reads as 8 - 1 = 7.
    for (std::size_t i = 0; i < inserted.size(); ++i)
        if (IsParagraphEnd(inserted[i]))
            m_endsBefore.push_back(at + TextIndex(i));
}

std::size_t StoryData::ParagraphEndsBefore(TextIndex at) const
{
    CacheParagraphEnds();
    // If the front part reaches `at`, or there is no back part, the answer lies in the front part
    // alone. Otherwise the whole front part counts, plus the ends of the back part below `at`.
    if (m_endsAfter.empty() || (!m_endsBefore.empty() && m_endsBefore.back() >= at))
        return std::size_t(std::lower_bound(m_endsBefore.begin(), m_endsBefore.end(), at) -
                           m_endsBefore.begin());
    // After the split an end e lies below `at` when its distance from the end exceeds total - at.
    const auto below = std::upper_bound(m_endsAfter.begin(), m_endsAfter.end(), TotalLength() - at);
    return m_endsBefore.size() + std::size_t(m_endsAfter.end() - below);
}

TextIndex StoryData::ParagraphEnd(std::size_t index) const
{
    CacheParagraphEnds();
    if (index < m_endsBefore.size())
        return m_endsBefore[index];
    // The back part holds its nearest end last, so it is read from the back. `index` must be below
    // the number of ends.
    return TotalLength() - m_endsAfter[m_endsAfter.size() - 1 - (index - m_endsBefore.size())];
}

std::size_t StoryData::CharRunIndex(TextIndex at, TextIndex* runStart) const
{
    CacheRunStartsTo(at);
    const auto known = m_runStarts.begin() + std::ptrdiff_t(m_runStartsKnown);
    // Finds the first start beyond `at` and steps back one: with starts 0, 4, 7, position 5 gives
    // run 1. The search stops at the known entries, as those after them may be stale. A position
    // past the text gives the last run.
    auto it = std::upper_bound(m_runStarts.begin(), known, at);
    std::size_t index = it == m_runStarts.begin() ? 0 : std::size_t(it - m_runStarts.begin()) - 1;
    if (runStart != nullptr)
        *runStart = m_runStarts[index];
    return index;
}

void StoryData::ParagraphSpan(std::size_t index, TextIndex* start, int32* length) const
{
    CacheParagraphEnds();
    const std::size_t ends = m_endsBefore.size() + m_endsAfter.size();
    // A paragraph starts just after the CR before it and includes its own. In "ab", CR, "cd", CR,
    // paragraph 1 starts at 3 and has length 5 - 3 + 1 = 3. An index equal to the paragraph count
    // gives length 0 at the end of the text.
    const TextIndex first = index == 0 ? 0 : ParagraphEnd(index - 1) + 1;
    if (start != nullptr)
        *start = first;
    if (length != nullptr)
        *length = index < ends ? ParagraphEnd(index) - first + 1 : 0;
}

std::size_t StoryData::ParagraphIndex(TextIndex at, TextIndex* start, int32* length) const
{
    CacheParagraphEnds();
    const std::size_t ends = m_endsBefore.size() + m_endsAfter.size();
    // The number of CRs below `at` is the paragraph's index, so a CR belongs to the paragraph it
    // ends. The end of the text would count one too many and is pulled back to the last paragraph.
    std::size_t index = ParagraphEndsBefore(at);
    if (index >= ends)
        index = ends - 1;
    ParagraphSpan(index, start, length);
    return index;
}

std::size_t StoryData::SplitAt(TextIndex at)
{
    if (at >= TotalLength())
        return m_charRuns.size();
    TextIndex runStart = 0;
    const std::size_t index = CharRunIndex(at, &runStart);
    if (runStart == at)
        return index;
    // A run of 10 starting at 20 and split at 24 becomes runs of 4 and 6 with the same attributes.
    // These equal neighbours break the invariant for a while, so whoever calls this has to call
    // Normalize afterwards.
    CharRun tail = m_charRuns[index];
    tail.length = m_charRuns[index].length - (at - runStart);
    m_charRuns[index].length = at - runStart;
    m_charRuns.Insert(index + 1, std::move(tail));
    RunsChangedFrom(index);
    return index + 1;
}

void StoryData::Normalize(std::size_t from, std::size_t to)
{
    // From two runs before: the run before `from` may merge with the one at `from`, and the one
    // before it is where compaction starts, equal to no neighbour already.
    const std::size_t low = from > 2 ? from - 2 : 0, high = std::min(to + 1, m_charRuns.size());
    // `kept` is one past the last run kept so far. Runs are compacted in place, and a run is moved
    // only if an earlier one was merged or dropped.
    std::size_t kept = low;
    for (std::size_t i = low; i < high; ++i) {
        if (m_charRuns[i].length <= 0)
            continue;
        if (kept > low && m_charRuns[kept - 1].SameAttributes(m_charRuns[i]))
            m_charRuns[kept - 1].length += m_charRuns[i].length;
        else if (kept++ != i)
            m_charRuns[kept - 1] = std::move(m_charRuns[i]);
    }
    // The slots between the last kept run and `high` hold merged, empty or moved-out runs.
    m_charRuns.Erase(kept, high);
    RunsChangedFrom(low);
}

void StoryData::Insert(TextIndex at, const std::u16string& units, const CharRun& attributes)
{
    // Inserting at the total length is refused, because the text would then follow the closing CR.
    // The last valid place is just before that CR.
    if (units.empty() || at < 0 || at >= TotalLength())
        return;
    const int32 count = int32(units.size());
    const std::size_t paragraph = ParagraphIndex(at);
    const auto breaks = std::count_if(units.begin(), units.end(), IsParagraphEnd);
    // The new entries go before the split paragraph's own entry, one for each CR inserted. The
    // explicit copy is needed because the source is an element of the array being changed.
    m_paragraphs.Insert(paragraph, std::size_t(breaks), ParaAttrs(m_paragraphs[paragraph]));
    const std::size_t index = SplitAt(at);
    CharRun run = attributes;
    run.length = count;
    m_charRuns.Insert(index, std::move(run));
    RunsChangedFrom(index);
    m_text.replace(std::size_t(at), 0, units);
    TextReplaced(at, 0, units);
    // An item exactly at `at` moves too, since the text goes in before it.
    for (OwnedItem& item : m_owned)
        if (item.at >= at)
            item.at += count;
    Normalize(index, index + 1);
    assert(IsConsistent());
}

std::vector<OwnedItem> StoryData::Remove(TextIndex at, int32 length)
{
    std::vector<OwnedItem> removed;
    // A range that would take the closing CR is refused as a whole, not shortened.
    if (at < 0 || length <= 0 || at + length > TotalLength() - 1)
        return removed;
    const std::size_t paragraph = ParagraphIndex(at);
    const std::size_t breaks =
        m_text.CountIf(std::size_t(at), std::size_t(at + length), IsParagraphEnd);
    // Each CR removed takes its own entry with it, so the joined paragraph keeps the attributes of
    // the one whose CR survives. Removing [1, 4) from "ab", CR, "cd", CR leaves "ad" with the
    // second paragraph's entry.
    m_paragraphs.Erase(paragraph, paragraph + breaks);
    // The lower split comes first: the second one can then add runs only after `first`, and that
    // index stays right.
    const std::size_t first = SplitAt(at), last = SplitAt(at + length);
    m_charRuns.Erase(first, last);
    RunsChangedFrom(first);
    m_text.replace(std::size_t(at), std::size_t(length), {});
    TextReplaced(at, length, {});
    std::vector<OwnedItem> kept;
    for (OwnedItem item : m_owned) {
        if (item.at >= at && item.at < at + length) {
            // Items handed back keep the index they had before the removal.
            removed.push_back(item);
            continue;
        }
        if (item.at >= at + length)
            item.at -= length;
        kept.push_back(item);
    }
    m_owned = std::move(kept);
    // The range is empty because the runs are gone. What is left to do is merge the two runs that
    // now meet at the seam.
    Normalize(first, first);
    assert(IsConsistent());
    return removed;
}

void StoryData::AddOwnedItem(const OwnedItem& item)
{
    // Clearing both the index and the UID keeps one item per index, and lets an item be added
    // again at a new place without a duplicate. The text must already have a marker character
    // there.
    std::erase_if(m_owned, [&](const OwnedItem& o) { return o.at == item.at || o.uid == item.uid; });
    auto it = std::lower_bound(m_owned.begin(), m_owned.end(), item.at,
        [](const OwnedItem& o, TextIndex at) { return o.at < at; });
    m_owned.insert(it, item);
}

void StoryData::RemoveOwnedItem(UID uid)
{
    std::erase_if(m_owned, [&](const OwnedItem& o) { return o.uid == uid; });
}

const OwnedItem* StoryData::FindOwnedItem(UID uid) const
{
    // The pointer goes into the item list, so it holds only until the list next changes.
    for (const OwnedItem& item : m_owned)
        if (item.uid == uid)
            return &item;
    return nullptr;
}

std::size_t StorySpan::Bytes() const
{
    // Counts the elements held, not the spare capacity of the strings and vectors.
    std::size_t bytes = sizeof(StorySpan) + text.size() * sizeof(char16_t) + owned.size() * sizeof(OwnedItem);
    const auto attributeBytes = [](const AttrSet& set) {
        std::size_t sum = 0;
        for (const AttrImage& image : set)
            sum += sizeof(AttrImage) + image.data.size();
        return sum;
    };
    for (const CharRun& run : runs)
        bytes += sizeof(CharRun) + attributeBytes(run.overrides);
    for (const ParaAttrs& paragraph : paragraphs)
        bytes += sizeof(ParaAttrs) + attributeBytes(paragraph.overrides);
    return bytes;
}

StorySpan StoryData::CaptureSpan(TextIndex at, TextIndex end) const
{
    assert(0 <= at && at <= end && end <= TotalLength());
    StorySpan span;
    span.at = at;
    span.totalBefore = TotalLength();
    span.text = m_text.substr(std::size_t(at), std::size_t(end - at));
    if (end > at) {
        TextIndex runStart = 0;
        for (std::size_t i = CharRunIndex(at, &runStart); i < m_charRuns.size() && runStart < end; ++i) {
            CharRun run = m_charRuns[i];
            // Cuts the first and last run to the range: for [3, 9) over runs [0, 5) and [5, 12)
            // the lengths are 5 - 3 = 2 and 9 - 5 = 4. The next line must advance by the stored
            // length, because the copy's length has just been cut.
            run.length = std::min(end, runStart + run.length) - std::max(at, runStart);
            runStart += m_charRuns[i].length;
            span.runs.push_back(std::move(run));
        }
        // Takes the entries of the CRs inside the range. A paragraph whose CR lies at or past
        // `end` adds none, which matches how ReplaceSpan counts them.
        const std::size_t first = ParagraphEndsBefore(at);
        m_paragraphs.CopyTo(first, ParagraphEndsBefore(end) - first,
                            std::back_inserter(span.paragraphs));
    }
    for (const OwnedItem& item : m_owned)
        if (item.at >= at && item.at < end)
            span.owned.push_back(OwnedItem{item.at - at, item.uid, item.classID});
    return span;
}

StorySpan StoryData::ReplaceSpan(const StorySpan& span, int32 length)
{
    const TextIndex at = span.at, end = at + length;
    // Captured before anything changes, so that passing this result back, with the length of the
    // text put in, reverses the replacement.
    StorySpan replaced = CaptureSpan(at, end);
    // The paragraph positions are looked up while the text and its ends still describe the old
    // state.
    const std::size_t paragraph = ParagraphEndsBefore(at), paragraphEnd = ParagraphEndsBefore(end);
    m_paragraphs.Replace(paragraph, paragraphEnd - paragraph, span.paragraphs.begin(),
                         span.paragraphs.end());
    const std::size_t first = SplitAt(at), last = SplitAt(end);
    m_charRuns.Replace(first, last - first, span.runs.begin(), span.runs.end());
    RunsChangedFrom(first);
    m_text.replace(std::size_t(at), std::size_t(length), span.text);
    TextReplaced(at, length, span.text);
    const int32 shift = int32(span.text.size()) - length;
    // Built in three parts, before, inside and after the range, so the list stays sorted without a
    // sort. Items after it move by `shift`: 7 characters in place of 4 move them by 3.
    std::vector<OwnedItem> owned;
    owned.reserve(m_owned.size() + span.owned.size());
    for (const OwnedItem& item : m_owned)
        if (item.at < at)
            owned.push_back(item);
    for (const OwnedItem& item : span.owned)
        owned.push_back(OwnedItem{item.at + at, item.uid, item.classID});
    for (const OwnedItem& item : m_owned)
        if (item.at >= end)
            owned.push_back(OwnedItem{item.at + shift, item.uid, item.classID});
    m_owned = std::move(owned);
    Normalize(first, first + span.runs.size());
    assert(IsConsistent());
    return replaced;
}

TextIndex StoryData::ParagraphsEnd(TextIndex at, int32 length) const
{
    // The last character touched decides, hence the - 1: a range that ends just after a CR does
    // not draw in the next paragraph.
    const std::size_t last = length > 0 ? ParagraphIndex(at + length - 1) : ParagraphIndex(at);
    TextIndex start = 0;
    int32 paragraphLength = 0;
    ParagraphSpan(last, &start, &paragraphLength);
    return start + paragraphLength;
}

bool StoryData::IsConsistent() const
{
    if (m_text.empty() || m_text.back() != char16_t(kTextChar_EndOfStory))
        return false;
    // Summed in 64 bits, since run lengths read from a damaged stream could overflow 32.
    int64 covered = 0;
    for (std::size_t i = 0; i < m_charRuns.size(); ++i) {
        if (m_charRuns[i].length <= 0 || (i > 0 && m_charRuns[i].SameAttributes(m_charRuns[i - 1])))
            return false;
        covered += m_charRuns[i].length;
    }
    if (covered != int64(m_text.size()))
        return false;
    if (m_text.CountIf(0, m_text.size(), IsParagraphEnd) != m_paragraphs.size())
        return false;
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
        const OwnedItem& item = m_owned[i];
        if (item.at < 0 || item.at >= TotalLength() - 1 || (i > 0 && m_owned[i - 1].at >= item.at))
            return false;
        const char16_t unit = m_text[std::size_t(item.at)];
        if (unit != char16_t(kTextChar_Inline) && unit != char16_t(kTextChar_Table)
            && unit != char16_t(kTextChar_ZeroSpaceNoBreak))
            return false;
    }
    // The caches, as far as built, say what the runs and the text say.
    TextIndex at = 0;
    // Only the known part of the run starts is checked, so a cache that is partly built or not
    // built at all passes.
    for (std::size_t i = 0; i < std::min(m_runStartsKnown, m_charRuns.size());
         at += m_charRuns[i++].length)
        if (i >= m_runStarts.size() || m_runStarts[i] != at)
            return false;
    if (m_paraEndsKnown)
    {
        std::size_t k = 0;
        const std::size_t ends = m_endsBefore.size() + m_endsAfter.size();
        // Every CR must match the next cached end. The final count then catches cached ends that
        // have no CR in the text.
        for (std::size_t i = 0; i < m_text.size(); ++i)
            if (IsParagraphEnd(m_text[i]) && (k >= ends || ParagraphEnd(k++) != TextIndex(i)))
                return false;
        if (k != ends)
            return false;
    }
    return true;
}

void StoryData::ReadWrite(IPMStream* stream)
{
    StoryData read;
    // Reading fills a separate object, so every early return below leaves this story unchanged.
    // Both directions go through the same calls in the same order: text, runs, paragraphs, owned
    // items.
    StoryData& data = stream->IsReading() ? read : *this;
    WideString text(data.m_text.str());
    stream->XferString(text);
    int32 runs = int32(data.m_charRuns.size());
    stream->XferInt32(runs);
    if (stream->IsReading()) {
        data.m_text = StoryText();
        data.m_text.replace(0, 0, text.GetUTF16String());
        // The count is checked before the array is sized from it, so a damaged value cannot ask
        // for a huge or negative number of runs. Paragraphs and owned items are treated the same
        // way.
        if (runs < 0 || runs > kMaxPersistCount)
            return stream->SetStreamState(kStreamStateFailure);
        data.m_charRuns.Assign(std::size_t(runs), CharRun{});
    }
    for (std::size_t i = 0; i < data.m_charRuns.size(); ++i)
    {
        CharRun& run = data.m_charRuns[i];
        stream->XferInt32(run.length);
        XferUID(stream, run.style);
        XferAttrSet(stream, run.overrides);
    }
    int32 paragraphs = int32(data.m_paragraphs.size());
    stream->XferInt32(paragraphs);
    if (stream->IsReading()) {
        if (paragraphs < 0 || paragraphs > kMaxPersistCount)
            return stream->SetStreamState(kStreamStateFailure);
        data.m_paragraphs.Assign(std::size_t(paragraphs), ParaAttrs{});
    }
    for (std::size_t i = 0; i < data.m_paragraphs.size(); ++i)
    {
        ParaAttrs& paragraph = data.m_paragraphs[i];
        XferUID(stream, paragraph.style);
        XferAttrSet(stream, paragraph.overrides);
    }
    int32 owned = int32(data.m_owned.size());
    stream->XferInt32(owned);
    if (stream->IsReading()) {
        if (owned < 0 || owned > kMaxPersistCount)
            return stream->SetStreamState(kStreamStateFailure);
        data.m_owned.assign(std::size_t(owned), OwnedItem{});
    }
    for (OwnedItem& item : data.m_owned) {
        stream->XferInt32(item.at);
        XferUID(stream, item.uid);
        // The class ID passes through a plain integer: writing sends its value, and reading builds
        // the ID again from what arrived.
        uint32 classID = item.classID.Get();
        stream->XferInt32(classID);
        item.classID = ClassID(classID);
    }
    if (stream->IsReading()) {
        // A damaged story is refused rather than kept half read.
        if (stream->GetStreamState() != kStreamStateGood || !read.IsConsistent())
            return stream->SetStreamState(kStreamStateFailure);
        *this = std::move(read);
        Invalidate();
    }
}

} // namespace kx
