// A running host with the build's plug-ins (Quillmark and the connector among them), a private
// user folder, and helpers for documents and page items.
#pragma once

#include "CmdUtils.h"
#include "ConnectorFixture.h"
#include "CreateObject.h"
#include "DorvelTrustedScripts.h"
#include "IClassIDData.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IKXSQLData.h"
#include "IKXSQLRemote.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "KXSQLGetSetPrefs.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kxsql::test
{

namespace fs = std::filesystem;

using kxco::test::DateBack;
using kxco::test::SettingsValues;
using kxco::test::TempFolder;

// The bytes come back as they stand on disk. A file that is missing or can't be opened gives an
// empty string, the same as an empty file, so a test that cares about the difference must check
// that the file exists.
inline std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps line ends untranslated, so a CR or CR LF in the file reaches the test
    // unchanged.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<fs::path> BuildPlugInFolders()
{
    std::vector<fs::path> folders;
    // With the variable unset the list stays empty and the host gets no plug-in folder.
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
        folders.emplace_back(plugins);
    return folders;
}

// Each test gets a new object of this class, and so its own folder and host. The static helpers
// work on whatever document or story they are handed. They report a failed command through EXPECT,
// which marks the test failed but lets it run on, so the reference returned after a failure may be
// unusable.
class QuillmarkTest : public testing::Test
{
protected:
    TempFolder folder;
    // Must stay declared after the folder: members are built in order and the host's options need
    // the folder's path. Destruction runs the other way, so the host is gone before the folder
    // object is.
    kx::Host host{kx::HostOptions{BuildPlugInFolders(), folder.Path("user")}};

    // Runs after the host member is built, so alerts raised while it started are dropped as well
    // and Alerts() reports only what the test itself caused.
    void SetUp() override { kx::ClearRecordedAlerts(); }

    static InterfacePtr<IKXSQLRemote> Remote()
    {
        return InterfacePtr<IKXSQLRemote>(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    }
    static std::vector<std::string> Alerts()
    {
        std::vector<std::string> texts;
        for (const kx::AlertRecord& alert : kx::RecordedAlerts())
            texts.push_back(alert.message);
        return texts;
    }

    static UIDRef NewDocument(int32 pagesPerSpread = 1)
    {
        UIDRef document;
        // The command fills in the reference; after a failure the test goes on with whatever it
        // left there.
        EXPECT_EQ(Utils<IDocumentCommands>()->New(document, pagesPerSpread), kSuccess);
        return document;
    }
    static UIDRef SpreadLayer(const UIDRef& document, int32 spreadIndex = 0)
    {
        // spreadIndex counts from 0 and must name an existing spread. The spread's own hierarchy
        // node for the document's layer 0 is what new items are put into, so the reference
        // returned is that node's and not the layer's.
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer.get());
    }
    // A graphic frame, or a text frame with a story of its own (and the given text).
    static UIDRef NewFrame(const UIDRef& document, const PMRect& bounds,
                           int32 type = IPathUtils::kGraphicFrame, int32 spreadIndex = 0,
                           const char* text = "")
    {
        // Only this branch uses the text; for the other types it is ignored and the type is passed
        // on to the path helper.
        if (type == IPathUtils::kTextFrame)
            return Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(document, spreadIndex), bounds,
                                                        WideString(text));
        return Utils<IPathUtils>()->CreateRectangleSpline(SpreadLayer(document, spreadIndex),
                                                          bounds, type);
    }
    // Appends a spread of `pages` pages.
    static void AddSpread(const UIDRef& document, int32 pages)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        // The data interface belongs to the command object, so it has to be filled in before the
        // command is processed.
        data->Set(document.GetDataBase(), 1, -1, pages);
        EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    }
    static UIDRef MasterLayer(const UIDRef& document)
    {
        InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
        // The master list hands out a bare UID, which means something only together with its
        // database, so the spread is looked up in the document's database. From there on the steps
        // are those of SpreadLayer.
        InterfacePtr<ISpread> spread(document.GetDataBase(), masters->GetNthMasterSpreadUID(0),
                                     UseDefaultIID());
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer.get());
    }
    static UIDRef Group(const UIDList& members)
    {
        InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
        group->SetItemList(members);
        EXPECT_EQ(CmdUtils::ProcessCommand(group), kSuccess);
        // The item list held the members going in. It is read again after processing, when its
        // first entry is the group.
        return group->GetItemList()->GetRef(0);
    }
    static void Link(const UIDRef& from, const UIDRef& to)
    {
        InterfacePtr<ICommand> link(CmdUtils::CreateCommand(kTextLinkCmdBoss));
        // Order matters: the frame linked from comes first. The list keeps the database of that
        // first frame and takes only the UID of the second, so both must be in the same document.
        UIDList items(from);
        items.Append(to.GetUID());
        link->SetItemList(items);
        EXPECT_EQ(CmdUtils::ProcessCommand(link), kSuccess);
    }
    static InterfacePtr<ITextModel> Story(const UIDRef& frame)
    {
        InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
        // The frame must be a text frame: its first child is the column object, and that one leads
        // to the text model.
        InterfacePtr<IMultiColumnTextFrame> columns(frame.GetDataBase(), hierarchy->GetChildUID(0),
                                                    UseDefaultIID());
        return InterfacePtr<ITextModel>(columns->QueryTextModel());
    }
    static void Insert(ITextModel* story, TextIndex at, const std::u16string& text)
    {
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        InterfacePtr<ICommand> insert(cmds->InsertCmd(at, std::make_shared<WideString>(text)));
        // Text from `at` onwards moves up by the length inserted: after u"abc" goes in at 0, the
        // character that was at 0 is at 3.
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
    }
    // Anchors item in the story at `at`: the anchor character, then change-to-inline.
    static void Anchor(ITextModel* story, TextIndex at, const UIDRef& item)
    {
        // The character must be in the story before the item can be tied to it. It also lengthens
        // the story by one, so after anchoring at 2 the character that was at 2 is at 3, and later
        // positions in the test must allow for that.
        Insert(story, at, u"\uFFFC");
        InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
        InterfacePtr<IRangeData> range(change, UseDefaultIID());
        InterfacePtr<IUIDData> uid(change, UseDefaultIID());
        range->Set(at, at);
        uid->Set(item);
        // Three parts of the command are needed together: the range says where, the UID data which
        // item, and the item list which story.
        change->SetItemList(UIDList(::GetUIDRef(story)));
        EXPECT_EQ(CmdUtils::ProcessCommand(change), kSuccess);
    }
    // An index entry or hyperlink destination marker (kind) inserted at `at`, named `text`.
    static UIDRef InsertMarker(ITextModel* story, TextIndex at, ClassID kind, const char* text)
    {
        InterfacePtr<ICommand> insert(CmdUtils::CreateCommand(kInsertTextMarkerCmdBoss));
        // The unnamed pointers in these lines live until the end of their statement, which is
        // enough because the values are kept by the command's own data interfaces.
        InterfacePtr<IRangeData>(insert, UseDefaultIID())->Set(at, at);
        InterfacePtr<IClassIDData>(insert, UseDefaultIID())->Set(kind);
        InterfacePtr<IStringData>(insert, UseDefaultIID())->Set(text);
        insert->SetItemList(UIDList(::GetUIDRef(story)));
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
        // The list named the story going in; after processing its first entry is taken as the new
        // marker.
        return insert->GetItemList()->GetRef(0);
    }
    // A plain vector compares with == in an expectation. The database is dropped, so equal UIDs of
    // two documents would compare equal.
    static std::vector<UID> UIDs(const UIDList& list) { return {list.begin(), list.end()}; }

    // The user's project settings with one base setting whose script folder is the test
    // folder's "scripts" (made here): item scripts there are trusted.
    void TrustScriptsFolder() const
    {
        // Both folders are made first because an output stream creates a file but no folders.
        fs::create_directories(folder.Path("scripts"));
        fs::create_directories(TrustedScriptsPrefFolder().GetUTF8String());
        // The file name is joined on directly, so the preference folder's text has to end in a
        // separator. The stream is a temporary, closed at the end of the statement, so the file is
        // complete when the method returns. SelectedBase and BaseSettingName must stay the same
        // name.
        std::ofstream(TrustedScriptsPrefFolder().GetUTF8String() + "Dorvel Kestrix Prefs.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SelectedBase>One</SelectedBase>\r"
               "<BaseSettings>\r<BaseSettingName>One</BaseSettingName>\r<ScriptPath>"
            << folder.Text("scripts") << "/</ScriptPath>\r</BaseSettings>\r";
    }

    static std::vector<uint8> Image(const UIDRef& document)
    {
        // The result of Of is dereferenced at once, so the document must belong to an open
        // document database.
        return kx::WriteDocumentImage(*kx::DocumentDataBase::Of(document.GetDataBase()));
    }
    static std::string RawData(const UIDRef& item)
    {
        InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
        return data != nullptr ? data->Get().GetUTF8String() : std::string("<none>");
    }
};

// The record of key as the merge fetches it for product (its fields joined by CR), and the
// header with it.
inline std::string FetchRecord(const std::string& settings, const std::string& key,
                               const std::string& product = "Quillmark",
                               std::string* header = nullptr)
{
    WideString record, headerText;
    // The order of arguments differs from this function's: key, product, then settings. All three
    // are C strings, so a mix-up would still compile.
    GetSpecificRecordWithDBInfo(record, headerText, key.c_str(), product.c_str(), settings.c_str(),
                                WideString());
    // Callers that want only the record leave the pointer null.
    if (header != nullptr)
        *header = headerText.GetUTF8String();
    return record.GetUTF8String();
}

} // namespace kxsql::test
