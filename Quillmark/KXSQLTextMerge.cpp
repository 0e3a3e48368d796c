// handleTextToModel and the paragraph and character styles of merged values.
#include "KXSQLTextMerge.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IObjectStyles.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextStyles.h"
#include "InterfacePtr.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLRestoredFields.h"
#include "KXSQLTextItems.h"
#include "KXSQLSharedUtils.h"

#include <limits>
#include <string>

namespace
{

// Looks a style up by name in the document's workspace; styles chooses between the paragraph and
// the character style manager. Callers take kInvalidUID as "no such style", which also covers a
// null document.
UID FindStyle(IDocument* document, PMIID styles, const PMString& name)
{
    if (document == nullptr)
        return kInvalidUID;
    InterfacePtr<IStyleGroupManager> group(document->GetDocWorkSpace(), styles);
    if (group == nullptr)
        return kInvalidUID;
    PMString untranslated(name);
    // The name is data, so it must be compared as it stands and not be taken for a key to
    // translate.
    untranslated.SetTranslatable(kFalse);
    return group->FindByName(untranslated);
}

// The pointer is borrowed: the caller must not release it.
IDocument* DocumentOfStory(const ITextModel* story)
{
    IDataBase* dataBase = ::GetDataBase(story);
    if (dataBase == nullptr)
        return nullptr;
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    return document.get(); // the database keeps the document alive
}

ErrorCode ApplyStyle(ITextModel* story, int start, int length, UID style, ClassID strand)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return kFailure;
    KXSQLOwnEdit own;
    return CmdUtils::ProcessCommandAndRelease(
        commands->ApplyStyleCmd(start, length, style, strand, kTrue, kFalse, kTrue));
}

// Merges the field "[name]" at p: the value replaces it, tagged; answers the value's length.
int32 MergeField(ITextModel* story, int32 p, const std::u16string& name, const RecordLookup& fields,
                 const PMString& key, const PMString& settings, IDocument* document)
{
    // No record at all (a design line beyond the data's end): nothing to show, nothing to tag.
    if (fields.Record().empty())
    {
        // The 2 stands for the two brackets, which name leaves out: "[Name]" takes 4 + 2 = 6
        // units.
        KXSQLFacadeUtils::DeleteText(story, p, int32(name.size()) + 2);
        return 0;
    }
    WideString value;
    fields.FindDataInRecord(WideString(name), value);
    // An empty value would leave no character to carry the tag, and with it the field's place
    // would be lost to a later merge. The mark keeps that place.
    if (value.NumUTF16TextChars() == 0)
        value = WideString(std::u16string(1, kKXSQLEmptyValueMark));
    PMString paragraphStyles, starts, ends, names;
    // Both reads take their codes out of value and hand back the styles apart, so they must run
    // before the value is measured and inserted. The paragraph codes go first, so that the
    // character positions count text without them.
    ReadParagraphStylesUnicode(value, paragraphStyles);
    ReadCharacterStylesUnicode(value, starts, ends, names);
    // A value made of codes alone still keeps a character for its tag.
    if (value.NumUTF16TextChars() == 0)
        value = WideString(std::u16string(1, kKXSQLEmptyValueMark));
    // Measured only now, since the tag, the styles and the caller's step forward must all cover
    // the text that really goes into the story.
    const int32 length = value.NumUTF16TextChars();
    KXSQLFacadeUtils::ReplaceText(story, p, int32(name.size()) + 2, value);
    PMString field("[");
    field.Append(WideString(name));
    field.Append("]");
    InterfacePtr<IKXSQLDataTagTextAttr> tag(KXSQLFacadeUtils::CreateDataTagCharacterAttribute(
        settings, key, field, PMString(value), p));
    // Without a tag the value still stands in the story and is styled, as plain text.
    if (tag != nullptr)
        KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, p, uint32(length), tag);
    // Styling comes after the insertion because its positions are offsets into the value, counted
    // from p.
    HandleParagraphStyling(document, story, value, paragraphStyles, p);
    HandleCharacterStyling(document, story, names, starts, ends, p);
    return length;
}

void RunSpecialCodePasses(ITextModel* story, const WideString& header, const WideString& record,
                          const PMString& settings)
{
    bool kxif = false, kxfm = false, kxim = false, kxtb = false, kxbc = false;
    // One analysis decides which passes run, which spares the story a pass for each kind of code
    // it does not hold.
    AnalyseSpecialCodeInTextModel(story, kxif, kxfm, kxim, kxtb, kxbc);
    const std::pair<bool, const char*> passes[] = {
        {kxif, "KXIF"}, {kxfm, "KXFM"}, {kxim, "KXIM"}, {kxtb, "KXTB"}, {kxbc, "KXBC"}};
    // Taken while the story is known to exist: after a pass has deleted it, the reference can
    // still be tested, but the pointer must not be used.
    const UIDRef storyRef = ::GetUIDRef(story);
    for (const auto& [occurs, code] : passes)
        if (occurs && ObjectStillExists(storyRef)) // a design's item script may delete it
            HandleSpecialCodeInTextModel(story, code, header, record, settings);
}

