// KXSQLIdleTask: keeps linked page items current while the application is idle.
#include "KXSQLIdleTask.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DocumentInUse.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "IKXCOBaseCheck.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLEditedItems.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLID.h"
#include "KXSQLImageItem.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace
{

// Application states the refresh waits out: a modal dialog, the mouse or a menu tracked, text
// being typed, a command running (not the application being in the background).
constexpr uint32 kBusyFlags = 0x3D;
constexpr uint32 kRefreshDelay = 5000;

// A document whose last pass found every item current: while neither the document (its change
// stamp) nor a file it read changed, its file-base items are current still, and of its database
// items only those whose record changed since are checked again.
struct CurrentDocument
{
    uint64 changeStamp = 0;
    std::vector<KXSQLFileIdentity> files;
    KXSQLCurrentItems databaseItems;
};

std::map<const IDataBase*, CurrentDocument>& CurrentDocuments()
{
    static std::map<const IDataBase*, CurrentDocument> current;
    return current;
}

bool FilesUnchanged(const std::vector<KXSQLFileIdentity>& files)
{
    return std::all_of(files.begin(), files.end(), [](const KXSQLFileIdentity& file)
                       { return IdentityOfFile(file.path) == file; });
}

// Tells on standard error, the headless host's log, why a base could not be read: an idle task
// must not stop the user with an alert every few seconds.
void LogUnreadableBase(const PMString& settings)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    PMString why = check != nullptr ? check->WhyUnreadable(settings) : PMString();
    if (why.empty())
        why = PMString("It delivered no field names.");
    std::fprintf(stderr, "Quillmark: the refresh left the items of a base as they were: %s\n",
                 why.GetUTF8String().c_str());
}

// Each base once a pass: logged holds the settings of the bases named so far.
void LogUnreadableBases(const std::vector<PMString>& sources, std::set<std::u16string>& logged)
{
    for (const PMString& settings : sources)
        if (logged.insert(settings.GetUTF16String()).second)
            LogUnreadableBase(settings);
}

// The refused picture names and the repeated keys named so far, per open document.
std::map<const IDataBase*, std::set<std::string>>& NamedRefusals()
{
    static std::map<const IDataBase*, std::set<std::string>> named;
    return named;
}

// Picture names that would leave their folder, of the items the pass read: the frame keeps what
// it shows and counts as current. Each name of a record is named once while its document is open
// (a document with a missing picture is read in full at every pass).
void LogRefusedPictures(const KXSQLRefusedPictures& refused, std::set<std::string>& named)
{
    for (const std::string& line : refused.Lines())
        if (named.insert(line).second)
            std::fprintf(stderr, "Quillmark: the refresh placed no picture: %s.\n", line.c_str());
}

// Keys that more than one record of a file base holds, of the items the pass read: the items
// show the first record (the build placed a card for it alone). Each is named once while its
// document is open, as the refused pictures are.
void LogRepeatedKeys(const KXSQLRepeatedKeys& repeated, std::set<std::string>& named)
{
    for (const std::string& line : repeated.Lines())
        if (named.insert(line).second)
            std::fprintf(stderr, "Quillmark: %s: the refresh shows the first.\n", line.c_str());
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

// unreadable: the settings of the bases this pass could not read, over all documents.
void RefreshDocument(IDocument* document, KXSQLRecordFetch fetch,
                     std::set<std::u16string>& unreadable)
{
    IDataBase* dataBase = document->GetDocumentDataBase();
    // Open until the pass is done: a script or responder it runs cannot close it.
    const DocumentInUse refreshing(dataBase);
    UIDList items(dataBase);
    auto current = CurrentDocuments().find(dataBase);
    const bool filesUnchanged = current != CurrentDocuments().end() &&
                                FilesUnchanged(current->second.files);
    const bool unchanged =
        filesUnchanged && current->second.changeStamp == GetChangeStamp(dataBase);
    // Edited since: only the items the edits touched are checked with those of changed records.
    const std::optional<KXSQLEditedItems> edited =
        filesUnchanged && !unchanged ? EditedItemsSince(dataBase, current->second.changeStamp)
                                     : std::nullopt;
    if (edited)
        ForgetEditedItems(current->second.databaseItems, *edited);
    // After an edit the records of the items it left alone are fetched aside, from the stamp
    // this pass leaves (a pass that waits, or a worker that can fetch none, fetches them here).
    bool fetchedAside = false;
    // The idle task's pass that takes a fetch starts the next one once it is done, so that each
    // pass takes the records of the one before: a changed row shows at the second pass after.
    bool startNextFetch = false;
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
            // Fetched aside on a worker thread: at most one fetch per document.
            const std::optional<std::vector<UID>> changed = ChangedRecordsFetchedAside(
                dataBase, current->second.changeStamp, current->second.databaseItems,
                fetch == KXSQLRecordFetch::kWait, "Quillmark", &unreadableSources);
            LogUnreadableBases(unreadableSources, unreadable);
            if (!changed)
                return; // being fetched: the next pass takes the records
            for (UID uid : *changed)
                items.Append(uid);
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
            LogUnreadableBases(unreadableSources, unreadable);
            AppendEditedItems(items, *edited);
        }
        if (items.Length() == 0)
        {
            current->second.changeStamp = GetChangeStamp(dataBase);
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
        const KXSQLRepeatedKeys repeatedKeys;
        UpdateItemsInList(document, items, false, PMString(), "Quillmark", &summary);
        LogRefusedPictures(refusedPictures, NamedRefusals()[dataBase]);
        LogRepeatedKeys(repeatedKeys, NamedRefusals()[dataBase]);
        LogRefusedBarcodes(refusedBarcodes.List());
    }
    LogUnreadableBases(summary.unreadableSources, unreadable);
    if (summary.itemsChanged)
    {
        DropRecordFetch(dataBase);
        CurrentDocuments().erase(dataBase);
        return;
    }
    CurrentDocument& remembered = CurrentDocuments()[dataBase];
    remembered.changeStamp = GetChangeStamp(dataBase);
    if (fetchedAside)
        RestampRecordFetch(dataBase, remembered.changeStamp);
    if (unchanged || edited)
    {
        // Checked again and still current: their new records are the ones to compare with.
        remembered.databaseItems.Update(summary.databaseItems);
        AddNewFiles(remembered.files, summary.files);
        if (startNextFetch)
            StartRecordFetch(dataBase, remembered.changeStamp, remembered.databaseItems,
                             "Quillmark");
        return;
    }
    remembered.files = std::move(summary.files);
    remembered.databaseItems = std::move(summary.databaseItems);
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
        EndRecordFetches();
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
    std::erase_if(NamedRefusals(),
                  [&openDataBases](const auto& entry)
                  {
                      return std::find(openDataBases.begin(), openDataBases.end(), entry.first) ==
                             openDataBases.end();
                  });
    KeepRecordFetchesOf(openDataBases);
    std::set<std::u16string> unreadable;
    for (int32 i = documents->GetDocCount() - 1; i >= 0; --i)
    {
        IDocument* document = documents->GetNthDoc(i);
        if (document != nullptr)
            RefreshDocument(document, fetch, unreadable);
    }
}
