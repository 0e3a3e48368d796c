// Moving values between the upload dialog's widgets and the rest of the plug-in.
#pragma once

#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "KxULSettingsFile.h"

class IPanelControlData;
class IStringListControlData;
class ITextControlData;

// The dialog's settings and the four job texts.
struct DialogValues : UploadSettings
{
    PMString jobName;
    PMString jobDescription;
    PMString jobHeight;
    PMString jobWidth;
};

// The text of the widget anywhere in the panel, with a reference for the caller; nil when the
// widget is absent or has no text.
ITextControlData* QueryTextControlData(const WidgetID& widget, IPanelControlData* panel);
// The entries of a drop-down of the panel; nil when absent.
InterfacePtr<IStringListControlData> QueryStringList(const WidgetID& widget,
                                                     IPanelControlData* panel);
// The state of a check box or radio button; unselected when absent.
ITriStateControlData::TriState GetTriState(IPanelControlData* panel, const WidgetID& widget);
void SetTriState(IPanelControlData* panel, const WidgetID& widget, bool selected,
                 bool16 notify = kTrue);
void SetText(IPanelControlData* panel, const WidgetID& widget, const PMString& text,
             bool16 notify = kTrue);
// Shows the widgets of File mode and hides those of Http mode, or the reverse.
void ShowModeWidgets(IPanelControlData* panel, bool fileMode);

// The dialog's current values. False (the values read so far kept) when a widget is missing.
bool GetPrefsFromPalette(IPanelControlData* panel, DialogValues& values);
// Puts the settings into the widgets and fills the client-group and sub-folder lists, from the
// workspace folder (File) or from the job server (Http).
void SetPrefsToPalette(IPanelControlData* panel, const UploadSettings& settings);
// The merge-field edit widgets: the field shown, its data, sort value, maximum and hidden flag
// ("kTrue" or "kFalse"). False when a widget is missing.
bool GetListInfoFromPalette(IPanelControlData* panel, PMString& name, PMString& data,
                            PMString& sort, PMString& maxCharacters, PMString& hidden);
