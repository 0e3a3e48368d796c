/*
 * Treats the merge-field table as parallel CR-separated lists in which a field's values are found
 * purely by row number. GetDataFromList and SetDataToList look a name up in the name list of each
 * kind, then read or rebuild the value lists at the same row, with SplitLines doing the cutting.
 * TableValue keeps a typed value on one row. CleanForDuplicate and FillTextInDropList work on
 * single lists of the same form.
 */
#include "KxULDroplist.h"

#include "DorvelTextHandlers.h"
#include "IDropDownListController.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "KxULGlobals.h"

std::vector<PMString> SplitLines(const PMString& list)
{
    // Starting with one line makes lines.back() valid from the first character and yields one line
    // more than there are CRs: "A\rB\r" gives "A", "B" and "".
    std::vector<PMString> lines(1);
    for (PlatformChar c : list)
    {
        if (c.GetValue() == '\r')
            lines.emplace_back();
        else
            lines.back().Append(c);
    }
    return lines;
}

namespace
{

const PMString& LineOf(const std::vector<PMString>& lines, std::size_t index)
{
    // A value list can be shorter than its name list; a missing row then reads as empty instead of
    // out of range. The static gives the returned reference something lasting to refer to.
    static const PMString none;
    return index < lines.size() ? lines[index] : none;
}

// The rows of a name list: its lines whether or not the last one ends with CR (one for an empty
// list), as CountLines + 1 counts them.
std::size_t RowCount(const PMString& names)
{
    return std::size_t(CountLines(names)) + 1;
}

} // namespace

void GetDataFromList(PMString name, PMString& data, PMString& sort, PMString& maxCharacters,
                     PMString& hidden)
{
    for (int kind = 0; kind < kMergeKindCount; ++kind)
    {
        const MergeKind lists = MergeKindAt(kind);
        const std::vector<PMString> names = SplitLines(lists.names);
        const std::size_t rows = RowCount(lists.names);
        for (std::size_t row = 0; row < rows; ++row)
        {
            if (!(LineOf(names, row) == name))
                continue;
            data = LineOf(SplitLines(lists.data), row);
            sort = LineOf(SplitLines(lists.sort), row);
            maxCharacters = LineOf(SplitLines(lists.maxCharacters), row);
            hidden = LineOf(SplitLines(lists.hidden), row);
            // The first match ends the search, so when a text and an image field share a name, the
            // text row is read.
            return;
        }
    }
}

void SetDataToList(PMString name, PMString data, PMString sort, PMString maxCharacters,
                   PMString hidden)
{
    for (int kind = 0; kind < kMergeKindCount; ++kind)
    {
        // MergeKind holds references, so the assignments at the end of this loop body change the
        // global lists although this object is local.
        MergeKind lists = MergeKindAt(kind);
        const std::vector<PMString> names = SplitLines(lists.names);
        const std::vector<PMString> oldData = SplitLines(lists.data);
        const std::vector<PMString> oldSort = SplitLines(lists.sort);
        const std::vector<PMString> oldMax = SplitLines(lists.maxCharacters);
        const std::vector<PMString> oldHidden = SplitLines(lists.hidden);
        PMString newData, newSort, newMax, newHidden;
        const std::size_t rows = RowCount(lists.names);
        for (std::size_t row = 0; row < rows; ++row)
        {
            // Rows that do not match are written again too, which pads short lists: names "A\rB\r"
            // with data "1\r" and B set to "2" give "1\r2\r".
            const bool named = LineOf(names, row) == name;
            newData += named ? data : LineOf(oldData, row);
            newSort += named ? sort : LineOf(oldSort, row);
            newMax += named ? maxCharacters : LineOf(oldMax, row);
            newHidden += named ? hidden : LineOf(oldHidden, row);
            newData += "\r";
            newSort += "\r";
            newMax += "\r";
            newHidden += "\r";
        }
        lists.data = newData;
        lists.sort = newSort;
        lists.maxCharacters = newMax;
        lists.hidden = newHidden;
    }
}

void CleanForDuplicate(PMString& list)
{
    std::vector<PMString> lines = SplitLines(list);
    // SplitLines returns at least one line, so this is valid for an empty list as well.
    // "A\rB\rA\rC" ends up as "A\rB\r".
    lines.pop_back(); // the text after the last CR
    std::vector<PMString> kept;
    PMString result;
    for (const PMString& line : lines)
    {
        bool seen = false;
        for (const PMString& earlier : kept)
            seen = seen || earlier == line;
        if (seen)
            continue;
        kept.push_back(line);
        result += line;
        result += "\r";
    }
    list = result;
}

void FillTextInDropList(PMString list, IStringListControlData* stringList, PMString selection)
{
    if (stringList == nullptr)
        return;
    stringList->Clear(kTrue, kFalse);
    InterfacePtr<IDropDownListController> controller(stringList, UseDefaultIID());
    int32 chosen = 0;
    int32 appended = 0;
    for (PMString line : SplitLines(list))
    {
        if (line.empty())
            continue;
        line.SetTranslatable(kFalse);
        stringList->AddString(line, IStringListControlData::kEnd, kFalse, kFalse);
        // The index counts appended entries, not source lines, because blank lines are skipped: in
        // "A\r\rB" the entry B has index 1.
        if (line == selection)
            chosen = appended;
        ++appended;
    }
    if (controller != nullptr && appended > 0)
        controller->Select(chosen, kTrue, kFalse);
}

PMString TableValue(PMString value)
{
    PMString result;
    for (PlatformChar c : value)
    {
        // A CR left in a value would add a line to its list and shift the values below it to other
        // fields. Characters are replaced one for one, so CR LF becomes two spaces.
        const uint32 code = c.GetValue();
        result.Append(code == '\t' || code == '\r' || code == '\n' ? PlatformChar(' ') : c);
    }
    return result;
}
