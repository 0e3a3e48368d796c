/*
 * Turns records into positioned items by walking the grid line by line; a line is a column, or a
 * row for Non-Breaking-Horizontal. PackRecords starts a Packer at the first cell. Each pass of Run
 * merges the templates with one record, settles how many cells to take, then places the item or
 * moves one cell on and tries again. Finished pages go through FinishPage, which saves the item
 * lines, clears the grid and advances the page number kept in PackingOutput. The caller must call
 * FinishPage itself for a last page that is only partly filled.
 */
#include "KxMainCalcPacking.h"

#include "CAlert.h"
#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainCatalogBuilds.h"

#include <algorithm>

namespace kxmain
{

namespace
{

const PMString kTooLarge("Height or Width are larger than the number of columns or rows");
const PMString kNotFound("Height, Width or Item name where not found in the Text link panel or "
                         "data file\rPlease check spelling and/or upper/lower case letters");
const PMString kZero("Height or Width are zero (0)");
const PMString kTooManyPages = [] {
    PMString text("The calculation needs more than ");
    text.AppendNumber(kMaxBuildPage);
    text += " pages";
    return text;
}();

PMString Number(PMReal value)
{
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    return text;
}

// Template merged with a record, sums added up.
WideString Merge(const PMString& templ, const WideString& record, const WideString& header,
                 bool addUp)
{
    WideString out;
    ReadContentToBox(out, record, header, templ, false, "[]");
    // Sizes ask for the addition; keywords and item names do not, so a plus sign in a name stays
    // text.
    if (addUp)
        HandleAddition(out, u'+');
    return out;
}

int32 NumberOf(const WideString& text)
{
    return PMString(text).GetAsNumber();
}

// The record with its first longest field emptied, every field followed by TAB.
WideString WithLongestFieldEmptied(const WideString& record)
{
    const int32 fields = CountUnicodeItems(record, u'\t') + 1;
    int32 longest = 1;
    // Starting below zero lets the first field win even when it is empty; the strict comparison
    // below keeps the earlier of two equally long fields.
    int32 longestLength = -1;
    for (int32 f = 1; f <= fields; ++f)
    {
        WideString field;
        GetUnicodeItem(field, record, u'\t', f);
        if (field.CharCount() > longestLength)
        {
            longestLength = field.CharCount();
            longest = f;
        }
    }
    WideString out;
    for (int32 f = 1; f <= fields; ++f)
    {
        WideString field;
        // The emptied field still gets its TAB, so later fields keep their numbers: A, long text,
        // B becomes A, nothing, B.
        if (f != longest)
            GetUnicodeItem(field, record, u'\t', f);
        out.Append(field);
        out.Append(WideString(u"\t"));
    }
    return out;
}

// State of one packing run. Lines and positions count from 1 and sizes are in cells: "along" runs
// down the current line, "across" is the number of lines an item covers. Members are initialised
// from earlier ones, so their declaration order matters.
class Packer
{
public:
    Packer(const PackingInput& input, CellGrid& grid, PackingOutput& output)
        : m_in(input), m_grid(grid), m_out(output),
          m_columnWise(input.calculationType != PMString("Non-Breaking-Horizontal")),
          m_lineCount(m_columnWise ? input.columns : input.rows),
          m_lineLength(m_columnWise ? input.rows : input.columns), m_spaceLeft(m_lineLength),
          m_linesLeft(m_lineCount)
    {
    }

