/*
 * Fills the palette's drop-downs with the design files of a folder. One function scans the folder
 * and writes the fitting names into a CR-separated text; a second puts the fixed entries and then
 * those names into the widget and picks one; a third runs both in that order. The widget's number
 * decides the fixed entries, the accepted extensions and the special treatment of page lists, each
 * in its own place, so a new list has to be added in every one that applies to it.
 */
#include "KxUIMaintainDropList.h"

#include "FileUtils.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "KxUIID.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Names = std::span<const std::string_view>;

// A "-" takes an index like any other entry. With these five heads the first file name stands at
// index 5.
constexpr std::array<std::string_view, 5> kItemHeads = {"Select an Item Design", "-", "Skip Item",
                                                        "Ad", "-"};
constexpr std::array<std::string_view, 4> kPageHeads = {"Select a Page Design", "-",
                                                        "New Page Design", "-"};
constexpr std::array<std::string_view, 5> kPageQueueHeads = {"Select a Page Design", "-",
                                                             "New Catalogue", "Skip Page", "-"};
// Files with a calculation-style extension follow these sixteen entries, so the first of them has
// index 16.
constexpr std::array<std::string_view, 16> kCalcHeads = {"Select a Calculation Type",
                                                         "-",
                                                         "Non-Breaking-Vertical",
                                                         "Non-Breaking-Horizontal",
                                                         "Non-Breaking Scale Last",
                                                         "Breaking",
                                                         "Breaking Scale Last",
                                                         "-",
                                                         "Measure Placement",
                                                         "Measure Placement-Inline",
                                                         "-",
                                                         "XY Position Placement",
                                                         "Chess Position Placement",
                                                         "-",
                                                         "Custom Script Placement",
                                                         "-"};
constexpr std::array<std::string_view, 4> kTemplateHeads = {"Select an InDesign Template", "-",
                                                            "None", "-"};

// Extensions by kind, compared exactly (this platform knows files by extension only).
constexpr std::array<std::string_view, 2> kPageExtensions = {"DKP", "dkp"};
// Kept apart from the page extensions because catalogues are listed in a block after the pages.
constexpr std::array<std::string_view, 2> kCatalogueExtensions = {"DKC", "dkc"};
constexpr std::array<std::string_view, 2> kCalcStyleExtensions = {"DAC", "dac"};
constexpr std::array<std::string_view, 4> kItemExtensions = {"IDMS", "idms", "inds", "INDS"};
constexpr std::array<std::string_view, 4> kTemplateExtensions = {"INDD", "indd", "INDT", "indt"};
constexpr std::array<std::string_view, 2> kScriptExtensions = {"JSX", "jsx"};
// The list mode's list widget: snippets and templates of the snippet kind.
constexpr std::array<std::string_view, 5> kListModeExtensions = {"inds", "INDS", "indt", "INDT",
                                                                 "idms"};

