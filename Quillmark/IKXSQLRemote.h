// IKXSQLRemote: the door through which the suite's other plug-ins use the linked-record
// plug-in. Create it with CreateObject(kKXSQLRemoteBoss, IID_IKXSQLREMOTE) for one use and
// release it; when it cannot be created (the plug-in is not installed) skip the operation.
//
// The slot order is the contract between separately built plug-ins: never reorder, insert or
// remove an operation. Lists and strings are taken by value.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDataBase;
class IDocument;
class ITextModel;

class IKXSQLRemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLREMOTE;

    // 3: merges a record into the items.
    virtual void RemoteMergeItemsInList(IDocument* document, UIDList items,
                                        const WideString& header, const WideString& record,
                                        PMString key, PMString settings, WideString wordStyling,
                                        PMString product) = 0;
    // 4: refreshes the linked items from the settings stored in each.
    virtual void RemoteUpdateItemsInList(IDocument* document, UIDList items, bool fileBaseChosen,
                                         PMString fileBase, PMString product) = 0;
    // 5, 6: updates the items with a given record.
    virtual void RemoteUpdateItemsInListNewID(IDocument* document, UIDList items,
                                              const WideString& header, const WideString& record,
                                              PMString key, PMString settings, bool relink,
                                              PMString product) = 0;
    virtual void RemoteUpdateItemsInListNewIDServer(IDocument* document, UIDList items,
                                                    const WideString& header,
                                                    const WideString& record, PMString key,
                                                    PMString settings, bool relink,
                                                    PMString product) = 0;
    // 7: replaces the items by a design.
    virtual void RemoteReplaceItemsInList(IDocument* document, UIDList items, PMString a,
                                          PMString b, PMString c) = 0;
    // 8: merges a record into freshly placed items; threading = value 20 of each item's
    // object settings, one per CR-ended line.
    virtual void RemotePostProcess(UIDList items, PMString key, PMString settings,
                                   IDocument* document, const WideString& header,
                                   const WideString& record, WideString wordStyling,
                                   PMString product, PMString& threading) = 0;
    // 9: imports a snippet under target; placed = the new items, moved so that their position
    // on their page is (left, top) unless either is 12345678910.11.
    virtual void RemoteImportToElement(const UIDRef& target, PMString snippet, UIDList& placed,
                                       PMReal left, PMReal top, int32 pageMode) = 0;
    // 10: exports the items as a snippet with their page position.
    virtual void RemoteExportToFile(const UIDList& items, PMString path, bool snippetRoot) = 0;
    // 11: does nothing.
    virtual void RemoteMainSNRLoop(int32, IDocument*, bool, int32, int32, PMReal, PMReal,
                                   PMString, bool, PMString, WideString) = 0;
    // 12: writes the items' content back to the data source.
    virtual void RemoteUpdateBaseFromList(IDocument* document, UIDList items) = 0;
    // 13, 14: installs and uninstalls the refresh idle task.
    virtual void StartKXSQLIdleTask() = 0;
    virtual void StopKXSQLIdleTask() = 0;
    // 15, 16: moves the items; the vertical value comes first.
    virtual void RemoteMoveItemsTo(UIDList items, PMReal top, PMReal left) = 0;
    virtual void RemoteMoveItemsBy(UIDList items, PMReal vertical, PMReal horizontal) = 0;
    // 17, 18: shows and hides the build-order labels.
    virtual void RemoteShowBuiltOrderPersist(UIDList items) = 0;
    virtual void RemoteHideBuiltOrderPersist(UIDList items) = 0;
    // 19, 20: GetKXSQLData and SetKXSQLData.
    virtual void RemoteGetKXSQLData(UIDRef item, PMString& carried, PMString& key,
                                    PMString& settings, PMString& objectSettings,
                                    PMString& buildOrder, PMString& dateStamp) = 0;
    virtual void RemoteSetKXSQLData(UIDRef item, PMString carried, PMString key,
                                    PMString settings, PMString objectSettings,
                                    PMString buildOrder, PMString dateStamp) = 0;
    // 21: anchors the item in the story at position; the error code of the text deletion.
    virtual ErrorCode RemoteHandleInlineBarCode(ITextModel* story, UIDRef& item,
                                                int32 position) = 0;
    // 22: fits the frame's content as if the frame were not rotated.
    virtual void RemoteApplyScaleTypeSettings(UIDRef frame, PMString horizontal,
                                              PMString vertical, bool fits, PMString product) = 0;
    // 23, 24, 25: fitting; answer 1, 1 and 0.
    virtual int32 ScaleTextItem(IDataBase* db, UIDRef& frame, PMReal v1, PMReal v2, PMReal v3,
                                PMReal v4, PMReal v5, PMReal v6, PMString logPath) = 0;
    virtual int32 BalanceTextColumns(IDataBase* db, UIDRef& frame, PMString logPath) = 0;
    virtual int32 FitFrame(IDocument* document, UIDRef frame, bool variant) = 0;
    // 26: writes the content of all linked items of the document back.
    virtual void ExportTextAllFrames(IDocument* document) = 0;
    // 27: report = the update-status report of the document's linked items.
    virtual void CreateUpdateStatus(IDocument* document, PMString& report) = 0;
    // 28: gives the items new database settings.
    virtual void RemoteChangeDatabaseSettingToNewDatabaseSettings(IDocument* document,
                                                                  UIDList items,
                                                                  PMString settings,
                                                                  int32 mode) = 0;
    // 29: from now until the matching EndItemScriptNotes, the item scripts that do not run are
    // kept for the caller instead of being told on standard error. Calls nest.
    virtual void BeginItemScriptNotes() = 0;
    // 30: ends the innermost BeginItemScriptNotes; notRun = why each item script since then was
    // not run ("the item script \"item.jsx\" was not run: it is not found at ..."), each once,
    // each ended by CR.
    virtual void EndItemScriptNotes(PMString& notRun) = 0;
};
