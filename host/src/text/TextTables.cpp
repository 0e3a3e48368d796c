// Tables in text: the table model, its commands, and the conversions between text and tables.

#include "CmdUtils.h"
#include "Command.h"
#include "ICommandData.h"
#include "IObjectStyles.h"
#include "ITableModel.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "document/Persist.h"
#include "text/TextCommands.h"
#include "text/TextStory.h"
#include "text/TextTables.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


// The kind asked for in a row command. A table stores no kind per row, only the number of header
// rows at its top and of footer rows at its bottom; the rest are body rows.
enum RowKind : int32 { kBodyRows = 0, kHeaderRows = 1, kFooterRows = 2 };

using CellRuns = std::vector<std::vector<std::vector<CharRun>>>;

// The character runs of [start, start + length) of the story, cut to the range.
std::vector<CharRun> RunsOf(const StoryData& data, TextIndex start, int32 length)
{
    // Each piece is a copy of a run with its length cut at both ends. For runs of 5 and 10
    // characters and the range [3, 9), the first piece is 5 - 3 = 2 long and the second min(15, 9)
    // - 5 = 4. A length of 0 gives no runs.
    std::vector<CharRun> runs;
    for (TextIndex at = start; at < start + length;) {
        TextIndex runStart = 0;
        const CharRun& run = data.CharRuns()[data.CharRunIndex(at, &runStart)];
        CharRun piece = run;
        piece.length = std::min(runStart + run.length, start + length) - at;
        runs.push_back(std::move(piece));
        at += runs.back().length;
    }
    return runs;
}

// Splits at `separator`: the offset and length of each part.
std::vector<std::pair<std::size_t, std::size_t>> SplitSpans(const std::u16string& text, const std::u16string& separator)
{
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    // An empty separator would match without moving `from` forward and the loop would not end, so
    // the text stays one part.
    if (separator.empty())
        return {{0, text.size()}};
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::u16string::npos; at = text.find(separator, from)) {
        parts.emplace_back(from, at - from);
        from = at + separator.size();
    }
    // The rest after the last separator is added even when it is empty: "a,b," split at "," gives
    // (0, 1), (2, 1) and (4, 0). The answer therefore has at least one part.
    parts.emplace_back(from, text.size() - from);
    return parts;
}

