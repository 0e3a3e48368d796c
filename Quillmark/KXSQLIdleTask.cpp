// KXSQLIdleTask: keeps linked page items current while the application is idle.
#include "KXSQLIdleTask.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DocumentInUse.h"
#include "DorvelTextHandlers.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "IKXCOBaseCheck.h"
#include "IKXCORecordSession.h"
#include "IKXCOWaitScope.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLChangedFiles.h"
#include "KXSQLEditedItems.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLID.h"
#include "KXSQLImageItem.h"
#include "KXSQLLackedFields.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUnreadSources.h"
#include "KXSQLUpdate.h"
#include "KXSQLWorkerEnd.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

// Application states the refresh waits out: a modal dialog, the mouse or a menu tracked, text
// being typed, a command running (not the application being in the background).
constexpr uint32 kBusyFlags = 0x3D;
constexpr uint32 kRefreshDelay = 5000;

// A document after a pass: while neither the document (its change stamp) nor a file it read
// changed, its items are as that pass left them; of its database items only those whose record
// changed since are checked again, of a changed file base's items those whose record changed,
// and the items the pass found not current (an update may change nothing: a picture missing).
// A pass that merged leaves the stamp from before it, so that the next one follows its changes
// to the items they touched, as it follows the user's edits.
struct CurrentDocument
{
    uint64 changeStamp = 0;
    std::vector<KXSQLFileIdentity> files;
    std::vector<std::string> wordStylingFiles;
    KXSQLCurrentItems databaseItems;
    KXSQLCurrentItems fileBaseItems;
    std::vector<UID> notCurrent;
    // The file-base tables of a pass that merged, for the pass after it, which checks the items
    // merged: used while their files are unchanged.
    KXSQLKeptFileBases fileBaseTables;
    // The bases (settings) that the latest pass to look at them could not read, with why.
    std::map<std::u16string, PMString> notRead;
    // The keys of its items that no record of their file base held when a pass last read them.
    KXSQLGoneKeys goneKeys;
    // What the data of each script base delivered after its last record end, as last told.
    std::map<std::u16string, std::string> leftUnread;
};

std::map<const IDataBase*, CurrentDocument>& CurrentDocuments()
{
    static std::map<const IDataBase*, CurrentDocument> current;
    return current;
}

// Following a change to the items it touches costs about what checking an item does: past one
// change a remembered item (a build, the first merge of a catalogue) the full check is cheaper.
std::size_t TracedChangesAtMost(const CurrentDocument& document)
{
    constexpr std::size_t kAlwaysTraced = 4096;
    return std::max(kAlwaysTraced, document.databaseItems.Items().size() +
                                       document.fileBaseItems.Items().size() +
                                       document.notCurrent.size());
}

// Appends the items that the list does not hold yet and that still exist.
void AppendItems(UIDList& items, const std::vector<UID>& more)
{
    IDataBase* dataBase = items.GetDataBase();
    std::set<UID> listed;
    for (int32 i = 0; i < items.Length(); ++i)
        listed.insert(items[i]);
    for (UID uid : more)
        if (dataBase->GetClass(uid) != kInvalidClass && listed.insert(uid).second)
            items.Append(uid);
}

void AddPaths(std::vector<std::string>& paths, const std::vector<std::string>& more)
{
    for (const std::string& path : more)
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
}

// The base a database settings string names, as a sentence begins: "The file base "P"".
std::string BaseOfSettings(const PMString& settings)
{
    const auto value = [&settings](int32 n)
    { return "\"" + myGetLine(settings, ';', n).GetUTF8String() + "\""; };
    const PMString type = myGetLine(settings, ';', 10);
    if (type == PMString("File"))
        return "The file base " + value(12);
    if (type == PMString("Custom"))
        return "The data script " + value(19) + " of the script base";
    if (type == PMString("ODBC"))
        return "The table " + value(6) + " of the ODBC data source " + value(11);
    if (type == PMString("mySQL"))
        return "The table " + value(6) + " of the database " + value(5) + " at " +
               myGetLine(settings, ';', 1).GetUTF8String() + ":" +
               myGetLine(settings, ';', 2).GetUTF8String();
    return "The base of the connection type " + value(10);
}

