// A plug-in's persistent data on page items is saved and opened with the document; a document whose plug-in is missing keeps that data untouched.

#include "CmdUtils.h"
#include "ICommandData.h"
#include "ICopyCmdData.h"
#include "IPageItems.h"
#include "IDocument.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "IHierarchy.h"
#include "TestDocData.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kx {
namespace {

namespace fs = std::filesystem;

// Creates page items, attaches a test plug-in's data to them and follows that data through saving,
// opening, duplicating, undo and redo. Hosts are started with or without the plug-in's folder, and
// a document passes from one to the next through the file m_file. Items are found again by UID
// combined with the database of the newly opened document. Besides reading values back, the tests
// compare whole document images byte by byte, which also reveals changes to data that no loaded
// plug-in can read.
UIDRef NewGuide(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewGuideCmdBoss));
    InterfacePtr<INewGuideCmdData> data(command, UseDefaultIID());
    data->Set(::GetUIDRef(spreadLayer.get()), kTrue, 40, spread->GetNthPageUID(0), kFalse, kDefaultViewThreshold, 6);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    return command->GetItemList()->GetRef(0);
}

// Serializes the document's current state in memory, without saving it. Equal images are how these
// tests show that nothing was lost or altered.
std::vector<uint8> Image(const UIDRef& document)
{
    return WriteDocumentImage(*DocumentDataBase::Of(document.GetDataBase()));
}

// Finds where new items go: the hierarchy node that stands for the document's first layer on its
// first spread.
UIDRef FirstSpreadLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

// Duplicates the item in place; the copy, or an empty reference.
UIDRef Duplicate(const UIDRef& item)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(command, UseDefaultIID());
    // The target is left empty; the item alone is given.
    data->Set(command, UIDList(item), UIDRef());
    if (CmdUtils::ProcessCommand(command) != kSuccess)
        return UIDRef();
    return command->GetItemList()->GetRef(0);
}

// Holds the path of the one document file a test writes.
class DocumentPlugInDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time from sharing a file.
        m_file = fs::temp_directory_path() / ("pagehost-docdata-" + std::to_string(::getpid()) + ".pgdoc");
    }
    // Removing a file that was never written is not an error, so this also suits a test that
    // stopped early.
    void TearDown() override { fs::remove(m_file); }
    fs::path m_file;
};

TEST_F(DocumentPlugInDataTest, AddInDataSurvivesSaveAndOpen)
{
    Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
    // A plug-in that failed to load would make the later checks fail for a misleading reason.
    ASSERT_TRUE(host.Loader().Problems().empty());
    UIDRef document;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
    const UIDRef guide = NewGuide(document);
    InterfacePtr<ITestDocData> data(guide, UseDefaultIID());
    ASSERT_NE(data, nullptr);
    // The data interface exists on a new guide and answers with a default before anything is set.
    EXPECT_EQ(data->GetText(), PMString("no data"));

    const std::vector<uint8> before = Image(document);
    data->Set("record 42", 42); // outside any command, as plug-ins write their data strings
    const std::vector<uint8> withData = Image(document);
    // A write made outside a command must still reach the serialized form and, as checked next,
    // mark the document as modified.
    EXPECT_NE(withData, before);
    EXPECT_TRUE(InterfacePtr<IDocument>(document, UseDefaultIID())->IsModified());

    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    data.reset();

    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    // Opening must restore the state exactly, not just the values read below.
    EXPECT_EQ(Image(opened), withData);
    // The UID outlives saving, but the database does not: the old number is paired with the new
    // document's database.
    InterfacePtr<ITestDocData> reread(UIDRef(opened.GetDataBase(), guide.GetUID()), UseDefaultIID());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetText(), PMString("record 42"));
    EXPECT_EQ(reread->GetNumber(), 42);
    reread.reset();
    Utils<IDocumentCommands>()->Close(opened);
}