// A table's cells as plain strings, with the character runs beside them in a second grid of the
// same shape. Rows must be equally long, because GetTotalCols looks at the first row alone and
// ReadWrite stores a single column count. The story is kept as a UID; the position of the table is
// looked up there and not stored.
class TableModelImpl : public CPMUnknown<ITableModel> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetTotalRows() const override { return int32(m_rows.size()); }
    int32 GetHeaderRows() const override { return m_header; }
    int32 GetBodyRows() const override { return GetTotalRows() - m_header - m_footer; }
    int32 GetFooterRows() const override { return m_footer; }
    int32 GetTotalCols() const override { return m_rows.empty() ? 0 : int32(m_rows.front().size()); }
    WideString GetCellText(int32 row, int32 column) const override
    {
        // The column is checked against the row itself, after the row index is known to be in
        // range.
        if (row < 0 || row >= GetTotalRows() || column < 0 || column >= int32(m_rows[std::size_t(row)].size()))
            return WideString();
        return m_rows[std::size_t(row)][std::size_t(column)];
    }
    UID GetTableStyle() const override { return m_style; }
    bool16 CanConvertToHeaderRows(const RowRange& rows) const override
    {
        // Header rows grow downwards without a gap, so the range must begin at the first body row
        // and stay within the body. With 5 rows, 1 header and 1 footer, rows 1 and 2 qualify, but
        // row 2 alone doesn't.
        return rows.count > 0 && rows.start == m_header && rows.start + rows.count <= m_header + GetBodyRows();
    }
    bool16 CanConvertToFooterRows(const RowRange& rows) const override
    {
        // The mirror case: the range must end at the last body row. With 5 rows, 1 header and 1
        // footer, the body ends before row 4, so start 2 with count 2 qualifies.
        return rows.count > 0 && rows.start >= m_header && rows.start + rows.count == m_header + GetBodyRows();
    }
    // Hands out the pointer from Instantiate; the callers here put it in an InterfacePtr, which
    // releases it. Nil without a database or a story UID.
    ITextModel* QueryTextModel() const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        return dataBase != nullptr && m_story != kInvalidUID
            ? static_cast<ITextModel*>(dataBase->Instantiate(m_story, IID_ITEXTMODEL))
            : nullptr;
    }
    // Finds the table's character through the story's owned items, so the index stays right when
    // text before it is edited. Answers -1 when there is no story or the story doesn't own this
    // table.
    TextIndex GetAnchorIndex() const override
    {
        InterfacePtr<ITextModel> model(QueryTextModel());
        const TextStory* story = StoryOf(model);
        const OwnedItem* item = story != nullptr ? story->Data().FindOwnedItem(::GetUID(this)) : nullptr;
        return item != nullptr ? item->at : -1;
    }

    // Replaces the whole content. The rows become body rows again, since the old header and footer
    // counts may not fit the new ones.
    void Set(std::vector<std::vector<WideString>> rows, CellRuns runs, UID style, UID story)
    {
        PreDirty();
        m_rows = std::move(rows), m_runs = std::move(runs), m_style = style, m_story = story;
        m_header = m_footer = 0;
        // Callers may pass fewer runs than cells, such as for the cells added to pad short rows;
        // those get empty run lists.
        ShapeRuns();
    }
    const std::vector<std::vector<WideString>>& Rows() const { return m_rows; }
    // The character runs of each cell (covering its text), or none for a cell of plain text.
    const CellRuns& Runs() const { return m_runs; }
    void SetStory(UID story)
    {
        PreDirty();
        m_story = story;
    }
    // Moves the border between body and header or footer. PreDirty is called only in an accepted
    // branch, so a refused range records nothing.
    bool SetRowKind(const RowRange& rows, int32 kind)
    {
        if (kind == kHeaderRows && CanConvertToHeaderRows(rows)) {
            PreDirty();
            m_header += rows.count;
        } else if (kind == kFooterRows && CanConvertToFooterRows(rows)) {
            PreDirty();
            m_footer += rows.count;
        } else if (kind == kBodyRows && rows.count > 0 && rows.start + rows.count == m_header && rows.start >= 0) {
            // Header rows go back to the body from the lower end: with 3 header rows, start 1 and
            // count 2 leave 1. A range ending above the last header row is refused, as it would
            // leave a body row between headers.
            PreDirty();
            // Only the count changes; no cell moves.
            m_header -= rows.count;
        } else if (kind == kBodyRows && rows.count > 0 && rows.start == GetTotalRows() - m_footer
                   && rows.start + rows.count <= GetTotalRows()) {
            // Footer rows go back from the upper end: with 5 rows, 2 of them footers, start 3 and
            // count 1 leave 1 footer.
            PreDirty();
            m_footer -= rows.count;
        } else {
            return false;
        }
        // The characters of the story are unchanged, so its listeners have to be told that the
        // table needs composing again.
        TellStory(GetAnchorIndex());
        return true;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32 rows = GetTotalRows(), columns = GetTotalCols();
        stream->XferInt32(rows);
        stream->XferInt32(columns);
        if (stream->IsReading()) {
            // The product is taken in 64 bits: 65536 rows by 65536 columns would not fit 32 bits.
            // The check comes before the allocation that uses the counts.
            if (rows < 0 || columns < 0 || int64(rows) * columns > kMaxPersistCount)
                return stream->SetStreamState(kStreamStateFailure);
            // The grid must have its size before the loop below, which reads into existing cells.
            m_rows.assign(std::size_t(rows), std::vector<WideString>(std::size_t(columns)));
        }
        for (auto& row : m_rows)
            for (WideString& cell : row)
                stream->XferString(cell);
        stream->XferInt32(m_header);
        stream->XferInt32(m_footer);
        XferUID(stream, m_style);
        XferUID(stream, m_story);
        // Counts that claim more rows than there are would make the number of body rows negative,
        // so such a stream fails.
        if (stream->IsReading() && (m_header < 0 || m_footer < 0 || m_header + m_footer > rows))
            stream->SetStreamState(kStreamStateFailure);
        XferRuns(stream);
        // Undo and redo bring rows back: the story composes its table again.
        if (stream->IsReading() && stream->GetStreamState() == kStreamStateGood)
            TellStory(0);
    }