void RunCharacterCodePasses(ITextModel* story)
{
    bool italic = false, bold = false, boldItalic = false, superOrSub = false, underline = false;
    AnalyseCharacterCodingInTextModel(story, 0, story->TotalLength(), italic, bold, boldItalic,
                                      superOrSub, underline);
    // Superscript and subscript share one flag, so both passes run when either code occurs.
    const std::pair<bool, const char*> passes[] = {{italic, "i"},     {bold, "b"},
                                                   {boldItalic, "bi"}, {superOrSub, "sup"},
                                                   {superOrSub, "sub"}, {underline, "u"}};
    for (const auto& [occurs, code] : passes)
        if (occurs)
            HandleCharacterCodingInTextModel(story, 0, story->TotalLength(), code);
}

} // namespace

// Walks the story once from front to back, merging each field it meets in place, and then runs the
// special code passes and the character code passes over the merged text. The special codes go
// first, so that the character codes in the text they leave are handled too.
void handleTextToModel(ITextModel* story, const WideString& header, const WideString& record,
                       PMString key, PMString settings, IDocument* document)
{
    if (story == nullptr)
        return;
    // Tags are saved with the document: their settings never hold a password.
    settings = WithoutStoredPassword(settings);
    KXSQLOwnEdit own;
    const UIDRef storyRef = ::GetUIDRef(story);
    const RecordLookup fields(header, record);
    // A story merged before holds its fixed text between the fields its restore put back: a "["
    // there is typed text unless it opens a field typed whole (KXSQLRestoredFields.h).
    const KXSQLRestoredFields* restored = KXSQLRestoredFields::Of(story);
    if (restored != nullptr && !restored->PutBackAny())
        restored = nullptr;
    int32 limit = story->TotalLength();
    int32 moved = 0; // how far the fields merged so far moved the text after them
    int32 close = -1; // the first "]" after the last "[" looked at, until a field is merged
    // The length is read anew at each turn because merges lengthen and shorten the story.
    for (int32 p = 0; p < story->TotalLength();)
    {
        if (StoryUnitAt(story, p) != u'[')
        {
            ++p;
            continue;
        }
        // The restored fields are recorded in positions from before this merge, so p - moved leads
        // back to them. If "[Name]" became "Al", moved is 2 - 6 = -4, and position 12 now was
        // position 16 then.
        const bool typed = restored != nullptr && !restored->InsideField(p - moved);
        const int32 last = story->TotalLength() - 1;
        // A "]" found earlier is still the next one while it lies after p, so a row of "[" is not
        // searched again for each of them. Without any "]" close stops at the story's closing
        // character, which the test below turns down.
        if (close <= p)
            for (close = p + 1; close < last && StoryUnitAt(story, close) != u']';)
                ++close;
        // The closing bracket must come before this end. In a restored story that is also the end
        // of the stretch p lies in, so that a "[" in one stretch cannot pair with a "]" in the
        // next.
        int32 searchEnd = std::min(limit, last);
        if (restored != nullptr)
            if (const int32 stretchEnd = restored->StretchEnd(p - moved);
                stretchEnd != std::numeric_limits<int32>::max())
                searchEnd = std::min(searchEnd, stretchEnd + moved);
        if (close >= searchEnd)
        {
            ++p;
            continue;
        }
        const std::u16string name = StoryRange(story, p + 1, close - p - 1);
        // Typed text in brackets stays as it is unless it names a field of the data. Outside a
        // restored story this test does not apply.
        if (typed && !fields.Holds(name))
        {
            ++p;
            continue;
        }
        const int32 length = MergeField(story, p, name, fields, key, settings, document);
        limit += length - (int32(name.size()) + 2);
        moved += length - (int32(name.size()) + 2);
        // The merge moved the text after p, so the remembered bracket position no longer holds.
        close = -1;
        // Steps over the value, so that a "[" within the data is not taken for a field. With a
        // length of 0 the field was deleted, and the same position now holds the text that
        // followed it.
        p += length;
    }
    RunSpecialCodePasses(story, header, record, settings);
    if (ObjectStillExists(storyRef)) // a design's item script may delete it
        RunCharacterCodePasses(story);
}

// Finds paragraph n, counted from 1, as the units start to end, both included; the closing return
// belongs to the paragraph. In "ab\rcd\ref" paragraph 2 runs from 3 to 5, and paragraph 3, which
// no return closes, from 6 to 7.
void FindStartEndCharacterUnicode(WideString text, int n, int& start, int& end)
{
    const std::u16string& units = text.GetUTF16String();
    start = 0;
    end = int(units.size()) - 1;
    int crs = 0;
    for (std::size_t k = 0; k < units.size(); ++k)
    {
        if (units[k] != u'\r')
            continue;
        ++crs;
        if (crs == n - 1)
            start = int(k) + 1;
        if (crs == n)
        {
            end = int(k);
            return;
        }
    }
}