PMString WhyBaseUnreadable(const PMString& settings)
{
    // A worker's fetch for this pass told why already: the base is not asked again.
    PMString why = KXSQLSourceKnownWhy(settings);
    if (why.empty())
        why = WhyFileBaseWasNotRead(settings);
    // Columns without the key field: the fetches by key found nothing.
    if (why.empty())
        why = KXSQLTakeLackedFieldSentence(settings, BaseOfSettings(settings));
    // A connection the pass could not make is told as it failed, not tried again.
    if (IKXCORecordSession* session = KXSQLPassSession::Shared(); why.empty() && session)
        why = session->WhyNotConnected(WithProjectPassword(settings));
    InterfacePtr<IKXCOBaseCheck> check(
        why.empty() ? CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss) : nullptr);
    if (check != nullptr)
        why = check->WhyUnreadableWithQuery(settings, PMString());
    return why;
}

// Tells on standard error, the headless host's log, why a base could not be read: an idle task
// must not stop the user with an alert every few seconds. Each base once a pass: told holds the
// bases named so far with why; notRead, the document's, gets each. A connection's base told in
// an earlier pass and left alone since (KXSQLUnreadSources.h) is not told again.
void LogUnreadableBases(const std::vector<PMString>& sources,
                        std::map<std::u16string, PMString>& told,
                        std::map<std::u16string, PMString>& notRead)
{
    for (const PMString& settings : sources)
    {
        const auto [base, first] = told.try_emplace(settings.GetUTF16String());
        if (first)
            base->second = KXSQLSourceToldWhy(settings);
        if (first && base->second.empty())
        {
            base->second = WhyBaseUnreadable(settings);
            // Readable again by now (a fetch made aside before the base was mended): the next
            // pass reads it, nothing is told.
            if (base->second.empty())
            {
                base->second = PMString(BaseOfSettings(settings) + " delivered no field names.");
                notRead[base->first] = base->second;
                continue;
            }
            std::fprintf(stderr,
                         "Quillmark: the refresh left the items of a base as they were: %s\n",
                         base->second.GetUTF8String().c_str());
            KXSQLSourceTold(settings, base->second);
        }
        notRead[base->first] = base->second;
    }
}

// The refused picture names and the repeated keys named so far, per open document.
std::map<const IDataBase*, std::set<std::string>>& NamedRefusals()
{
    static std::map<const IDataBase*, std::set<std::string>> named;
    return named;
}

// Picture names that would leave their folder, of the items the pass read: the frame keeps what
// it shows and counts as current. Each name of a record is named once while its document is open
// (a frame whose picture is missing is read by every pass).
void LogRefusedPictures(const KXSQLRefusedPictures& refused, std::set<std::string>& named)
{
    for (const std::string& line : refused.Lines())
        if (named.insert(line).second)
            std::fprintf(stderr, "Quillmark: the refresh placed no picture: %s.\n", line.c_str());
}

// Keys that more than one record of a file base holds, of the items the pass read: the items
// show the first record (the build placed a card for it alone); and keys that no record holds
// any more: the items stay as they were. Each is named once while its document is open, as the
// refused pictures are; a key that came back is named again when it leaves again. The keys that
// leave a file base in one pass are told in one line, how many and the first: a base that another
// program writes anew loses thousands at a time, again at each pass that meets it half written.
void LogRepeatedKeys(const KXSQLRepeatedKeys& repeated, std::set<std::string>& named)
{
    for (const std::string& line : repeated.Lines())
        if (named.insert(line).second)
            std::fprintf(stderr, "Quillmark: %s: the refresh shows the first.\n", line.c_str());
    for (const std::string& line : repeated.BackLines())
        named.erase(line);
    // Per file base, in the order met: its first key gone in this pass and how many.
    std::vector<std::pair<PMString, std::pair<PMString, std::size_t>>> gone;
    for (const auto& [key, fileBase] : repeated.GoneKeys())
    {
        if (!named.insert(KXSQLRepeatedKeys::GoneLine(key, fileBase)).second)
            continue;
        const auto base = std::find_if(gone.begin(), gone.end(),
                                       [&](const auto& told) { return told.first == fileBase; });
        if (base == gone.end())
            gone.push_back({fileBase, {key, 1}});
        else
            ++base->second.second;
    }
    for (const auto& [fileBase, keys] : gone)
    {
        const auto& [first, count] = keys;
        if (count == 1)
            std::fprintf(stderr, "Quillmark: %s: the refresh leaves its items as they were.\n",
                         KXSQLRepeatedKeys::GoneLine(first, fileBase).c_str());
        else
            std::fprintf(stderr,
                         "Quillmark: %zu keys are held by no record of the file base \"%s\" any "
                         "more (their lines were removed or lost their keys), the first \"%s\": "
                         "the refresh leaves their items as they were.\n",
                         count, kx::Excerpt(fileBase.GetUTF8String()).c_str(),
                         kx::Excerpt(first.GetUTF8String()).c_str());
    }
}

