// A running host with the build's plug-ins and the upload's stand-ins for the palette and the
// build engine; a front document "Leaflet.final.indd" with a layout window; an item design
// snippet holding every kind of merge field; helpers to read what the job server received.
#pragma once

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "FileUtils.h"
#include "IButtons.h"
#include "ICommandData.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IKXSQLRemote.h"
#include "IKxBarsLblData.h"
#include "IKxUIMain.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "IStringListControlData.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextOnPath.h"
#include "InterfacePtr.h"
#include "KXSQLID.h"
#include "KxULID.h"
#include "KxULTestSupport.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "objectmodel/Host.h"
#include "standin/KxULStandIns.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace kxul::test
{

// The build's plug-ins less the palette and the build engine, whose places the stand-ins take:
// links in a folder beside the user folder.
inline kx::HostOptions UploadHostOptions(const fs::path& userFolder)
{
    kx::HostOptions options;
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
    {
        // The user folder must have a parent that the test owns, since the links are made there.
        // In the fixture that parent is the temporary folder, so the links go away with it.
        const fs::path links = userFolder.parent_path() / "plug-ins";
        fs::create_directories(links);
        // Links let two plug-ins be left out without touching the build folder. An existing link
        // makes create_symlink throw, so each host needs a fresh folder.
        for (const auto& entry : fs::directory_iterator(plugins))
            if (entry.path().filename() != "KestrixUI.pln" && entry.path().filename() != "KestrixMain.pln")
                fs::create_symlink(entry.path(), links / entry.path().filename());
        options.plugInFolders.push_back(links);
    }
    options.plugInFolders.emplace_back(KXUL_STANDINS_DIR);
    options.userFolder = userFolder;
    return options;
}

// "%xx" and "+" of a query value decoded.
inline std::string QueryDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A "%" needs two more characters to be decoded; near the end of the text it is copied as
        // it stands. The two characters must begin with a hex digit, or stoi throws. For example
        // "a%20b+c" gives "a b c".
        if (text[i] == '%' && i + 2 < text.size())
        {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i] == '+' ? ' ' : text[i];
    }
    return out;
}

// The value of `key` in the query of a recorded request's first line.
inline std::string QueryValue(const std::string& request, const std::string& key)
{
    const std::string line = request.substr(0, request.find("\r\n"));
    const std::size_t query = line.find('?');
    if (query == std::string::npos)
        return "<none>";
    // Keeps what lies between "?" and the last space, which precedes the protocol version: "GET
    // /x?a=1&b=2 HTTP/1.1" leaves "a=1&b=2".
    std::string rest = line.substr(query + 1, line.rfind(' ') - query - 1);
    std::size_t at = 0;
    // The last pair has no "&" after it, so its end is clamped to the length; the next start is
    // then one past the length and ends the loop.
    while (at <= rest.size())
    {
        const std::size_t end = std::min(rest.find('&', at), rest.size());
        const std::string pair = rest.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0)
            return QueryDecoded(pair.substr(key.size() + 1));
        at = end + 1;
    }
    return "<none>";
}

// Base of the tests that run the upload inside a host. SetUp prepares the design, the palette's
// answers and the front document; a test then adjusts the answers, calls RunUpload, and compares
// the document's image, undo steps and item count or the recorded alerts and labels.
class UploadPlugInTest : public testing::Test
{
protected:
    // Declared before the host because the host's options are built from it. Destruction runs the
    // other way round, so the host is gone before its user folder is deleted.
    Folder folder;
    kx::Host host{UploadHostOptions(folder.Path("user"))};
    UIDRef document;

    void SetUp() override
    {
        // Alerts and dialogs are recorded outside the fixture, so they are cleared before the test
        // adds its own.
        kx::ClearRecordedAlerts();
        kx::ClearRecordedDialogs();
        // Stops SetUp here when the plug-in did not load; the next lines would dereference a null
        // pointer.
        ASSERT_NE(StandIn(), nullptr) << "the stand-ins are not loaded";
        StandIn()->Labels().clear();
        StandIn()->DeletePreviewCalls() = 0;
        folder.MakeFolders("designs");
        folder.MakeFolders("scripts");
        folder.Write("scripts/run.jsx", "// run\n");
        // Because a file called "None" really exists, a test can tell whether that script name is
        // treated as no script; with the file missing, both treatments could look alike.
        folder.Write("scripts/None", "// a script named like the placeholder\n");
        MakeDesign(folder.Text("designs") + "Card.inds");
        StandInUploadData& data = StandIn()->UploadData();
        data = {};
        data.itemDesign = PMString(folder.Text("designs") + "Card.inds");
        // Only the path is set here, and it differs from the front document's name, so a test can
        // see which of the two names was used.
        data.templatePath = PMString(folder.Text("designs") + "Leaflet.indd");
        // Rows, columns and gutters all differ, which makes a mix-up between across and down
        // visible.
        data.rows = 3;
        data.columns = 2;
        data.columnGutter = 10;
        data.rowGutter = 5;
        data.scriptFolder = PMString(folder.Text("scripts"));
        // Made last, after MakeDesign has closed its source document, so that the layout window
        // opened here belongs to the document under test.
        document = NewFrontDocument();
    }
    void TearDown() override { kx::ui::ForgetClosedDialogs(); }

