/*
 * Carries settings between the dialog's widgets and the shared settings globals, and checks them.
 * GetPrefFromUI copies the widgets into the globals, and SettingsProblem then judges those
 * globals, not the dialog, so the reading has to come first. A check returns the text to show, or
 * an empty string when there is nothing to refuse. Code that needs the globals only for a moment
 * holds a ScopedSettingsModel, which puts them back at the end of its scope, as IsStoredSetting
 * does.
 */
#include "QMSEMaintainDropList.h"

#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IStringListControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "QMSEGetSetPrefs.h"
#include "QMSEID.h"
#include "TextExcerpt.h"

#include <span>
#include <string>

namespace
{

// Search depth for FindWidget, large enough to reach widgets nested in panels inside the dialog.
constexpr int32 kAnyDepth = 9999;

// A text of digits only, from 1 to 65535.
bool IsPort(const PMString& text)
{
    // The length is tested before the conversion, so std::stoi sees at most 99999 and cannot
    // overflow. "00080" passes as 80; "0", "65536", "+80" and " 80" are refused.
    const std::string digits = text.GetUTF8String();
    if (digits.empty() || digits.size() > 5)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    const int value = std::stoi(digits);
    return value >= 1 && value <= 65535;
}

// The text globals that ScopedSettingsModel saves and restores. One missing here would keep its
// temporary value after the scope ends. IPPort is a number and is handled apart; SettingsList is
// not covered.
std::vector<PMString*> ModelValues()
{
    return {&IPNumber,       &PortNumber,     &UserName,           &UserPassword,
            &BaseName,       &BaseTable,      &BaseListField,      &BaseIDField,
            &BaseDateField,  &DesignPath,     &ImagePath,          &ImageExtention,
            &SelectedConnection, &ODBCBase,   &FileBase,           &WordStylingFile,
            &InDesignTemplatePath, &GroupUsingListField, &GroupContens, &DataQuery,
            &ScriptPath,     &PreScriptFile,  &PostScriptFile};
}

} // namespace

// Copies the texts in the order of ModelValues, which the destructor relies on to pair each copy
// with its global by index.
ScopedSettingsModel::ScopedSettingsModel() : m_port(IPPort)
{
    for (PMString* value : ModelValues())
        m_values.push_back(*value);
}

// Runs on every way out of the scope, early returns and exceptions included, and discards whatever
// was written to these globals meanwhile.
ScopedSettingsModel::~ScopedSettingsModel()
{
    const std::vector<PMString*> values = ModelValues();
    for (std::size_t i = 0; i < values.size(); ++i)
        *values[i] = m_values[i];
    IPPort = m_port;
}

// The result carries a reference that the caller must release, which is why the callers here hold
// it in an InterfacePtr. Null when the panel, the widget or its text interface is missing.
ITextControlData* QueryTextControlData(const WidgetID& widget, IPanelControlData* panel)
{
    IControlView* view = panel != nullptr ? panel->FindWidget(widget, kAnyDepth) : nullptr;
    return view != nullptr
               ? static_cast<ITextControlData*>(view->QueryInterface(IID_ITEXTCONTROLDATA))
               : nullptr;
}

// An empty result can mean an empty field or a missing widget; the caller cannot tell which.
PMString WidgetText(const WidgetID& widget, IPanelControlData* panel)
{
    InterfacePtr<ITextControlData> data(QueryTextControlData(widget, panel));
    return data != nullptr ? data->GetString() : PMString();
}

void SetWidgetText(const WidgetID& widget, IPanelControlData* panel, const PMString& text)
{
    InterfacePtr<ITextControlData> data(QueryTextControlData(widget, panel));
    if (data != nullptr)
        data->SetString(text, kTrue, kTrue, kTrue);
}

