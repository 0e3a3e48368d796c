// A plug-in's persistent data on page items is saved and opened with the document; a document whose plug-in is missing keeps that data untouched.

#include "CmdUtils.h"
#include "ICommandData.h"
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

std::vector<uint8> Image(const UIDRef& document)
{
    return WriteDocumentImage(*DocumentDataBase::Of(document.GetDataBase()));
}

class DocumentPlugInDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = fs::temp_directory_path() / ("pagehost-docdata-" + std::to_string(::getpid()) + ".pgdoc");
    }
    void TearDown() override { fs::remove(m_file); }
    fs::path m_file;
};

TEST_F(DocumentPlugInDataTest, AddInDataSurvivesSaveAndOpen)
{
    Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
    ASSERT_TRUE(host.Loader().Problems().empty());
    UIDRef document;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
    const UIDRef guide = NewGuide(document);
    InterfacePtr<ITestDocData> data(guide, UseDefaultIID());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetText(), PMString("no data"));

    const std::vector<uint8> before = Image(document);
    data->Set("record 42", 42); // outside any command, as plug-ins write their data strings
    const std::vector<uint8> withData = Image(document);
    EXPECT_NE(withData, before);
    EXPECT_TRUE(InterfacePtr<IDocument>(document, UseDefaultIID())->IsModified());

    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    data.reset();

    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    EXPECT_EQ(Image(opened), withData);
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
    UID guideUID;
    {
        Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        const UIDRef guide = NewGuide(document);
        guideUID = guide.GetUID();
        InterfacePtr<ITestDocData>(guide, UseDefaultIID())->Set("kept", 7);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
        saved = Image(document);
    }
    Host host(HostOptions{});
    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    InterfacePtr<IGuideData> guide(UIDRef(opened.GetDataBase(), guideUID), UseDefaultIID());
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(Image(opened), saved);
    Utils<IDocumentCommands>()->Close(opened);
}

} // namespace
} // namespace kx