// Only the listed spellings match: "idms" and "IDMS" are found, "Idms" is not.
bool HasExtension(const FileUtils::FolderEntry& entry, Names extensions)
{
    const std::string extension = entry.extension.GetUTF8String();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The extensions of the files the widget lists (page lists: handled apart).
Names ListedExtensions(int32 widget)
{
    // The returned spans point into the constant tables above, which live as long as the program.
    // A new case must not return a view of a local array.
    switch (widget)
    {
    case 0xAFE02:
        return kItemExtensions;
    case 0xAFE23:
        return kTemplateExtensions;
    case 0xAFEEC:
        return kScriptExtensions;
    case 0xAFEA4:
        return kCalcStyleExtensions;
    case 0xAFE32:
        return kListModeExtensions;
    default:
        // With no extensions no file matches, so the scan for an unknown widget gives an empty
        // list.
        return {};
    }
}

// Every name gets its CR, the last one too, so splitting the text later yields one empty part at
// the end.
void AppendLine(PMString& list, const PMString& name)
{
    list.Append(name);
    list.Append(PlatformChar(kTextChar_CR));
}

// The CR-separated entries of list, in order (a last entry without CR counts).
std::vector<PMString> SplitLines(const PMString& list)
{
    std::vector<PMString> lines;
    const std::u16string& text = list.GetUTF16String();
    std::size_t start = 0;
    // "A", CR, "B" gives two entries; with a CR after "B" a third, empty one follows; an empty
    // text gives one empty entry. The caller has to skip the empty ones.
    for (;;)
    {
        const std::size_t end = text.find(u'\r', start);
        // Without a further CR, npos serves as the length and takes the rest of the text.
        lines.emplace_back(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines;
}
} // namespace

// The result is a view of a constant table, so callers may keep it without copying.
std::span<const std::string_view> DropListHeadEntries(const WidgetID& widget)
{
    switch (widget.Get())
    {
    case 0xAFE02:
        return kItemHeads;
    case 0xAFE18:
        return kPageHeads;
    case 0xAFE3A:
        return kPageQueueHeads;
    case 0xAFEA4:
        return kCalcHeads;
    case 0xAFE23:
        return kTemplateHeads;
    default:
        return {};
    }
}

void FindAnyDropListContent(PMString folder, PMString& list, int32 widget)
{
    // Cleared before the checks, so a caller never sees the names of an earlier scan after an
    // early return.
    list.clear();
    if (folder.empty())
        return;
    IDFile folderFile;
    FileUtils::PMStringToIDFile(folder, folderFile);
    std::vector<FileUtils::FolderEntry> entries;
    if (!FileUtils::ListFolder(folderFile, entries))
        return;
    // Both page lists take the same files and differ only in their head entries.
    const bool pageList = widget == 0xAFE18 || widget == 0xAFE3A;
    const Names extensions = ListedExtensions(widget);
    // Catalogues are collected during the same pass and added after it, since folder entries may
    // come in mixed order.
    PMString catalogues;
    for (const FileUtils::FolderEntry& entry : entries)
    {
        if (entry.isFolder || entry.name.empty() || entry.name[0] == '.')
            continue;
        if (pageList)
        {
            if (HasExtension(entry, kPageExtensions))
                AppendLine(list, entry.name);
            else if (HasExtension(entry, kCatalogueExtensions))
                AppendLine(catalogues, entry.name);
        }
        else if (HasExtension(entry, extensions))
        {
            AppendLine(list, entry.name);
        }
    }
    // With page file P and catalogue C the list becomes P, CR, "-", CR, C, CR. Without catalogues
    // no lone "-" is added.
    if (!catalogues.empty())
    {
        AppendLine(list, PMString("-"));
        list.Append(catalogues);
    }
}

void FillTextInDropList(PMString list, int32 widget, PMString selected, IPanelControlData* panel)
{
    if (panel == nullptr)
        return;
    IControlView* view = panel->FindWidget(WidgetID(widget), 9999);
    InterfacePtr<IStringListControlData> strings(view, UseDefaultIID());
    InterfacePtr<IDropDownListController> dropDown(view, UseDefaultIID());
    // Both interfaces are needed before anything is cleared; otherwise the old entries could be
    // removed with no way to choose a new one.
    if (strings == nullptr || dropDown == nullptr)
        return;
    strings->Clear(kFalse, kFalse);
    const Names heads = DropListHeadEntries(WidgetID(widget));
    for (std::string_view head : heads)
        strings->AddString(PMString(std::string(head)), IStringListControlData::kEnd, kFalse,
                           kFalse);
    // Index 0 is the head prompt, or the first name when the widget has no head entries.
    int32 chosen = 0;
    if (!list.empty())
    {
        // The chosen index counts the entries added, so that an empty line before the
        // selected entry does not move the choice.
        for (const PMString& line : SplitLines(list))
        {
            if (line.empty())
                continue;
            strings->AddString(line, IStringListControlData::kEnd, kFalse, kFalse);
            // The index is read after the entry is added, so it includes the heads: the second
            // name after four heads gets 5. A later equal name replaces an earlier match, and an
            // empty selected never matches because empty lines were skipped.
            if (line == selected)
                chosen = strings->Length() - 1;
        }
    }
    dropDown->Select(chosen, kTrue, kFalse);
}

void MaintainAnyDropLists(PMString folder, int32 widget, PMString selected,
                          IPanelControlData* panel)
{
    PMString list;
    FindAnyDropListContent(folder, list, widget);
    // Widget 0 names no drop-down, so nothing is filled for it.
    if (widget != 0)
        FillTextInDropList(list, widget, selected, panel);
}
