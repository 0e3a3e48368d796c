/*
 * Sorts the merge field names of page items into four lists, writing a CR after each name.
 * DetectMergeFields picks one branch per item by its kind: stories and button texts are scanned
 * for bracketed names, while barcodes, graphic frames and text frames give the name held in field
 * 1 of their item data. Nothing here clears a list or drops a repeated name, so the caller starts
 * with empty lists and removes duplicates afterwards. Names come out in item order, and within a
 * text in reading order.
 */
#include "KxULDetectMergeFields.h"

#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IButtons.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IKXSQLData.h"
#include "IPageItemTypeUtils.h"
#include "ISwatchList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <vector>

namespace
{

// CR has to be refused because it ends an entry in the lists. An empty name passes, so a caller
// that does not want one must test for it first, as the story scan does.
bool IsName(std::u16string_view name)
{
    return name.find_first_of(u"\r\t[") == std::u16string_view::npos;
}

void AppendName(PMString& list, std::u16string_view name)
{
    list += PMString(std::u16string(name));
    list += "\r";
}

// Field 1 of the item data without its brackets; "set" when neither empty nor the default.
PMString FieldName(const PMString& field1)
{
    // The markers are removed in place, so this works on a copy; `field1` keeps its brackets for
    // the graphic frame branch, which needs them.
    WideString name(field1);
    RemoveMergeMarkers(name);
    return PMString(name);
}

bool IsSet(const PMString& name)
{
    return !name.empty() && !(name == PMString(kKXSQLDefaultStringKey));
}

} // namespace

// The line helper splits at a single character, so the longer separator is first turned into a
// TAB. For "a***DelPart***b" and n = 2 the text becomes "a", TAB, "b" and the result is "b". The
// fields must hold no TAB of their own, as it would count as a separator.
PMString ItemDataField(const UIDRef& item, int32 n)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return PMString();
    return myGetLine(myReplace(data->Get(), kKXSQLFieldSeparator, "\t"), PlatformChar('\t'), n);
}

void GetMergeFieldFromTextModel(ITextModel* story, PMString& list)
{
    if (story == nullptr)
        return;
    WideString text;
    story->CopyRange(0, story->TotalLength(), text);
    const std::u16string& units = text.GetUTF16String();
    // Each "[" looks for the next "]": found once from the end.
    std::vector<std::size_t> nextClose(units.size() + 1, std::u16string::npos);
    // Filled backwards, each entry takes its own position or the answer of its right neighbour, so
    // a long story needs one pass instead of a search per "[". The extra last entry stays npos and
    // keeps `i + 1` in range at the last unit.
    for (std::size_t i = units.size(); i-- > 0;)
        nextClose[i] = units[i] == u']' ? i : nextClose[i + 1];
    // In "[a[b]" the "[" at 0 pairs with the "]" at 4 and gives "a[b", which IsName refuses; the
    // "[" at 2 pairs with the same "]" and adds "b".
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] != u'[')
            continue;
        const std::size_t close = nextClose[i + 1];
        if (close == std::u16string::npos || close == i + 1)
            continue;
        const std::u16string_view name(units.data() + i + 1, close - i - 1);
        if (IsName(name))
            AppendName(list, name);
    }
}

// Unlike the story scan, this one jumps past each "]" it has used: "[a[b]" yields nothing, because
// "a[b" is refused and the inner "[" is skipped. "[]" adds an empty entry.
void GetMergeList(PMString text, PMString& list)
{
    const std::u16string& units = text.GetUTF16String();
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] != u'[')
            continue;
        const std::size_t close = units.find(u']', i + 1);
        if (close == std::u16string::npos)
            return;
        const std::u16string_view name(units.data() + i + 1, close - i - 1);
        if (IsName(name))
            AppendName(list, name);
        i = close;
    }
}

void GetMergeFieldFromButton(const UIDRef& button, PMString& list)
{
    InterfacePtr<IButtonStateList> states(button, UseDefaultIID());
    if (states == nullptr)
        return;
    IDataBase* dataBase = button.GetDataBase();
    for (const ButtonStateEntry& entry : states->GetStateList())
    {
        // Entries of another class are passed over, while a state that cannot be opened ends the
        // loop; the button's own two texts are still read after that.
        if (dataBase->GetClass(entry.state) != kButtonStateBoss)
            continue;
        InterfacePtr<IButtonState> state(dataBase, entry.state, UseDefaultIID());
        if (state == nullptr)
            break;
        GetMergeList(state->GetText(), list);
    }
    InterfacePtr<IGraphicStyleDescriptor> attributes(button, UseDefaultIID());
    Utils<IButtonTextUtils> texts;
    if (attributes == nullptr || texts == nullptr)
        return;
    GetMergeList(texts->GetButtonText(attributes, kButtonDescriptionTextKey), list);
    GetMergeList(texts->GetButtonText(attributes, kButtonNameTextKey), list);
}

void DetectMergeFields(UIDList items, PMString& textList, PMString& imageList, PMString& barList,
                       PMString& buttonList)
{
    // Without this utility the frame type tests count as false, but buttons, barcodes, empty
    // graphic frames and text on a path are still handled.
    Utils<IPageItemTypeUtils> types;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        const PMString field1 = ItemDataField(item, 1);
        const PMString name = FieldName(field1);
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        if (hierarchy == nullptr)
            continue;
        if (item.GetDataBase()->GetClass(item.GetUID()) == kPushButtonItemBoss)
        {
            GetMergeFieldFromButton(item, buttonList);
        }
        else if (IsBarCode(item))
        {
            if (IsSet(name))
            {
                barList += name;
                barList += "\r";
            }
        }
        else if (IsEmptyGraphicFrame(item) || (types != nullptr && types->IsGraphicFrame(item)))
        {
            if (IsSet(name))
            {
                // `name` only decides whether the field is set; the list entry is built from
                // `field1` with its markers still in place.
                WideString names(field1);
                CreateMergeMarkerList(names);
                imageList += PMString(names);
                imageList += "\r";
            }
        }
        else if (types != nullptr && types->IsTextFrame(item))
        {
            // A text frame can feed two lists: the name in its item data goes to the image list,
            // and the names in its story go to the text list.
            if (IsSet(name))
            {
                imageList += name;
                imageList += "\r";
            }
            GetMergeFieldFromTextModel(GetTextModelFromFrame(item), textList);
        }
        // Stands outside the branches because an item of whatever kind may carry text on its path
        // as well.
        if (hasTextOnPath(item))
            GetMergeFieldFromTextModel(GetTextModelFromTOP(item), textList);
    }
}