// What the bases a pass read delivered that is no record by their line rule (a script base's
// lines after the last record end of its data), on standard error as the repeated keys: each
// base's once while the document is open, again when it changes. told: the document's.
void LogDataLeftUnread(const std::vector<PMString>& sources,
                       std::map<std::u16string, std::string>& told)
{
    InterfacePtr<IKXCOBaseCheck> check;
    for (const PMString& settings : sources)
    {
        // Only a script base's reader leaves lines out.
        if (myGetLine(settings, ';', 10) != PMString("Custom"))
            continue;
        if (check == nullptr)
            check.reset(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
        if (check == nullptr)
            return;
        const std::string left = check->WhatWasLeftUnread(settings).GetUTF8String();
        std::string& before = told[settings.GetUTF16String()];
        if (!left.empty() && left != before)
            std::fprintf(stderr, "Quillmark: %s\n", left.c_str());
        before = left;
    }
}

// Each connection whose password one of several project settings lent, named once while the
// document is open, as the refused pictures are.
void LogPasswordChoices(const KXSQLPasswordChoices& choices, std::set<std::string>& named)
{
    for (const std::string& line : choices.Lines())
        if (named.insert(line).second)
            std::fprintf(stderr, "Quillmark: the refresh %s.\n", line.c_str());
}

// Each barcode the pass left empty, on standard error as the unreadable bases above.
void LogRefusedBarcodes(const std::vector<KXSQLRefusedBarcode>& refused)
{
    for (const KXSQLRefusedBarcode& barcode : refused)
        std::fprintf(stderr,
                     "Quillmark: the barcode of record %s is left empty: the barcode engine "
                     "refused \"%s\": %s\n",
                     barcode.key.GetUTF8String().c_str(), barcode.digits.GetUTF8String().c_str(),
                     barcode.reason.GetUTF8String().c_str());
}

// unreadable: the settings of the bases this pass could not read, over all documents, with why.
void RefreshDocumentItems(IDocument* document, KXSQLRecordFetch fetch,
                          std::map<std::u16string, PMString>& unreadable)
{
    IDataBase* dataBase = document->GetDocumentDataBase();
    // Open until the pass is done: a script or responder it runs cannot close it, nor build or
    // update it (its item and word-styling scripts run inside the pass).
    const DocumentUpdating refreshing(dataBase);
    if (refreshing.Refused())
        return;
    const KXSQLPassSession fetches;
    const uint64 stampBefore = GetChangeStamp(dataBase);
    UIDList items(dataBase);
    auto current = CurrentDocuments().find(dataBase);
    // The file bases changed since the last pass: the items of their changed records are checked.
    std::optional<std::vector<KXSQLFileIdentity>> changedBases =
        current != CurrentDocuments().end()
            ? ChangedFileBases(current->second.files, current->second.wordStylingFiles)
            : std::nullopt;
    const bool unchanged = changedBases && current->second.changeStamp == stampBefore;
    // Edited since: only the items the edits touched are checked with those of changed records.
    const std::optional<KXSQLEditedItems> edited =
        changedBases && !unchanged ? EditedItemsSince(dataBase, current->second.changeStamp,
                                                      TracedChangesAtMost(current->second))
                                   : std::nullopt;
    if (edited)
    {
        ForgetEditedItems(current->second.databaseItems, *edited);
        ForgetEditedItems(current->second.fileBaseItems, *edited);
    }
    // After an edit the records of the items it left alone are fetched aside, from the stamp
    // this pass leaves (a pass that waits, or a worker that can fetch none, fetches them here).
    bool fetchedAside = false;
    // The idle task's pass that takes a fetch starts the next one once it is done, so that each
    // pass takes the records of the one before: a changed row shows at the second pass after.
    bool startNextFetch = false;
    // The tables of the changed file bases, read once for their check and the pass after it;
    // those the pass before kept, while their files are unchanged.
    const KXSQLFileBasePass fileBaseTables;
    if (current != CurrentDocuments().end())
    {
        KXSQLKeptFileBases kept = std::move(current->second.fileBaseTables);
        // A changed word-styling file changes what a table holds: every file is read again.
        if (changedBases)
            kept.UseInPass();
    }
    if (unchanged || edited)
    {
        std::vector<PMString> unreadableSources;
        if (unchanged && !current->second.databaseItems.empty())
        {
            startNextFetch = fetch == KXSQLRecordFetch::kAside && RecordFetchPending(dataBase);
            // A pass that waits answers for the rows as they are now, not as the idle task's
            // last pass found them.
            if (fetch == KXSQLRecordFetch::kWait)
                DropRecordFetch(dataBase);
            // Fetched aside on a worker thread: at most one fetch per document; while it runs
            // the next pass takes the records.
            const std::optional<std::vector<UID>> changed = ChangedRecordsFetchedAside(
                dataBase, current->second.changeStamp, current->second.databaseItems,
                fetch == KXSQLRecordFetch::kWait, "Quillmark", &unreadableSources);
            AppendItems(items, changed.value_or(std::vector<UID>()));
        }
        else if (edited)
        {
            // A fetch started before the edit answers for the items the edit left alone.
            const std::set<UID> gone(edited->changed.begin(), edited->changed.end());
            if (const auto fetched = TakeRecordFetch(dataBase, &unreadableSources))
                for (UID uid : *fetched)
                    if (gone.count(uid) == 0)
                        items.Append(uid);
            if (!current->second.databaseItems.empty())
            {
                const std::optional<std::vector<UID>> changed = ChangedRecordsFetchedAside(
                    dataBase, GetChangeStamp(dataBase), current->second.databaseItems,
                    fetch == KXSQLRecordFetch::kWait, "Quillmark", &unreadableSources);
                fetchedAside = !changed;
                for (UID uid : changed.value_or(std::vector<UID>()))
                    items.Append(uid);
            }
            AppendEditedItems(items, *edited);
        }
        {
            // Every record of a changed file base's items is read: its repeated keys are met.
            const KXSQLRepeatedKeys repeatedKeys(&current->second.goneKeys);
            std::vector<PMString> readWhole;
            AppendItems(items, FileBaseItemsWithChangedRecords(current->second.fileBaseItems,
                                                               *changedBases, "Quillmark",
                                                               &unreadableSources, &readWhole));
            LogRepeatedKeys(repeatedKeys, NamedRefusals()[dataBase]);
            // The notes are this pass's: a base read whole is read, also where no item needs a
            // merge.
            for (const PMString& settings : readWhole)
                current->second.notRead.erase(settings.GetUTF16String());
        }
        LogUnreadableBases(unreadableSources, unreadable, current->second.notRead);
        AppendItems(items, current->second.notCurrent);
        if (items.Length() == 0)
        {
            current->second.changeStamp = GetChangeStamp(dataBase);
            TakeIdentities(current->second.files, *changedBases);
            if (startNextFetch)
                StartRecordFetch(dataBase, current->second.changeStamp,
                                 current->second.databaseItems, "Quillmark");
            return;
        }
    }
    else
    {
        DropRecordFetch(dataBase);
        GetPageItemList(dataBase, items);
        releaseGroup(items);
    }
    KXSQLPassSummary summary;
    {
        const KXSQLRefusedPictures refusedPictures;
        const KXSQLRefusedBarcodes refusedBarcodes;
        // The document is remembered from here on (a closing document is held by the pass).
        const KXSQLRepeatedKeys repeatedKeys(&CurrentDocuments()[dataBase].goneKeys);
        UpdateItemsInList(document, items, false, PMString(), "Quillmark", &summary);
        LogRefusedPictures(refusedPictures, NamedRefusals()[dataBase]);
        LogRepeatedKeys(repeatedKeys, NamedRefusals()[dataBase]);
        LogRefusedBarcodes(refusedBarcodes.List());
    }
    CurrentDocument& remembered = CurrentDocuments()[dataBase];
    for (const PMString& settings : summary.readSources)
    {
        remembered.notRead.erase(settings.GetUTF16String());
        KXSQLSourceRead(settings);
    }
    LogDataLeftUnread(summary.readSources, remembered.leftUnread);
    LogUnreadableBases(summary.unreadableSources, unreadable, remembered.notRead);
    if (unchanged || edited)
    {
        // Checked again: their new records are the ones to compare with.
        remembered.databaseItems.Update(summary.databaseItems);
        remembered.fileBaseItems.Update(summary.fileBaseItems);
        TakeIdentities(remembered.files, *changedBases);
        AddNewFiles(remembered.files, summary.files);
        AddPaths(remembered.wordStylingFiles, summary.wordStylingFiles);
    }
    else
    {
        remembered.files = std::move(summary.files);
        ForgetFileBasesMetBeingWritten(remembered.files);
        remembered.wordStylingFiles = std::move(summary.wordStylingFiles);
        remembered.databaseItems = std::move(summary.databaseItems);
        remembered.fileBaseItems = std::move(summary.fileBaseItems);
    }
    remembered.databaseItems.Remove(summary.notCurrent);
    remembered.fileBaseItems.Remove(summary.notCurrent);
    remembered.notCurrent = std::move(summary.notCurrent);
    // A fetch of the other items' records started before a merge is taken by the next pass, as
    // after an edit; the file bases read are kept for it.
    if (summary.itemsChanged)
    {
        remembered.changeStamp = stampBefore;
        remembered.fileBaseTables = KXSQLKeptFileBases::TakeLoaded();
    }
    else
    {
        remembered.changeStamp = GetChangeStamp(dataBase);
        if (fetchedAside)
            RestampRecordFetch(dataBase, remembered.changeStamp);
    }
    // Also after a merge: the next pass takes the rows as they are now, so that a row changed
    // while this pass's fetch was taken is not held back a pass more.
    if (startNextFetch)
        StartRecordFetch(dataBase, remembered.changeStamp, remembered.databaseItems, "Quillmark");
}

void RefreshDocument(IDocument* document, KXSQLRecordFetch fetch,
                     std::map<std::u16string, PMString>& unreadable)
{
    const KXSQLPasswordChoices passwords;
    RefreshDocumentItems(document, fetch, unreadable);
    LogPasswordChoices(passwords, NamedRefusals()[document->GetDocumentDataBase()]);
}

} // namespace

