/*
 * Runs a document through opening, saving and closing, with two ways to open. One uses host
 * commands and ends with a layout window, the other uses the IDocumentCommands utility and shows
 * nothing. Saving and closing both fetch the document's file handler through FileHandlerOf, then
 * read the global error code for the outcome.
 */
#include "KxIOOpenSaveClose.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IK2ServiceRegistry.h"
#include "IOpenFileCmdData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "KxIOFiles.h"
#include "Utils.h"

namespace
{

// Gives a null pointer when the session has no document utilities or they yield no handler, so one
// null test in the caller covers both.
InterfacePtr<IDocFileHandler> FileHandlerOf(const UIDRef& document)
{
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    return InterfacePtr<IDocFileHandler>(utils != nullptr ? utils->QueryDocFileHandler(document)
                                                          : nullptr);
}

} // namespace

int32 CreateAndProcessOpenFileCmd(UIDRef& document, const PMString& path)
{
    const IDFile file = FileOfPath(path);
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    InterfacePtr<IK2ServiceProvider> provider(
        registry != nullptr ? registry->QueryDefaultServiceProvider(kOpenFileService) : nullptr);
    // The import manager is only tested for presence: without it the function returns before any
    // command is created, and without setting the global error code.
    InterfacePtr<IImportManager> importManager(provider, IID_IIMPORTMANAGER);
    if (importManager == nullptr)
        return 1;

    InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenFileCmdBoss));
    InterfacePtr<IOpenFileCmdData> openData(open, IID_IOPENFILECMDDATA);
    if (openData == nullptr)
    {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return 1;
    }
    openData->Set(file, kFullUI, 0, 0, 0);
    if (CmdUtils::ProcessCommand(open) != kSuccess)
    {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return 1;
    }

    InterfacePtr<ICommand> window(CmdUtils::CreateCommand(kOpenLayoutWindowCmdBoss));
    if (window == nullptr)
        return 1;
    // After processing, the open command's item list names the opened document; the window command
    // works on a copy of that list.
    const UIDList opened(*open->GetItemList());
    window->SetItemList(opened);
    if (CmdUtils::ProcessCommand(window) != kSuccess)
    {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return 1;
    }
    // Assigned last, so each earlier return leaves the caller's reference as it was.
    document = opened.GetRef(0);
    return 0;
}

int32 DoOpen(UIDRef& document, const PMString& path, const PMString& logPath)
{
    UIDRef opened;
    Utils<IDocumentCommands> commands;
    // The order matters: Open is called only on an existing interface, and opened is examined only
    // after Open reported success.
    if (static_cast<IDocumentCommands*>(commands) == nullptr ||
        commands->Open(&opened, FileOfPath(path), kSuppressUI, 0, nullptr) != kSuccess ||
        opened.GetDataBase() == nullptr)
        return LogFailure(logPath, "Error:Open Document");
    // A database alone is not enough; the reference must also answer as an IDocument before the
    // caller gets it.
    InterfacePtr<IDocument> instantiated(opened, IID_IDOCUMENT);
    if (instantiated == nullptr)
        return LogFailure(logPath, "Error:Open Document");
    document = opened;
    return 0;
}

int32 DoSave(const UIDRef& document, const PMString& path, const PMString& logPath)
{
    const IDFile file = FileOfPath(path);
    InterfacePtr<IDocFileHandler> handler = FileHandlerOf(document);
    if (handler == nullptr || file.IsEmpty())
        return LogFailure(logPath, "Error:Save Document");
    handler->SaveAs(document, &file, kSuppressUI, 0, kInvalidFileTypeInfoID);
    // Changes the host could still save get a second save with its full interface, which tells
    // the user what went wrong.
    const bool shownToUser = handler->CanSave(document);
    if (shownToUser)
        handler->SaveAs(document, &file, kFullUI, 0, kInvalidFileTypeInfoID);
    // The outcome of both saves is read here from the global error code, not from SaveAs itself.
    if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
    {
        LogFailure(logPath, "Error:Save Document");
        return shownToUser ? kKxIOFailureShown : 1;
    }
    return 0;
}

int32 CreateAndProcessCloseDocCmd(const UIDRef& document, const PMString& logPath)
{
    InterfacePtr<IDocFileHandler> handler = FileHandlerOf(document);
    if (handler == nullptr)
        return LogFailure(logPath, "Error:Close Document");
    if (!handler->CanClose(document))
    {
        CAlert::ErrorAlert(PMString("CANT DO THIS FAILED PROCESS Close"));
        return LogFailure(logPath, "CANT DO THIS FAILED PROCESS Close");
    }
    handler->Close(document, kSuppressUI, kFalse, 1);
    const ErrorCode result = ErrorUtils::PMGetGlobalErrorCode();
    // A cancelled close is no error to announce: it skips the alert and the log but still returns
    // 1, since the document was not closed.
    if (result != kSuccess && result != kCancel)
    {
        CAlert::ErrorAlert(PMString("FAILED PROCESS Close"));
        return LogFailure(logPath, "FAILED PROCESS Close");
    }
    return result == kSuccess ? 0 : 1;
}
