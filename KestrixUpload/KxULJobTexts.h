// The job ticket "<ItemInfo>" and the page-info text "<PageInfo>" of an upload. Values are
// written with the five XML entities, so every value reads back as it was typed; lines end
// with CR.
#pragma once

#include "PMReal.h"
#include "PMString.h"

class IPanelControlData;

// The size of one cell of a grid of `count` cells with `gutter` between them over `area`; the
// whole area when count is below 1.
PMReal TileSize(PMReal area, int32 count, PMReal gutter);

// The ticket of the merge-field table and the grid globals as they stand.
PMString JobTicketText(const PMString& jobName, const PMString& jobDescription,
                       const PMString& documentName, const PMString& jobHeight,
                       const PMString& jobWidth, PMReal textAreaHeight, PMReal textAreaWidth);
// ticket = the job ticket, after the values of the merge field the dialog shows are stored.
void CreateJobTicket(IPanelControlData* panel, PMString& ticket, PMString jobName,
                     PMString jobDescription, PMString documentName, PMString jobHeight,
                     PMString jobWidth, PMReal textAreaHeight, PMReal textAreaWidth);

// text = the twelve page-info lines (the last without a line end), in the element order
// whatever the argument order.
void CreateISTfile(PMString& text, int32 rows, int32 columns, PMReal columnsGutter,
                   PMReal rowsGutter, PMReal leftMargin, PMReal topMargin, PMReal rightMargin,
                   PMReal bottomMargin, PMReal pageHeight, PMReal pageWidth);

// The value with "&", "<", ">", '"' and "'" written as entities.
PMString EscapedValue(const PMString& value);