class KXSQLIdleTask : public CIdleTask
{
public:
    using CIdleTask::CIdleTask;

    uint32 RunTask(uint32 appFlags, IdleTimer*) override
    {
        if (appFlags & kBusyFlags)
            return kOnFlagChange;
        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
        return kRefreshDelay;
    }

    const char* TaskName() override { return "kKXSQLIdleTaskKey"; }
};

CREATE_PMINTERFACE(KXSQLIdleTask, kKXSQLIdleTaskImpl)

void InstallKXSQLIdleTask(bool install)
{
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return;
    InterfacePtr<IIdleTask> task(session, IID_IKXSQLIDLETASK);
    if (task == nullptr)
        return;
    if (install)
        task->InstallTask(0);
    else
    {
        task->UninstallTask();
        // Quitting does not wait for a source that does not answer: the fetches and the
        // questions share one short wait for what ends at its next record.
        const auto until = std::chrono::steady_clock::now() + kWorkerEndWait;
        LeaveRecordFetches(until);
        KXSQLLeaveUnreadSources(until);
    }
}

void RefreshOpenDocuments(KXSQLRecordFetch fetch)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication() : nullptr);
    if (application == nullptr)
    {
        CAlert::InformationAlert("No App");
        return;
    }
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    if (documents == nullptr)
    {
        CAlert::InformationAlert("No DOCLIST");
        return;
    }
    // Closed documents are forgotten (a new database at the same address has another stamp).
    std::map<const IDataBase*, CurrentDocument> open;
    std::vector<const IDataBase*> openDataBases;
    for (int32 i = documents->GetDocCount() - 1; i >= 0; --i)
        if (IDocument* document = documents->GetNthDoc(i); document != nullptr)
        {
            openDataBases.push_back(document->GetDocumentDataBase());
            if (auto found = CurrentDocuments().find(document->GetDocumentDataBase());
                found != CurrentDocuments().end())
                open.insert(std::move(*found));
        }
    CurrentDocuments() = std::move(open);
    const auto closed = [&openDataBases](const auto& entry)
    {
        return std::find(openDataBases.begin(), openDataBases.end(), entry.first) ==
               openDataBases.end();
    };
    std::erase_if(NamedRefusals(), closed);
    KeepRecordFetchesOf(openDataBases);
    const KXSQLUnreadSourcesScope leftAlone;
    const KXSQLUnattendedReads unattended;
    // A server or data source that ran into the deadline is asked once per pass.
    const InterfacePtr<IKXCOWaitScope> waits(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    std::map<std::u16string, PMString> unreadable;
    for (int32 i = documents->GetDocCount() - 1; i >= 0; --i)
    {
        IDocument* document = documents->GetNthDoc(i);
        if (document != nullptr)
            RefreshDocument(document, fetch, unreadable);
    }
}

PMString WhyRefreshDidNotRead(const IDataBase* dataBase, const PMString& settings,
                              const PMString& key)
{
    const auto document = CurrentDocuments().find(dataBase);
    if (document == CurrentDocuments().end())
        return PMString();
    if (const auto base = document->second.notRead.find(settings.GetUTF16String());
        base != document->second.notRead.end())
        return base->second;
    const PMString fileBase = myGetLine(settings, ';', 12);
    if (myGetLine(settings, ';', 10) != PMString("File") ||
        !document->second.goneKeys.contains(
            {std::u16string(fileBase.GetUTF16String()), std::u16string(key.GetUTF16String())}))
        return PMString();
    std::string why = KXSQLRepeatedKeys::GoneLine(key, fileBase) + ".";
    why[0] = 'T';
    return PMString(why);
}
