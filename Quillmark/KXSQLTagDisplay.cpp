// KXSQLTagDisplay: the data tags' values or their field texts (KXSQLTagDisplay.h).
#include "KXSQLTagDisplay.h"

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLPrefs.h"
#include "ITextModel.h"
#include "KXSQLFacade.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLOpenDocuments.h"
#include "KXSQLTextItems.h"
#include "KXSQLTextMerge.h"
#include "Utils.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace
{

const char* const kSwitchName = "kKXSQLSetTagDisplayedSequenceStringKey";

// The inline character codes in the order the merge's passes carry them out
// (KXSQLCharacterCodes.cpp).
const std::array<const char16_t*, 6> kCharacterCodes{u"i", u"b", u"bi", u"sup", u"sub", u"u"};

// A value's text as the merge's character-code passes leave it, with which of its units a code
// formats.
struct CodedValue
{
    std::u16string shown;
    std::vector<bool> formatted;
};

CodedValue ApplyCharacterCodes(std::u16string text)
{
    CodedValue value{std::move(text), {}};
    value.formatted.assign(value.shown.size(), false);
    for (const char16_t* code : kCharacterCodes)
    {
        const std::u16string open = u"<" + std::u16string(code) + u">";
        const std::u16string close = u"</" + std::u16string(code) + u">";
        for (std::size_t p = 0; p < value.shown.size(); ++p)
        {
            if (value.shown.compare(p, open.size(), open) != 0)
                continue;
            const std::size_t q = value.shown.find(close, p + open.size());
            if (q == std::u16string::npos)
                continue;
            for (std::size_t k = p + open.size(); k < q; ++k)
                value.formatted[k] = true;
            const auto units = [&value](std::size_t at, std::size_t count)
            {
                value.shown.erase(at, count);
                value.formatted.erase(value.formatted.begin() + std::ptrdiff_t(at),
                                      value.formatted.begin() + std::ptrdiff_t(at + count));
            };
            units(q, close.size());
            units(p, open.size());
        }
    }
    return value;
}

std::u16string UnitsOf(const PMString& text)
{
    return WideString(text).GetUTF16String();
}

// The length of a tagged range that the display may replace: never the story's closing
// character.
int32 SwitchedLength(const ITextModel* story, const RangeData& range)
{
    const int32 last = story->TotalLength() - 1;
    return range.End() > last ? last - range.Start() : range.Length();
}

// The switch of one range, given its text; kSuccess when it leaves the range as it is.
using SwitchOne =
    std::function<ErrorCode(ITextModel* story, const RangeData& range,
                            const IKXSQLDataTagTextAttr& tag, const std::u16string& text)>;

// Every switched range of the document's unlocked stories, from the last to the first of each
// story so that earlier positions stay valid; the first error ends the walk.
ErrorCode SwitchStories(const UIDRef& document, const SwitchOne& switchOne)
{
    Utils<IKXSQLFacade> facade;
    if (facade == nullptr)
        return kFailure;
    KXSQLFacade::KXSQLStoryIterator stories(document);
    while (stories.Next())
    {
        if (stories.IsLocked())
            continue;
        InterfacePtr<ITextModel> story(stories.QueryTextModel());
        if (story == nullptr)
            return kFailure;
        const std::vector<RangeData> ranges = CollectTaggedRanges(story);
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        {
            RangeData whole;
            InterfacePtr<IKXSQLDataTagTextAttr> tag(
                facade->QueryKXSQLDataTag(story, range->Start(), whole));
            const int32 length = SwitchedLength(story, *range);
            if (tag == nullptr || length <= 0 || !KXSQLSwitchedByDisplay(*tag))
                continue;
            if (ErrorCode error =
                    switchOne(story, *range, *tag, StoryRange(story, range->Start(), length));
                error != kSuccess)
                return error;
        }
    }
    return kSuccess;
}

// Where the text of a tagged range shows its field text, alone (0) or with text typed before or
// after it; nullopt for a value (one that holds its own field text too).
std::optional<std::size_t> FieldTextIn(const std::u16string& text, const PMString& fieldText,
                                       const PMString& value)
{
    if (KXSQLShowsFieldText(text, fieldText, value))
        return 0;
    const std::u16string field = UnitsOf(fieldText);
    if (field.empty() ||
        WideString(ShownTagValue(value)).GetUTF16String().find(field) != std::u16string::npos)
        return std::nullopt;
    const std::size_t at = text.find(field);
    return at != std::u16string::npos ? std::optional<std::size_t>(at) : std::nullopt;
}

// The value with its inline codes as text, as a version before put it back.
bool ShowsCodesAsText(const std::u16string& text, const PMString& value)
{
    const std::u16string read = WithoutEmptyValueMarks(text);
    return read == WithoutEmptyValueMarks(UnitsOf(value)) &&
           read != WideString(ShownTagValue(value)).GetUTF16String();
}

// A value shown as merged becomes its field text. The field text takes the attributes of the
// value's first character that no code formats (else of its first), which are those the merge
// gave the value from the field it replaced, so that the switch back gives them to the value as a
// merge does. A paragraph end that ends the value stays, covered by the tag.
ErrorCode ShowFieldText(ITextModel* story, const RangeData& range, const IKXSQLDataTagTextAttr& tag,
                        const std::u16string& text)
{
    if (!KXSQLShowsMergedValue(text, tag.GetValue()))
        return kSuccess;
    const int32 start = range.Start();
    const bool keepCR = text.ends_with(u'\r');
    const int32 replaced = int32(text.size()) - (keepCR ? 1 : 0);
    const WideString field(tag.GetField());
    const int32 fieldLength = field.NumUTF16TextChars();
    int32 base = 0;
    if (const CodedValue coded = ApplyCharacterCodes(UnitsOf(tag.GetValue())); coded.shown == text)
        while (base < replaced && coded.formatted[std::size_t(base)])
            ++base;
    if (base == replaced)
        base = 0;
    ErrorCode error = kSuccess;
    if (replaced == 0)
        error = KXSQLFacadeUtils::InsertText(story, start, field);
    else
    {
        if (base > 0)
            error = KXSQLFacadeUtils::DeleteText(story, start, base);
        if (error == kSuccess)
            error = KXSQLFacadeUtils::ReplaceText(story, start, replaced - base, field);
    }
    if (error != kSuccess)
        return error;
    const int32 tagged = fieldLength + (keepCR ? 1 : 0);
    return tagged > 0 ? KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, start,
                                                                         uint32(tagged), &tag)
                      : kSuccess;
}

