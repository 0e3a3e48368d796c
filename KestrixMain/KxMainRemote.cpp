// KxMainRemote: every operation hands its arguments on to the function that does the work. A
// build holds its document open (DocumentInUse) while its scripts and progress responders run,
// and a second build or update of that document (from one of those scripts, or from a script of
// the refresh pass) is refused; it
// tells the data problems it went on with once it has let the document go (BuildReport), and the
// update names the items it cannot link to a record.
#include "CAlert.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DocumentInUse.h"
#include "DorvelFileHandlers.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IKxMainRemote.h"
#include "ImplementationFactory.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoop.h"
#include "KxMainBuildReport.h"
#include "KxMainCatalogBuilds.h"
#include "KxMainLabels.h"
#include "KxMainPreviewFrames.h"
#include "KxMainUpdateCheck.h"

namespace
{

// A build or an update of a document: it keeps the document open and holds it against a second
// build or update, and against the refresh pass's (DocumentUpdating), whose scripts (a pre-,
// post-, item or word-styling script, a script base) may start one: that one would place its
// cards among the first one's, and one started by each of its own scripts in turn would nest
// without end. The second is refused (kBuildRefused, the log names the reason).
class EngineHold
{
public:
    EngineHold(IDocument* document, const PMString& logPath) : m_updating(::GetDataBase(document))
    {
        if (m_updating.Refused())
            DorvelLogFile(logPath, "Error:the document is being built or updated already: a build "
                                   "or update of it is refused until that one has returned");
    }

    bool Refused() const { return m_updating.Refused(); }

private:
    const DocumentUpdating m_updating;
};

} // namespace

class KxMainRemote : public CPMUnknown<IKxMainRemote>
{
public:
    using CPMUnknown::CPMUnknown;

    PMString CreateItemPreview(PMString) override { return PMString(); }

    PMString CreatePagePreview(int32 page, IDocument* document, int32 unused,
                               PMString pageFile) override
    {
        CreatePagePreviewCmd(page, document, unused, pageFile, PMString());
        return PMString();
    }

    PMString CreateNewPage(int32 page, IDocument* document, int32 rows, int32 columns,
                           PMReal columnGutter, PMReal rowGutter, bool fillOrder) override
    {
        CreateNewPagePreviewCmd(page, document, rows, columns, columnGutter, rowGutter, fillOrder,
                                PMString());
        return PMString();
    }

    void InsertPersistentDataOneObjectCmd(const UIDRef& item, PMString label) override
    {
        InsertPersistentDataOneObject(item, label);
    }

    void DoOpenCmd(PMString) override {}

    void InsertSelectedFramesWithTextCmd(PMString itemName, UIDList frames) override
    {
        InsertSelectedFramesWithText(itemName, frames);
    }

    int32 ShowMsg() override
    {
        PMString message("Hello brave world!");
        message.SetTranslatable(kFalse);
        CAlert::InformationAlert(message);
        return 0;
    }

    void SavePageDesignCmd(IDocument* document, int32 page, PMString& pageFile,
                           PMString templateName) override
    {
        ReadPreviewList(document, page, pageFile, templateName);
    }

    int32 DeletePreview() override
    {
        DeletePreviewObjectCmd();
        return 0;
    }

    PMString GetGrid() override { return PMString(); }

    int32 CreateCatalog(IDocument* document, int32 showProgress, PMString catalogueFile,
                        int32 page, PMString logPath, PMReal horizontalScale,
                        PMReal verticalScale, PMString databaseSettings) override
    {
        // Told after the hold has let the document go.
        const kxmain::BuildReport report;
        const EngineHold hold(document, logPath);
        if (hold.Refused())
            return kBuildRefused;
        return MainLoopFloat(document, showProgress, catalogueFile, PMString(), WideString(), page,
                             logPath, horizontalScale, verticalScale, databaseSettings);
    }

    int32 CreateCatalogFromCalc(IDocument* document, int32 showProgress, PMString catalogueText,
                                WideString recordData, int32 page, PMString logPath,
                                PMReal horizontalScale, PMReal verticalScale,
                                PMString databaseSettings) override
    {
        // Told after the hold has let the document go.
        const kxmain::BuildReport report;
        const EngineHold hold(document, logPath);
        if (hold.Refused())
            return kBuildRefused;
        return MainLoopFloat(document, showProgress, PMString(), catalogueText, recordData, page,
                             logPath, horizontalScale, verticalScale, databaseSettings);
    }

