// Opening documents by command: the open-file command and its data, the open-layout-window
// command, and the provider of the open-file service.

#include "Command.h"
#include "CreateObject.h"
#include "IK2ServiceRegistry.h"
#include "ILayoutControlData.h"
#include "IOpenFileCmdData.h"
#include "Utils.h"
#include "document/DocumentFile.h"
#include "document/DocumentImpls.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


// Opens documents by command and registers the classes involved. A caller puts a file and flags
// into the data object, then runs the open command, which finds that data on itself and calls
// IDocumentCommands::Open. The result comes back by two routes: the item list holds the opened
// document, and the data object holds the error text. The window command needs just an item list
// with a database, so the list left by a successful open can feed it. The manager class joins the
// service provider with the test for whether a file can be opened.
class OpenFileCmdData : public CPMUnknown<IOpenFileCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const IDFile& file, UIFlags uiFlags, int32 openFlags, int32, int32) override
    {
        // The last two arguments are not stored. m_error is left alone too: text from an earlier
        // run stays until the command writes it again.
        m_file = file, m_uiFlags = uiFlags, m_openFlags = openFlags;
    }
    const IDFile& GetFile() const override { return m_file; }
    UIFlags GetUIFlags() const override { return m_uiFlags; }
    // Not part of the interface (no override), so OpenFileCmd has to cast to this class to read
    // the flags.
    int32 GetOpenFlags() const { return m_openFlags; }
    PMString GetOpenError() const override { return m_error; }
    void SetOpenError(const PMString& reason) override { m_error = reason; }

private:
    IDFile m_file;
    UIFlags m_uiFlags = kFullUI;
    int32 m_openFlags = 0;
    PMString m_error;
};

// Opens the data's file; the item list becomes the opened document (its database and root).
class OpenFileCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // Emptied before anything can fail, so a failed open does not leave the caller's earlier
        // items looking like a result.
        GetItemListReference()->Clear();
        InterfacePtr<IOpenFileCmdData> data(this, UseDefaultIID());
        Utils<IDocumentCommands> documents;
        if (data == nullptr || !documents)
            return Fail();
        // Null when the data interface has some other implementation; the open then goes ahead
        // with flags 0.
        const auto* impl = dynamic_cast<const OpenFileCmdData*>(data.get());
        UIDRef opened;
        PMString reason;
        if (documents->Open(&opened, data->GetFile(), data->GetUIFlags(), impl != nullptr ? impl->GetOpenFlags() : 0,
                &reason)
            != kSuccess) {
            // Stored before failing, so the caller can still read the reason from the data object
            // afterwards.
            data->SetOpenError(reason);
            return Fail();
        }
        // Wipes the reason of an earlier failed run; empty text goes with success.
        data->SetOpenError(PMString());
        *GetItemListReference() = UIDList(opened);
    }
    PMString* CreateName() override { return new PMString("Open"); }
};

// Gives each document of the item list a layout window (the last one in front).
class OpenLayoutWindowCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // The document is found through the list's database alone; the UIDs in the list are not
        // read.
        InterfacePtr<IDocument> document(QueryDocument(GetItemList()->GetDataBase()));
        Utils<ILayoutUIUtils> layout;
        if (document == nullptr || !layout)
            return Fail();
        layout->OpenLayoutWindow(document);
    }
    PMString* CreateName() override { return new PMString("Open Layout Window"); }
};

class OpenFileProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return kOpenFileService; }
};

class OpenManager : public CPMUnknown<IImportManager> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanOpen(const IDFile& file) const override { return HasDocumentHeader(file.GetUTF8Path()); }
};

const std::vector<ImplementationFactory>& OpenFileCommandsFactories()
{
    // Built on the first call, so it is ready whenever the registration object below asks for it
    // during static initialization.
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<OpenFileCmdData>(kOpenFileCmdDataImpl),
        MakeFactory<OpenFileCmd>(kOpenFileCmdImpl),
        MakeFactory<OpenLayoutWindowCmd>(kOpenLayoutWindowCmdImpl),
        MakeFactory<OpenFileProvider>(kOpenFileProviderImpl),
        MakeFactory<OpenManager>(kOpenManagerImpl),
    };
    return factories;
}

constexpr InterfaceEntry kOpenFileCmdInterfaces[] = {
    {IID_ICOMMAND, kOpenFileCmdImpl}, {IID_IOPENFILECMDDATA, kOpenFileCmdDataImpl}};
constexpr InterfaceEntry kOpenLayoutWindowCmdInterfaces[] = {{IID_ICOMMAND, kOpenLayoutWindowCmdImpl}};
// Both interfaces sit on one class, so whoever finds the provider can ask the same object for
// IImportManager.
constexpr InterfaceEntry kOpenFileManagerInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kOpenFileProviderImpl}, {IID_IIMPORTMANAGER, kOpenManagerImpl}};

constexpr ClassDescription kOpenFileCommandsClasses[] = {
    {kOpenFileCmdBoss, kCommandBoss, kOpenFileCmdInterfaces, "kOpenFileCmdBoss"},
    {kOpenLayoutWindowCmdBoss, kCommandBoss, kOpenLayoutWindowCmdInterfaces, "kOpenLayoutWindowCmdBoss"},
    {kOpenFileManagerBoss, kInvalidClass, kOpenFileManagerInterfaces, "kOpenFileManagerBoss"},
};

const HostModuleRegistration openFileCommandsRegistration{{OpenFileCommandsFactories(), kOpenFileCommandsClasses}};

} // namespace

} // namespace kx
