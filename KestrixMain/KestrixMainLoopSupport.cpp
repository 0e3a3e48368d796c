/*
 * Supplies the steps that build loops share around the placing itself. Settings are cut out of one
 * semicolon-separated text, and the data read with them is reduced to records and split into
 * lines, each of which RecordOfLine turns into the form a placement merges. Scripts are checked,
 * run and reported through a single path. Two kinds of command sequence frame the work: a
 * BuildStep keeps what was built, while a PlacementStep inside it rolls back one failed placement
 * alone.
 */
#include "KestrixMainLoopSupport.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelRecordKeys.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "ErrorUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "ISnippetExport.h"
#include "KXCOReadCancelled.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoop.h"
#include "KxMainBuildReport.h"
#include "LocaleSetting.h"
#include "ProgressBar.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace kxmain
{

// The fields are found by position alone, counted from 1. The key field's name is the seventh and
// is read where it is needed, in KeyColumn.
BuildSettings ReadBuildSettings(const PMString& databaseSettings)
{
    BuildSettings settings;
    settings.connectionType = myGetLine(databaseSettings, ';', 10);
    settings.wordStylingFile = myGetLine(databaseSettings, ';', 13);
    settings.designFolder = myGetLine(databaseSettings, ';', 17);
    settings.scriptFolder = myGetLine(databaseSettings, ';', 18);
    settings.preScript = myGetLine(databaseSettings, ';', 19);
    settings.postScript = myGetLine(databaseSettings, ';', 20);
    return settings;
}

// Works on a copy of the header, so the caller's separators stay as they are. TAB and CR are both
// one unit, so the replacement moves no name.
int32 KeyColumn(const WideString& header, const PMString& databaseSettings)
{
    // The gateway's header ends each name with CR; data a build is given has a TAB-separated
    // header line.
    std::u16string names(header.GetUTF16String());
    std::replace(names.begin(), names.end(), u'\t', u'\r');
    return GetIndexOfHeaderField(WideString(std::move(names)),
                                 WideString(myGetLine(databaseSettings, ';', 7)));
}

void LeaveOutNonRecords(WideString& data, const WideString& header,
                        const PMString& databaseSettings, DorvelTable::NonRecordLines how)
{
    DorvelTable::LeaveOutNonRecordLines(data, KeyColumn(header, databaseSettings), how);
}

// A cancelled or failed read is noted and returns at once; whether there is anything to build is
// left to the caller to check. After a good read the data is noted first and the lines that are no
// records are taken out afterwards, so the note sees the data as it was read.
void FetchBuildData(WideString& data, WideString& header, const PMString& databaseSettings,
                    const WideString& wordStyling, DorvelTable::NonRecordLines how)
{
    PMString failure;
    if (KXCOReadCancelled(
            [&] { GetData(data, header, PMString(), databaseSettings, wordStyling, &failure); }))
    {
        NoteDataReadCancelled();
        return;
    }
    if (!failure.empty())
    {
        NoteDataNotRead(failure, databaseSettings);
        return;
    }
    NoteBuildData(header, data, databaseSettings);
    LeaveOutNonRecords(data, header, databaseSettings, how);
}

// For "A", CR, "B", CR, "C" the array has three lines but there are two CRs, so "C" is dropped.
std::vector<WideString> RecordLines(const WideString& data)
{
    std::vector<WideString> lines;
    CreateLineArray(data, lines);
    // CreateLineArray also keeps the text after the last CR: that is no record.
    lines.resize(static_cast<std::size_t>(CountUnicodeItems(data, u'\r')));
    return lines;
}

// Follows the same rule as RecordLines without copying: text after the last CR is left out. The
// views are valid only as long as data lives unchanged.
std::vector<std::u16string_view> RecordLineViews(const WideString& data)
{
    const std::u16string_view text = data.GetUTF16String();
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0, cr; (cr = text.find(u'\r', start)) != std::u16string_view::npos;
         start = cr + 1)
        lines.push_back(text.substr(start, cr - start));
    return lines;
}

// The number is used only when the key is empty: number 7 then gives "record 7".
std::string RecordName(std::u16string_view line, int32 keyColumn, int32 number)
{
    // As a card holds the key (the update names the records it finds without a card so too).
    std::u16string key =
        DorvelCore::DecodeRecordValueUnits(DorvelCore::ItemView(line, u'\t', keyColumn));
    if (!key.empty())
        return PMString(WideString(std::move(key))).GetUTF8String();
    return "record " + std::to_string(number);
}

// snippetPath is filled even when the result is false, so callers must go by the result. A null
// missingEntry keeps a missing file out of the log, but the design is still noted as not found.
bool FindItemDesign(const PMString& name, const PMString& designFolder, const std::string& record,
                    const PMString& logPath, const char* missingEntry, PMString& snippetPath)
{
    GetFullItemName(snippetPath, designFolder, name, "Item");
    const bool inside = IsNameInsideFolder(name);
    // The file is looked for only when the name stays inside the folder, so a name that leads out
    // of it is refused even if such a file exists.
    if (inside && SDKUtilities::FileExistsForRead(snippetPath) == kSuccess)
        return true;
    if (!inside)
        DorvelLogFile(logPath, "Error:Item name outside the design folder:" + name);
    else if (missingEntry != nullptr)
        DorvelLogFile(logPath, PMString(missingEntry) + snippetPath);
    NoteDesignNotFound(name, designFolder, record);
    return false;
}

