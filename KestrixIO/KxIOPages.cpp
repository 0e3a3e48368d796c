/*
 * Turns a selection text into page numbers and builds the names of per-page files.
 * SelectedPageNumbers splits the text and lets WholeNumber judge each entry, marking bad ones with
 * -1 so they can be skipped. Numbers count from 1, so callers subtract 1 before asking the page
 * list.
 */
#include "KxIOPages.h"

#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

#include <algorithm>

namespace
{

// The entry as a page number: digits only (white space around them allowed); -1 otherwise.
// A number too long for int32 reads as kMaxInt32, which lies beyond every document.
int32 WholeNumber(PMString entry)
{
    entry.StripWhiteSpace();
    const std::string digits = entry.GetUTF8String();
    if (digits.empty())
        return -1;
    int64 value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return -1;
        // The cap is applied at each digit, so value never exceeds kMaxInt32 before the next
        // multiplication and the int64 cannot overflow, however long the entry is.
        value = std::min<int64>(value * 10 + (c - '0'), kMaxInt32);
    }
    return static_cast<int32>(value);
}

} // namespace

bool SelectsEveryPage(const PMString& pages)
{
    return pages.empty() || pages == PMString("ALL");
}

std::vector<int32> SelectedPageNumbers(const PMString& pages, int32 pageCount)
{
    std::vector<int32> numbers;
    if (SelectsEveryPage(pages))
    {
        for (int32 n = 1; n <= pageCount; ++n)
            numbers.push_back(n);
        return numbers;
    }
    // One more entry than commas. With 10 pages, "3,x,0,1,12,2" gives 3 and 1: "x" and 0 are
    // skipped, and 12 ends the loop before 2 is read.
    const int32 entries = CountItems(pages, PMString(",")) + 1;
    for (int32 i = 1; i <= entries; ++i)
    {
        const int32 number = WholeNumber(myGetLine(pages, ',', i));
        if (number > pageCount)
            break;
        if (number >= 1)
            numbers.push_back(number);
    }
    return numbers;
}

void GetPageList(IDocument* document, UIDList& pages)
{
    if (document == nullptr || document->GetDocumentDataBase() == nullptr)
        return;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (pageList == nullptr)
        return;
    for (int32 i = 0; i < pageList->GetPageCount(); ++i)
        pages.Append(pageList->GetNthPageUID(i));
}

PMString PerPageBase(const PMString& path)
{
    const PMString name = ExtractImageNameFromPath(path);
    PMString base(path);
    // Cuts the file name off the end, so only its own extension is removed: "/a.b/cat.pdf" becomes
    // "/a.b/", then "cat" is appended.
    if (name.Length() > 0)
        base.Truncate(name.Length());
    base.Append(RemoveExtention(name));
    return base;
}

PMString PerPagePath(const PMString& base, int32 number, const char* extension)
{
    PMString path(base);
    path.Append("-");
    path.AppendNumber(number);
    path.Append(extension);
    return path;
}
