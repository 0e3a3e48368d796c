// The report of one build: while a BuildReport lives (around one build operation of the remote
// interface), the build loops note in it the data problems they go on with
// (KxMainDataProblems.h), and when it ends it tells them once, in one alert that lists each kind
// and on standard error, a line each ("KestrixMain: ..."). The output stays as the build made
// it. A build refused because its data lacks the key field tells that sentence alone, before
// anything is built: every item would get an empty record key, which no update finds again.
// The notes do nothing while no report lives (a build loop called on its own).
#pragma once

#include "CreateObject.h"
#include "IKXCOWaitScope.h"
#include "InterfacePtr.h"
#include "KXSQLInnermostScope.h"
#include "KxMainDataProblems.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class IDocument;

namespace kxmain
{

// The first line of the alert; a line per kind follows, each after a CR.
inline constexpr const char* kBuildReportHead = "The catalogue was built with these problems:";

// While it lives, the item scripts that the merges (Quillmark's) do not run are kept for the
// report instead of being told on standard error at once.
class ItemScriptNotes
{
public:
    ItemScriptNotes();
    ~ItemScriptNotes();
    ItemScriptNotes(const ItemScriptNotes&) = delete;
    ItemScriptNotes& operator=(const ItemScriptNotes&) = delete;
    // Why each item script kept was not run; the notes end.
    std::vector<std::string> Take();

private:
    bool m_open = false;
};

class BuildReport : public KXSQLInnermostScope<BuildReport>
{
public:
    // Holds the build's file-base reads (IKXCOWaitScope::HoldFileBasesForBuild).
    BuildReport();
    // Tells what was noted (nothing when there is nothing to tell).
    ~BuildReport();

    static BuildReport* Current() { return Innermost(); }

    DataProblems problems;
    PMString refusal; // the sentence of a refused build: told alone
    PMString stopped; // why a calculation stopped after building part: told first
    PMString noRecord; // why the data as fetched holds no record to build from
    bool dataReadCancelled = false; // the data's read was cancelled: nothing to build from
    PMString dataNotRead;           // why the data source could not be read, in its own words
    int32 cards = 0;  // cards placed
    int32 currentPage = 0;
    std::set<int32> visitedPages;
    std::set<int32> pagesWithEarlierCards; // visited pages that held linked items before
    std::set<int32> pagesWithCards;        // pages this build placed cards on
    std::set<std::string> designsRead;     // designs whose merge fields were looked at
    ItemScriptNotes itemScripts;
    // A server or data source that ran into the deadline is asked once per build; a file base
    // is read whole, in one state, for the whole build.
    InterfacePtr<IKXCOWaitScope> waits{CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss)};

private:
    friend KXSQLInnermostScope<BuildReport>;
    static BuildReport*& Innermost();
};

// The page items standing on page `page` (from 1) of the document's database, found through the
// page list (not a walk over the spreads, which would make a build of many pages slow); none
// for a page that is not there.
UIDList ItemsOnPage(IDataBase* dataBase, int32 page);

// What the latest read of the data of settings delivered that is no record by its base's line
// rule (IKXCOBaseCheck::WhatWasLeftUnread: a script base's lines after the last record end of
// its data); empty when nothing was left out or the connector is not installed.
PMString DataLeftUnread(const PMString& settings);

// The data as fetched, before repeated keys are left out; what the read left out is told with
// the data problems, and with the refusal of data that holds no record.
void NoteBuildData(const WideString& header, const WideString& data, const PMString& settings);
// The data's read was cancelled (by the person, or at the script's limit, in its word styling):
// RefusedForKeyField refuses the build with that.
void NoteDataReadCancelled();
// The data source could not be read (IKXCORemote::WhyDataNotRead: a lock, the deadline, a lost
// connection, a refusal): RefusedForKeyField refuses the build with why, not as data without
// records, naming the base setting of settings.
void NoteDataNotRead(const PMString& why, const PMString& settings);

// Why data with this header cannot be built from with these settings: the key field (value 7)
// is empty, or names a field the data lacks although it has field names (KeyFieldProblem). The
// sentence names the base setting of the palette's project settings file that the settings
// are, when one is. Empty when the data has the key field.
PMString KeyFieldRefusal(const WideString& header, const PMString& settings);

// Why a build from data with this header cannot list its records by the settings' list field
// (value 21, the DataList): the header has field names but not that one (MissingFieldProblem,
// naming the base setting as KeyFieldRefusal does). Empty when it has it or none is set.
PMString ListFieldRefusal(const WideString& header, const PMString& settings);

// Refuses a build whose data has field names but not the settings' key field (value 7), or whose
// settings name none, or not their list field (ListFieldRefusal): the sentence (KeyFieldProblem,
// naming the base setting of the product's project settings file that the settings are) goes to
// the log as an "Error:" entry and is told as the report's only line, or at once when no report
// lives. False when the build may go on.
bool RefusedForKeyField(const WideString& header, const PMString& settings,
                        const PMString& logPath);

// Refuses a build whose data as fetched holds no record (NoRecordProblem: none at all, or no line
// with a key in the key field's column; a data query that the base could not read is told with
// the connector's base check instead, IKXCOBaseCheck::WhyUnreadableWithQuery): the log has
// "Error:MainLoop No Text" and the sentence is told as the report's only line. False when the
// build may go on or no report lives.
bool RefusedForNoRecord(const PMString& logPath);

// Why a calculation that keeps its own alerts quiet (the palette's) stopped packing, or found no
// calculation type: told as the report's only line when nothing was built, else first in the
// report after the build; at once when no report lives.
void NoteCalculationStop(const PMString& why, bool nothingBuilt);

// A build script that was not run, with the reason; false when no report lives.
bool NoteScriptNotRun(const std::string& reason);
// A build script that ran with result (IScriptRunner.h) and failure, its error when it failed.
void NoteScriptRun(const char* role, const PMString& path, ErrorCode result,
                   const PMString& failure);

// The build goes to page `page` (from 1): the first time, whether the page holds linked items
// already (an earlier build's cards).
void NotePage(IDocument* document, int32 page);

// The build was cancelled after `recordsDone` of its `records` records.
void NoteCancelled(int32 recordsDone, int32 records);

// A record whose line names no item design of the design folder places no card: name is the item
// name as the line gives it, designFolder the settings' (value 17), record the record's key (or
// its number). The report names the design, why it is none (not there; a page side's design
// whose name without the side is there; a name that leaves the folder) and the records.
void NoteDesignNotFound(const PMString& name, const PMString& designFolder,
                        const std::string& record);

// A grid build's card in its cell: a card whose bounds leave the cell is told once.
void NoteCardInCell(const UIDList& card, const PMRect& cell, const PMString& design);

// What one placement shows the report: before the merge the design's items as imported (their
// merge fields, the first time a design is placed, and the values their carried texts take from
// the record), after it the card's items.
class PlacementCheck
{
public:
    // header and record with a CR after each name and value, as the merge takes them.
    PlacementCheck(const UIDList& placed, const WideString& header, const WideString& record,
                   const PMString& design);
    // The card's items after the merge; key = its record key.
    void Finish(const UIDList& card, const PMString& key, const PMString& settings);

private:
    BuildReport* m_report;
    std::map<std::string, std::string> m_values; // carried text -> merged value
};

} // namespace kxmain