void HandleParagraphStyling(IDocument* document, ITextModel* story, WideString value,
                            PMString styles, long position)
{
    if (story == nullptr)
        return;
    // The style names are separated by returns, so there is one more name than returns, and name i
    // belongs to paragraph i of the value.
    const int32 paragraphs = CountNumber(styles, '\r') + 1;
    for (int32 i = 1; i <= paragraphs; ++i)
    {
        const PMString name = myGetLine(styles, '\r', i);
        // Either case leaves the paragraph with the style it has in the story.
        if (name.empty() || name == PMString(TextStyles::kNoParagraphStyleName))
            continue;
        int start = 0, end = 0;
        FindStartEndCharacterUnicode(value, i, start, end);
        // The style covers the value's own paragraph, not the rest of the story.
        ApplyParaStyle(document, story, name, int(position) + start, end - start + 1);
    }
}

void ApplyParaStyle(IDocument* document, ITextModel* story, PMString name, int start,
                    int length)
{
    const UID style = FindStyle(document, IID_IPARASTYLES, name);
    // A paragraph style the document lacks is passed over, whereas a missing character style is
    // created. The length is 0 for the empty paragraph after a final return: in "ab\r" paragraph 2
    // has start 3 and end 2.
    if (style == kInvalidUID || story == nullptr || length <= 0)
        return;
    ApplyStyle(story, start, length, style, kParaAttrStrandBoss);
}

void HandleCharacterStyling(IDocument*, ITextModel* story, PMString names, PMString starts,
                            PMString ends, long position)
{
    if (names.empty() || story == nullptr)
        return;
    // The styles are looked up in the document that owns the story, whatever document the caller
    // passes.
    IDocument* document = DocumentOfStory(story);
    // Here a return ends each name, so the returns give the number of runs without adding one.
    const int32 runs = CountNumber(names, '\r');
    for (int32 i = 1; i <= runs; ++i)
    {
        const PMString name = myGetLine(names, '\r', i);
        const int32 from = myGetLine(starts, '\r', i).GetAsNumber();
        const int32 to = myGetLine(ends, '\r', i).GetAsNumber();
        // The end is exclusive: a run from 2 to 5 in a value at position 10 styles 3 units from
        // position 12.
        if (!name.empty())
            ApplyCharaStyle(document, story, name, int(position) + from, to - from);
    }
}

void ApplyCharaStyle(IDocument* document, ITextModel* story, PMString name, int start,
                     int length)
{
    UID style = FindStyle(document, IID_ICHARSTYLES, name);
    if (style == kInvalidUID)
    {
        CreateCharStyle(name, document);
        // Creation reports no result, so a second lookup shows whether it worked and gives the new
        // style's UID.
        style = FindStyle(document, IID_ICHARSTYLES, name);
    }
    if (style == kInvalidUID)
    {
        CAlert::InformationAlert("STYLE NOT FOUND!");
        return;
    }
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
    {
        CAlert::InformationAlert("textModelCmds failed");
        return;
    }
    ICommand* apply = commands->ApplyStyleCmd(start, length, style, kCharAttrStrandBoss, kTrue,
                                              kFalse, kTrue);
    if (apply == nullptr)
    {
        CAlert::InformationAlert("1-Apply Chara style failed");
        return;
    }
    KXSQLOwnEdit own;
    CmdUtils::ProcessCommandAndRelease(apply);
}

void CreateCharStyle(const PMString& name, IDocument* document)
{
    // An existing style of that name is kept, which prevents a duplicate and leaves its formatting
    // alone.
    if (document == nullptr || FindStyle(document, IID_ICHARSTYLES, name) != kInvalidUID)
        return;
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateCharStyleCmdBoss));
    InterfacePtr<IStyleInfo> info(create, UseDefaultIID());
    InterfacePtr<ITextAttributes> attributes(create, UseDefaultIID());
    if (create == nullptr || info == nullptr || attributes == nullptr)
        return;
    PMString untranslated(name);
    untranslated.SetTranslatable(kFalse);
    info->SetName(untranslated);
    info->SetBasedOn(kInvalidUID);
    info->SetNextStyle(kInvalidUID);
    info->SetStyleKind(0);
    // The new style goes into the same workspace that FindStyle searches, so the caller's next
    // lookup can find it.
    create->SetItemList(UIDList(document->GetDocWorkSpace()));
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Create & Apply Character Style");
    CmdUtils::ProcessCommand(create);
    // The sequence is ended whatever the command's result, since one left open would take in the
    // commands that follow.
    CmdUtils::EndCommandSequence(sequence);
}