private:
    // Gives m_runs the shape of m_rows, so that both can be indexed with the same row and column.
    // Runs already there are kept.
    void ShapeRuns()
    {
        m_runs.resize(m_rows.size());
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            m_runs[r].resize(m_rows[r].size());
    }
    // The cells' runs follow the rest; tables saved before cells kept runs end here.
    void XferRuns(IPMStream* stream)
    {
        if (stream->GetStreamState() != kStreamStateGood)
            return;
        if (stream->IsReading()) {
            // Looks up where the stream ends and goes back, to learn whether run data follows.
            const int64 at = stream->GetPosition();
            const int64 end = stream->Seek(0, kSeekFromEnd);
            stream->Seek(at, kSeekFromStart);
            m_runs.clear();
            // The grid is shaped before the early return, so a table without stored runs still has
            // an empty list for each cell.
            ShapeRuns();
            if (at >= end)
                return;
        }
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            for (std::size_t c = 0; c < m_rows[r].size(); ++c) {
                std::vector<CharRun>& runs = m_runs[r][c];
                int32 count = int32(runs.size());
                stream->XferInt32(count);
                if (stream->IsReading()) {
                    // A run covers at least one UTF-16 unit, so a cell can't have more runs than
                    // units. Checked before the list is allocated.
                    if (count < 0 || count > m_rows[r][c].NumUTF16TextChars())
                        return stream->SetStreamState(kStreamStateFailure);
                    runs.assign(std::size_t(count), CharRun{});
                }
                // Summed in 64 bits, so that large lengths in the stream can't overflow the total.
                int64 covered = 0;
                for (CharRun& run : runs) {
                    stream->XferInt32(run.length);
                    XferUID(stream, run.style);
                    XferAttrSet(stream, run.overrides);
                    covered += run.length;
                    if (run.length <= 0)
                        return stream->SetStreamState(kStreamStateFailure);
                }
                // Runs must cover the text of their cell exactly, as TableToTextCmd lays them out
                // one after another from the start of the cell. No runs at all is valid and means
                // plain text.
                if (count > 0 && covered != m_rows[r][c].NumUTF16TextChars())
                    return stream->SetStreamState(kStreamStateFailure);
            }
    }

    // The story's composition takes the table's rows anew (an attribute-like change at `at`).
    void TellStory(TextIndex at) const
    {
        IDataBase* dataBase = ::GetDataBase(this);
        // Reports one character replaced by one, so the length of the story is unchanged. An index
        // of -1, for a table without an anchor, is raised to 0.
        if (dataBase != nullptr && m_story != kInvalidUID && dataBase->IsValidUID(m_story))
            NotifyStoryChange(StoryChange{UIDRef(dataBase, m_story), std::max(at, 0), 1, 1});
    }

    std::vector<std::vector<WideString>> m_rows;
    CellRuns m_runs;
    int32 m_header = 0;
    int32 m_footer = 0;
    UID m_style;
    UID m_story;
};

// Gives access to the members that ITableModel lacks, such as Set and Runs. Nil when the object
// has another implementation; the pointer carries no reference of its own.
TableModelImpl* TableOf(const UIDRef& table)
{
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    return dynamic_cast<TableModelImpl*>(model.get());
}

// "[Basic Table]", the first table style of a document.
UID DefaultTableStyle(IDataBase* dataBase)
{
    InterfacePtr<IStyleGroupManager> styles(WorkspaceOf(dataBase), IID_ITABLESTYLEMANAGER);
    return styles != nullptr ? styles->GetNthStyle(0) : kInvalidUID;
}

// Makes a table style named by the command's string data, based on the style of its UID data,
// in the table styles of the workspace (item list); fails for an empty or taken name.
class CreateTableStyleCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IStringData> name(this, UseDefaultIID());
        InterfacePtr<IUIDData> basedOn(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        if (name == nullptr || name->GetString().empty() || items == nullptr || items->Length() != 1)
            return Fail();
        InterfacePtr<IStyleGroupManager> styles(items->GetRef(0), IID_ITABLESTYLEMANAGER);
        // Checked before NewUID, so a refused name creates no object.
        if (styles == nullptr || styles->FindByName(name->GetString()) != kInvalidUID)
            return Fail();
        IDataBase* dataBase = items->GetDataBase();
        const UID style = dataBase->NewUID(kTableStyleBoss);
        InterfacePtr<IObjectStyleInfo> info(dataBase, style, UseDefaultIID());
        if (info == nullptr)
            return Fail();
        info->SetName(name->GetString());
        // The based-on style is optional; without UID data the new style is based on none.
        info->SetBasedOn(basedOn != nullptr ? basedOn->GetUID() : kInvalidUID);
        styles->AddStyle(style);
        SetItemList(UIDList(UIDRef(dataBase, style)));
    }
    PMString* CreateName() override { return new PMString("New Table Style"); }
};

