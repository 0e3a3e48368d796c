// Page files: the item lines of the preview frames of one page, saved as a ".dkp" file.
#include "KxMainCatalogBuilds.h"

#include "CAlert.h"
#include "DorvelDialogHandlers.h"
#include "DorvelFileHandlers.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IKestrixLblData.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "KxMainPreviewFrames.h"
#include "Utils.h"

#include <array>

namespace
{

// The characters that Windows-1252 holds at 0x80 to 0x9F.
constexpr std::array<char32_t, 27> kWindows1252Extras = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

// Tells whether each character has a place in Windows-1252. ASCII and 0xA0 to 0xFF have the same
// numbers there as in Unicode; anything else must be in the table, which holds Unicode values and
// not bytes. So U+20AC passes, while U+0085 and U+0100 fail. An empty text passes.
bool FitsWindows1252(const PMString& text)
{
    for (int32 i = 0; i < text.CharCount(); ++i)
    {
        const char32_t c = text.GetUTF32TextChar(i).GetValue();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            continue;
        bool found = false;
        for (char32_t extra : kWindows1252Extras)
            found = found || extra == c;
        if (!found)
            return false;
    }
    return true;
}

// An item name as a field: TAB, CR and LF would break the line into fields or lines.
PMString FieldText(PMString text)
{
    for (int32 i = 0; i < text.CharCount(); ++i)
    {
        const char32_t c = text.GetUTF32TextChar(i).GetValue();
        // One character replaces one, so the length and the index of the loop stay right.
        if (c == '\t' || c == '\r' || c == '\n')
            text.SetChar(i, ' ');
    }
    return text;
}

PMString StoryText(const UIDRef& frame)
{
    Utils<ITextUtils> textUtils;
    InterfacePtr<ITextModel> story(textUtils != nullptr ? textUtils->QueryTextModel(frame)
                                                        : nullptr);
    if (story == nullptr)
        return PMString();
    WideString text;
    // The last character of a story is its closing paragraph end. Copied along, it would reach the
    // item name and become a trailing blank in FieldText.
    story->CopyRange(0, story->TotalLength() - 1, text);
    return PMString(text);
}

PMString Number(PMReal value)
{
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    return text;
}

// The number (from 1) of the first page of the spread (index from 0).
int32 FirstPageNumber(ISpreadList* spreads, int32 spreadIndex)
{
    int32 page = 1;
    // Adds up the pages of the spreads before this one: with spreads of 1, 2 and 2 pages, index 2
    // gives 1 + 1 + 2 = 4. A spread that cannot be had counts as no pages.
    for (int32 s = 0; s < spreadIndex; ++s)
    {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        page += spread != nullptr ? spread->GetNumPages() : 0;
    }
    return page;
}

} // namespace

