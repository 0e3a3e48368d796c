#include "QMSESetPrefToUI.h"

#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelUniCode.h"
#include "IControlView.h"
#include "IKXCOBaseCheck.h"
#include "IKXCORemote.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedUtils.h"
#include "QMSEDoDialog.h"
#include "QMSEGetSetPrefs.h"
#include "QMSEID.h"
#include "QMSEMaintainDropList.h"
#include "QMSEPeerIDs.h"

#include <initializer_list>
#include <span>

namespace
{

constexpr int32 kAnyDepth = 9999;

// The widget below the panel, or the dialog's own view.
IControlView* Find(IPanelControlData* panel, const WidgetID& widget)
{
    if (panel == nullptr)
        return nullptr;
    InterfacePtr<IControlView> self(panel, IID_ICONTROLVIEW);
    if (self != nullptr && self->GetWidgetID() == widget)
        return self.get(); // borrowed: the panel holds its own view
    return panel->FindWidget(widget, kAnyDepth);
}

void ShowWidgets(IPanelControlData* panel, std::initializer_list<uint32> numbers, bool show)
{
    for (uint32 number : numbers)
        if (IControlView* view = Find(panel, WidgetID(kQMSEPrefix + number)))
            view->Show(show ? kTrue : kFalse);
}

enum class Kind
{
    MySQL,
    ODBC,
    File,
    Custom,
    Other
};

Kind KindOf(const PMString& connection)
{
    if (connection == PMString("mySQL"))
        return Kind::MySQL;
    if (connection == PMString("ODBC"))
        return Kind::ODBC;
    if (connection == PMString("File"))
        return Kind::File;
    if (connection == PMString("Custom"))
        return Kind::Custom;
    return Kind::Other;
}

// Which widgets each connection type shows (true) and hides (false).
void ShowForConnection(IPanelControlData* panel, Kind kind)
{
    if (kind == Kind::Other)
        return;
    const bool sql = kind == Kind::MySQL;
    const bool sqlOrODBC = kind == Kind::MySQL || kind == Kind::ODBC;
    ShowWidgets(panel, {0x02, 0x03, 0x04, 0x05}, sql);
    ShowWidgets(panel, {0x3B, 0x3D}, kind == Kind::ODBC);
    ShowWidgets(panel, {0x3C, 0x3E, 0x3F}, kind == Kind::File);
    ShowWidgets(panel, {0x08, 0x42}, sql);
    ShowWidgets(panel, {0x45, 0x44, 0x1B, 0x1C}, sqlOrODBC);
    ShowWidgets(panel, {0x0A, 0x46}, sqlOrODBC);
    ShowWidgets(panel, {0x5E, 0x65}, true);
    ShowWidgets(panel, {0x66}, sqlOrODBC);
}

struct Frame
{
    uint32 number;
    int left, top, right, bottom;
};

// The rows below the connection fields move up for the types with fewer fields; the dialog
// loses the height of the hidden script fields (shrink).
void SetFrames(IPanelControlData* panel, Kind kind, int shrink)
{
    const Frame sqlFrames[] = {
        {0x63, 10, 122, 116, 140}, {0x0C, 122, 121, 270, 141}, {0x69, 10, 156, 116, 178},
        {0x68, 122, 157, 270, 177}, {0x67, 20, 184, 494, 186}, {0x5F, 0, 292, 494, 492},
        {0x5E, 0, 192, 494, 282},  {0x0F, 274, 122, 340, 140}, {0x0E, 346, 121, 494, 141},
        {0x64, 10, 25, 522, shrink == 20 ? 440 : 530},
        {0x01, 0, 0, 638, shrink == 20 ? 450 : 535},
    };
    const Frame fileFrames[] = {
        {0x63, 10, 50, 116, 70},   {0x0C, 122, 50, 270, 70},  {0x69, 10, 86, 116, 106},
        {0x68, 122, 86, 270, 106}, {0x67, 20, 111, 494, 113}, {0x5F, 0, 220, 494, 420},
        {0x5E, 0, 120, 494, 210},  {0x0F, 274, 50, 340, 70},  {0x0E, 346, 50, 494, 70},
        {0x64, 10, 25, 522, 460 - shrink}, {0x01, 0, 0, 638, 470 - shrink},
    };
    const Frame customFrames[] = {
        {0x63, 10, 22, 116, 40},   {0x0C, 122, 21, 270, 41},  {0x69, 10, 50, 116, 70},
        {0x68, 122, 51, 270, 71},  {0x67, 20, 78, 494, 80},   {0x5F, 0, 180, 494, 380},
        {0x5E, 0, 84, 494, 170},   {0x0F, 274, 22, 340, 40},  {0x0E, 346, 21, 494, 41},
        {0x64, 10, 25, 522, 420 - shrink}, {0x01, 0, 0, 638, 430 - shrink},
    };
    const std::span<const Frame> frames = kind == Kind::File     ? std::span<const Frame>(fileFrames)
                                          : kind == Kind::Custom ? std::span<const Frame>(customFrames)
                                                                 : std::span<const Frame>(sqlFrames);
    for (const Frame& f : frames)
        if (IControlView* view = Find(panel, WidgetID(kQMSEPrefix + f.number)))
        {
            view->SetFrame(PMRect(f.left, f.top, f.right, f.bottom), kFalse);
            view->Invalidate();
        }
}

} // namespace

