// What the build loops share: the settings values they read, the record array, item lines,
// the design-folder check, page limits and the build's undo step.
#pragma once

#include "CmdUtils.h"
#include "DorvelRecordKeys.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <string>
#include <string_view>
#include <vector>

class IDataBase;
class IDocument;

namespace kxmain
{

// Pages a build may reach: beyond this a start page or page count is refused.
inline constexpr int32 kMaxBuildPage = 9999;

// Values of the database settings string that the builds read themselves.
struct BuildSettings
{
    PMString connectionType; // 10
    PMString wordStylingFile; // 13
    PMString designFolder; // 17
    PMString scriptFolder; // 18
    PMString preScript; // 19
    PMString postScript; // 20
};
BuildSettings ReadBuildSettings(const PMString& databaseSettings);

// Takes the lines that are no record out of a build's data (DorvelRecordKeys.h, the key being
// value 7 of the settings, looked up in the header's names, separated by CR or TAB): blank lines,
// lines without a key and lines whose key an earlier line holds. One card per key, the card that
// the refresh keeps current, from every data source.
// The column (from 1) of the key field, value 7 of the settings, in a header whose names are
// separated by CR or TAB; below 1 when the header lacks it.
int32 KeyColumn(const WideString& header, const PMString& databaseSettings);
void LeaveOutNonRecords(WideString& data, const WideString& header,
                        const PMString& databaseSettings,
                        DorvelTable::NonRecordLines how = DorvelTable::NonRecordLines::Dropped);
// The build's data and header through the data gateway (GetData), with LeaveOutNonRecords.
void FetchBuildData(WideString& data, WideString& header, const PMString& databaseSettings,
                    const WideString& wordStyling,
                    DorvelTable::NonRecordLines how = DorvelTable::NonRecordLines::Dropped);

// The CR-ended lines of data, each with a TAB in place of its CR; text after the last CR is no
// record.
std::vector<WideString> RecordLines(const WideString& data);
// The same as views of data (without the TAB): a build that places one record at a time holds
// the data once, and each record only while it places it (RecordOfLine).
std::vector<std::u16string_view> RecordLineViews(const WideString& data);
// The key in keyColumn (from 1) of a record line (values separated by TAB), its entities and
// value markers read, else "record n" (n = number, from 1): how the report names a record.
std::string RecordName(std::u16string_view line, int32 keyColumn, int32 number);
// The item design that a record's line names: true with its file in snippetPath when it is in
// the design folder. False when the name leaves the folder or no such design is there: the log
// gets "Error:Item name outside the design folder:" and the name, or missingEntry and the file
// (nothing when missingEntry is null), and the build's report names the design with the record
// (RecordName), which places no card.
bool FindItemDesign(const PMString& name, const PMString& designFolder, const std::string& record,
                    const PMString& logPath, const char* missingEntry, PMString& snippetPath);
// One record line as the placement merges it: every value ended by CR.
WideString RecordOfLine(std::u16string_view line);
// The CR-ended lines of an item-line text, without their CRs.
std::vector<PMString> ItemLines(const PMString& text);

// The file of a build script's path in the settings' script folder (ScriptFileOfSetting) when
// it will run; empty when not, with the reason in the build's report (KxMainBuildReport.h), or
// on standard error without one ("KestrixMain: the pre-script ... was not run: ...").
// role: "pre-script", "post-script" or "placement script".
PMString BuildScriptFile(const PMString& path, const BuildSettings& settings, const char* role);
// Runs a script setting written path(arguments) when it is not empty (BuildScriptFile), with a
// progress bar titled by its name ("Running the pre-script \"pre.jsx\"") while it runs; a run
// stopped at its time or memory limit goes to the build's report.
void RunScriptSetting(const PMString& setting, const BuildSettings& settings, const char* role);

// The document's database; without one (or without a document) the log gets
// "Error:MainLoopFloat DB" and the answer is nullptr.
IDataBase* BuildDataBase(IDocument* document, const PMString& logPath);

// The word-styling text of the settings' file (empty when there is none).
WideString ReadWordStyling(const PMString& path);

// The build as one undo step; a placement inside it can be rolled back alone.
class BuildStep
{
public:
    explicit BuildStep(const char* name);
    ~BuildStep();
    BuildStep(const BuildStep&) = delete;
    BuildStep& operator=(const BuildStep&) = delete;

private:
    ICommandSequence* m_sequence;
};

class PlacementStep
{
public:
    PlacementStep();
    // Keeps the placement, or rolls it back alone when one of its commands failed; true when
    // kept.
    bool Finish();
    ~PlacementStep();
    PlacementStep(const PlacementStep&) = delete;
    PlacementStep& operator=(const PlacementStep&) = delete;

private:
    ICommandSequence* m_sequence;
};

// The item designs of one build that the host refused to place (ISnippetImport's reason): a
// refused design is refused for every record, so it is tried once, and its alert ("Import
// Failure") shown once, per build.
class RefusedDesigns
{
public:
    // Whether the design was refused before in this build.
    bool Knows(const PMString& design) const;
    // After a placement of the design that placed nothing: notes the design when the host refused
    // to import it; answers whether it did.
    bool NoteIfRefused(const PMString& design);

private:
    std::vector<PMString> m_designs;
};

PMString NumberText(int32 value);

// The spread of a page (pages added until it exists) and the page's margin area.
struct PageArea
{
    UIDRef spread;
    PMReal top = 0;
    PMReal left = 0;
    PMReal height = 0;
    PMReal width = 0;
};
PageArea PageAreaOf(IDocument* document, int32 page);

// Moves the items onto the spread, keeping their place on the page (one command).
void MoveToSpread(const UIDList& items, const UIDRef& spread);
// Alerts naming a missing item or page are for the products whose locale asks for them.
void ProductAlert(const char* message);

} // namespace kxmain
