// The special-code passes: conditional, number-format and plain blocks are replaced by their
// result, tagged with the block as the template held it; inline designs and tables are
// KXSQLInlineBlocks.cpp's.
#include "DorvelUniCode.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLTextItems.h"
#include "KXSQLInlineBlocks.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "Utils.h"

#include <string>

namespace
{

// The position of the closing tag that matches the opening tag at p (nested blocks of the
// same code counted); -1 when there is none.
int32 MatchingClose(const ITextModel* story, int32 p, const std::u16string& open,
                    const std::u16string& close)
{
    // The opening tag at p is already counted, and the scan starts behind its six units. In
    // "<KXIF>a<KXIF>b</KXIF>c</KXIF>" the close at 14 makes one against two opens, and the close
    // at 22 makes two against two and is returned.
    int32 opens = 1, closes = 0;
    for (int32 j = p + 6; j < story->TotalLength(); ++j)
    {
        if (StoryHolds(story, j, open))
            ++opens;
        if (StoryHolds(story, j, close) && ++closes == opens)
            return j;
    }
    return -1;
}

std::u16string Evaluate(const std::u16string& code, const std::u16string& content)
{
    // The two helpers rewrite the text in place; with a code other than these two the content
    // comes back unchanged.
    WideString result(content);
    if (code == u"KXIF")
        CreateIfString(result);
    else if (code == u"KXFM")
        CreateFormatString(result);
    return result.GetUTF16String();
}

} // namespace

BlockTags ReadBlockTags(ITextModel* story, int32 from, int32 to, std::u16string* templ)
{
    BlockTags found;
    Utils<IKXSQLFacade> facade;
    if (facade == nullptr)
        return found;
    // How much longer the template has become than the story text through the replacements so far.
    // With from = 10, "Ann" at 12 replaced by a six-unit field adds 3, so a value at 20 is found
    // at 20 - 10 + 3 = 13.
    int32 growth = 0;
    for (int32 q = from; q < to;)
    {
        RangeData range;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(facade->QueryKXSQLDataTag(story, q, range));
        if (tag == nullptr)
        {
            ++q;
            continue;
        }
        // Each tag overwrites the one before, so the last tag in the range supplies the table and
        // key.
        found.table = tag->GetTable();
        found.key = tag->GetKey();
        const std::u16string field = WideString(tag->GetField()).GetUTF16String();
        const std::u16string value = WideString(tag->GetValue()).GetUTF16String();
        if (templ != nullptr)
        {
            const std::size_t at = std::size_t(std::max(0, q - from + growth));
            if (at <= templ->size())
                templ->replace(at, std::min(value.size(), templ->size() - at), field);
            growth += int32(field.size()) - int32(value.size());
        }
        // Steps over the whole value so that its tag is not handled again for each unit; the
        // minimum of 1 keeps an empty value from looping forever.
        q += std::max<int32>(1, int32(value.size()));
    }
    return found;
}

void AnalyseSpecialCodeInTextModel(ITextModel* story, bool& kxif, bool& kxfm, bool& kxim,
                                   bool& kxtb, bool& kxbc)
{
    kxif = kxfm = kxim = kxtb = kxbc = false;
    if (story == nullptr || story->TotalLength() <= 7)
        return;
    const std::u16string text = StoryUnits(story);
    // The size is converted before the subtraction, so the arithmetic stays signed.
    for (int32 p = 0; p < int32(text.size()) - 7; ++p)
    {
        if (text[std::size_t(p)] != u'<')
            continue;
        // The names are tested without their closing bracket, which lets "<KXTB " with its
        // attributes match too. A flag reports an opening only; whether it is ever closed is left
        // to HandleSpecialCodeInTextModel.
        kxif = kxif || UnitsAt(text, p, u"<KXIF");
        kxfm = kxfm || UnitsAt(text, p, u"<KXFM");
        kxim = kxim || UnitsAt(text, p, u"<KXIM");
        kxtb = kxtb || UnitsAt(text, p, u"<KXTB");
        kxbc = kxbc || UnitsAt(text, p, u"<KXBC");
    }
}

void HandleSpecialCodeInTextModel(ITextModel* story, PMString codeName, const WideString& header,
                                  const WideString& record, PMString settings)
{
    if (story == nullptr)
        return;
    KXSQLOwnEdit own;
    // Kept apart from the pointer because placing a design can delete the story, after which the
    // pointer must not be used.
    const UIDRef storyRef = ::GetUIDRef(story);
    const std::u16string code = WideString(codeName).GetUTF16String();
    // Both forms are six units long for a four-letter code, and the offsets of 6 and 13 below
    // depend on that.
    const std::u16string open = code == u"KXTB" ? u"<KXTB " : u"<" + code + u">";
    const std::u16string close = u"</" + code + u">";
    // The length is read again on each round because the replacements change it.
    for (int32 p = 0; p + 7 <= story->TotalLength() - 1;)
    {
        if (!StoryHolds(story, p, open))
        {
            ++p;
            continue;
        }
        const int32 j = MatchingClose(story, p, open, close);
        if (j < 0)
        {
            // An opening without its close stays as plain text, and the scan goes on behind it so
            // that later blocks are still handled.
            ++p;
            continue;
        }
        const std::u16string content = StoryRange(story, p + 6, j - p - 6);
        if (code == u"KXIM")
        {
            p = PlaceInlineDesign(story, p, content, header, record, settings);
            if (!ObjectStillExists(storyRef))
                return; // deleted by the design's item script
            continue;
        }
        if (code == u"KXTB")
        {
            p = ConvertBlockToTable(story, p, j, content);
            continue;
        }
        std::u16string result = Evaluate(code, content);
        // The data tag needs at least one unit to cover, so an empty result is stood in for by the
        // mark.
        if (result.empty())
            result.assign(1, kKXSQLEmptyValueMark);
        std::u16string templ = content;
        // Must run before the replacement, which takes away the tags inside the block. It edits
        // the copy, so content keeps the length the story has.
        const BlockTags tags = ReadBlockTags(story, p + 6, j, &templ);
        PMString source(open + templ + close);
        // 13 is the six units of the opening plus the seven of the closing tag: "<KXIF>ab</KXIF>"
        // replaces 15.
        KXSQLFacadeUtils::ReplaceText(story, p, int32(content.size()) + 13, WideString(result));
        InterfacePtr<IKXSQLDataTagTextAttr> tag(KXSQLFacadeUtils::CreateDataTagCharacterAttribute(
            tags.table, tags.key, source, PMString(result), p));
        if (tag != nullptr)
            KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, p, uint32(result.size()), tag);
        // Continues behind the result, so codes that the result itself contains are not evaluated
        // in this pass.
        p += int32(result.size());
    }
}