// Replaces a text range with a single table character and moves the text into the cells of a new
// table. The edit's text is the column separator and its style the table style. The cells are
// copied out before the story is edited, because their runs are read from the range about to be
// removed.
class TextToTableCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<ITextEditCmdData> data(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        if (data == nullptr || items == nullptr || items->Length() != 1)
            return Fail();
        const TextEdit edit = data->Edit();
        InterfacePtr<ITextModel> model(items->GetRef(0), UseDefaultIID());
        TextStory* story = StoryOf(model);
        InterfacePtr<IItemLockData> locks(model, UseDefaultIID());
        // The range must be non-empty and must leave out the last character of the story. Position
        // and length are added in 64 bits so that the sum can't overflow.
        if (story == nullptr || (locks != nullptr && locks->GetInsertLock()) || edit.text == nullptr
            || edit.rowSeparator == nullptr || edit.position < 0 || edit.length <= 0
            || int64(edit.position) + edit.length > story->TotalLength() - 1)
            return Fail();
        const std::u16string text = story->Data().Text().substr(std::size_t(edit.position), std::size_t(edit.length));
        const std::u16string& rowSeparator = edit.rowSeparator->GetUTF16String();
        std::vector<std::pair<std::size_t, std::size_t>> lines = SplitSpans(text, rowSeparator);
        // A separator at the end of the range closes the last row and doesn't open an empty one:
        // "a\tb\nc\n" gives two rows. The size check keeps at least one row.
        if (lines.size() > 1 && lines.back().second == 0)
            lines.pop_back();
        // Every cell keeps its text and its character runs.
        std::vector<std::vector<WideString>> rows;
        CellRuns runs;
        // At least one, since SplitSpans answers one empty part even for an empty line.
        std::size_t columns = 1;
        for (const auto& [lineStart, lineLength] : lines) {
            const std::u16string line = text.substr(lineStart, lineLength);
            std::vector<WideString> row;
            std::vector<std::vector<CharRun>> rowRuns;
            for (const auto& [cellStart, cellLength] : SplitSpans(line, edit.text->GetUTF16String())) {
                row.emplace_back(line.substr(cellStart, cellLength));
                // Offsets add up from story to line to cell. With the range at 10 and the text
                // "a\tb\nc", the second line starts at 4, so the runs of "c" are read at 14.
                rowRuns.push_back(RunsOf(story->Data(), edit.position + int32(lineStart + cellStart), int32(cellLength)));
            }
            columns = std::max(columns, row.size());
            rows.push_back(std::move(row));
            runs.push_back(std::move(rowRuns));
        }
        // Short rows are filled with empty cells to make the table rectangular; in that example
        // the second row becomes "c" and an empty cell.
        for (auto& row : rows)
            row.resize(columns);
        IDataBase* dataBase = items->GetDataBase();
        const UID table = dataBase->NewUID(kTableModelBoss);
        TableModelImpl* tableModel = TableOf(UIDRef(dataBase, table));
        if (tableModel == nullptr)
            return Fail();
        // Filled while the story is still unchanged. An invalid style in the edit means the
        // document's first table style.
        tableModel->Set(std::move(rows), std::move(runs), edit.style != kInvalidUID ? edit.style : DefaultTableStyle(dataBase),
            items->At(0));
        StoryData& storyData = story->Edit();
        // A copy, not a reference: Remove changes the runs it is taken from. The table character
        // then takes the attributes of the first replaced character.
        const CharRun attributes = storyData.CharRuns()[storyData.CharRunIndex(edit.position)];
        const std::vector<OwnedItem> removed = storyData.Remove(edit.position, edit.length);
        storyData.Insert(edit.position, std::u16string(1, char16_t(kTextChar_Table)), attributes);
        // This entry ties the table to its character; GetAnchorIndex and GetTableModel both depend
        // on it.
        storyData.AddOwnedItem(OwnedItem{edit.position, table, kTableModelBoss});
        // The objects anchored in the removed text have lost their characters, so they are deleted
        // here. An inline goes with its whole item tree, another object by its UID.
        for (const OwnedItem& item : removed)
            item.classID == kInlineBoss ? DeleteItemTree(UIDRef(dataBase, item.uid)) : dataBase->DeleteUID(item.uid);
        // Told after the text and the owned items agree again, since listeners may read the story.
        story->Changed(edit.position, edit.length, 1);
        // ConvertTextToTable reads the new table from this list.
        SetItemList(UIDList(UIDRef(dataBase, table)));
    }
    PMString* CreateName() override { return new PMString("Convert Text to Table"); }
};