// Works in two passes, because each line carries the number of frames, which is known only after
// the last frame has been looked at. The first pass gathers name, position and size, the second
// adds the count and the names of template and master. A spread number out of range gathers
// nothing, yet the save dialog is still called, with empty output.
void ReadPreviewList(IDocument* document, int32 spreadNumber, PMString& pageFile,
                     PMString templateName)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    PMString lines;
    int32 frameCount = 0;
    PMString masterName;
    if (document != nullptr)
        GetMasterName(document, masterName);
    if (spreads != nullptr && spreadNumber >= 1 && spreadNumber <= spreads->GetSpreadCount())
    {
        // The frames and the margin box come from the same page: the spread's first page.
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadNumber - 1));
        // The page is addressed in two ways: by its number in the whole document for the margin
        // box, and by index 0 within its spread for the items.
        const int32 pageNumber = FirstPageNumber(spreads, spreadNumber - 1);
        PMReal top = 0, left = 0, height = 0, width = 0;
        GetCurrentPagePos(document, pageNumber, top, left, height, width);
        IDataBase* dataBase = document->GetDocumentDataBase();
        UIDList items(dataBase);
        if (spread != nullptr)
            spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
        Utils<IPageItemTypeUtils> types;
        for (int32 i = items.Length() - 1; i >= 0; --i)
        {
            const UIDRef item = items.GetRef(i);
            InterfacePtr<IKestrixLblData> label(item, UseDefaultIID());
            if (label == nullptr || types == nullptr || !types->IsTextFrame(item) ||
                !IsPreviewFrameLabel(label->GetString()))
                continue;
            const PMString name = FieldText(StoryText(item));
            // One name that does not fit gives up the whole page file: pageFile is emptied and the
            // return comes before the save dialog, so no partial file is written.
            if (!FitsWindows1252(name))
            {
                CAlert::WarningAlert("The item name cannot be saved in a page file: " + name);
                pageFile = PMString();
                return;
            }
            InterfacePtr<IGeometry> frameGeometry(item, UseDefaultIID());
            if (frameGeometry == nullptr)
                continue;
            // Counted only after the last check that can skip a frame, so the count equals the
            // number of lines gathered.
            ++frameCount;
            // The box is taken to pasteboard coordinates before the margin box's corner is
            // subtracted: a frame at left 136 with the margin box at left 36 is written as 100.
            // Width and height need no such shift.
            const PMRect bounds =
                frameGeometry->GetPathBoundingBox(InnerToPasteboardMatrix(frameGeometry));
            lines += name + "\t" + Number(bounds.Left() - left) + "\t" +
                     Number(bounds.Top() - top) + "\t" + Number(bounds.Width()) + "\t" +
                     Number(bounds.Height()) + "\t\r";
        }
    }
    PMString output;
    for (int32 n = 1; n <= CountNumber(lines, '\r'); ++n)
    {
        const PMString entry = myGetLine(lines, '\r', n);
        if (entry.empty())
            continue;
        output += entry;
        output.AppendNumber(frameCount);
        // The entry already ends with a TAB after its fifth field, so the count becomes field 6,
        // and the eleven TABs put the template name in field 17, with the master name in 18.
        output += "\t\t\t\t\t\t\t\t\t\t\t" + templateName + "\t" + masterName + "\t\r";
    }
    DorvelSaveFileDialog(output, "DKP4", pageFile);
}

// Builds the page lines from finished item lines instead of from the frames. The caller gets them
// in pageLines whether or not save is set. As itemLines is a copy, clearing pageLines first does
// no harm even if both come from the same string.
void SavePageFileTest(PMString& pageLines, PMString itemLines, PMString fileName,
                      IDocument* document, bool save, PMString side, bool markSide,
                      PMString folder)
{
    PMString documentName;
    PMString masterName;
    if (document != nullptr)
    {
        documentName = document->GetDocumentName();
        GetMasterName(document, masterName);
    }
    pageLines = PMString();
    const int32 count = CountNumber(itemLines, '\r');
    // Any side other than exactly "Left" counts as right, an empty one too. With markSide set,
    // "Chair" becomes "Chair-L" or "Chair-R".
    const PMString sideLetter = side == PMString("Left") ? "L" : "R";
    for (int32 n = 1; n <= count; ++n)
    {
        const PMString entry = myGetLine(itemLines, '\r', n);
        PMString name = FieldText(myGetLine(entry, '\t', 1));
        if (markSide)
            name += "-" + sideLetter;
        pageLines += name;
        // Only fields 2 to 5 are taken over; whatever an entry holds after them is dropped and
        // written anew below.
        for (int32 field = 2; field <= 5; ++field)
            pageLines += "\t" + myGetLine(entry, '\t', field);
        pageLines += "\t";
        // No entry is skipped in this loop, so the count matches the number of lines written.
        pageLines.AppendNumber(count);
        // As page designs write it: fields 7 to 16 empty, the document in 17, the master in 18.
        pageLines += "\t\t\t\t\t\t\t\t\t\t\t" + FieldText(documentName) + "\t" +
                     FieldText(masterName) + "\t\r";
    }
    // Folder and file name are joined as they stand, so folder must bring its own closing
    // separator.
    if (save)
        DorvelSaveFile(folder + fileName, pageLines, "DKP4");
}
