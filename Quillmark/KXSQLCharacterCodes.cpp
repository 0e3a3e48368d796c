// The inline character codes: "<i>", "<b>", "<bi>", "<sup>", "<sub>" and "<u>" pairs give their
// run a local font style, position or underline and are removed.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostIDs.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLTextItems.h"
#include "KXSQLTextMerge.h"
#include "Utils.h"

#include <string>

namespace
{

// Font styles: whatever the command answers, the codes go.
void ApplyFontStyle(ITextModel* story, int32 start, int32 length, const char* styleName)
{
    InterfacePtr<ITextAttrFontStyle> style(
        CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    Utils<ITextAttrUtils> utils;
    if (style == nullptr || utils == nullptr)
        return;
    style->SetFontStyle(styleName);
    KXSQLOwnEdit own;
    CmdUtils::ProcessCommandAndRelease(
        utils->BuildApplyTextAttrCmd(story, start, length, style, kCharAttrStrandBoss));
}

// Position and underline go through the command's attribute list; true when applied.
bool ApplyListedAttribute(ITextModel* story, int32 start, int32 length, IPMUnknown* attribute)
{
    Utils<ITextAttrUtils> utils;
    if (attribute == nullptr || utils == nullptr)
        return false;
    // The command is built without an attribute (nullptr); what it applies is added to its list
    // below, before it is processed.
    InterfacePtr<ICommand> apply(
        utils->BuildApplyTextAttrCmd(story, start, length, nullptr, kCharAttrStrandBoss));
    InterfacePtr<ITextAttrListData> list(apply, UseDefaultIID());
    if (apply == nullptr || list == nullptr)
        return false;
    list->ApplyAttribute(attribute);
    KXSQLOwnEdit own;
    return CmdUtils::ProcessCommand(apply) == kSuccess;
}

// The result decides whether the codes are removed: on false the caller leaves both in the text. A
// font style returns true whatever its command did, while position and underline return false when
// they could not be applied. A code that is none of i, b, bi, sup or sub is taken as underline.
bool FormatRun(ITextModel* story, int32 start, int32 length, const std::u16string& code)
{
    // An empty run has nothing to format; its codes go all the same.
    if (length <= 0)
        return true;
    if (code == u"i" || code == u"b" || code == u"bi")
    {
        ApplyFontStyle(story, start, length,
                       code == u"i" ? "Italic" : code == u"b" ? "Bold" : "Bold Italic");
        return true;
    }
    if (code == u"sup" || code == u"sub")
    {
        InterfacePtr<ITextAttrInt16> position(
            CreateObject2<ITextAttrInt16>(kTextAttrPositionBoss));
        if (position == nullptr)
            return false;
        position->SetInt16(code == u"sup" ? 1 : 2);
        return ApplyListedAttribute(story, start, length, position);
    }
    InterfacePtr<ITextAttrBoolean> underline(
        CreateObject2<ITextAttrBoolean>(kTextAttrUnderlineBoss));
    if (underline == nullptr)
        return false;
    underline->SetBoolean(kTrue);
    return ApplyListedAttribute(story, start, length, underline);
}

} // namespace

// Looks for opening codes only, so a flag does not promise a closed pair:
// HandleCharacterCodingInTextModel still searches for the closing code. The flags are reset first,
// so a null story or an empty range answers false for all of them.
void AnalyseCharacterCodingInTextModel(ITextModel* story, long start, long end, bool& italic,
                                       bool& bold, bool& boldItalic, bool& superOrSub,
                                       bool& underline)
{
    italic = bold = boldItalic = superOrSub = underline = false;
    if (story == nullptr || start >= end)
        return;
    const std::u16string text = StoryUnits(story);
    for (int32 p = int32(std::max(0L, start)); p < end && p < int32(text.size()) - 1; ++p)
    {
        if (text[std::size_t(p)] != u'<')
            continue;
        // "<bi>" does not set bold, since "<b>" needs its ">" right after the b. The open-ended
        // "<su" finds both "<sup>" and "<sub>".
        italic = italic || UnitsAt(text, p, u"<i>");
        bold = bold || UnitsAt(text, p, u"<b>");
        boldItalic = boldItalic || UnitsAt(text, p, u"<bi");
        superOrSub = superOrSub || UnitsAt(text, p, u"<su");
        underline = underline || UnitsAt(text, p, u"<u>");
    }
}

// Scans for an opening code, then for the nearest closing one, formats the run between them and
// deletes both. With "b" (k = 1) and "<b>Hi</b>" at 0, the run starts at 3, q stops at 5 and the
// length is 2; 4 units go at 5, then 3 at 0, leaving "Hi" at 0.
void HandleCharacterCodingInTextModel(ITextModel* story, long start, long end, PMString codeName)
{
    if (story == nullptr)
        return;
    const std::u16string code = WideString(codeName).GetUTF16String();
    const std::u16string open = u"<" + code + u">";
    const std::u16string close = u"</" + code + u">";
    const int32 k = int32(code.size());
    for (int32 p = int32(std::max(0L, start)); p < end && p < story->TotalLength() - 1;)
    {
        if (!StoryHolds(story, p, open) || p + k + 2 >= end)
        {
            ++p;
            continue;
        }
        int32 q = p + k + 2;
        while (q < end && q < story->TotalLength() - 1 && !StoryHolds(story, q, close))
            ++q;
        // No closing code before the end of the range or of the story: the opening code stays as
        // plain text and the scan moves on by one.
        if (q >= end || q >= story->TotalLength() - 1)
        {
            ++p;
            continue;
        }
        if (!FormatRun(story, p + k + 2, q - (p + k + 2), code))
        {
            ++p;
            continue;
        }
        // The closing code goes first: deleting the opening one would shift q by k + 2.
        KXSQLFacadeUtils::DeleteText(story, q, k + 3);
        KXSQLFacadeUtils::DeleteText(story, p, k + 2);
        ++p;
    }
}