// A field text becomes its value as a merge shows it: the value takes the field text's
// attributes, its tag, and then the formatting of its inline codes, which go. Text typed before
// or after the field text stays there, the value's as text typed around a value is.
ErrorCode ShowValue(ITextModel* story, const RangeData& range, const IKXSQLDataTagTextAttr& tag,
                    const std::u16string& text)
{
    const std::optional<std::size_t> at = FieldTextIn(text, tag.GetField(), tag.GetValue());
    if (!at)
        return kSuccess;
    const int32 start = range.Start() + int32(*at);
    const int32 fieldLength = int32(UnitsOf(tag.GetField()).size());
    // What follows the field text in the range: text typed after it, the paragraph end it kept.
    const int32 after = int32(text.size()) - int32(*at) - fieldLength;
    const bool keepCR = text.ends_with(u'\r');
    std::u16string value = UnitsOf(tag.GetValue());
    // The value's last paragraph end is the one the field text kept.
    if (const std::size_t cr = value.rfind(u'\r'); keepCR && cr != std::u16string::npos)
        value.erase(cr, 1);
    const WideString inserted(value);
    ErrorCode error = kSuccess;
    if (value.empty())
        error =
            fieldLength > 0 ? KXSQLFacadeUtils::DeleteText(story, start, fieldLength) : kSuccess;
    else if (fieldLength == 0)
        error = KXSQLFacadeUtils::InsertText(story, start, inserted);
    else
        error = KXSQLFacadeUtils::ReplaceText(story, start, fieldLength, inserted);
    const int32 tagged = int32(*at) + int32(value.size()) + after;
    if (error == kSuccess && tagged > 0)
        error = KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, range.Start(),
                                                                 uint32(tagged), &tag);
    if (error != kSuccess)
        return error;
    Utils<IKXSQLFacade> facade;
    for (const char16_t* code : kCharacterCodes)
    {
        if (value.find(u"<" + std::u16string(code) + u">") == std::u16string::npos)
            continue;
        // The value's end as the passes before left it.
        RangeData now;
        InterfacePtr<IKXSQLDataTagTextAttr> held(
            facade->QueryKXSQLDataTag(story, range.Start(), now));
        if (held == nullptr)
            break;
        HandleCharacterCodingInTextModel(story, start, now.End() - after,
                                         PMString(WideString(std::u16string(code))));
    }
    return kSuccess;
}

