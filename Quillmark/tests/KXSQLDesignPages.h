// What the pages of a catalogue show, to compare one refreshed after its user's edits with one
// built fresh: each card as it shows and every item standing on the pages.
#pragma once

#include "QuillmarkFixture.h"

#include "DorvelTextHandlers.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLImageItem.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kxsql::test
{

inline InterfacePtr<IKxBarsRemote> BarcodeEngine()
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

// What a page item shows: a text frame its text and the items anchored in it, a barcode its
// digits, a picture frame the file it shows, a group its members.
inline std::string Shown(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    if (IsBarCode(item))
    {
        PMString data;
        BarcodeEngine()->GetPersistBarVarData(item, data);
        return "barcode " + myGetLine(data, ';', 10).GetUTF8String();
    }
    if (types->IsTextFrame(item))
    {
        ITextModel* story = GetTextModelFromFrame(item);
        WideString text;
        story->CopyRange(0, story->TotalLength() - 1, text);
        std::string shown = "text " + text.GetUTF8String();
        for (const UIDRef& anchored : ItemsAnchoredIn(story))
            shown += " {" + Shown(anchored) + "}";
        return shown;
    }
    if (types->IsGroup(item))
    {
        std::string shown = "group";
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; i < group->GetChildCount(); ++i)
            shown += " {" + Shown(UIDRef(item.GetDataBase(), group->GetChildUID(i))) + "}";
        return shown;
    }
    PMString file = "none";
    GetFirstImageName(item, file);
    return "picture " + fs::path(file.GetUTF8String()).filename().string();
}

// Each card as it shows, and every item standing on the pages, sorted.
struct Page
{
    std::vector<std::string> cards;
    std::vector<std::string> items;
};
inline Page PageOf(const UIDRef& document, const std::vector<UIDRef>& cards)
{
    Page page;
    for (const UIDRef& card : cards)
        page.cards.push_back(Shown(card));
    UIDList items(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), items);
    for (int32 i = 0; i < items.Length(); ++i)
        page.items.push_back(Shown(items.GetRef(i)));
    std::sort(page.items.begin(), page.items.end());
    return page;
}

} // namespace kxsql::test
