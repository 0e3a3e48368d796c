/*
 * Gathers what goes wrong during a catalogue build in a BuildReport and tells it when that object
 * is destroyed. The free functions write to the current report: problems the build can go on with
 * into its problems, a reason to build nothing into refusal, a reason for an early end into
 * stopped. Findings about the data's read are only stored at first; RefusedForKeyField and
 * RefusedForNoRecord turn them into a refusal, so they belong after the read and before the first
 * placement. A PlacementCheck spans one merge: it works out the merged values beforehand and
 * matches the card's items to them afterwards.
 */
#include "KxMainBuildReport.h"

#include "CreateObject.h"
#include "DorvelBaseSettingSentence.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXCOBaseCheck.h"
#include "IKXSQLRemote.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "KXSQLBaseSettingCheck.h"
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KxMainProblemText.h"
#include "KxMainTellLines.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <exception>

namespace kxmain
{

namespace
{

// The product whose project settings file names the base settings of the palette's builds.
const PMString kBuildProduct("Kestrix");

// A card that leaves its cell by less than this (points) fits: bounds are computed values.
constexpr double kCellTolerance = 0.5;

// Whether an item on the page carries a settings string in its link data, which is taken as the
// mark of a card placed earlier. Without a document or database the answer is false.
bool HoldsLinkedItems(IDocument* document, int32 page)
{
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    if (dataBase == nullptr)
        return false;
    UIDList items = ItemsOnPage(dataBase, page);
    releaseGroup(items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(items.GetRef(i), carried, key, settings, objectSettings, buildOrder,
                     dateStamp);
        if (!settings.empty())
            return true;
    }
    return false;
}

} // namespace

// Goes from the page to its spread and asks the spread for the page's items. The database must not
// be null, as it is used before any check; a page outside 1 to the page count gives an empty list.
UIDList ItemsOnPage(IDataBase* dataBase, int32 page)
{
    UIDList items(dataBase);
    InterfacePtr<IPageList> pages(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (pages == nullptr || page < 1 || page > pages->GetPageCount())
        return items;
    // The page list counts from 0, pages here from 1: page 1 is entry 0, and in a document of 8
    // pages page 8 is entry 7.
    const UID pageUID = pages->GetNthPageUID(page - 1);
    InterfacePtr<IHierarchy> pageItem(dataBase, pageUID, UseDefaultIID());
    InterfacePtr<ISpread> spread(pageItem != nullptr
                                     ? InterfacePtr<ISpread>(dataBase, pageItem->GetSpreadUID(),
                                                             UseDefaultIID())
                                     : InterfacePtr<ISpread>());
    // The spread wants the page's index within itself, not its number in the document.
    if (spread != nullptr)
        spread->GetItemsOnPage(spread->GetPageIndex(pageUID), &items, kFalse, kFalse, kFalse);
    return items;
}

// m_open records that the notes were really begun, so that neither Take nor the destructor ends
// notes that never started when the remote could not be created.
ItemScriptNotes::ItemScriptNotes()
{
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote == nullptr)
        return;
    remote->BeginItemScriptNotes();
    m_open = true;
}

// Ends notes that nobody took, as when a refused build returns from the report's destructor before
// Take; their text is dropped.
ItemScriptNotes::~ItemScriptNotes()
{
    if (!m_open)
        return;
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    PMString dropped;
    if (remote != nullptr)
        remote->EndItemScriptNotes(dropped);
}

std::vector<std::string> ItemScriptNotes::Take()
{
    InterfacePtr<IKXSQLRemote> remote(m_open ? CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss)
                                             : nullptr);
    // Cleared before the notes are ended, so a second Take gives an empty list and the destructor
    // does not end them again.
    m_open = false;
    PMString notRun;
    if (remote != nullptr)
        remote->EndItemScriptNotes(notRun);
    std::vector<std::string> lines;
    const std::string text = notRun.GetUTF8String();
    // Each reason must end in CR: "a\rb\r" gives "a" and "b", while "a\rb" gives "a" alone, since
    // text after the last CR is not taken.
    for (std::size_t start = 0, cr; (cr = text.find('\r', start)) != std::string::npos;
         start = cr + 1)
        lines.push_back(text.substr(start, cr - start));
    return lines;
}

// Returns the pointer itself by reference, so that the scope base class, a friend, can change it
// as well as read it. It starts as null, which the note functions take as no report living.
BuildReport*& BuildReport::Innermost()
{
    static BuildReport* innermost = nullptr;
    return innermost;
}

