// KXSQLFacade: finding, listing, applying and switching data tags.
#include "KXSQLFacade.h"

#include "CAlert.h"
#include "IDocument.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLPrefs.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "ImplementationFactory.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLTagDisplay.h"
#include "Utils.h"

#include <algorithm>

namespace
{

// QueryStrand hands over a reference, which the returned pointer takes and releases. The story is
// used unchecked here, so a caller tests it for null first, as QueryKXSQLDataTag and the override
// iterator's Next do.
InterfacePtr<IAttributeStrand> CharacterStrand(const ITextModel* story)
{
    return InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
}

// Null both for a missing override list and for one without the data tag attribute, so that
// callers can pass a strand's answer straight in.
InterfacePtr<IKXSQLDataTagTextAttr> TagIn(const AttributeBossList* overrides)
{
    if (overrides == nullptr || !overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss))
        return InterfacePtr<IKXSQLDataTagTextAttr>();
    return InterfacePtr<IKXSQLDataTagTextAttr>(static_cast<IKXSQLDataTagTextAttr*>(
        overrides->QueryByClassID(kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR)));
}

// The tag switches are kept in the document's workspace, not on the document object itself; a
// reference that is no document gives null.
InterfacePtr<IKXSQLPrefs> WorkspacePrefs(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (doc == nullptr)
        return InterfacePtr<IKXSQLPrefs>();
    return InterfacePtr<IKXSQLPrefs>(doc->GetDocWorkSpace(), UseDefaultIID());
}

} // namespace

// The ranges are positions in the text as it stands now. A caller that edits the story while going
// through them works from the last to the first, as GetBoxTags does, so that the ranges still to
// come keep their place.
std::vector<RangeData> CollectTaggedRanges(ITextModel* story)
{
    std::vector<RangeData> ranges;
    if (story == nullptr)
        return ranges;
    KXSQLFacade::KXSQLOverrideIterator tags(
        InDesign::TextRange(story, 0, story->TotalLength()));
    while (tags.Next())
        ranges.push_back(tags.Range());
    return ranges;
}

// ---- Story iterator -------------------------------------------------------------------------

KXSQLFacade::KXSQLStoryIterator::KXSQLStoryIterator(const UIDRef& document)
    : m_stories(document.GetDataBase() != nullptr ? InterfacePtr<IStoryList>(document, UseDefaultIID())
                                                  : InterfacePtr<IStoryList>())
{
}

// The index starts before the first story, so Next comes before any other call. At the end it
// stays on the last story, which the other methods then still answer for.
bool KXSQLFacade::KXSQLStoryIterator::Next()
{
    if (m_stories == nullptr || m_index + 1 >= m_stories->GetUserAccessibleStoryCount())
        return false;
    ++m_index;
    return true;
}

bool KXSQLFacade::KXSQLStoryIterator::IsLocked() const
{
    if (m_stories == nullptr || m_index < 0)
        return false;
    InterfacePtr<IItemLockData> locks(m_stories->GetNthUserAccessibleStoryUID(m_index),
                                      UseDefaultIID());
    return locks != nullptr && (locks->GetInsertLock() || locks->GetAttributeLock());
}

ITextModel* KXSQLFacade::KXSQLStoryIterator::QueryTextModel() const
{
    if (m_stories == nullptr || m_index < 0)
        return nullptr;
    const UIDRef story = m_stories->GetNthUserAccessibleStoryUID(m_index);
    return story.GetDataBase() != nullptr
        ? static_cast<ITextModel*>(story.GetDataBase()->Instantiate(story.GetUID(), IID_ITEXTMODEL))
        : nullptr;
}

// ---- Override iterator ----------------------------------------------------------------------

KXSQLFacade::KXSQLOverrideIterator::KXSQLOverrideIterator(const InDesign::TextRange& range)
{
    // The reference QueryModel gives is held in a plain pointer and released by the destructor; a
    // copied iterator would release it twice, so copying is deleted.
    m_story = range.QueryModel();
    const TextIndex start = std::max<TextIndex>(range.Start(), 0);
    m_end = std::max<TextIndex>(range.End(), start);
    // An invalid range leaves the position at -1, which Next takes as nothing to walk.
    m_position = range.IsValid() ? start : -1;
}

KXSQLFacade::KXSQLOverrideIterator::~KXSQLOverrideIterator()
{
    if (m_story != nullptr)
        m_story->Release();
}