bool IsInstalled(ClassID classID, PMIID interfaceID)
{
    InterfacePtr<IPMUnknown> object(CreateObject2<IPMUnknown>(classID, interfaceID));
    return object != nullptr;
}

PMString FileBaseProblem()
{
    // "PROMPT": the palette asks for each run's file base.
    if (KindOf(SelectedConnection) != Kind::File || FileBase.empty() ||
        FileBase == PMString("PROMPT"))
        return PMString();
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    if (check == nullptr)
        return PMString();
    PMString settings;
    CreateDBInfo(settings);
    return check->WhyUnreadable(settings);
}

// The base check's sentence for a setting of a server, data source or data script once it names
// its table (its script); empty before, and for a file base (FileBaseProblem). A login refused
// for a password that another setting lent the one shown (it has none of its own) names that
// setting, as the palette does.
static PMString SourceProblem(Kind kind, const PMString& settings)
{
    const bool named = kind == Kind::MySQL    ? !BaseName.empty() && !BaseTable.empty()
                       : kind == Kind::ODBC   ? !ODBCBase.empty() && !BaseTable.empty()
                       : kind == Kind::Custom ? !PreScriptFile.empty()
                                              : false;
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    if (!named || check == nullptr)
        return PMString();
    return WithPasswordLender(check->WhyUnreadable(settings), settings);
}