BuildReport::BuildReport()
{
    // waits is created by its member initializer before this body runs; when that yields null, the
    // build goes on without the hold.
    if (waits != nullptr)
        waits->HoldFileBasesForBuild();
}

BuildReport::~BuildReport()
{
    // Nothing leaves a destructor: a report that cannot be made (no memory for it) is dropped.
    try
    {
        // A refusal outranks all other notes: problems and stopped are not told. The item script
        // notes are then ended by the destructor of itemScripts, which runs after this body.
        if (!refusal.empty())
        {
            TellRefusal(refusal);
            return;
        }
        // This step and the two after it still add to problems, so they have to come before
        // Lines() is read.
        for (const std::string& line : itemScripts.Take())
            problems.NoteScriptNotRun(line);
        // Earlier cards matter only where this build added its own: if pages 2 and 3 held linked
        // items and cards went onto page 3 alone, only page 3 is noted.
        for (const int32 page : pagesWithEarlierCards)
            if (pagesWithCards.contains(page))
                problems.NotePageWithEarlierCards(page);
        problems.CheckBarcodePlaces();
        std::vector<std::string> lines = problems.Lines();
        if (lines.empty())
        {
            // With no problem to list, the reason for the stop is told by itself, without the head
            // line that announces problems.
            if (!stopped.empty())
                TellRefusal(stopped);
            return;
        }
        std::string alert = kBuildReportHead;
        for (const std::string& line : lines)
            alert += "\r" + line;
        // Why a calculation stopped comes first, in the same alert.
        if (!stopped.empty())
        {
            // The reason goes in front of both forms, the alert text and the separate lines, so
            // that the two keep the same order. The head line is in the alert only.
            const std::string why = stopped.GetUTF8String();
            alert = why + "\r" + alert;
            lines.insert(lines.begin(), why);
        }
        TellLines(PMString(alert), lines);
    }
    catch (const std::exception&)
    {
    }
}

PMString DataLeftUnread(const PMString& settings)
{
    // Only a script base's reader leaves lines out.
    if (myGetLine(settings, ';', 10) != PMString("Custom"))
        return PMString();
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    return check != nullptr ? check->WhatWasLeftUnread(settings) : PMString();
}

// Notes the data problems at once, but sets noRecord only when the data has no record to build
// from. RefusedForNoRecord reads noRecord, so it has to be called after this.
void NoteBuildData(const WideString& header, const WideString& data, const PMString& settings)
{
    BuildReport* report = BuildReport::Current();
    if (report == nullptr)
        return;
    report->problems.NoteData(header, data, settings);
    const PMString leftUnread = DataLeftUnread(settings);
    if (!leftUnread.empty())
        report->problems.NoteLeftUnread(leftUnread.GetUTF8String());
    const PMString query = myGetLine(settings, ';', 16);
    // The check is first made without a name, so data that has records leaves here and the base
    // setting is not searched for.
    if (NoRecordProblem(SettingSubject(PMString()), header, data, settings).empty())
        return;
    // The base setting is looked for only to name it, and to quote its DataQuery as written.
    const PMString name = BaseSettingNameOf(settings, kBuildProduct);
    const PMString writtenQuery = name.empty() ? PMString() : DataQuery;
    // A data query that the base did not read (refused by the server, a condition a file base
    // cannot read) is told as such, not as one that matched no record.
    if (!query.empty())
        if (InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
            check != nullptr)
            report->noRecord = check->WhyUnreadableWithQuery(settings, name, writtenQuery);
    // A reason from the base check stays as it is; the general sentence below would overwrite it.
    if (!report->noRecord.empty())
        return;
    report->noRecord = NoRecordProblem(SettingSubject(name), header, data, settings, writtenQuery);
    // Data without a record that delivered lines after its last record end says why.
    if (!leftUnread.empty())
        report->noRecord.Append(PMString(" ") + leftUnread);
}

void NoteDataReadCancelled()
{
    if (BuildReport* report = BuildReport::Current())
        report->dataReadCancelled = true;
}

void NoteDataNotRead(const PMString& why, const PMString& settings)
{
    // The base setting is looked for only to name it, as every refusal of a base does.
    if (BuildReport* report = BuildReport::Current())
        report->dataNotRead = NamingBaseSetting(why, BaseSettingNameOf(settings, kBuildProduct));
}