// Puts the cells back in place of the table character, joined by the separators, and then restores
// the character runs of each cell. The separators and the cells without runs keep the attributes
// that the table character had.
class TableToTextCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<ITextEditCmdData> data(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        TableModelImpl* table = items != nullptr && items->Length() == 1 ? TableOf(items->GetRef(0)) : nullptr;
        if (data == nullptr || table == nullptr || data->Edit().text == nullptr || data->Edit().rowSeparator == nullptr)
            return Fail();
        InterfacePtr<ITextModel> model(table->QueryTextModel());
        TextStory* story = StoryOf(model);
        const TextIndex at = table->GetAnchorIndex();
        InterfacePtr<IItemLockData> locks(model, UseDefaultIID());
        // A table without an anchor in its story has no place for the text, so the command fails
        // before it changes anything.
        if (story == nullptr || at < 0 || (locks != nullptr && locks->GetInsertLock()))
            return Fail();
        WideString text;
        const auto& rows = table->Rows();
        // Where each cell's text lands, for its runs.
        std::vector<std::pair<TextIndex, const std::vector<CharRun>*>> placed;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r > 0)
                text.Append(*data->Edit().rowSeparator);
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                if (c > 0)
                    text.Append(*data->Edit().text);
                // Taken before the cell is appended, so it is the story index of its first
                // character. With the table at 10 and the cells "ab" and "c" split by a tab, these
                // are 10 and 13. The pointers lead into the table's own runs, so the table must
                // stay until they are applied.
                placed.emplace_back(at + text.NumUTF16TextChars(), &table->Runs()[r][c]);
                text.Append(rows[r][c]);
            }
        }
        StoryData& storyData = story->Edit();
        // Copied before Remove takes the table character and its run away.
        const CharRun attributes = storyData.CharRuns()[storyData.CharRunIndex(at)];
        storyData.Remove(at, 1);
        storyData.Insert(at, text.GetUTF16String(), attributes);
        for (const auto& [cellAt, cellRuns] : placed) {
            TextIndex runAt = cellAt;
            for (const CharRun& run : *cellRuns) {
                // Sets style and overrides only; the length of a piece is left to ChangeCharRuns.
                // The text is already inserted and doesn't change length here, so the recorded
                // positions hold.
                storyData.ChangeCharRuns(runAt, run.length, [&](CharRun& piece) {
                    piece.style = run.style;
                    piece.overrides = run.overrides;
                });
                runAt += run.length;
            }
        }
        // Deleted only now, since the loop above still reads the table's runs. The UID is taken
        // from the item list before the list is replaced below.
        items->GetDataBase()->DeleteUID(items->At(0));
        story->Changed(at, 1, text.NumUTF16TextChars());
        SetItemList(UIDList(::GetUIDRef(story)));
    }
    PMString* CreateName() override { return new PMString("Convert Table to Text"); }
};

// The edit's position and length are a first row and a row count here, not text positions.
// SetRowKind decides whether the range is allowed, and its refusal fails the command.
class TableRowKindCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<ITextEditCmdData> data(this, UseDefaultIID());
        InterfacePtr<IIntData> kind(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        TableModelImpl* table = items != nullptr && items->Length() == 1 ? TableOf(items->GetRef(0)) : nullptr;
        if (data == nullptr || kind == nullptr || table == nullptr
            || !table->SetRowKind(RowRange(data->Edit().position, data->Edit().length), kind->Get()))
            Fail();
    }
    PMString* CreateName() override { return new PMString("Change Row Type"); }
};

// Takes over the caller's reference and releases it whatever the result. A nil command, as Make
// may answer, counts as a failure.
ErrorCode ProcessTableCommand(ICommand* command)
{
    if (command == nullptr)
        return kFailure;
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    command->Release();
    return result;
}

class TableCommandsImpl : public CPMUnknown<ITableCommands> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode ConvertToHeaderRows(const RowRange& rows) override { return RowKind(rows, kHeaderRows); }
    ErrorCode ConvertToFooterRows(const RowRange& rows) override { return RowKind(rows, kFooterRows); }
    ErrorCode ConvertToBodyRows(const RowRange& rows) override { return RowKind(rows, kBodyRows); }
    ErrorCode ConvertToText(const WideString& columnSeparator, const WideString& rowSeparator) override
    {
        TextEdit edit;
        edit.text = std::make_shared<WideString>(columnSeparator);
        edit.rowSeparator = std::make_shared<WideString>(rowSeparator);
        return ProcessTableCommand(Make(kTableToTextCmdBoss, edit));
    }