void SetPrefToUI(IPanelControlData* panel, PMString name, bool sync, SourceLists lists)
{
    WideString wordStyling;
    ReadMixedFile(WordStylingFile, wordStyling);
    const bool paletteInstalled = IsInstalled(kKxUIMainBoss, IID_IKXUIMAIN);
    // The lists are asked with the password shown, the one of the setting shown.
    PMString settings;
    CreateConnectionDBInfo(settings);
    const Kind kind = KindOf(SelectedConnection);

    SetWidgetText(kQMSEGroupContensWidgetID, panel, GroupContens);
    SetWidgetText(kQMSEDataQueryWidgetID, panel, DataQuery);
    SetWidgetText(kQMSEScriptPathWidgetID, panel, ScriptPath);
    SetWidgetText(kQMSEPreScriptFileWidgetID, panel, PreScriptFile);
    SetWidgetText(kQMSEPostScriptFileWidgetID, panel, PostScriptFile);
    SetWidgetText(kQMSEPreScriptLabelWidgetID, panel, "Pre-Script File:");
    ShowWidgets(panel, {0x56, 0x57, 0x58, 0x59, 0x5C, 0x5D}, true);

    // The linked-record product without the catalogue suite has no script fields, except the
    // custom data script of a "Custom" connection.
    int shrink = 0;
    if (PrefsForPlugIn == PMString("Quillmark") && !paletteInstalled)
    {
        if (kind != Kind::Custom)
        {
            ShowWidgets(panel, {0x56, 0x58, 0x5C, 0x57, 0x59, 0x5D}, false);
            shrink = kind == Kind::MySQL || kind == Kind::ODBC ? 20 : 90;
        }
        else
        {
            ShowWidgets(panel, {0x57, 0x59, 0x5D}, false);
            shrink = 60;
        }
    }

    if (IControlView* box = Find(panel, kQMSESyncPrefsWidgetID))
    {
        InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
        if (state != nullptr)
            state->SetState(sync ? ITriStateControlData::kSelected
                                 : ITriStateControlData::kUnselected,
                            kTrue, kFalse); // the dialog's observer acts on the user's clicks only
    }
    ShowForConnection(panel, kind);
    if (kind == Kind::Custom)
        SetWidgetText(kQMSEPreScriptLabelWidgetID, panel, "Custom Data:");
    SetFrames(panel, kind, shrink);

    SortProjectList(SettingsList);
    if (!SettingsList.empty())
        SettingsList.Append('\r');
    FillTextInDropList("mySQL\rODBC\rFile\rCustom", kQMSEConnectionWidgetID, SelectedConnection,
                       panel);
    FillTextInDropList(PMString(kSettingListHead) + SettingsList, kQMSESettingWidgetID, name,
                       panel);

    const std::pair<WidgetID, const PMString*> texts[] = {
        {kQMSEIPNumberWidgetID, &IPNumber},
        {kQMSEPortNumberWidgetID, &PortNumber},
        {kQMSEUserNameWidgetID, &UserName},
        {kQMSEUserPasswordWidgetID, &UserPassword},
        {kQMSEDesignPathWidgetID, &DesignPath},
        {kQMSEImagePathWidgetID, &ImagePath},
        {kQMSEImageExtentionWidgetID, &ImageExtention},
        {kQMSEWordStylingFileWidgetID, &WordStylingFile},
        {kQMSEInDesignTemplatePathWidgetID, &InDesignTemplatePath},
        {kQMSEODBCBaseWidgetID, &ODBCBase},
        {kQMSEFileBaseWidgetID, &FileBase},
    };
    for (const auto& [widget, value] : texts)
        SetWidgetText(widget, panel, *value);

    WideString databases;
    WideString tables;
    WideString header;
    {
        InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        // A file base that cannot be read is told by its cause, not by the reader's alerts; a
        // quiet fill reads only one that can be.
        const PMString fileBaseProblem = FileBaseProblem();
        if (!fileBaseProblem.empty() && lists == SourceLists::Ask)
            ShowProblem(fileBaseProblem);
        const bool ask = lists == SourceLists::Ask
                             ? fileBaseProblem.empty()
                             : kind == Kind::File && !FileBase.empty() && fileBaseProblem.empty();
        if (connector != nullptr && ask)
        {
            const bool sql = kind == Kind::MySQL;
            const bool sqlOrODBC = sql || kind == Kind::ODBC;
            // A server that cannot be reached has shown its alert; its lists are emptied
            // below rather than left from the setting shown before.
            bool connected = true;
            if (!IPNumber.empty() && !PortNumber.empty() && sql)
                connected = connector->GetDatabaseList(settings, databases) == 0;
            // Why the base cannot be read, in the palette's words, once; the lists that would
            // fail again (each with its alert) are not asked.
            const PMString problem =
                lists == SourceLists::Ask && connected ? SourceProblem(kind, settings) : PMString();
            if (!connected)
                databases.clear();
            else
            {
                if ((sql && !BaseName.empty()) || kind == Kind::ODBC)
                    connector->GetTableList(settings, tables);
                if (problem.empty() && (!sqlOrODBC || !BaseTable.empty()))
                    connector->GetColumnList(settings, wordStyling, header);
                if (problem.empty() && kind == Kind::Custom)
                {
                    WideString data;
                    GetData(data, header, PMString(), settings, wordStyling);
                }
            }
            if (!problem.empty())
                ShowProblem(problem);
        }
    }
    const PMString headerText(header);
    FillTextInDropList(PMString(databases), kQMSEBaseNameWidgetID, BaseName, panel, true);
    FillTextInDropList(PMString(tables), kQMSEBaseTableWidgetID, BaseTable, panel, true);
    FillTextInDropList(headerText, kQMSEBaseIDFieldWidgetID, BaseIDField, panel, true);
    FillTextInDropList(headerText, kQMSEBaseListFieldWidgetID, BaseListField, panel, true);
    FillTextInDropList(headerText, kQMSEBaseDateFieldWidgetID, BaseDateField, panel, true);
    FillTextInDropList(PMString("None\r") + headerText, kQMSEGroupUsingListFieldWidgetID,
                       GroupUsingListField, panel, true);
    FillTextInDropList(headerText, kQMSEGroupFieldWidgetID, PMString(), panel);
}