    bool Run();

private:
    bool IsType(const char* type) const { return m_in.calculationType == PMString(type); }
    bool Breaking() const { return IsType("Breaking") || IsType("Breaking Scale Last"); }
    bool NonBreaking() const
    {
        return IsType("Non-Breaking-Vertical") || IsType("Non-Breaking-Horizontal") ||
               IsType("Non-Breaking Scale Last");
    }
    int32 Cell(int32 line, int32 position) const
    {
        return (line - 1) * m_lineLength + position - 1;
    }
    bool Quiet() const { return m_in.showProgress == 1; }
    // True when an item `along` cells long, broken into parts of at most a line, still ends
    // within the page limit when it starts on the current page.
    bool EndsWithinPageLimit(int32 along) const
    {
        // Both divisions round up, in 64 bits so that a huge size cannot overflow. With 10 cells a
        // line and 3 lines a page, 65 cells need 7 lines and so 3 pages, the current one included.
        const int64 lines = (int64(along) + m_lineLength - 1) / m_lineLength;
        const int64 pages = (lines + m_lineCount - 1) / m_lineCount;
        return m_out.pageNumber - 1 + pages <= kMaxBuildPage;
    }
    // The debug log is written only when the user asks for one: it names why the packing
    // ended also when the caller (the palette always) turns the alerts off.
    void Refuse(const PMString& message, bool alert)
    {
        DorvelLogFile(m_in.logPath, "Error:" + message);
        m_out.stopReason = message;
        if (alert && !Quiet())
            CAlert::InformationAlert(message);
    }
    void Name(const PMString& base, int32 n)
    {
        // Replaces what follows the first dash: A-3 with 12 becomes A-12.
        m_itemName = myGetLine(base, '-', 1) + "-";
        m_itemName.AppendNumber(n);
    }
    // Leaves m_linesLeft to the caller, which lowers it at a line end or forces a page break with
    // it.
    void NextLine()
    {
        ++m_line;
        m_position = 1;
        m_spaceLeft = m_lineLength;
    }
    void PageBreak(const PMString& keyword);
    void WriteFiller(int32 pageNumber);
    void Place(int32 placed, int32 across);

