/*
 * Edits the page list as plain text in which the position of an entry is its page number. The
 * functions that take a list work on the text they are given; the button and menu handlers apply
 * them to the shared PageList, mostly with the rows selected in the list box, and most then call
 * CreateStringListData to show the result. Entries are counted by their CRs, so a list is closed
 * with ClosedPageList before its pages are counted.
 */
#include "KxUIPageList.h"

#include "CAlert.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelTextListHandlers.h"
#include "IControlView.h"
#include "ITextControlData.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIDesignBrowser.h"
#include "KxUIWidgetFunctions.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
const PlatformChar kCR('\r');
const PlatformChar kTab('\t');

// The page number of a selected row (field 2); 0 when it has none.
int32 PageNumberOfRow(const PMString& row)
{
    // A row "Cover", TAB, "7" gives 7. For the result 0, InsertPagesInPageList skips the row,
    // while RemoveSelectedPages takes the last page.
    const PMString number = myGetLine(row, kTab, 2);
    if (number.empty())
        return 0;
    bool16 error = kFalse;
    const int32 page = number.GetAsNumber(&error);
    return error ? 0 : page;
}

// An entry of the page list's menu that can stand for a page: "Skip Page" or a page design, not
// the prompt, a separator, "New Catalogue" or a catalogue (which replaces the whole list).
bool IsPageEntry(const PMString& text)
{
    return !text.empty() && text != PMString("Select a Page Design") && text != PMString("-") &&
           text != PMString("New Catalogue") && ExtractExtention(text) != PMString("dkc");
}
} // namespace

PMString ClosedPageList(const PMString& list)
{
    const std::u16string& text = list.GetUTF16String();
    // An empty list stays empty, since a CR added to it would count as one empty page.
    if (text.empty() || text.back() == u'\r')
        return list;
    PMString closed(list);
    closed.Append(kCR);
    return closed;
}

void InsertPagesInPageList(PMString& pageList, const PMString& selectedRows, PMString name)
{
    pageList = ClosedPageList(pageList);
    const int32 pages = CountNumber(pageList, kCR);
    const int32 rows = CountNumber(selectedRows, kCR);
    for (int32 i = 1; i <= rows; ++i)
    {
        const int32 page = PageNumberOfRow(myGetLine(selectedRows, kCR, i));
        if (page < 1 || page > pages)
            continue;
        // The page is passed counted from 0, so page 3 goes in as 2.
        InsertItemInPageList(name, page - 1, pageList);
    }
}

void RemovePagesInPageListAt(PMString& list, long position)
{
    list = ClosedPageList(list);
    const int32 count = CountNumber(list, kCR);
    // The list is rebuilt without the entry: removing position 2 from A, B, C leaves A and C, and
    // C becomes page 2.
    PMString kept;
    for (int32 i = 1; i <= count; ++i)
    {
        if (i == position)
            continue;
        kept.Append(myGetLine(list, kCR, i));
        kept.Append(kCR);
    }
    list = kept;
}

void RemoveSelectedPages(PMString& pageList, const PMString& selectedRows)
{
    pageList = ClosedPageList(pageList);
    std::vector<int32> pages;
    const int32 rows = CountNumber(selectedRows, kCR);
    for (int32 i = 1; i <= rows; ++i)
    {
        const int32 page = PageNumberOfRow(myGetLine(selectedRows, kCR, i));
        // The list was closed above, so its CR count is the number of the last page. For an empty
        // list this is 0, which removes nothing.
        pages.push_back(page > 0 ? page : CountNumber(pageList, kCR));
    }
    // Each removal renumbers the pages behind it, so the highest goes first: for pages 2 and 4,
    // removing 2 first would turn page 4 into 3. Duplicates must go too, or the second removal
    // would take the page that moved up. std::unique drops only neighbouring equals and so needs
    // the sorted order.
    std::sort(pages.begin(), pages.end(), std::greater<>());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (const int32 page : pages)
        RemovePagesInPageListAt(pageList, page);
}

PMString PageListOfCatalogue(const PMString& catalogue)
{
    // The line after the last CR has the number of CRs plus one. "A***B" there becomes two
    // entries, and the closing CR is added.
    const PMString pages = myGetLine(catalogue, kCR, CountNumber(catalogue, kCR) + 1);
    return ClosedPageList(myReplace(pages, "***", "\r"));
}

PMString EvenOddPageList(const PMString& pageList, const PMString& text, int32 odd)
{
    const PMString entries = ClosedPageList(pageList);
    const int32 count = CountNumber(entries, kCR);
    PMString result;
    for (int32 i = 1; i <= count; ++i)
    {
        // With odd = 0, the entries A, B, C and the text X give A, X, C. Any value other than 1
        // means the even pages.
        const bool replaced = (i % 2 == 1) == (odd == 1);
        result.Append(replaced ? text : myGetLine(entries, kCR, i));
        result.Append(kCR);
    }
    return result;
}

bool ChoosePageQueueDesign(const PMString& text)
{
    // Stored before any test, so the prompt and catalogue choices are remembered as well.
    PopPageQSelection = text;
    if (text == PMString("Select a Page Design"))
        return false;
    PMString path = DesignPath;
    path.Append(text);
    if (ExtractExtention(text) == PMString("dkc"))
    {
        PMString catalogue;
        DorvelReadFileFast(path, catalogue);
        // The catalogue's pages replace the current list whole; the selected rows play no part.
        PageList = PageListOfCatalogue(catalogue);
        CreateStringListData(PageList);
        return false;
    }
    if (text == PMString("New Catalogue"))
    {
        PageList.clear();
        // Twenty CRs make twenty empty pages, ready to be selected and given a design.
        for (int i = 0; i < 20; ++i)
            PageList.Append(kCR);
    }
    else
    {
        PMString rows;
        GetSelectedListBoxItem(rows);
        InsertPagesInPageList(PageList, rows, text);
    }
    CreateStringListData(PageList);
    return true;
}

void RemoveSelectedPagesFromList()
{
    PMString rows;
    GetSelectedListBoxItem(rows);
    if (rows.empty())
    {
        CAlert::InformationAlert("Select the pages to remove in the page list.");
        return;
    }
    RemoveSelectedPages(PageList, rows);
    CreateStringListData(PageList);
}

void AddPagesByDialog()
{
    DoDialog(kKxUIPagesDialogRsrcID);
    // Runs however the dialog ended; if no pages were added, the same list is simply shown again.
    CreateStringListData(PageList);
}

void ApplyEvenOddPages(IPanelControlData* panel, int32 odd)
{
    IControlView* widget = FindPaletteWidget(panel, kKxUIPageQueueWidgetID);
    InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
    if (text == nullptr)
        return;
    const PMString sides = odd == 1 ? "odd" : "even";
    // Tested before the design, because without entries no choice in the menu could have an
    // effect.
    if (CountNumber(ClosedPageList(PageList), kCR) == 0)
    {
        CAlert::InformationAlert("The page list is empty: there are no " + sides +
                                 " pages to set.");
        return;
    }
    const PMString design = text->GetString();
    if (!IsPageEntry(design))
    {
        CAlert::InformationAlert("Choose the page design for the " + sides +
                                 " pages in the page list's menu.");
        return;
    }
    PageList = EvenOddPageList(PageList, design, odd);
}
