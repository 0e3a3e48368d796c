#include "KXSQLUnchangedMerge.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "KXSQLItemScript.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>

namespace
{

// The character that stands for a table in its story.
constexpr char16_t kTableMarker = u'\u0016';

// The text of the item's frame story and path story (each may be nil).
std::vector<std::u16string> TextsOf(ITextModel* frameStory, ITextModel* pathStory)
{
    std::vector<std::u16string> texts;
    for (ITextModel* story : {frameStory, pathStory})
    {
        WideString text;
        if (story != nullptr)
            story->CopyRange(0, story->TotalLength() - 1, text);
        texts.push_back(text.GetUTF16String());
    }
    return texts;
}

// The styles of the story's text, run by run: each character run's and paragraph's style and
// local overrides, the data tags left out (a merge tags its values anew).
std::vector<KXSQLStyleRun> StylesOf(ITextModel* story)
{
    std::vector<KXSQLStyleRun> runs;
    if (story == nullptr)
        return runs;
    const int32 end = story->TotalLength();
    for (const ClassID strandClass : {kCharAttrStrandBoss, kParaAttrStrandBoss})
    {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            story->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
        for (int32 p = 0; strand != nullptr && p < end;)
        {
            int32 count = 0;
            const AttributeBossList* overrides = strand->GetLocalOverrides(p, &count);
            if (overrides == nullptr || count <= 0)
                break;
            const int32 runEnd = std::min(p + count, end);
            KXSQLStyleRun run{strandClass, runEnd, strand->GetStyleUID(p), *overrides};
            run.overrides.ClearOverride(kKXSQLDataTagTextAttrBoss);
            // Runs that differed only in their tags are one run of style.
            if (!runs.empty() && runs.back().strand == run.strand &&
                runs.back().style == run.style && runs.back().overrides == run.overrides)
                runs.back().end = run.end;
            else
                runs.push_back(std::move(run));
            p = runEnd;
        }
    }
    return runs;
}

std::vector<KXSQLStyleRun> StylesOf(ITextModel* frameStory, ITextModel* pathStory)
{
    std::vector<KXSQLStyleRun> runs = StylesOf(frameStory);
    std::vector<KXSQLStyleRun> path = StylesOf(pathStory);
    runs.insert(runs.end(), std::make_move_iterator(path.begin()),
                std::make_move_iterator(path.end()));
    return runs;
}

} // namespace

std::optional<KXSQLShownBeforeMerge>
KXSQLShownBeforeMerge::Take(const UIDRef& item, const WideString& header, const WideString& record,
                            const PMString& key, const PMString& settings,
                            IPageItemTypeUtils* types)
{
    if (types == nullptr || item.GetDataBase() == nullptr || !types->IsTextFrame(item))
        return std::nullopt;
    // An item script may change more than the text the digest and texts cover.
    PMString scriptReference, scriptArguments;
    if (ItemScriptOf(item, scriptReference, scriptArguments))
        return std::nullopt;
    ITextModel* frameStory = GetTextModelFromFrame(item);
    ITextModel* pathStory = hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr;
    KXSQLShownBeforeMerge shown;
    // The fields its tables read as its last merge found them: a merge reading others changes
    // what the digest covers.
    if (const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(item))
        shown.m_tableFields = stored->tableFields;
    bool anchors = false;
    const std::optional<KXSQLRecordDigest> digest =
        MergeDigestOf(item, frameStory, pathStory, header, record, key, settings,
                      &shown.m_tableFields, true, KXSQLFixedText::kAsTheMergeReads, *types, &anchors, nullptr);
    if (!digest || anchors)
        return std::nullopt;
    shown.m_digest = *digest;
    shown.m_texts = TextsOf(frameStory, pathStory);
    shown.m_styles = StylesOf(frameStory, pathStory);
    // A table's cells stand outside the story: what the merge shows there, neither tells.
    for (const std::u16string& text : shown.m_texts)
        if (text.find(kTableMarker) != std::u16string::npos)
            return std::nullopt;
    return shown;
}

