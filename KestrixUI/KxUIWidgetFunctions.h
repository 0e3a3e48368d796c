// Small helpers on the palette's widgets: finding the palette, reading and writing texts,
// numbers, check boxes, drop-downs and icons by widget ID, opening the plug-in's dialogs and the
// guides of the palette's grid. A missing panel, widget or interface makes them do nothing (or
// answer the empty value): the palette's resources always hold the widgets, and a widget left
// out must not crash the host.
#pragma once

#include "IDTypes.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PMReal.h"
#include "PMString.h"

class IControlView;
class IDocument;

// The palette panel (widget 0xAFE00) through the application's panel manager; nil without it.
InterfacePtr<IPanelControlData> QueryPalettePanel();
IControlView* FindPaletteWidget(IPanelControlData* panel, const WidgetID& widget);
// The document of the front layout window, borrowed; nil when none is open.
IDocument* GetFrontDocument();

// The widget's text, with redraw and full notification.
void SetTextToWidget(IPanelControlData* panel, const WidgetID& widget, PMString text);
PMString GetTextOfWidget(IPanelControlData* panel, const WidgetID& widget);
// The same, choosing whether the widget's observers are told.
void SetWidgetText(IPanelControlData* panel, const WidgetID& widget, const PMString& text,
                   bool notify);

// Number fields: value read (0 for a text without a number) and written as the shortest
// decimal; written with redraw.
PMReal GetWidgetValue(IPanelControlData* panel, const WidgetID& widget);
void SetWidgetValue(IPanelControlData* panel, const WidgetID& widget, const PMReal& value,
                    bool notify);
// A count read from a number field: its value cut toward zero.
int32 GetWidgetCount(IPanelControlData* panel, const WidgetID& widget);

// Check boxes and radio buttons: selected state.
int32 GetWidgetState(IPanelControlData* panel, const WidgetID& widget);
bool IsWidgetChecked(IPanelControlData* panel, const WidgetID& widget);
void SetWidgetChecked(IPanelControlData* panel, const WidgetID& widget, bool checked, bool notify);

// Drop-downs: the chosen entry's text (empty when none is chosen); choosing by index (-1: none).
PMString GetDropDownText(IPanelControlData* panel, const WidgetID& widget);
void SelectDropDownIndex(IPanelControlData* panel, const WidgetID& widget, int32 index,
                         bool notify);
int32 DropDownLength(IPanelControlData* panel, const WidgetID& widget);
int32 DropDownIndexOf(IPanelControlData* panel, const WidgetID& widget, const PMString& text);

// Icon buttons: the icon's resource ID (0 for a missing widget); setting it redraws the button.
int32 GetWidgetIcon(IPanelControlData* panel, const WidgetID& widget);
void SetWidgetIcon(IPanelControlData* panel, const WidgetID& widget, int32 icon);

// Opens the plug-in's dialog view rsrcID modal and returns when it is closed.
void DoDialog(int32 rsrcID, uint32 unused = 0);
// Guides of a rows x columns grid over the margin area of the front document's active page. The
// guides drawn by the previous call are replaced; other guides stay.
void CreateGuides(int32 rows, int32 columns, PMReal horizontalGap, PMReal verticalGap);
// Deletes the guides the palette drew in a document that is no longer in front.
void DeletePaletteGuidesOutsideFront();
