#pragma once
// Tables in text. A table (kTableModelBoss) is owned by a story at a kTextChar_Table character
// (the owned-item strand lists it); its rows are header rows, then body rows, then footer rows,
// and its cells hold text with the character runs it had in the story. Table styles are listed
// by the workspace's IStyleGroupManager under IID_ITABLESTYLEMANAGER ("[Basic Table]" first).
//
//   UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(start, end),
//       WideString("\t"), WideString("\r"), 1, tableStyle);
//   InterfacePtr<ITableModel> model(table, UseDefaultIID());
//   InterfacePtr<ITableCommands> commands(model, UseDefaultIID());
//   if (model->CanConvertToHeaderRows(RowRange(0, 1))) commands->ConvertToHeaderRows(RowRange(0, 1));

#include "IPMUnknown.h"
#include "TextTypes.h"
#include "WideString.h"

class ITextModel;

struct RowRange {
    int32 start = 0;
    int32 count = 0;
    RowRange() = default;
    RowRange(int32 first, int32 rows) : start(first), count(rows) {}
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

class ITableModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEMODEL;
    virtual int32 GetTotalRows() const = 0;
    virtual int32 GetHeaderRows() const = 0;
    virtual int32 GetBodyRows() const = 0;
    virtual int32 GetFooterRows() const = 0;
    virtual int32 GetTotalCols() const = 0;
    // The text of a cell (row and column from 0); empty outside the table.
    virtual WideString GetCellText(int32 row, int32 column) const = 0;
    virtual UID GetTableStyle() const = 0;
    // Rows that begin the table's body may become header rows; the last body rows, footer rows.
    virtual bool16 CanConvertToHeaderRows(const RowRange& rows) const = 0;
    virtual bool16 CanConvertToFooterRows(const RowRange& rows) const = 0;
    // The story that owns the table, with a reference for the caller; and its anchor index.
    virtual ITextModel* QueryTextModel() const = 0;
    virtual TextIndex GetAnchorIndex() const = 0;
};

// Table commands (0xB63B on the table). Each processes one command (one undo step) and returns
// its result.
class ITableCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLECOMMANDS;
    virtual ErrorCode ConvertToHeaderRows(const RowRange& rows) = 0;
    virtual ErrorCode ConvertToFooterRows(const RowRange& rows) = 0;
    // Header or footer rows back to body rows.
    virtual ErrorCode ConvertToBodyRows(const RowRange& rows) = 0;
    // Replaces the table (its anchor character) in its story by its text: the cells of a row
    // joined by `columnSeparator`, rows joined by `rowSeparator`. Afterwards the table is gone.
    virtual ErrorCode ConvertToText(const WideString& columnSeparator, const WideString& rowSeparator) = 0;
};

// Table utilities (0xB624 on the utilities object).
class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEUTILS;
    // Turns the text of `range` into a table anchored at the range's start (one command):
    // rows split at `rowSeparator`, cells at `columnSeparator`; a row separator at the very end
    // of the range ends the last row. The table gets `tableStyle` (kInvalidUID: the default
    // "[Basic Table]"). `options` is accepted (1 as usual). The table, or a nil reference on
    // failure (nil story, empty range, range past the closing character, locked story).
    virtual UIDRef ConvertTextToTable(ITextModel* story, const RangeData& range, const WideString& columnSeparator,
        const WideString& rowSeparator, int32 options, UID tableStyle) = 0;
    // The table anchored at `at`; a nil reference when none.
    virtual UIDRef GetTableModel(ITextModel* story, TextIndex at) = 0;
};