// A widget that is missing leaves its global, or name, as it was. The globals are overwritten
// before anything is checked, so a caller that may reject the input has to keep the old values
// itself.
void GetPrefFromUI(IPanelControlData* panel, PMString& name, bool& sync)
{
    const std::pair<WidgetID, PMString*> rows[] = {
        {kQMSEIPNumberWidgetID, &IPNumber},
        {kQMSEPortNumberWidgetID, &PortNumber},
        {kQMSEUserNameWidgetID, &UserName},
        {kQMSEUserPasswordWidgetID, &UserPassword},
        {kQMSEDesignPathWidgetID, &DesignPath},
        {kQMSESettingWidgetID, &name},
        {kQMSEBaseNameWidgetID, &BaseName},
        {kQMSEBaseTableWidgetID, &BaseTable},
        {kQMSEBaseIDFieldWidgetID, &BaseIDField},
        {kQMSEBaseListFieldWidgetID, &BaseListField},
        {kQMSEBaseDateFieldWidgetID, &BaseDateField},
        {kQMSEImagePathWidgetID, &ImagePath},
        {kQMSEImageExtentionWidgetID, &ImageExtention},
        {kQMSEODBCBaseWidgetID, &ODBCBase},
        {kQMSEFileBaseWidgetID, &FileBase},
        {kQMSEConnectionWidgetID, &SelectedConnection},
        {kQMSEWordStylingFileWidgetID, &WordStylingFile},
        {kQMSEInDesignTemplatePathWidgetID, &InDesignTemplatePath},
        {kQMSEGroupContensWidgetID, &GroupContens},
        {kQMSEDataQueryWidgetID, &DataQuery},
        {kQMSEScriptPathWidgetID, &ScriptPath},
        {kQMSEPreScriptFileWidgetID, &PreScriptFile},
        {kQMSEPostScriptFileWidgetID, &PostScriptFile},
        {kQMSEGroupUsingListFieldWidgetID, &GroupUsingListField},
    };
    for (const auto& [widget, value] : rows)
    {
        InterfacePtr<ITextControlData> data(QueryTextControlData(widget, panel));
        if (data != nullptr)
            *value = data->GetString();
    }
    // IPPort follows only a valid text. After "70000" is typed, PortNumber holds "70000" while
    // IPPort keeps the earlier number.
    if (IsPort(PortNumber))
        IPPort = PortNumber.GetAsNumber();
    IControlView* box = panel != nullptr ? panel->FindWidget(kQMSESyncPrefsWidgetID, kAnyDepth)
                                         : nullptr;
    InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
    // Both states are tested by name, so that a box in neither state, or no box, leaves sync
    // unchanged.
    if (state != nullptr && state->GetState() == ITriStateControlData::kSelected)
        sync = true;
    else if (state != nullptr && state->GetState() == ITriStateControlData::kUnselected)
        sync = false;
}