    int32 CreateCatalogWithGrid(IDocument* document, int32 showProgress, int32 rows,
                                int32 columns, PMReal columnGutter, PMReal rowGutter,
                                PMString itemDesign, int32 page, bool fillOrder,
                                PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                                PMString databaseSettings) override
    {
        // Told after the hold has let the document go.
        const kxmain::BuildReport report;
        const EngineHold hold(document, logPath);
        if (hold.Refused())
            return kBuildRefused;
        return MainLoop(document, showProgress, rows, columns, columnGutter, rowGutter,
                        itemDesign, page, fillOrder, logPath, horizontalScale, verticalScale,
                        databaseSettings);
    }

    int32 CreateCatalogRubber(IDocument* document, int32 showProgress, int32 page,
                              PMString calcStyle, PMString logPath, PMReal horizontalScale,
                              PMReal verticalScale, ITextModel* story,
                              PMString databaseSettings) override
    {
        // Told after the hold has let the document go.
        const kxmain::BuildReport report;
        const EngineHold hold(document, logPath);
        if (hold.Refused())
            return kBuildRefused;
        return MainLoopRubber(document, showProgress, page, calcStyle, logPath, horizontalScale,
                              verticalScale, story, databaseSettings);
    }

    int32 CreateCatalogCoords(IDocument* document, int32 showProgress, int32 page,
                              PMString calcStyle, PMString logPath, PMReal horizontalScale,
                              PMReal verticalScale, PMString databaseSettings) override
    {
        // Told after the hold has let the document go.
        const kxmain::BuildReport report;
        const EngineHold hold(document, logPath);
        if (hold.Refused())
            return kBuildRefused;
        return MainLoopCoords(document, showProgress, page, calcStyle, logPath, horizontalScale,
                              verticalScale, databaseSettings);
    }

    int32 UpdateCatalog(IDocument* document, PMString logPath, PMString, bool fileBaseChosen,
                        PMString fileBase) override
    {
        kxmain::UpdateReport report;
        {
            const EngineHold hold(document, logPath);
            if (hold.Refused())
                return kBuildRefused;
            IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
            if (dataBase == nullptr)
                return 0;
            UIDList items(dataBase);
            GetUpdatePageItemList(dataBase, items);
            releaseGroup(items);
            InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
            if (remote == nullptr)
                return 0;
            // Read before the update, which may replace items (a barcode drawn again).
            report = kxmain::CheckUpdate(document, items, fileBaseChosen, fileBase);
            if (report.cancelled)
                return 0;
            report.linkedItems = kxmain::CountLinkedItems(items);
            const kxmain::UndoMark before = kxmain::UndoMarkOf(document);
            remote->RemoteUpdateItemsInList(document, items, fileBaseChosen, fileBase, "Kestrix");
            report.changed = kxmain::UpdateMadeUndoStep(document, before);
            kxmain::NameItemsWithoutKey(report, document);
        }
        kxmain::TellUpdateReport(report, document);
        return 0;
    }

    void SetData(int32, int32, PMReal, PMReal) override {}
    void UpdateKestrixDroplist() override {}
    void ShowPersistData() override { ShowPersistDataCmd(); }
    void HidePersistData() override { HidePersistDataCmd(); }
    void ExportTextAllFrames(IDocument*, WideString&) override {}
    void SaveCalcStyle(PMString, PMString) override {}

    int32 CalcCatalog(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                      PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                      ITextModel* story, PMString databaseSettings) override
    {
        // Told after the hold has let the document go.
        const kxmain::BuildReport report;
        const EngineHold hold(document, logPath);
        if (hold.Refused())
            return kBuildRefused;
        return MainCalcLoop(document, showProgress, page, calcStyle, logPath, horizontalScale,
                            verticalScale, story, databaseSettings);
    }
};

CREATE_PMINTERFACE(KxMainRemote, kKxMainRemoteImpl)