ErrorCode SwitchDocument(const UIDRef& document, int16 value, const SwitchOne& switchOne)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (document.GetDataBase() == nullptr || doc == nullptr)
        return kFailure;
    // The switch and every story edit are one undo step; a failed edit rolls all of it back.
    KXSQLOwnEdit own;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return kFailure;
    sequence->SetName(kSwitchName);
    ErrorCode error = ProcessTagSwitchCommand(kKXSQLSetTagDisplayedCmdBoss, document, value);
    if (error == kSuccess)
        error = SwitchStories(document, switchOne);
    if (error != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return error;
    }
    return CmdUtils::EndCommandSequence(sequence);
}

// The change stamp each open document had right after its last switch to field texts made an
// undo step of its own (0: none to undo).
KXSQLPerOpenDocument<uint64>& FieldTextsSteps()
{
    static KXSQLPerOpenDocument<uint64> steps;
    return steps;
}

// Undoes the document's last step when it is the switch to field texts and nothing changed in
// the document since: what it showed before comes back exactly, typed edits and styles included.
bool UndoFieldTextsStep(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    uint64* step = FieldTextsSteps().Find(db);
    if (step == nullptr || *step == 0)
        return false;
    const uint64 stamp = std::exchange(*step, 0);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    return doc != nullptr && !CmdUtils::IsProcessing() && GetChangeStamp(db) == stamp &&
           CmdUtils::UndoStepName(doc) == PMString(kSwitchName) && CmdUtils::UndoLastStep(doc);
}

} // namespace

bool KXSQLSwitchedByDisplay(const IKXSQLDataTagTextAttr& tag)
{
    return !tag.GetField().empty();
}

bool KXSQLShowsFieldText(const std::u16string& text, const PMString& fieldText,
                         const PMString& value)
{
    const std::u16string field = UnitsOf(fieldText);
    const std::u16string shown = WideString(ShownTagValue(value)).GetUTF16String();
    // A value that reads as its own field text is a value.
    if (field.empty() || shown == field || shown == field + u"\r")
        return false;
    return text == field || (text == field + u"\r" && shown.ends_with(u'\r'));
}

bool KXSQLShowsMergedValue(const std::u16string& text, const PMString& value)
{
    const std::u16string read = WithoutEmptyValueMarks(text);
    return read == WideString(ShownTagValue(value)).GetUTF16String() ||
           read == WithoutEmptyValueMarks(UnitsOf(value));
}

KXSQLTagsShown TagsShownIn(const UIDRef& document)
{
    Utils<IKXSQLFacade> facade;
    if (facade == nullptr)
        return KXSQLTagsShown::kNoTags;
    KXSQLTagsShown shown = KXSQLTagsShown::kNoTags;
    KXSQLFacade::KXSQLStoryIterator stories(document);
    while (stories.Next())
    {
        InterfacePtr<ITextModel> story(stories.QueryTextModel());
        if (story == nullptr)
            continue;
        KXSQLFacade::KXSQLOverrideIterator ranges(
            InDesign::TextRange(story, 0, story->TotalLength()));
        while (ranges.Next())
        {
            RangeData whole;
            InterfacePtr<IKXSQLDataTagTextAttr> tag(
                facade->QueryKXSQLDataTag(story, ranges.Range().Start(), whole));
            const int32 length = SwitchedLength(story, ranges.Range());
            if (tag == nullptr || length <= 0 || !KXSQLSwitchedByDisplay(*tag))
                continue;
            if (FieldTextIn(StoryRange(story, ranges.Range().Start(), length), tag->GetField(),
                            tag->GetValue()))
                return KXSQLTagsShown::kFieldTexts;
            shown = KXSQLTagsShown::kValues;
        }
    }
    return shown;
}