bool KXSQLShownBeforeMerge::ShownAgain(const UIDRef& item, const WideString& header,
                                       const WideString& record, const PMString& key,
                                       const PMString& settings, IPageItemTypeUtils* types) const
{
    if (types == nullptr || !ObjectStillExists(item) || !types->IsTextFrame(item))
        return false;
    ITextModel* frameStory = GetTextModelFromFrame(item);
    ITextModel* pathStory = hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr;
    bool anchors = false;
    const std::optional<KXSQLRecordDigest> digest =
        MergeDigestOf(item, frameStory, pathStory, header, record, key, settings, &m_tableFields,
                      true, KXSQLFixedText::kAsTheMergeReads, *types, &anchors, nullptr);
    // A value whose style codes changed alone (or were dropped) styles the same text otherwise.
    return digest == m_digest && !anchors && TextsOf(frameStory, pathStory) == m_texts &&
           StylesOf(frameStory, pathStory) == m_styles;
}

std::optional<KXSQLMergeOfEarlierForm> KXSQLMergeOfEarlierForm::Take(const UIDRef& item,
                                                                     IPageItemTypeUtils* types)
{
    if (types == nullptr || item.GetDataBase() == nullptr || !types->IsTextFrame(item))
        return std::nullopt;
    std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(item);
    if (!stored || stored->designItemsApart)
        return std::nullopt;
    ITextModel* frameStory = GetTextModelFromFrame(item);
    ITextModel* pathStory = hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr;
    // An inline design's block stays in the story, also where the user deleted its anchor.
    const std::vector<std::u16string> texts = TextsOf(frameStory, pathStory);
    if (std::none_of(texts.begin(), texts.end(), [](const std::u16string& text)
                     { return text.find(u"<KXIM") != std::u16string::npos; }))
        return std::nullopt;
    KXSQLMergeOfEarlierForm merge;
    merge.m_stored = std::move(*stored);
    // Its designs' frames as their item scripts left them, which the merge runs none of.
    merge.m_scripted.before =
        ScriptedStoriesOf(item, frameStory, pathStory, merge.m_stored, *types);
    return merge;
}

bool KXSQLMergeOfEarlierForm::MergedAsBefore(const UIDRef& item, const WideString& header,
                                             const WideString& record, const PMString& key,
                                             const PMString& settings,
                                             const std::vector<UIDRef>& held,
                                             IPageItemTypeUtils* types)
{
    if (types == nullptr || !ObjectStillExists(item) || !types->IsTextFrame(item))
        return false;
    ITextModel* frameStory = GetTextModelFromFrame(item);
    ITextModel* pathStory = hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr;
    m_scripted.held.clear();
    for (const UIDRef& frame : held)
        if (frame.GetDataBase() == item.GetDataBase())
            m_scripted.held.push_back(frame.GetUID());
    return MergeDigestOf(item, frameStory, pathStory, header, record, key, settings,
                         m_stored.wholeRecord ? nullptr : &m_stored.tableFields,
                         m_stored.designItemsApart, m_stored.fixedText, *types, nullptr, nullptr,
                         &m_scripted) == m_stored.digest;
}

KXSQLItemMergeSequence::KXSQLItemMergeSequence(bool begin)
{
    if (begin)
        m_sequence = CmdUtils::BeginCommandSequence();
}

KXSQLItemMergeSequence::~KXSQLItemMergeSequence()
{
    if (m_sequence != nullptr)
        CmdUtils::EndCommandSequence(m_sequence);
}

bool KXSQLItemMergeSequence::TakeBack()
{
    if (m_sequence == nullptr || ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
        return false;
    CmdUtils::AbortCommandSequence(m_sequence);
    m_sequence = nullptr;
    return true;
}
