// KXSQLRemote: IKXSQLRemote. Each operation copies its arguments and calls one function of the
// plug-in; it keeps nothing between calls and shows no alert of its own.
#include "CPMUnknown.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "ITextModel.h"
#include "ImplementationFactory.h"
#include "KXSQLChangeToInline.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLIdleTask.h"
#include "KXSQLItemScript.h"
#include "KXSQLSettingsChange.h"
#include "KXSQLMoveItems.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLUpdate.h"
#include "KXSQLBuildOrder.h"
#include "KXSQLRemotePlacement.h"
#include "KXSQLRubberBox.h"
#include "KXSQLScale.h"
#include "KXSQLWriteBack.h"

// Callers reach the plug-in through this one object, and most operations are a single call with
// the arguments in the order given. A few add work of their own: hiding the build order ungroups
// between its two steps, the bar code operation joins an anchoring and a deletion, the status
// report looks up the database first, and the script notes stop exceptions here.
class KXSQLRemote : public CPMUnknown<IKXSQLRemote>
{
public:
    using CPMUnknown::CPMUnknown;

    void RemoteMergeItemsInList(IDocument* document, UIDList items, const WideString& header,
                                const WideString& record, PMString key, PMString settings,
                                WideString wordStyling, PMString product) override
    {
        // The styling text came by value and this is its last use, so it is moved on instead of
        // being copied a second time; nothing may read it after this call.
        MergeItemsInList(document, items, header, record, key, settings, std::move(wordStyling),
                         product);
    }
    void RemoteUpdateItemsInList(IDocument* document, UIDList items, bool fileBaseChosen,
                                 PMString fileBase, PMString product) override
    {
        UpdateItemsInList(document, items, fileBaseChosen, fileBase, product);
    }
    void RemoteUpdateItemsInListNewID(IDocument* document, UIDList items, const WideString& header,
                                      const WideString& record, PMString key, PMString settings,
                                      bool relink, PMString product) override
    {
        UpdateItemsInListNewID(document, items, header, record, key, settings, relink, product);
    }
    void RemoteUpdateItemsInListNewIDServer(IDocument* document, UIDList items,
                                            const WideString& header, const WideString& records,
                                            PMString key, PMString settings, bool relink,
                                            PMString product) override
    {
        UpdateItemsInListNewIDServer(document, items, header, records, key, settings, relink,
                                     product);
    }
    void RemoteReplaceItemsInList(IDocument* document, UIDList items, PMString name,
                                  PMString folder, PMString product) override
    {
        ReplaceItemsInList(document, items, name, folder, product);
    }
    void RemotePostProcess(UIDList items, PMString key, PMString settings, IDocument* document,
                           const WideString& header, const WideString& record,
                           WideString wordStyling, PMString product, PMString& threading) override
    {
        PostProcess(items, key, settings, document, header, record, std::move(wordStyling), product,
                    threading);
    }

    void RemoteImportToElement(const UIDRef& target, PMString snippet, UIDList& placed,
                               PMReal left, PMReal top, int32 pageMode) override
    {
        // The list is the caller's own and carries the result back: the replace pass tells a
        // failed import by its being still empty. The position goes left before top here, while
        // RemoteMoveItemsTo takes top before left.
        ImportToElement(target, snippet, placed, left, top, pageMode);
    }
    void RemoteExportToFile(const UIDList& items, PMString path, bool snippetRoot) override
    {
        ExportToFile(items, path, snippetRoot);
    }
    void RemoteMainSNRLoop(int32, IDocument*, bool, int32, int32, PMReal, PMReal, PMString, bool,
                           PMString, WideString) override
    {
    }
    void RemoteUpdateBaseFromList(IDocument* document, UIDList items) override
    {
        UpdateBaseFromList(document, items);
    }

    // Start and stop are one function with a flag, so a change to how the task is installed has to
    // suit both directions.
    void StartKXSQLIdleTask() override { InstallKXSQLIdleTask(true); }
    void StopKXSQLIdleTask() override { InstallKXSQLIdleTask(false); }

    void RemoteMoveItemsTo(UIDList items, PMReal top, PMReal left) override
    {
        MoveItemsTo(items, top, left);
    }
    void RemoteMoveItemsBy(UIDList items, PMReal vertical, PMReal horizontal) override
    {
        // The vertical distance comes first and both are offsets, not positions: to bring a centre
        // from Y 100 to Y 130 without moving it sideways, pass 30 and 0.
        MoveItemsBy(items, vertical, horizontal);
    }