    static InterfacePtr<IKxULStandInState> StandIn()
    {
        return InterfacePtr<IKxULStandInState>(
            CreateObject2<IKxULStandInState>(kKxUIMainBoss, IID_IKXULSTANDINSTATE));
    }
    static InterfacePtr<IKXSQLRemote> Linked()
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

    // Finds the page-item parent for new frames: the part of document layer 0 that lies on the
    // first spread. The returned UIDRef holds no interface, so it stays usable after the pointers
    // here are released.
    static UIDRef SpreadLayer(const UIDRef& doc)
    {
        InterfacePtr<ISpreadList> spreads(doc, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(doc, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer.get());
    }
    static UIDRef TextFrame(const UIDRef& doc, const PMRect& bounds, const char* text)
    {
        return Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(doc), bounds, WideString(text));
    }
    // Object settings whose 14th value is the script.
    static PMString ObjectSettings(const char* script)
    {
        std::string settings;
        // Thirteen "0;" fields put the script in fourteenth place; a different number here would
        // shift it into another setting.
        for (int i = 1; i <= 13; ++i)
            settings += "0;";
        return PMString(settings + script + ";");
    }
    // Fills just the carried text and the object settings, leaving the other fields empty.
    static void SetData(const UIDRef& item, const char* carried, const char* script)
    {
        Linked()->RemoteSetKXSQLData(item, carried, "", "", ObjectSettings(script), "", "");
    }

    // A design of two text frames, a graphic frame, a barcode, a button, a group and text on a
    // path, exported as a snippet with its page position.
    void MakeDesign(const std::string& path)
    {
        // The items are collected by UID in this document's database, so the document has to stay
        // open until the export is done.
        UIDRef source;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(source, 1), kSuccess);
        const UIDRef layer = SpreadLayer(source);
        UIDList items(source.GetDataBase());
        // Price appears twice here and once more in the group below, so the design has repeated
        // names both within a frame and across frames.
        const UIDRef prices =
            TextFrame(source, PMRect(-250, -350, -50, -300), "[Price] [Currency] [Price]");
        SetData(prices, "", "run.jsx");
        items.Append(prices.GetUID());
        // Covers brackets that hold no name and one that is never closed, next to a valid field.
        // The script name points out of the script folder.
        const UIDRef logo = TextFrame(source, PMRect(-250, -290, -50, -250), "[Name] [] [open");
        SetData(logo, "[Logo]", "../evil.jsx");
        items.Append(logo.GetUID());
        const UIDRef picture = Utils<IPathUtils>()->CreateRectangleSpline(
            layer, PMRect(-250, -240, -150, -140), IPathUtils::kGraphicFrame);
        // Two fields in a single carried text, with plain text between them.
        SetData(picture, "[Folder]/[File]", "None");
        items.Append(picture.GetUID());
        const UIDRef barcode = Utils<IPathUtils>()->CreateRectangleSpline(
            layer, PMRect(-140, -240, -50, -190), IPathUtils::kUnassigned);
        InterfacePtr<IKxBarsLblData>(barcode, UseDefaultIID())
            ->Set("EAN13;1;4006381333931", 0, 0, 1);
        SetData(barcode, "[EAN]", "run.jsx");
        items.Append(barcode.GetUID());

        InterfacePtr<ICommand> makeButton(CmdUtils::CreateCommand(kNewButtonCmdBoss));
        InterfacePtr<INewButtonCmdData>(makeButton, UseDefaultIID())
            ->Set(layer, PMRect(-250, -130, -150, -100), {"Normal", "Rollover"});
        EXPECT_EQ(CmdUtils::ProcessCommand(makeButton), kSuccess);
        // The item list is read after the command has run, when it holds the new button.
        const UIDRef button = makeButton->GetItemList()->GetRef(0);
        InterfacePtr<IButtonStateList> states(button, UseDefaultIID());
        // Only the first state gets text; its two fields touch, with no character between them.
        InterfacePtr<IButtonState> normal(source.GetDataBase(), states->GetStateList()[0].state,
                                          UseDefaultIID());
        normal->SetText("[A][B]");
        items.Append(button.GetUID());

