// The Tags mode: the merge fields of the current connection setting (the data source's columns,
// the word-styling file's output fields, "LOOP" and "LINECOUNTER"), and the four merge-tag
// buttons that put the selected field's tag into a merge template of the calculation settings.
#pragma once

#include "IDTypes.h"
#include "PMString.h"
#include "WideString.h"

class IPanelControlData;

// The list of a column header (names each followed by CR or separated by TAB): every TAB made
// a CR, then CR "LOOP" CR "LINECOUNTER" CR.
PMString MergeFieldListOf(const WideString& header);
// Rebuilds MergeFieldList from the connector's columns of the loaded setting.
void CreateMergeFieldList();
// The merge template field that a merge-tag button writes; the invalid ID for other widgets.
WidgetID MergeTemplateOfTagButton(const WidgetID& button);
// The tag of the first selected row's field name ("[Price]"); empty when no row is selected.
PMString MergeTagOfRows(const PMString& selectedRows);
// The merge-tag button: the tag replaces the template field's text, with notification. With no
// row selected nothing is written.
void PutMergeTag(IPanelControlData* panel, const WidgetID& button);