    void RemoteShowBuiltOrderPersist(UIDList items) override
    {
        // Show and hide are mirror pairs: both handle the build order information first and the
        // label second, with the add or remove command class choosing the direction of the label
        // step.
        InsertBuildOrderInfo(items);
        ChangeDataLabel(kAddPageItemAdornmentCmdBoss, items);
    }
    void RemoteHideBuiltOrderPersist(UIDList items) override
    {
        // This runs on the list as the caller gave it, groups included; the list is replaced by
        // the members only afterwards. As it is this method's own copy, the caller's list still
        // names the groups.
        RemoveBuildOrderInfo(items);
        // The labels come off the items Show put them on: a group's members.
        releaseGroup(items);
        ChangeDataLabel(kRemovePageItemAdornmentCmdBoss, items);
    }

    void RemoteGetKXSQLData(UIDRef item, PMString& carried, PMString& key, PMString& settings,
                            PMString& objectSettings, PMString& buildOrder,
                            PMString& dateStamp) override
    {
        // All six strings are results written into the caller's variables. RemoteSetKXSQLData
        // takes them in the same order, so values read here can be changed and handed straight
        // back; keep the two orders alike, since the compiler cannot tell one PMString from
        // another.
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
    }
    void RemoteSetKXSQLData(UIDRef item, PMString carried, PMString key, PMString settings,
                            PMString objectSettings, PMString buildOrder,
                            PMString dateStamp) override
    {
        SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
    }

    // The item is anchored at position, and the character that stood there is deleted.
    ErrorCode RemoteHandleInlineBarCode(ITextModel* story, UIDRef& item, int32 position) override
    {
        // Checked before anything is changed, so a call without a story leaves the item where it
        // was.
        if (story == nullptr)
            return kFailure;
        // The order matters: the new anchor takes the position and pushes the old character one
        // place on. With position 5, the anchor stands at 5 and the old character at 6, which is
        // the one deleted. The code returned is that of the deletion.
        ChangeToInline(::GetUIDRef(story), position, item);
        return KXSQLFacadeUtils::DeleteText(story, position + 1, 1);
    }
    void RemoteApplyScaleTypeSettings(UIDRef frame, PMString horizontal, PMString vertical,
                                      bool fits, PMString product) override
    {
        ApplyScaleTypeSettingsUnrotated(frame, horizontal, vertical, fits, product);
    }
    int32 ScaleTextItem(IDataBase* db, UIDRef& frame, PMReal v1, PMReal v2, PMReal v3, PMReal v4,
                        PMReal v5, PMReal v6, PMString logPath) override
    {
        myScaleTextInBox(db, frame, v1, v2, v3, v4, v5, v6, logPath);
        // The result is a constant, so callers can't read from it whether the text was scaled.
        return 1;
    }
    int32 BalanceTextColumns(IDataBase* db, UIDRef& frame, PMString logPath) override
    {
        myBalanceTextColumns(db, frame, logPath);
        return 1;
    }
    int32 FitFrame(IDocument* document, UIDRef frame, bool variant) override
    {
        // Without a document the database is nil and is handed on as it is; CreateUpdateStatus, in
        // the same case, stops instead.
        IDataBase* db = document != nullptr ? document->GetDocumentDataBase() : nullptr;
        HandleObjectBounds(db, frame, true, variant);
        return 0;
    }
    // The leading colons are needed: without them the name would find this method again, which
    // would call itself without end.
    void ExportTextAllFrames(IDocument* document) override { ::ExportTextAllFrames(document); }

    void CreateUpdateStatus(IDocument* document, PMString& report) override
    {
        IDataBase* db = document != nullptr ? document->GetDocumentDataBase() : nullptr;
        // With no database there is nothing to list, and the report keeps whatever text the caller
        // had in it.
        if (db == nullptr)
            return;
        UIDList items(db);
        // The list starts empty and is filled here; the report is then made from it, so these two
        // calls can't change places.
        GetUpdateStatusList(db, items);
        GetObjectUpdateInfo(items, report);
    }

    void RemoteChangeDatabaseSettingToNewDatabaseSettings(IDocument* document, UIDList items,
                                                          PMString settings, int32 mode) override
    {
        ChangeDatabaseSettingToNewDatabaseSettings(document, items, settings, mode);
    }
    // Nothing leaves the plug-in: notes that find no memory are dropped.
    void BeginItemScriptNotes() override
    {
        try
        {
            ::BeginItemScriptNotes();
        }
        catch (...)
        {
        }
    }
    void EndItemScriptNotes(PMString& notRun) override
    {
        try
        {
            // The conversion to PMString stands inside the try as well, because building the
            // string can also run out of memory.
            notRun = PMString(::EndItemScriptNotes());
        }
        catch (...)
        {
            // After a failure the caller gets an empty string, not text left over from an earlier
            // call.
            notRun = PMString();
        }
    }
};

// Ties the class to its implementation ID, by which the host creates it; the plug-in's resources
// must name the same ID.
CREATE_PMINTERFACE(KXSQLRemote, kKXSQLRemoteImpl)
