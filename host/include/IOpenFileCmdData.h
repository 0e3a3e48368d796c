#pragma once
// Opening a document by command: the open-file command (kOpenFileCmdBoss) with its data, then
// the open-layout-window command (kOpenLayoutWindowCmdBoss) on the command's item list.
//
//   InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenFileCmdBoss));
//   InterfacePtr<IOpenFileCmdData> data(open, UseDefaultIID());
//   data->Set(file, kFullUI);
//   if (CmdUtils::ProcessCommand(open) == kSuccess) {
//       InterfacePtr<ICommand> window(CmdUtils::CreateCommand(kOpenLayoutWindowCmdBoss));
//       window->SetItemList(*open->GetItemList());      // the opened document
//       CmdUtils::ProcessCommand(window);
//   }
//
// Opening is not an undoable step of any document. The provider of the open-file service
// (kOpenFileService) offers IImportManager.

#include "IDFile.h"
#include "IDocument.h"
#include "IPMUnknown.h"

class IOpenFileCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOPENFILECMDDATA;
    // The remaining settings (open flags, lock and version options) take 0; the host keeps the
    // first and passes it to IDocumentCommands::Open.
    virtual void Set(const IDFile& file, UIFlags uiFlags = kFullUI, int32 openFlags = 0, int32 lockOption = 0,
        int32 versionOption = 0) = 0;
    virtual const IDFile& GetFile() const = 0;
    virtual UIFlags GetUIFlags() const = 0;
    // Why the last open failed (empty after a success).
    virtual PMString GetOpenError() const = 0;
    virtual void SetOpenError(const PMString& reason) = 0;
};

// The open-file service's manager (0x7303 on the service's provider).
class IImportManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTMANAGER;
    // Whether the file is a document this host opens (judged by its header).
    virtual bool16 CanOpen(const IDFile& file) const = 0;
};