bool KXSQLFacade::KXSQLOverrideIterator::Next()
{
    m_attributes = AttributeBossList();
    if (m_story == nullptr || m_position < 0)
        return false;
    InterfacePtr<IAttributeStrand> strand(CharacterStrand(m_story));
    Utils<IKXSQLFacade> facade;
    if (strand == nullptr || facade == nullptr)
        return false;
    while (m_position < m_end)
    {
        int32 count = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(m_position, &count);
        if (overrides == nullptr)
            return false;
        // Tests for the attribute first, so that the costlier widening over neighbouring runs is
        // done for tagged runs alone.
        if (overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss))
        {
            RangeData found;
            // The range found is the whole tag, even where the walk covers part of it: a walk over
            // 15 to 18 inside a tag on 10 to 20 gives 10 to 20.
            InterfacePtr<IKXSQLDataTagTextAttr> tag(
                facade->QueryKXSQLDataTag(m_story, m_position, found));
            if (tag != nullptr)
            {
                m_attributes = *overrides;
                m_found = found;
                // Goes on behind the whole tag, so that one split into several runs is given once;
                // an empty range still moves on by one character, or the walk would stand still.
                m_position = found.Length() > 0 ? found.End() : m_position + 1;
                return true;
            }
        }
        // A run of no length would keep the loop at the same position forever.
        if (count <= 0)
            return false;
        m_position += count;
    }
    return false;
}

// ---- The facade -----------------------------------------------------------------------------

IKXSQLDataTagTextAttr* KXSQLFacade::QueryKXSQLDataTag(ITextModel* story, int32 position,
                                                      RangeData& range)
{
    if (story == nullptr)
        return nullptr;
    InterfacePtr<IAttributeStrand> strand(CharacterStrand(story));
    if (strand == nullptr)
        return nullptr;
    int32 count = 0;
    TextIndex runStart = 0;
    // count runs from position to the end of its run, not from the run's start; runStart is where
    // that run begins.
    InterfacePtr<IKXSQLDataTagTextAttr> tag(
        TagIn(strand->GetLocalOverrides(position, &count, &runStart)));
    if (tag == nullptr)
        return nullptr;
    // The search stays in the story thread of the position, so a tag in one table cell is not
    // joined with an equal one in the next.
    TextIndex threadStart = 0;
    const int32 threadLength = story->GetStoryThreadSpan(position, &threadStart);
    // Any differing override splits a tag into runs, so equal neighbours are joined. With a value
    // on 10 to 18 whose 13 to 15 is italic, asking at 14 gives runStart 13 and count 1; this loop
    // goes back to 10, the next one from 15 on to 18.
    while (runStart > threadStart)
    {
        TextIndex previousStart = 0;
        InterfacePtr<IKXSQLDataTagTextAttr> previous(
            TagIn(strand->GetLocalOverrides(runStart - 1, nullptr, &previousStart)));
        if (previous == nullptr || !SameDataTag(*previous, *tag) || previousStart >= runStart)
            break;
        runStart = previousStart;
    }
    TextIndex end = position + count;
    // No further run is sought from the thread's closing character on. A run that itself reaches
    // over that character still counts it, so whoever deletes or copies the range has to leave it
    // out.
    while (end < threadStart + threadLength - 1)
    {
        int32 more = 0;
        InterfacePtr<IKXSQLDataTagTextAttr> next(TagIn(strand->GetLocalOverrides(end, &more)));
        if (next == nullptr || !SameDataTag(*next, *tag) || more <= 0)
            break;
        end += more;
    }
    const TextIndex start = std::max<TextIndex>(runStart, 0);
    range = RangeData(start, std::max(end, start), RangeData::kLeanForward);
    // The reference passes to the caller, who has to release it; range is set on this path alone.
    return tag.forget();
}

// Appends five strings for each tag, in the order ApplyTag expects them: table, key, field, value
// and ID. What out already holds stays.
void KXSQLFacade::GetTags(ITextModel* story, int32 start, int32 length, K2Vector<PMString>& out)
{
    if (story == nullptr)
        return;
    KXSQLOverrideIterator tags(InDesign::TextRange(story, start, length));
    while (tags.Next())
    {
        InterfacePtr<IKXSQLDataTagTextAttr> tag(TagIn(&tags.Attributes()));
        if (tag == nullptr)
            continue;
        out.push_back(tag->GetTable());
        out.push_back(tag->GetKey());
        out.push_back(tag->GetField());
        out.push_back(tag->GetValue());
        PMString number;
        number.AppendNumber(static_cast<int32>(tag->GetTagID()));
        out.push_back(number);
    }
}

