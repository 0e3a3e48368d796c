// KXSQLFacade: finding, listing, applying and switching data tags.
#include "KXSQLFacade.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLPrefs.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "ImplementationFactory.h"
#include "KXSQLFacadeUtils.h"
#include "Utils.h"

#include <algorithm>

namespace
{

InterfacePtr<IAttributeStrand> CharacterStrand(const ITextModel* story)
{
    return InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
}

InterfacePtr<IKXSQLDataTagTextAttr> TagIn(const AttributeBossList* overrides)
{
    if (overrides == nullptr || !overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss))
        return InterfacePtr<IKXSQLDataTagTextAttr>();
    return InterfacePtr<IKXSQLDataTagTextAttr>(static_cast<IKXSQLDataTagTextAttr*>(
        overrides->QueryByClassID(kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR)));
}

InterfacePtr<IKXSQLPrefs> WorkspacePrefs(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (doc == nullptr)
        return InterfacePtr<IKXSQLPrefs>();
    return InterfacePtr<IKXSQLPrefs>(doc->GetDocWorkSpace(), UseDefaultIID());
}

ErrorCode ProcessSwitchCommand(ClassID commandClass, const UIDRef& document, int16 value)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (document.GetDataBase() == nullptr || doc == nullptr)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IIntData> newValue(command, UseDefaultIID());
    InterfacePtr<IUIDData> workspace(command, UseDefaultIID());
    if (command == nullptr || newValue == nullptr || workspace == nullptr)
        return kFailure;
    newValue->Set(value);
    workspace->Set(doc->GetDocWorkSpace());
    command->SetItemList(UIDList(doc->GetDocWorkSpace()));
    return CmdUtils::ProcessCommand(command);
}

bool EndsWithCR(const WideString& text)
{
    const std::u16string& units = text.GetUTF16String();
    return !units.empty() && units.back() == u'\r';
}

// Switches one tagged range to `replacement`. A range whose text ends with CR keeps that CR
// (and the tag goes on covering it), so a value that ends a paragraph never gains or loses a
// paragraph end on its way back and forth.
ErrorCode SwitchRange(IKXSQLFacade& facade, ITextModel* story, const RangeData& range,
                      const IKXSQLDataTagTextAttr& tag, WideString replacement)
{
    WideString current;
    facade.GetTextFromRange(story, range.Start(), range.End(), current);
    const bool keepCR = EndsWithCR(current);
    const int32 total = story->TotalLength();
    int32 length = range.End() > total - 1 ? total - 1 - range.Start() : range.Length();
    if (length <= 0)
        return kSuccess;
    if (keepCR && EndsWithCR(replacement))
        replacement.Truncate(1);
    const int32 deleteLength = length - (keepCR ? 1 : 0);
    if (deleteLength > 0)
        if (ErrorCode error = KXSQLFacadeUtils::DeleteText(story, range.Start(), deleteLength);
            error != kSuccess)
            return error;
    if (ErrorCode error = KXSQLFacadeUtils::InsertText(story, range.Start(), replacement);
        error != kSuccess)
        return error;
    const int32 tagged = replacement.NumUTF16TextChars() + (keepCR ? 1 : 0);
    if (tagged == 0)
        return kSuccess;
    return KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, range.Start(), uint32(tagged),
                                                           &tag);
}

// Switches every tagged range of the story, from the last to the first.
ErrorCode SwitchStory(IKXSQLFacade& facade, ITextModel* story, int16 value)
{
    const std::vector<RangeData> ranges = CollectTaggedRanges(story);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
    {
        RangeData whole;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(
            facade.QueryKXSQLDataTag(story, range->Start(), whole));
        // An anchor with an empty Field stands for a placed design: it is never switched.
        if (tag == nullptr || tag->GetField().empty())
            continue;
        const PMString& replacement = value == 1 ? tag->GetValue() : tag->GetField();
        if (ErrorCode error = SwitchRange(facade, story, *range, *tag, WideString(replacement));
            error != kSuccess)
            return error;
    }
    return kSuccess;
}

} // namespace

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
    m_story = range.QueryModel();
    const TextIndex start = std::max<TextIndex>(range.Start(), 0);
    m_end = std::max<TextIndex>(range.End(), start);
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
        if (overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss))
        {
            RangeData found;
            InterfacePtr<IKXSQLDataTagTextAttr> tag(
                facade->QueryKXSQLDataTag(m_story, m_position, found));
            if (tag != nullptr)
            {
                m_attributes = *overrides;
                m_found = found;
                m_position = found.Length() > 0 ? found.End() : m_position + 1;
                return true;
            }
        }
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
    InterfacePtr<IKXSQLDataTagTextAttr> tag(
        TagIn(strand->GetLocalOverrides(position, &count, &runStart)));
    if (tag == nullptr)
        return nullptr;
    TextIndex threadStart = 0;
    const int32 threadLength = story->GetStoryThreadSpan(position, &threadStart);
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
    return tag.forget();
}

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
    const int32 last = std::min(end, story->TotalLength() - 1);
    if (start < 0 || start >= end || start >= story->TotalLength() - 1 || last <= start)
        return;
    story->CopyRange(start, last - start, out);
}

int16 KXSQLFacade::GetTagDisplayed(const UIDRef& document)
{
    InterfacePtr<IKXSQLPrefs> prefs(WorkspacePrefs(document));
    return prefs != nullptr ? prefs->GetTagDisplayed() : 0;
}

int16 KXSQLFacade::GetTagHilited(const UIDRef& document)
{
    InterfacePtr<IKXSQLPrefs> prefs(WorkspacePrefs(document));
    return prefs != nullptr ? prefs->GetTagHilited() : 0;
}

ErrorCode KXSQLFacade::SetTagHilited(const UIDRef& document, int16 value)
{
    return ProcessSwitchCommand(kKXSQLSetTagHilitedCmdBoss, document, value);
}

ErrorCode KXSQLFacade::SetTagDisplayed(const UIDRef& document, int16 value)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (document.GetDataBase() == nullptr || doc == nullptr)
        return kFailure;
    if (GetTagDisplayed(document) == value)
        return kSuccess;
    // The switch and every story edit are one undo step; a failed edit rolls all of it back.
    KXSQLOwnEdit own;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return kFailure;
    sequence->SetName("kKXSQLSetTagDisplayedSequenceStringKey");
    ErrorCode error = ProcessSwitchCommand(kKXSQLSetTagDisplayedCmdBoss, document, value);
    KXSQLStoryIterator stories(document);
    while (error == kSuccess && stories.Next())
    {
        if (stories.IsLocked())
            continue;
        InterfacePtr<ITextModel> story(stories.QueryTextModel());
        error = story != nullptr ? SwitchStory(*this, story, value) : kFailure;
    }
    if (error != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return error;
    }
    return CmdUtils::EndCommandSequence(sequence);
}

CREATE_PMINTERFACE(KXSQLFacade, kKXSQLFacadeImpl)