// Moves the stored reason into refusal, which the report's destructor tells alone. The caller must
// build nothing after true.
bool RefusedForNoRecord(const PMString& logPath)
{
    BuildReport* report = BuildReport::Current();
    if (report == nullptr || report->noRecord.empty())
        return false;
    // The log keeps the loops' own entry for a build without records.
    DorvelLogFile(logPath, "Error:MainLoop No Text");
    report->refusal = report->noRecord;
    return true;
}

// A stop with nothing built becomes the refusal and so silences the other problems; a stop after
// part was built goes before them. A later call of the same kind replaces the earlier sentence.
void NoteCalculationStop(const PMString& why, bool nothingBuilt)
{
    BuildReport* report = BuildReport::Current();
    if (report == nullptr)
        TellRefusal(why);
    else if (nothingBuilt)
        report->refusal = why;
    else
        report->stopped = why;
}

// Checks twice: first with an empty subject, just to learn whether there is a problem, then with
// the base setting's name for the sentence. The name is thus looked up only for data that is
// refused.
PMString KeyFieldRefusal(const WideString& header, const PMString& settings)
{
    const PMString idField = myGetLine(settings, ';', 7);
    if (KeyFieldProblem(std::string(), header, idField).empty())
        return PMString();
    // The base setting is looked for only to name it.
    return KeyFieldProblem(SettingSubject(BaseSettingNameOf(settings, kBuildProduct)), header,
                           idField);
}

// Works in the same two passes as KeyFieldRefusal, with value 21 in place of value 7.
PMString ListFieldRefusal(const WideString& header, const PMString& settings)
{
    const PMString listField = myGetLine(settings, ';', 21);
    if (MissingFieldProblem(std::string(), header, listField, "DataList").empty())
        return PMString();
    // The base setting is looked for only to name it.
    return MissingFieldProblem(SettingSubject(BaseSettingNameOf(settings, kBuildProduct)), header,
                               listField, "DataList");
}

bool RefusedForKeyField(const WideString& header, const PMString& settings, const PMString& logPath)
{
    const BuildReport* current = BuildReport::Current();
    // The order decides which reason is told: a cancelled read, then a failed read, then the
    // header's fields. After a cancelled or failed read the header is not judged for the key
    // field, so the cause is told and not its consequence.
    PMString refusal = current != nullptr && current->dataReadCancelled
                           ? PMString("The build was cancelled while its data was read.")
                       : current != nullptr && !current->dataNotRead.empty()
                           ? current->dataNotRead
                           : KeyFieldRefusal(header, settings);
    // The list field is looked at only when nothing else refuses the build, so a single sentence
    // is logged and told.
    if (refusal.empty())
        refusal = ListFieldRefusal(header, settings);
    if (refusal.empty())
        return false;
    DorvelLogFile(logPath, "Error:" + refusal);
    if (BuildReport* report = BuildReport::Current())
        report->refusal = refusal;
    else
        TellRefusal(refusal);
    return true;
}

// The answer lets the caller tell the reason in another way when no report could take it.
bool NoteScriptNotRun(const std::string& reason)
{
    BuildReport* report = BuildReport::Current();
    if (report != nullptr)
        report->problems.NoteScriptNotRun(reason);
    return report != nullptr;
}

void NoteScriptRun(const char* role, const PMString& path, ErrorCode result,
                   const PMString& failure)
{
    if (BuildReport* report = BuildReport::Current())
        report->problems.NoteScriptRun(role, path, result, failure);
}

// Has to be called before cards are placed on the page, and again at each change of page, because
// PlacementCheck::Finish counts a card for currentPage.
void NotePage(IDocument* document, int32 page)
{
    BuildReport* report = BuildReport::Current();
    if (report == nullptr)
        return;
    report->currentPage = page;
    // The insert succeeds on the first visit only, and the items are looked at just then. With
    // pages 4, 5, 4 the second visit to 4 skips the look, which would otherwise take this build's
    // own cards for earlier ones.
    if (report->visitedPages.insert(page).second && HoldsLinkedItems(document, page))
        report->pagesWithEarlierCards.insert(page);
}

void NoteCancelled(int32 recordsDone, int32 records)
{
    if (BuildReport* report = BuildReport::Current())
        report->problems.NoteCancelled(recordsDone, records, report->cards);
}

