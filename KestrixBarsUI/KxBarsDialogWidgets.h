// Reaching the barcode dialog's widgets from the plug-in's observers and free functions. A
// missing dialog, panel, widget or interface gives nil (and a step that needs it is skipped).
#pragma once

#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "PMString.h"

// The digits in the digits field whose creation failed and was told (an alert said why): OK does
// not tell them again.
extern PMString DigitsToldFailed;

// The panel of the open barcode dialog (found through the application's dialog manager by
// kKxBarsUIDialogWidgetID); nil when none is open.
InterfacePtr<IPanelControlData> QueryOpenBarsDialogPanel();

// The text of widget `widgetId` below `panel` at any depth; nil when either is missing.
InterfacePtr<ITextControlData> QueryWidgetTextData(IPanelControlData* panel,
                                                   const WidgetID& widgetId);

// Selects entry `index` of the open dialog's symbology drop-down with notification, so that
// its observers react as to a user's choice. Nothing when the dialog or the drop-down is missing.
void SelectSymbologyEntry(int32 index);