WideString RecordOfLine(std::u16string_view line)
{
    // Already in the form the placement merges (a value ends with CR where the line has a TAB):
    // the placement then needs no second copy of a large record.
    std::u16string record;
    // The result is exactly one unit longer than the line: "A", TAB, "B" becomes "A", CR, "B", CR.
    record.reserve(line.size() + 1);
    for (const char16_t unit : line)
        record += unit == u'\t' ? u'\r' : unit;
    record += u'\r';
    return WideString(std::move(record));
}

// Splitting the UTF-8 bytes cannot cut a character, because a CR byte never occurs inside a
// multi-byte one. What follows the last CR is dropped.
std::vector<PMString> ItemLines(const PMString& text)
{
    std::vector<PMString> lines;
    const std::string bytes = text.GetUTF8String();
    std::size_t start = 0;
    for (std::size_t at = bytes.find('\r'); at != std::string::npos; at = bytes.find('\r', start))
    {
        lines.emplace_back(bytes.substr(start, at - start));
        start = at + 1;
    }
    return lines;
}

// An empty result means the script must not run, and the reason has already been told by then.
PMString BuildScriptFile(const PMString& path, const BuildSettings& settings, const char* role)
{
    if (const std::string why = ScriptNotRunReason(role, settings.scriptFolder, path); !why.empty())
    {
        // Told with the build's other problems; a loop called on its own tells it here.
        if (!NoteScriptNotRun(why))
            std::fprintf(stderr, "KestrixMain: %s.\n", why.c_str());
        return PMString();
    }
    return ScriptFileOfSetting(settings.scriptFolder, path);
}

// An empty setting is the normal case of no script and is passed over without a note. Otherwise
// the setting is split into path and arguments, and the outcome is noted under the path as the
// setting gives it, not the resolved file.
void RunScriptSetting(const PMString& setting, const BuildSettings& settings, const char* role)
{
    if (setting.empty())
        return;
    PMString path;
    PMString arguments;
    HandleScriptName(setting, path, arguments);
    const PMString file = BuildScriptFile(path, settings, role);
    if (file.empty())
        return;
    // A script may run for as long as the host allows: its run is shown, by its name.
    RangeProgressBar running(PMString("Running the ") + PMString(role) + PMString(" \"") + path +
                                 PMString("\""),
                             0, 1);
    PMString failure;
    const ErrorCode result = RunPrePostScript(file, arguments, &failure);
    NoteScriptRun(role, path, result, failure);
    running.Abort();
}

IDataBase* BuildDataBase(IDocument* document, const PMString& logPath)
{
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    if (dataBase == nullptr)
        DorvelLogFile(logPath, "Error:MainLoopFloat DB");
    return dataBase;
}

WideString ReadWordStyling(const PMString& path)
{
    WideString text;
    if (!path.empty())
        ReadMixedFile(path, text);
    return text;
}

// Without a sequence the object does nothing, and the destructor then leaves the error code alone
// as well.
BuildStep::BuildStep(const char* name) : m_sequence(CmdUtils::BeginCommandSequence())
{
    if (m_sequence != nullptr)
        m_sequence->SetName(name);
}

BuildStep::~BuildStep()
{
    if (m_sequence == nullptr)
        return;
    // What was built stays: a failed placement was already rolled back on its own.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The host rolls a sequence back if it ends while an error code is set, so the code has to be
    // cleared before this call.
    CmdUtils::EndCommandSequence(m_sequence);
}

PlacementStep::PlacementStep() : m_sequence(CmdUtils::BeginCommandSequence()) {}

// Keeps the placement or rolls it back, depending on the global error code. The pointer is cleared
// first, so a second call, such as the destructor's after an explicit one, does nothing and
// returns true.
bool PlacementStep::Finish()
{
    if (m_sequence == nullptr)
        return true;
    ICommandSequence* sequence = std::exchange(m_sequence, nullptr);
    if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return false;
    }
    CmdUtils::EndCommandSequence(sequence);
    return true;
}

PlacementStep::~PlacementStep()
{
    // Covers callers that leave early; the result is lost here, so whoever needs it must call
    // Finish directly.
    Finish();
}

// Done as a command, so the move belongs to the sequence that is open and is undone with it.
void MoveToSpread(const UIDList& items, const UIDRef& spread)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToSpreadCmdBoss));
    InterfacePtr<IUIDData> target(command, UseDefaultIID());
    if (command == nullptr || target == nullptr)
        return;
    command->SetItemList(items);
    target->Set(spread);
    CmdUtils::ProcessCommand(command);
}

void ProductAlert(const char* message)
{
    // Only the high byte of the id counts: 0x0123 becomes 0x0100 and shows the message, 0x0201
    // becomes 0x0200 and stays silent.
    const int32 featureSet = LocaleSetting::GetLocale().GetFeatureSetId() & 0xFF00;
    if (featureSet == 0x0100 || featureSet == 0xFF00)
        CAlert::InformationAlert(message);
}

PageArea PageAreaOf(IDocument* document, int32 page)
{
    PageArea area;
    NotePage(document, page);
    GetCurrentPageSpreadParent(area.spread, page, document);
    GetCurrentPagePos(document, page, area.top, area.left, area.height, area.width);
    return area;
}

bool RefusedDesigns::Knows(const PMString& design) const
{
    return std::find(m_designs.begin(), m_designs.end(), design) != m_designs.end();
}

// The host's last import message decides, so ask directly after the placement that failed. A
// design already in the list also gives true, but is not added twice.
bool RefusedDesigns::NoteIfRefused(const PMString& design)
{
    Utils<ISnippetImport> import;
    if (import == nullptr || import->GetLastErrorMessage().empty())
        return false;
    if (!Knows(design))
        m_designs.push_back(design);
    return true;
}

PMString NumberText(int32 value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}

} // namespace kxmain
