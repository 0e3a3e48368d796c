#include "KXSQLUnchangedMerge.h"

#include "CmdUtils.h"
#include "DorvelUniCode.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLItemScript.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLSharedUtils.h"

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

// Whether a value the merge reads (each of fields; the whole record for nullopt) holds a style
// code: the merge styles its text, which the texts compared do not show. Codes all start with "<".
bool ValuesHoldStyleCodes(const WideString& header, const WideString& record,
                          const std::optional<std::vector<WideString>>& fields)
{
    if (!fields)
        return record.GetUTF16String().find(u'<') != std::u16string::npos;
    const RecordLookup values(header, record);
    for (const WideString& name : *fields)
    {
        WideString value;
        values.FindDataInRecord(name, value);
        if (value.GetUTF16String().find(u'<') != std::u16string::npos)
            return true;
    }
    return false;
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
    std::optional<std::vector<WideString>> fieldsRead;
    const std::optional<KXSQLRecordDigest> digest =
        MergeDigestOf(item, frameStory, pathStory, header, record, key, settings,
                      &shown.m_tableFields, *types, &anchors, &fieldsRead);
    // A value whose style codes changed alone changes the styling, not the text.
    if (!digest || anchors || ValuesHoldStyleCodes(header, record, fieldsRead))
        return std::nullopt;
    shown.m_digest = *digest;
    shown.m_texts = TextsOf(frameStory, pathStory);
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
                      *types, &anchors, nullptr);
    return digest == m_digest && !anchors && TextsOf(frameStory, pathStory) == m_texts;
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