void FillTextInDropList(const PMString& list, const WidgetID& widget, const PMString& selected,
                        IPanelControlData* panel, bool keepUnlisted)
{
    IControlView* view = panel != nullptr ? panel->FindWidget(widget, kAnyDepth) : nullptr;
    InterfacePtr<IStringListControlData> entries(view, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(view, IID_IDROPDOWNLISTCONTROLLER);
    if (entries == nullptr || controller == nullptr)
        return;
    // Emptied first, so that filling the list again does not double its entries. This comes after
    // the null test: a widget that is no drop-down is left untouched.
    entries->Clear(kFalse, kFalse);
    int32 chosen = -1;
    if (!list.empty())
    {
        // The pieces split below are views into this string, so it has to outlive the loop.
        const std::u16string units = list.GetUTF16String();
        for (const std::u16string_view line : DorvelCore::SplitViews(std::u16string_view(units), u'\r'))
        {
            // A list ending in CR yields an empty last piece: "A\rB\r" splits into "A", "B" and
            // "", and gives two entries.
            if (line.empty())
                continue;
            const PMString entry{std::u16string(line)};
            entries->AddString(entry, -1, kFalse, kFalse);
            // The entry just appended is the last one, hence Length() - 1. Among equal entries the
            // last wins: with kSettingListHead, "-" selects index 4, not 1.
            if (entry == selected)
                chosen = entries->Length() - 1;
        }
    }
    if (chosen < 0 && keepUnlisted)
    {
        // An editable drop-down shows a value that its list lacks as its text, an empty one as
        // no entry, so that reading the dialog keeps the value nobody edited.
        InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
        if (text != nullptr)
            text->SetString(selected, kTrue, kFalse);
        // Reads the text back, because a control may not have taken a value outside its list; in
        // that case the first entry is selected below.
        if (text != nullptr && text->GetString() == selected)
            return;
    }
    controller->Select(chosen < 0 ? 0 : chosen, kTrue, kFalse);
}

// Reports the first problem found: semicolons, then lengths, then the port. The name serves only
// the wording of the semicolon message, which leaves it out when it is empty or a head entry.
PMString SettingsProblem(const PMString& name)
{
    const std::pair<const char*, const PMString*> packed[] = {
        {"server address", &IPNumber},   {"user", &UserName},
        {"password", &UserPassword},     {"database", &BaseName},
        {"table", &BaseTable},           {"ID field", &BaseIDField},
        {"image extension", &ImageExtention}, {"image folder", &ImagePath},
        {"connection type", &SelectedConnection}, {"ODBC data source", &ODBCBase},
        {"file base", &FileBase},        {"word styling file", &WordStylingFile},
        {"grouping field", &GroupUsingListField}, {"group contents", &GroupContens},
        {"data query", &DataQuery},      {"item folder", &DesignPath},
        {"script folder", &ScriptPath},  {"pre-script file", &PreScriptFile},
        {"post-script file", &PostScriptFile}, {"list field", &BaseListField},
        {"date field", &BaseDateField},
    };
    // Values are told apart by address, since two settings may hold equal text. Searching the
    // UTF-8 bytes for ";" is exact, as an ASCII byte never occurs inside a multi-byte character.
    for (const auto& [label, value] : packed)
        // The password is packed only where a connection is made with it, the data query as SQL
        // reads it (a ";" in a note of it is not packed).
        if ((value != &UserPassword || ConnectsWithPassword()) &&
            (value == &DataQuery ? CarriedQuery() : *value).GetUTF8String().find(';') !=
                std::string::npos)
            return PMString(std::string("The ") + label +
                            (IsNoSettingName(name) ? std::string()
                                                   : " of the base setting \"" +
                                                         kx::Excerpt(name.GetUTF8String()) + "\"") +
                            SemicolonRefusal(value == &UserPassword) + ".");
    // Every value the setting stores, the template's too (it is not packed): the build refuses a
    // setting with a longer one.
    if (const BaseSettingKey* overlong = OverlongSettingValue())
    {
        const std::pair<const char*, const PMString*> unpacked[] = {
            {"port", &PortNumber}, {"template", &InDesignTemplatePath}};
        // Starts as the file's tag, so that the message names the value even if neither table has
        // a label for it.
        std::string label = overlong->tag;
        using Labels = std::span<const std::pair<const char*, const PMString*>>;
        for (const Labels labels : {Labels(packed), Labels(unpacked)})
            for (const auto& [known, value] : labels)
                if (value == overlong->global)
                    label = known;
        return PMString("The " + label + " may have at most " +
                        std::to_string(kMaxSettingValueCharacters) + " characters.");
    }
    // File bases, ODBC data sources and script bases connect without a port (the dialog hides it).
    const bool usesPort = SelectedConnection != PMString("File") &&
                          SelectedConnection != PMString("ODBC") &&
                          SelectedConnection != PMString("Custom");
    // Tests the typed text, not IPPort, which would still hold the last valid number after a bad
    // entry.
    if (usesPort && !IsPort(PortNumber))
        return "The port must be a whole number from 1 to 65535.";
    return PMString();
}

PMString SettingNameProblem(const PMString& name)
{
    // A name of nothing but white space shows as no name in the setting list.
    const std::string text = name.GetUTF8String();
    // An empty name gives npos as well, so it gets this message and only the head entries are left
    // for the next test.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return "Please type a name for the base setting.";
    if (IsNoSettingName(name))
        return PMString("\"") + name +
               PMString("\" is an entry of the setting list and cannot name a base setting. "
                        "Please type another name.");
    return PMString();
}

bool IsStoredSetting(const PMString& name)
{
    // GetPrefSettings loads the setting into the globals, which would otherwise replace the values
    // being edited.
    const ScopedSettingsModel unchanged;
    // Saved by hand, because ScopedSettingsModel does not cover SettingsList.
    const PMString listShown = SettingsList;
    GetPrefSettings(name, PrefsForPlugIn);
    bool stored = false;
    const std::u16string units = SettingsList.GetUTF16String();
    // Whole lines are compared, so "Base" is not found in a list that holds only "Base 2".
    for (const std::u16string_view line : DorvelCore::SplitViews(std::u16string_view(units), u'\r'))
        stored = stored || PMString{std::u16string(line)} == name;
    SettingsList = listShown;
    return stored;
}