private:
    // Makes a command on this table. The caller owns the reference and passes it on to
    // ProcessTableCommand.
    ICommand* Make(ClassID commandClass, const TextEdit& edit) const
    {
        ICommand* command = CmdUtils::CreateCommand(commandClass);
        InterfacePtr<ITextEditCmdData> data(command, UseDefaultIID());
        // A command without edit data can't carry the arguments, so it is released here and nil is
        // answered.
        if (data == nullptr) {
            if (command != nullptr)
                command->Release();
            return nullptr;
        }
        data->Edit() = edit;
        command->SetItemList(UIDList(::GetUIDRef(this)));
        return command;
    }
    ErrorCode RowKind(const RowRange& rows, int32 kind)
    {
        TextEdit edit;
        // The row range travels in the text fields of the edit, where TableRowKindCmd picks it up.
        edit.position = rows.start, edit.length = rows.count;
        ICommand* command = Make(kTableRowKindCmdBoss, edit);
        InterfacePtr<IIntData> kindData(command, UseDefaultIID());
        if (kindData != nullptr)
            kindData->Set(kind);
        return ProcessTableCommand(command);
    }
};

class TableUtilsImpl : public CPMUnknown<ITableUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The unnamed integer argument is not used: the number of columns follows from the longest
    // row. An invalid reference is answered when the command can't be made or fails.
    UIDRef ConvertTextToTable(ITextModel* story, const RangeData& range, const WideString& columnSeparator,
        const WideString& rowSeparator, int32, UID tableStyle) override
    {
        TextEdit edit;
        edit.position = range.Start(), edit.length = range.Length(), edit.style = tableStyle;
        edit.text = std::make_shared<WideString>(columnSeparator);
        edit.rowSeparator = std::make_shared<WideString>(rowSeparator);
        // The InterfacePtr keeps the command alive after processing, so that its item list can
        // still be read for the new table.
        InterfacePtr<ICommand> command(MakeTextCommand(kTextToTableCmdBoss, story, edit));
        if (command == nullptr || CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDRef();
        return command->GetItemList()->GetRef(0);
    }
    UIDRef GetTableModel(ITextModel* story, TextIndex at) override
    {
        const TextStory* data = StoryOf(story);
        if (data == nullptr)
            return UIDRef();
        // Matches only the index of the table character itself and only tables, so an inline at
        // that index is not answered.
        for (const OwnedItem& item : data->Data().OwnedItems())
            if (item.at == at && item.classID == kTableModelBoss)
                return UIDRef(::GetDataBase(story), item.uid);
        return UIDRef();
    }
};

} // namespace

// Changes only the link to the story. The story's own list of owned items is not touched, and
// GetAnchorIndex needs both.
bool SetTableStory(const UIDRef& table, UID story)
{
    TableModelImpl* model = TableOf(table);
    if (model == nullptr)
        return false;
    model->SetStory(story);
    return true;
}

// The answer points into the table and holds until its runs are replaced. Nil stands for a cell
// outside the table as well as for one of plain text.
const std::vector<CharRun>* CellRunsOf(const UIDRef& table, int32 row, int32 column)
{
    const TableModelImpl* model = table.GetDataBase() != nullptr ? TableOf(table) : nullptr;
    if (model == nullptr || row < 0 || column < 0 || std::size_t(row) >= model->Runs().size()
        || std::size_t(column) >= model->Runs()[std::size_t(row)].size())
        return nullptr;
    const std::vector<CharRun>& runs = model->Runs()[std::size_t(row)][std::size_t(column)];
    return runs.empty() ? nullptr : &runs;
}

const std::vector<ImplementationFactory>& TextTableFactories()
{
    // Built on the first call and shared afterwards. The table model alone gets a persistent
    // factory, since it has data to read and write; the commands and utilities have none.
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<TableModelImpl>(kTableModelImpl),
        MakeFactory<TableCommandsImpl>(kTableCommandsImpl),
        MakeFactory<TableUtilsImpl>(kTableUtilsImpl),
        MakeFactory<TextToTableCmd>(kTextToTableCmdImpl),
        MakeFactory<TableToTextCmd>(kTableToTextCmdImpl),
        MakeFactory<TableRowKindCmd>(kTableRowKindCmdImpl),
        MakeFactory<CreateTableStyleCmd>(kCreateTableStyleCmdImpl),
    };
    return factories;
}

} // namespace kx