TEST_F(DocumentPlugInDataTest, DataOfAMissingPlugInIsKeptAsItCame)
{
    std::vector<uint8> saved;
    // Kept outside the block, because the first host is gone when the guide is looked up again.
    UID guideUID;
    {
        Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        const UIDRef guide = NewGuide(document);
        guideUID = guide.GetUID();
        InterfacePtr<ITestDocData>(guide, UseDefaultIID())->Set("kept", 7);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
        // Taken while the plug-in is loaded, as the reference for the host without it.
        saved = Image(document);
    }
    // No plug-in folder is given, so nothing here understands the test data.
    Host host(HostOptions{});
    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    InterfacePtr<IGuideData> guide(UIDRef(opened.GetDataBase(), guideUID), UseDefaultIID());
    // The guide itself must still work; only the plug-in's part of it is unknown to this host.
    ASSERT_NE(guide, nullptr);
    // The unknown data has to be carried along byte for byte, or the images would differ.
    EXPECT_EQ(Image(opened), saved);
    Utils<IDocumentCommands>()->Close(opened);
}

TEST_F(DocumentPlugInDataTest, CopiesCarryTheAddInDataOfTheirItems)
{
    Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
    UIDRef document;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(FirstSpreadLayer(document), PMRect(10, 10, 90, 90));
    InterfacePtr<ITestDocData>(frame, UseDefaultIID())->Set("record 7", 7);
    // Taken after Set, so undoing the duplication must lead back to a document that still has the
    // frame's data.
    const std::vector<uint8> before = Image(document);

    const UIDRef copy = Duplicate(frame);
    // Duplicate returns an empty reference on failure, which shows up here as an invalid UID.
    ASSERT_NE(copy.GetUID(), kInvalidUID);
    const std::vector<uint8> after = Image(document);
    InterfacePtr<ITestDocData> copied(copy, UseDefaultIID());
    EXPECT_EQ(copied->GetText(), PMString("record 7"));
    EXPECT_EQ(copied->GetNumber(), 7);
    copied.reset();

    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // The last step is the duplication; its undo must remove the copy together with the copied
    // data.
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    // Redo must bring the copy back with its data, giving the same bytes as the first run.
    EXPECT_EQ(Image(document), after);

    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
    doc.reset();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    EXPECT_EQ(Image(opened), after);
    InterfacePtr<ITestDocData> reread(UIDRef(opened.GetDataBase(), copy.GetUID()), UseDefaultIID());
    EXPECT_EQ(reread->GetNumber(), 7);
    reread->Set("changed", 8); // the copy's data is its own
    // The original keeps 7 after the copy was set to 8, so the two do not share one record.
    EXPECT_EQ(InterfacePtr<ITestDocData>(UIDRef(opened.GetDataBase(), frame.GetUID()), UseDefaultIID())->GetNumber(), 7);
    reread.reset();
    Utils<IDocumentCommands>()->Close(opened);
}

// Runs three hosts in turn: one with the plug-in writes the data, one without it duplicates the
// frame, and a third with the plug-in reads the copy.
TEST_F(DocumentPlugInDataTest, CopiesMadeWithoutThePlugInKeepItsData)
{
    UID frameUID;
    {
        // The block ends this host before the next one starts; only the file and frameUID carry
        // over.
        Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(FirstSpreadLayer(document), PMRect(10, 10, 90, 90));
        frameUID = frame.GetUID();
        InterfacePtr<ITestDocData>(frame, UseDefaultIID())->Set("kept", 3);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
    }
    UID copyUID;
    {
        Host host(HostOptions{});
        UIDRef opened;
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
        // The host has to copy data it cannot interpret along with the item.
        const UIDRef copy = Duplicate(UIDRef(opened.GetDataBase(), frameUID));
        ASSERT_NE(copy.GetUID(), kInvalidUID);
        copyUID = copy.GetUID();
        // Saves over the same file, so the last host opens the document that contains the copy.
        ASSERT_EQ(Utils<IDocumentCommands>()->Save(opened), kSuccess);
    }
    Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    InterfacePtr<ITestDocData> copied(UIDRef(opened.GetDataBase(), copyUID), UseDefaultIID());
    // Null here would mean that the copy offers no plug-in data at all.
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetText(), PMString("kept"));
    EXPECT_EQ(copied->GetNumber(), 3);
    copied.reset();
    Utils<IDocumentCommands>()->Close(opened);
}

} // namespace
} // namespace kx