        // The two frames are not added to the exported items themselves, only their group is.
        // Their fields are found only by going down into the group.
        UIDList members(TextFrame(source, PMRect(-140, -130, -50, -110), "[G1]"));
        members.Append(TextFrame(source, PMRect(-140, -100, -50, -80), "[Price]").GetUID());
        InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
        group->SetItemList(members);
        EXPECT_EQ(CmdUtils::ProcessCommand(group), kSuccess);
        // The command's list held the members before it ran and is taken to hold the group
        // afterwards, so this must follow ProcessCommand.
        items.Append(group->GetItemList()->GetRef(0).GetUID());

        const UIDRef curve =
            Utils<IPathUtils>()->CreateOvalSpline(layer, PMRect(-250, -70, -50, -20));
        // The path gets its text from this command, so it must succeed before the column and its
        // story can be queried below.
        InterfacePtr<ICommand> onPath(CmdUtils::CreateCommand(kAddTextOnPathCmdBoss));
        onPath->SetItemList(UIDList(curve));
        EXPECT_EQ(CmdUtils::ProcessCommand(onPath), kSuccess);
        InterfacePtr<ITextOnPath> top(curve, UseDefaultIID());
        InterfacePtr<ITextFrameColumn> column(
            static_cast<ITextFrameColumn*>(top->QueryTextOnPath(IID_ITEXTFRAMECOLUMN)));
        InterfacePtr<ITextModel> story(column->QueryTextModel());
        InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
        InterfacePtr<ICommand> insert(
            commands->InsertCmd(0, std::make_shared<WideString>("[OnPath]")));
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
        items.Append(curve.GetUID());

        // The export comes before Close, since the UIDs mean nothing once their database is
        // closed.
        Linked()->RemoteExportToFile(items, PMString(path), false);
        Utils<IDocumentCommands>()->Close(source);
        ASSERT_TRUE(fs::exists(path));
    }

    // The front document, saved as "Leaflet.final.indd", with one text frame of its own.
    UIDRef NewFrontDocument()
    {
        UIDRef doc;
        EXPECT_EQ(Utils<IDocumentCommands>()->New(doc, 1), kSuccess);
        // Gives the document content of its own, so a test can check that the upload leaves
        // existing items alone.
        TextFrame(doc, PMRect(-200, -200, 0, -100), "Own frame");
        IDFile file;
        // Plain joining works because Text() ends the folder's path with "/".
        FileUtils::PMStringToIDFile(PMString(folder.Text() + "Leaflet.final.indd"), file);
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(doc, file), kSuccess);
        InterfacePtr<IDocument> idoc(doc, UseDefaultIID());
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(idoc);
        return doc;
    }

    // The whole document as bytes: comparing an image from before the upload with one from after
    // shows a change that the item count would miss.
    std::vector<uint8> Image() const
    {
        return kx::WriteDocumentImage(*kx::DocumentDataBase::Of(document.GetDataBase()));
    }
    bool IsModified() const
    {
        return InterfacePtr<IDocument>(document, UseDefaultIID())->IsModified();
    }
    int32 UndoSteps() const
    {
        return CmdUtils::UndoStepCount(InterfacePtr<IDocument>(document, UseDefaultIID()));
    }
    // Counts direct children of the spread layer only, so a group counts as one item whatever it
    // holds.
    int32 ItemCount() const
    {
        InterfacePtr<IHierarchy> layer(SpreadLayer(document), UseDefaultIID());
        return layer->GetChildCount();
    }

    static PMString Text(IDialog& dialog, const WidgetID& widget)
    {
        return kx::ui::GetText(dialog.GetDialogPanel(), widget);
    }
    // The entries of a drop-down of the dialog.
    static std::vector<std::string> Entries(IDialog& dialog, const WidgetID& widget)
    {
        InterfacePtr<IStringListControlData> list(
            kx::ui::FindWidget(dialog.GetDialogPanel(), widget), UseDefaultIID());
        std::vector<std::string> entries;
        // A drop-down that is not found gives an empty list, not a crash, so compare the entries
        // and do not rely on the call failing.
        for (int32 i = 0; list != nullptr && i < list->Length(); ++i)
            entries.push_back(list->GetString(i).GetUTF8String());
        return entries;
    }
    // Runs the upload action with the responder answering the dialog.
    static void RunUpload(const kx::DialogResponder& responder)
    {
        // Must be in place before the action starts, as the dialog is answered while RunAction is
        // still running. It needs a name: an unnamed temporary would end at once and leave the
        // dialog unanswered.
        kx::ScopedDialogResponder scoped(responder);
        kx::ui::RunAction(kKxULDialogActionID);
    }
};

} // namespace kxul::test
