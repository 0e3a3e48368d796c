// The dialog's widgets and the settings model: reading the dialog into the globals, filling a
// drop-down from a line list, and the checks a setting must pass before it is stored.
#pragma once

#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "PMString.h"

#include <vector>

// The text data of the widget below the panel (any depth), an owned reference; nil when the
// panel is nil or the widget or its text data is missing.
ITextControlData* QueryTextControlData(const WidgetID& widget, IPanelControlData* panel);
// The widget's text, empty when it is missing.
PMString WidgetText(const WidgetID& widget, IPanelControlData* panel);
// Sets the widget's text with redraw and notification; nothing when it is missing.
void SetWidgetText(const WidgetID& widget, IPanelControlData* panel, const PMString& text);

// Copies the dialog into the settings globals; name = the setting drop-down's text; sync = the
// check box (state 2 on, 0 off, mixed: unchanged). IPPort follows the port shown when it is a
// valid port, so the database settings string uses the port the dialog shows.
void GetPrefFromUI(IPanelControlData* panel, PMString& name, bool& sync);
// Replaces the drop-down's entries by the non-empty lines of the CR list and selects the line
// equal to `selected` (the last one of several; the first entry when none is), without telling
// the drop-down's observers. With keepUnlisted, an editable drop-down whose list lacks
// `selected` shows it as its text instead (an empty one as no entry chosen), so that the value
// is read back as it was.
void FillTextInDropList(const PMString& list, const WidgetID& widget, const PMString& selected,
                        IPanelControlData* panel, bool keepUnlisted = false);

// Keeps the settings globals as they were at its creation and puts them back when it ends.
class ScopedSettingsModel
{
public:
    ScopedSettingsModel();
    ~ScopedSettingsModel();
    ScopedSettingsModel(const ScopedSettingsModel&) = delete;
    ScopedSettingsModel& operator=(const ScopedSettingsModel&) = delete;

private:
    std::vector<PMString> m_values;
    int32 m_port;
};

// Empty when the globals can be stored and packed into a database settings string (which has no
// escape for ";", whose values have at most kMaxSettingValueCharacters characters, and whose port
// is a whole number from 1 to 65535); else the message to show, naming the setting `name` (the
// one the values are stored under) with a ";" (why, and what to do).
PMString SettingsProblem(const PMString& name);
// Empty when `name` can name a stored setting; else the message to show (no name or only white
// space, or an entry of the setting list's head such as "New").
PMString SettingNameProblem(const PMString& name);
// Whether the product's file (PrefsForPlugIn) holds a setting of that name. The settings
// globals are left as they are.
bool IsStoredSetting(const PMString& name);