void NoteDesignNotFound(const PMString& name, const PMString& designFolder,
                        const std::string& record)
{
    BuildReport* report = BuildReport::Current();
    if (report == nullptr)
        return;
    const std::string quotedName = "\"" + name.GetUTF8String() + "\"";
    const std::string folder = "the design folder \"" + designFolder.GetUTF8String() + "\"";
    std::string design;
    // A name that leaves the folder is settled first, so no file is looked for under it.
    if (!IsNameInsideFolder(name))
        design = "the item name " + quotedName + " leaves " + folder;
    else
    {
        design = "the item design " + quotedName + " is not in " + folder;
        // A calculation that marks the page side asks for a design of each side ("-L", "-R").
        const std::string text = name.GetUTF8String();
        // The length must exceed 2 so that a name remains without the side: "Card-L" gives "Card",
        // while "-L" alone does not count as sided.
        const bool sided = text.size() > 2 && (text.ends_with("-L") || text.ends_with("-R"));
        PMString unsided;
        if (sided)
            GetFullItemName(unsided, designFolder, PMString(text.substr(0, text.size() - 2)),
                            "Item");
        if (sided && SDKUtilities::FileExistsForRead(unsided) == kSuccess)
            design += ", though \"" + text.substr(0, text.size() - 2) +
                      "\" is: a calculation that marks the page side places the design of "
                      "the left or right page, named with \"-L\" or \"-R\"";
    }
    report->problems.NoteDesignNotFound(design, record);
}

// Compares the card's joint bounds with the cell side by side; a card smaller than its cell
// passes. With the cell's right edge at 100, bounds reaching 100.5 still fit and 100.6 is noted.
void NoteCardInCell(const UIDList& card, const PMRect& cell, const PMString& design)
{
    BuildReport* report = BuildReport::Current();
    Utils<IGeometryFacade> geometry;
    if (report == nullptr || geometry == nullptr || card.IsEmpty())
        return;
    const PMRect bounds = geometry->GetItemsBounds(card);
    if (bounds.Left() < cell.Left() - kCellTolerance ||
        bounds.Top() < cell.Top() - kCellTolerance ||
        bounds.Right() > cell.Right() + kCellTolerance ||
        bounds.Bottom() > cell.Bottom() + kCellTolerance)
        report->problems.NoteCardOutsideCell(design, bounds, cell);
}

// Has to be constructed after the design is imported and before its texts are merged. It keeps a
// plain pointer to the current report, which must therefore outlive it.
PlacementCheck::PlacementCheck(const UIDList& placed, const WideString& header,
                               const WideString& record, const PMString& design)
    : m_report(BuildReport::Current())
{
    if (m_report == nullptr)
        return;
    UIDList items = placed;
    // releaseGroup works on a copy, as the caller's list is const.
    releaseGroup(items);
    // The merge fields of a design: its items' texts before the first merge.
    const bool readTexts = m_report->designsRead.insert(design.GetUTF8String()).second;
    std::string texts;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        const std::string templateText = carried.GetUTF8String();
        // A text without "[" is passed over, and one that several items carry is merged once: two
        // items with the same text share one entry.
        if (templateText.find('[') != std::string::npos && !m_values.contains(templateText))
        {
            // The merge runs on a copy of the text, so the item itself is not changed here.
            WideString merged(carried);
            MergeContentToString(merged, header, record);
            m_values.emplace(templateText, ProblemText(merged));
        }
        if (readTexts)
            texts += MergeFieldTexts(item);
    }
    if (readTexts)
        m_report->problems.NoteDesignTexts(texts);
}

// Finds each item's merged value again by its carried text, which must therefore be the same after
// the merge as in the constructor. An empty card is not counted as placed.
void PlacementCheck::Finish(const UIDList& card, const PMString& key, const PMString& settings)
{
    if (m_report == nullptr || card.IsEmpty())
        return;
    ++m_report->cards;
    m_report->pagesWithCards.insert(m_report->currentPage);
    UIDList items = card;
    releaseGroup(items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        PMString carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(items.GetRef(i), carried, itemKey, itemSettings, objectSettings, buildOrder,
                     dateStamp);
        // An item whose carried text has no entry skips the value check but still has its barcode
        // place noted. An item's own settings go before those passed in, which serve when it has
        // none.
        const auto value = m_values.find(carried.GetUTF8String());
        if (value != m_values.end())
            m_report->problems.NoteItem(items.GetRef(i), value->second, key.GetUTF8String(),
                                        itemSettings.empty() ? settings : itemSettings);
        m_report->problems.NoteBarcodePlace(items.GetRef(i), key.GetUTF8String());
    }
}

} // namespace kxmain
