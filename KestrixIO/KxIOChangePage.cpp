#include "KxIOChangePage.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IPageSetupCmdData.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KxIOPageSetupCheck.h"

namespace
{

// Shows the alert when the command is refused beforehand or fails; 0 or 1. A failed command
// has undone its own work; the steps after it still run, and those that succeed are kept.
int32 Process(ICommand* command, bool acceptable, const char* alert)
{
    if (acceptable && command != nullptr && CmdUtils::ProcessCommand(command) == kSuccess)
        return 0;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    CAlert::InformationAlert(PMString(alert));
    return 1;
}

} // namespace

int32 ModifyPageAndMargins(const UIDRef& document, PMReal margin1, PMReal margin2, PMReal margin3,
                           PMReal margin4, PMReal height, PMReal width)
{
    IDataBase* dataBase = document.GetDataBase();
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (dataBase == nullptr || doc == nullptr)
        return 1;
    InterfacePtr<IPageList> pageList(doc, IID_IPAGELIST);
    UIDList pages(dataBase);
    if (pageList != nullptr && pageList->GetPageCount() > 0)
        pages.Append(pageList->GetNthPageUID(0));
    const PMRect pageSize(0, 0, width, height);
    const PMRect margins(margin1, margin2, margin3, margin4);
    // Judged against the page they will stand on: the new size, which the last step sets, or,
    // when that size is refused, the first page as it stays. Margins that would leave no page
    // area are refused.
    const bool sizeUsable = kxio::PageSizeProblem(width, height).empty();
    PMRect marginsPage = pageSize;
    if (InterfacePtr<IGeometry> first(pages.IsEmpty() ? UIDRef() : pages.GetRef(0), UseDefaultIID());
        !sizeUsable && first != nullptr)
        marginsPage = first->GetPathBoundingBox();
    const bool marginsUsable =
        kxio::MarginsProblem(margins.Left(), margins.Top(), margins.Right(), margins.Bottom(),
                             marginsPage.Width(), marginsPage.Height())
            .empty();

    // The three steps are one undo step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return 1;
    sequence->SetName("Page Size and Margins");
    // Inside a caller's sequence that failed already nothing runs, and its failure stays.
    if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
    {
        CmdUtils::EndCommandSequence(sequence);
        return 1;
    }
    int32 status = 0;
    InterfacePtr<ICommand> marginPrefs(CmdUtils::CreateCommand(kSetMarginPrefsCmdBoss));
    InterfacePtr<IMarginPrefsCmdData> prefsData(marginPrefs, IID_IMARGINPREFSCMDDATA);
    if (prefsData != nullptr)
        prefsData->SetMarginPrefsCmdData(document, margin1, margin2, margin3, margin4, -1);
    status |= Process(prefsData != nullptr ? marginPrefs.get() : nullptr, marginsUsable,
                      "Error: setMarginPrefsCmd");

    InterfacePtr<ICommand> pageMargins(CmdUtils::CreateCommand(kSetPageMarginsCmdBoss));
    InterfacePtr<IMarginCmdData> marginData(pageMargins, IID_IMARGINCMDDATA);
    if (marginData != nullptr)
    {
        marginData->SetMarginCmdData(margin1, margin2, margin3, margin4, 1);
        pageMargins->SetItemList(pages);
    }
    status |= Process(marginData != nullptr ? pageMargins.get() : nullptr,
                      marginsUsable && !pages.IsEmpty(), "Error: setPageMarginsCmd");

    InterfacePtr<ICommand> setSize(CmdUtils::CreateCommand(kSetPageSizeCmdBoss));
    InterfacePtr<IPageSizeCmdData> sizeData(setSize, IID_IPAGESIZECMDDATA);
    if (sizeData != nullptr)
        sizeData->SetPageSizeCmdData(pageSize, document);
    status |=
        Process(sizeData != nullptr ? setSize.get() : nullptr, sizeUsable, "Error: setPageSizeCmd");
    CmdUtils::EndCommandSequence(sequence);
    return status;
}