ErrorCode KXSQLFacade::ApplyTag(ITextModel* story, int32& position, int32 length,
                                const K2Vector<PMString>& tag)
{
    if (tag.size() != 5)
        return kFailure;
    InterfacePtr<IKXSQLDataTagTextAttr> data(KXSQLFacadeUtils::CreateDataTagCharacterAttribute(
        tag[0], tag[1], tag[2], tag[3], position));
    if (data == nullptr)
        return kFailure;
    bool16 error = kFalse;
    const int32 number = tag[4].GetAsNumber(&error);
    // An ID that is no number fails nothing: the tag is applied with the ID it was created with.
    if (!error)
        data->SetTagID(static_cast<uint32>(number));
    return KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, position, uint32(length), data);
}

void KXSQLFacade::TraceTags(const UIDRef& document)
{
    KXSQLStoryIterator stories(document);
    while (stories.Next())
    {
        InterfacePtr<ITextModel> story(stories.QueryTextModel());
        if (story == nullptr)
            return;
        KXSQLOverrideIterator tags(InDesign::TextRange(story, 0, story->TotalLength()));
        while (tags.Next())
        {
            InterfacePtr<IKXSQLDataTagTextAttr> tag(TagIn(&tags.Attributes()));
            if (tag == nullptr)
            {
                CAlert::ErrorAlert("NO TAG");
                break;
            }
            PMString message(tag->GetTag());
            message.AppendNumber(tags.Range().Start());
            message.AppendNumber(tags.Range().Length());
            // The second button, "No", ends the walk over all stories, not just this one.
            if (CAlert::ModalAlert(message, "Yes", "No", "", 1, 0, 4) == 2)
                return;
        }
    }
}

void KXSQLFacade::GetTextFromRange(ITextModel* story, int32 start, int32 end, WideString& out)
{
    out = WideString();
    if (story == nullptr)
        return;
    // The story's closing character is never copied, so the text can be shorter than the range: in
    // a story of length 10, the range 4 to 10 gives the five characters from 4 to 8.
    const int32 last = std::min(end, story->TotalLength() - 1);
    if (start < 0 || start >= end || start >= story->TotalLength() - 1 || last <= start)
        return;
    story->CopyRange(start, last - start, out);
}

// What the page shows: a document that holds values the display switches answers by them, one
// that holds none by its stored switch (0 for a new document).
int16 KXSQLFacade::GetTagDisplayed(const UIDRef& document)
{
    InterfacePtr<IKXSQLPrefs> prefs(WorkspacePrefs(document));
    if (prefs == nullptr)
        return 0;
    switch (TagsShownIn(document))
    {
    case KXSQLTagsShown::kFieldTexts:
        return 0;
    case KXSQLTagsShown::kValues:
        return 1;
    case KXSQLTagsShown::kNoTags:
        break;
    }
    return prefs->GetTagDisplayed();
}

int16 KXSQLFacade::GetTagHilited(const UIDRef& document)
{
    InterfacePtr<IKXSQLPrefs> prefs(WorkspacePrefs(document));
    return prefs != nullptr ? prefs->GetTagHilited() : 0;
}

ErrorCode KXSQLFacade::SetTagHilited(const UIDRef& document, int16 value)
{
    return ProcessTagSwitchCommand(kKXSQLSetTagHilitedCmdBoss, document, value);
}

ErrorCode KXSQLFacade::SetTagDisplayed(const UIDRef& document, int16 value)
{
    // Tested before the comparison below: GetTagDisplayed answers 0 where there is no document,
    // and setting 0 would then pass for a success.
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (document.GetDataBase() == nullptr || doc == nullptr)
        return kFailure;
    // Compares with what the page shows, not with the stored switch: where the switch says 1 but
    // the stories hold field texts, setting 1 still brings the values back.
    if (GetTagDisplayed(document) == value)
        return kSuccess;
    return value == 1 ? ShowTagValues(document) : ShowTagFieldTexts(document, value);
}

// Binds the class to its implementation ID, by which the object model creates it.
CREATE_PMINTERFACE(KXSQLFacade, kKXSQLFacadeImpl)
