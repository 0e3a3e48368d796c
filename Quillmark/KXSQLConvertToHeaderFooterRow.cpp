/*
 * Turns the body row next to the existing header or footer rows into one more of them, when the
 * table model allows it.
 */
#include "KXSQLConvertToHeaderFooterRow.h"

#include "ITableModel.h"
#include "InterfacePtr.h"

void ConvertToHeaderFooterRow(UIDRef table, bool header)
{
    if (table.GetDataBase() == nullptr || table.GetUID() == kInvalidUID)
        return;
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> commands(model, UseDefaultIID());
    if (model == nullptr || commands == nullptr)
        return;
    if (header)
    {
        const RowRange first(model->GetHeaderRows(), 1);
        if (model->CanConvertToHeaderRows(first))
            commands->ConvertToHeaderRows(first);
        return;
    }
    // Rows count from 0: of 10 rows with 2 footer rows, 10 - 2 - 1 = 7 is the last body row.
    const RowRange last(model->GetTotalRows() - model->GetFooterRows() - 1, 1);
    if (model->CanConvertToFooterRows(last))
        commands->ConvertToFooterRows(last);
}