    const PackingInput& m_in;
    CellGrid& m_grid;
    PackingOutput& m_out;
    const bool m_columnWise;
    const int32 m_lineCount;
    const int32 m_lineLength;
    int32 m_line = 1;
    int32 m_position = 1;
    // Equals m_lineLength + 1 - m_position between passes. Setting it to 0 makes the current
    // attempt fail and sends the cursor to the next line.
    int32 m_spaceLeft;
    // Counts the current line too; a value below 1 at the end of a pass ends the page.
    int32 m_linesLeft;
    // Cells of the current record still to be placed in further parts; 0 when the item is whole or
    // not yet begun.
    int32 m_carried = 0;
    int32 m_lastAdded = -1;
    PMString m_itemName;
};

// The caller must have checked that the block is free and inside the page. The cursor moves on by
// the placed cells alone, so cells reserved for a bound next item stay free for it.
void Packer::Place(int32 placed, int32 across)
{
    for (int32 p = m_position; p < m_position + placed; ++p)
    {
        m_grid.Set(Cell(m_line, p), kCellItem);
        for (int32 l = 1; l < across; ++l)
            m_grid.Set(Cell(m_line + l, p), kCellItemSpan);
    }
    PMReal top = 0, left = 0, bottom = 0, right = 0;
    // Both calls pass the extent in rows before the extent in columns, which is why placed and
    // across change places.
    if (m_columnWise)
        CalcBounds(m_position, m_line, placed, across, m_in.cellHeight, m_in.cellWidth,
                   m_in.columnGap, m_in.rowGap, top, left, bottom, right);
    else
        CalcHorisontalBounds(m_position, m_line, across, placed, m_in.cellHeight, m_in.cellWidth,
                             m_in.columnGap, m_in.rowGap, top, left, bottom, right);
    m_out.pageLines += m_itemName + "\t" + Number(left) + "\t" + Number(top) + "\t" +
                       Number(right - left) + "\t" + Number(bottom - top) + "\t\r";
    m_spaceLeft -= placed;
    m_position += placed;
}

void Packer::WriteFiller(int32 pageNumber)
{
    PMString filler = "Skip Item\t0\t0\t" + Number(m_in.marginWidth) + "\t" +
                      Number(m_in.marginHeight) + "\t\r";
    PMString name("-");
    name.AppendNumber(pageNumber);
    PMString text;
    SavePageFileTest(text, filler, name + ".dkp", m_in.document, m_in.savePagesOnly, m_out.side,
                     m_in.markPageSide, m_in.designFolder);
    // The side flips with every page written, fillers included, so that it keeps step with the
    // page number.
    m_out.side = m_out.side == PMString("Left") ? "Right" : "Left";
    m_out.catalogueText += text;
    m_out.pageNames += name + "***";
}

void Packer::PageBreak(const PMString& keyword)
{
    const bool spread = keyword == PMString("SPREAD");
    // A spread page gets an even number and a filler after it. From page 3 the fillers are 3 and 5
    // around page 4; from page 4 the one filler is 5. The next page is 6 in both cases.
    if (spread && m_out.pageNumber % 2 == 1)
        WriteFiller(m_out.pageNumber++);
    FinishPage(m_in, m_grid, m_out, keyword);
    m_linesLeft = m_lineCount;
    m_spaceLeft = m_lineLength;
    if (spread)
        WriteFiller(m_out.pageNumber++);
    m_position = 1;
    m_line = 1;
}

bool Packer::Run()
{
    const std::vector<WideString>& records = m_in.records;
    const int32 count = static_cast<int32>(records.size());
    // A record tried at every cell of a page without fitting never fits.
    const int32 maxRetries = m_lineCount * m_lineLength + 1;
    int32 retries = 0;
    bool retrying = false;
    int32 carriedAfterData = 0;
    for (int32 k = 0; k < count;)
    {
        const WideString& record = records[static_cast<std::size_t>(k)];
        // A record of fewer than two characters ends the run as a success; the records after it
        // are not read.
        if (record.CharCount() < 2)
            return true;
        if (m_out.pageNumber > kMaxBuildPage)
        {
            Refuse(kTooManyPages, true);
            return false;
        }

        // Data text: once per record, once more per further part of a broken item; a retry of
        // the same attempt adds nothing and keeps its carried part.
        if (retrying)
            m_carried = carriedAfterData;
        else
        {
            // Other calculation types add no data text, and further parts of a
            // Non-Breaking-Vertical item add none either.
            if (NonBreaking() || Breaking())
            {
                if (m_carried == 0 && k != m_lastAdded)
                {
                    m_out.dataText.Append(record);
                    m_out.dataText.Append(WideString(u"\r"));
                    m_lastAdded = k;
                }
                else if (m_carried != 0 && Breaking())
                {
                    // The rest grows by the extra cells once per further part: 4 carried with an
                    // extra of 1 becomes 5. A negative extra can push it below zero, which ends
                    // the run below.
                    if (m_carried > 0)
                        m_carried = static_cast<int32>(std::min<int64>(
                            int64(m_carried) + m_in.continuationExtra, kMaxInt32));
                    if (m_carried >= 0)
                    {
                        m_out.dataText.Append(WithLongestFieldEmptied(record));
                        m_out.dataText.Append(WideString(u"\r"));
                    }
                }
                if (m_carried < 0)
                {
                    CAlert::InformationAlert("LESS THAN ZERO");
                    return false;
                }
            }
            // Saved after the extra is added, so a retry starts from the same rest without adding
            // it again.
            carriedAfterData = m_carried;
        }

        // The last of several records stands in as its own follower; a single record gets an empty
        // one.
        const WideString& following =
            k + 1 < count ? records[static_cast<std::size_t>(k + 1)]
                          : (count >= 2 ? record : WideString());
        const WideString height = Merge(m_in.heightTemplate, record, m_in.header, true);
        const WideString width = Merge(m_in.widthTemplate, record, m_in.header, true);
        const PMString keyword(Merge(m_in.keywordTemplate, record, m_in.header, false));
        const WideString item = Merge(m_in.itemTemplate, record, m_in.header, false);
        const int32 nextHeight = NumberOf(Merge(m_in.heightTemplate, following, m_in.header, true));
        const int32 nextWidth = NumberOf(Merge(m_in.widthTemplate, following, m_in.header, true));
        int32 along = NumberOf(m_columnWise ? height : width);
        const int32 across = NumberOf(m_columnWise ? width : height);
        int32 nextAlong = m_columnWise ? nextHeight : nextWidth;
        int32 nextAcross = m_columnWise ? nextWidth : nextHeight;
        m_itemName = PMString(item);
        // Kept apart because Name overwrites m_itemName, and one pass may rename the item more
        // than once.
        const PMString merged = m_itemName;
        // A tall item is broken into parts of a line each: one that would run past the page
        // limit is refused before its first part, not after thousands of page files.
        if ((Breaking() || IsType("Non-Breaking-Vertical")) && m_carried == 0 && !retrying &&
            along > 0 && !EndsWithinPageLimit(along))
        {
            Refuse(kTooManyPages, true);
            return false;
        }

        // These types place items whole. They are column-wise, so along is compared with rows and
        // across with columns.
        if (!NonBreaking() && !Breaking() && (along > m_in.rows || across > m_in.columns))
        {
            Refuse(kTooLarge, true);
            return false;
        }
        if (IsType("Non-Breaking Scale Last") && (along > m_in.rows || across > m_in.columns))
        {
            Refuse(kTooLarge, true);
            return false;
        }
        bool waitsForNextLine = false;
        // Splits an item longer than a line into full lines and a rest: 24 cells on lines of 10
        // give 10, 10 and 4. The first part has to start at position 1; elsewhere the item waits
        // for the next line.
        if (IsType("Non-Breaking-Vertical"))
        {
            if (m_carried == 0)
            {
                if (along > m_lineLength)
                {
                    if (m_position == 1)
                    {
                        m_carried = along - m_lineLength;
                        along = m_lineLength;
                    }
                    else
                    {
                        m_spaceLeft = 0;
                        waitsForNextLine = true;
                    }
                    Name(merged, along);
                }
            }
            else
            {
                if (m_carried > m_lineLength)
                {
                    along = m_lineLength;
                    m_carried -= m_lineLength;
                }
                else
                {
                    along = m_carried;
                    m_carried = 0;
                }
                Name(merged, along);
            }
        }
        if (along == 0 || across == 0 || height.empty() || width.empty() || item.empty())
        {
            const bool missing = height.empty() || width.empty() || item.empty();
            // A shorter record leaves its reason in stopReason, without a log line or an alert.
            if (record.CharCount() >= 6)
                Refuse(missing ? kNotFound : kZero, true);
            else
                m_out.stopReason = missing ? kNotFound : kZero;
            return false;
        }
        int32 placed = along;
        // Short items are padded: 1 cell with a minimum of 3 takes 3 cells and is named with 3.
        if (along < m_in.minimumExtent)
        {
            placed = m_in.minimumExtent;
            Name(merged, placed);
        }
        if (Breaking())
        {
            if (m_carried == 0)
            {
                // Breaks here only if the part in this line reaches the minimum. With 4 cells
                // left, 12 cells and a minimum of 3 give 4 now and 8 carried; with a minimum of 5
                // the item stays whole, fails to fit and moves on.
                if (m_spaceLeft < placed && m_in.minimumExtent <= m_spaceLeft)
                {
                    m_carried = placed - m_spaceLeft;
                    placed = m_spaceLeft;
                }
            }
            else
            {
                // A short rest is raised to the minimum, then placed whole if it fits, else it
                // fills the line: 8 carried with 5 left places 5 and carries 3.
                m_carried = std::max(m_carried, m_in.minimumExtent);
                if (m_carried <= m_spaceLeft)
                {
                    placed = m_carried;
                    m_carried = 0;
                }
                else
                {
                    m_carried -= m_spaceLeft;
                    placed = m_spaceLeft;
                }
            }
            Name(merged, placed);
        }
        // Zero sizes have ended the run above, so this catches negative ones.
        if (placed <= 0 || across <= 0)
        {
            DorvelLogFile(m_in.logPath, "Error:Item Height or Width is zero");
            return false;
        }
        // If the next item would not fit behind this one, this one takes the rest of the line:
        // with 4 left, 3 cells followed by 2 become 4. It needs the real next size, so it must
        // come before nextAlong is cleared.
        if (IsType("Non-Breaking Scale Last") && m_spaceLeft < placed + nextAlong)
        {
            placed = m_spaceLeft;
            Name(merged, placed);
        }
        // Takes up a leftover too small for another part: 5 cells with 7 left and a minimum of 3
        // become 7.
        if (IsType("Breaking Scale Last") && m_spaceLeft >= placed &&
            m_spaceLeft < placed + m_in.minimumExtent)
        {
            placed = m_spaceLeft;
            Name(merged, placed);
        }
        // Applies away from the line start only, so the item is placed once the cursor has reached
        // a new line. The page keywords below work the same way with the page start.
        if (m_position != 1 && keyword == PMString("NEXTC"))
            m_spaceLeft = 0;
        if ((m_position != 1 || m_line != 1) &&
            (keyword == PMString("NEXTP") || keyword == PMString("SPREAD")))
        {
            m_linesLeft = 0;
            m_spaceLeft = 0;
        }
        // Only a bound item reserves room for its follower: 3 cells bound to 4 need 7 free cells
        // in a row, though just 3 are filled now.
        if (keyword != PMString("BINDTONEXT"))
        {
            nextAlong = 0;
            nextAcross = 0;
        }
        // An item (or a bound pair) larger than a whole line or page can never fit.
        const int32 acrossNeeded = m_columnWise ? across : across + nextAcross;
        // A breaking type breaks an item that is too long on a fresh line, unless its minimum
        // extent is longer than a line.
        const bool breaksOnFreshLine = Breaking() && m_in.minimumExtent <= m_lineLength;
        if ((!waitsForNextLine && !breaksOnFreshLine && placed + nextAlong > m_lineLength) ||
            acrossNeeded > m_lineCount)
        {
            Refuse(kTooLarge, true);
            return false;
        }

        bool fits = placed > 0 && placed + nextAlong <= m_spaceLeft && acrossNeeded <= m_linesLeft;
        // Checking the current line is enough. Items are placed in line order and cover
        // neighbouring lines, so a cell taken further on is also taken here.
        for (int32 p = m_position; fits && p < m_position + placed + nextAlong; ++p)
            fits = m_grid.At(Cell(m_line, p)) == kCellFree;
        bool spreadPlaced = false;
        if (fits)
        {
            Place(placed, across);
            if (keyword == PMString("SPREAD"))
            {
                // Ends the page in this same pass, so nothing else lands on the spread page.
                m_linesLeft = -1;
                NextLine();
                spreadPlaced = true;
            }
            retrying = false;
            retries = 0;
        }
        else
        {
            // A failed attempt gives up one cell; at the line end the code below moves to the next
            // line or page.
            --m_spaceLeft;
            ++m_position;
            retrying = true;
            if (++retries > maxRetries)
            {
                Refuse(kTooLarge, true);
                return false;
            }
        }
        if (!spreadPlaced && m_spaceLeft < 1)
        {
            --m_linesLeft;
            NextLine();
        }
        if (m_linesLeft < 1)
            PageBreak(keyword);
        // A record with a carried rest stays current, and the next pass places its next part.
        if (fits && m_carried == 0)
            ++k;
    }
    return true;
}

} // namespace

// The grid must already be sized to the rows and columns of the input. Page number, side and texts
// continue from what output holds.
bool PackRecords(const PackingInput& input, CellGrid& grid, PackingOutput& output)
{
    return Packer(input, grid, output).Run();
}

void FinishPage(const PackingInput& input, CellGrid& grid, PackingOutput& output,
                const PMString& keyword)
{
    // Has to run before the page lines are saved and the grid is cleared, since it works on both.
    if (input.fillFreeCells)
        AnalyzeForAd(grid, input.calculationType != PMString("Non-Breaking-Horizontal"),
                     input.adFolder, input.adName, input.adExtension, output.pageLines,
                     input.cellHeight, input.cellWidth, input.columnGap, input.rowGap);
    PMString name("-");
    name.AppendNumber(output.pageNumber);
    PMString text;
    SavePageFileTest(text, output.pageLines, name + ".dkp", input.document, input.savePagesOnly,
                     output.side, input.markPageSide, input.designFolder);
    output.side = output.side == PMString("Left") ? "Right" : "Left";
    output.catalogueText += text;
    // A SPREADTOPAGE page is followed by one more skip line in the catalogue text, without a page
    // file or number of its own.
    if (keyword == PMString("SPREADTOPAGE"))
        output.catalogueText += "Skip Item\t0\t0\t0\t0\t1\r";
    output.pageNames += name + "***";
    output.pageLines = PMString();
    grid.Clear();
    ++output.pageNumber;
}

} // namespace kxmain