bool KXSQLFieldTextsShown(IDataBase* dataBase)
{
    if (dataBase == nullptr)
        return false;
    const UIDRef document(dataBase, dataBase->GetRootUID());
    const std::optional<int16> stored = StoredTagDisplayed(document);
    return stored && *stored != 1 && TagsShownIn(document) == KXSQLTagsShown::kFieldTexts;
}

std::optional<int16> StoredTagDisplayed(const UIDRef& document)
{
    InterfacePtr<IKXSQLPrefs> prefs(DocumentTagPrefs(document.GetDataBase()));
    if (prefs == nullptr)
        return std::nullopt;
    return prefs->GetTagDisplayed();
}

ErrorCode ProcessTagSwitchCommand(ClassID commandClass, const UIDRef& document, int16 value)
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

ErrorCode ShowTagFieldTexts(const UIDRef& document, int16 value)
{
    bool codesAsText = false;
    const ErrorCode error =
        SwitchDocument(document, value == 1 ? 0 : value,
                       [&codesAsText](ITextModel* story, const RangeData& range,
                                      const IKXSQLDataTagTextAttr& tag, const std::u16string& text)
                       {
                           codesAsText = codesAsText || ShowsCodesAsText(text, tag.GetValue());
                           return ShowFieldText(story, range, tag, text);
                       });
    // A step of its own (not one of a sequence around it) is undone by the switch back, unless it
    // took a value shown with its codes as text (by a version before), which the switch back
    // shows as a merge does.
    if (error == kSuccess && !codesAsText && !CmdUtils::IsProcessing())
        if (uint64* step = FieldTextsSteps().Of(document.GetDataBase()))
            *step = GetChangeStamp(document.GetDataBase());
    return error;
}

ErrorCode ShowTagValues(const UIDRef& document)
{
    if (UndoFieldTextsStep(document))
        return kSuccess;
    return SwitchDocument(document, 1, &ShowValue);
}

void ShowTagValuesBeforeMerge(IDataBase* dataBase)
{
    if (dataBase == nullptr)
        return;
    const UIDRef document(dataBase, dataBase->GetRootUID());
    const std::optional<int16> stored = StoredTagDisplayed(document);
    if (!stored || *stored == 1)
        return;
    if (TagsShownIn(document) == KXSQLTagsShown::kFieldTexts)
        SwitchDocument(document, 1, &ShowValue);
    else
        ProcessTagSwitchCommand(kKXSQLSetTagDisplayedCmdBoss, document, 1);
}

bool KXSQLTagDisplayOfPass::MayMerge()
{
    if (m_mayMerge)
        return *m_mayMerge;
    if (m_dataBase == nullptr)
        return *(m_mayMerge = true);
    const UIDRef document(m_dataBase, m_dataBase->GetRootUID());
    const std::optional<int16> stored = StoredTagDisplayed(document);
    if (!stored || *stored == 1)
        return *(m_mayMerge = true);
    if (TagsShownIn(document) != KXSQLTagsShown::kFieldTexts)
    {
        // Stored with the first merge that stays: a pass whose merges are all taken back leaves
        // the document as it was.
        m_valuesToStore = true;
        return *(m_mayMerge = true);
    }
    // The idle refresh leaves the display as it is: the record changes show when values do.
    if (m_idleRefresh)
        return *(m_mayMerge = false);
    SwitchDocument(document, 1, &ShowValue);
    return *(m_mayMerge = true);
}

void KXSQLTagDisplayOfPass::MergeKept()
{
    if (std::exchange(m_valuesToStore, false))
        ProcessTagSwitchCommand(kKXSQLSetTagDisplayedCmdBoss,
                                UIDRef(m_dataBase, m_dataBase->GetRootUID()), 1);
}
