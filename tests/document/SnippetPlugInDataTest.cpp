// A plug-in's data on page items travels in snippets; a host without the plug-in keeps it
// untouched and passes it on.

#include "CmdUtils.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPMStream.h"
#include "IPageItems.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "StreamUtil.h"
#include "TestDocData.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kx {
namespace {

namespace fs = std::filesystem;

// Sends a frame with plug-in data through two snippet files and three hosts: written with the
// plug-in, imported and exported again without it, then read with it. Export and
// ImportIntoNewDocument do the file work, with the first layer of a fresh document's first spread
// as the place for items. Only the files link the hosts, so data that arrives at the end must have
// passed through both.
UIDRef FirstLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

ErrorCode Export(const UIDList& items, const fs::path& file)
{
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(IDFile(file)));
    const ErrorCode result = Utils<ISnippetExport>()->ExportPageItems(stream, items);
    // Closed before returning, because the callers read the file right away; the export's result
    // is kept from before.
    stream->Close();
    return result;
}

// Imports the snippet into a new document's first spread; its first item, or nil.
UIDRef ImportIntoNewDocument(const fs::path& file, UIDRef& document)
{
    // EXPECT and ADD_FAILURE are used because gtest's ASSERT macros need a function returning
    // void. The document is handed back through the parameter so the caller can close it.
    EXPECT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(file)));
    InterfacePtr<IDOMElement> spreadLayer(FirstLayer(document), UseDefaultIID());
    Utils<ISnippetImport> import;
    if (import->ImportToElement(stream, spreadLayer, kInvalidClass, 0, 0) != kSuccess) {
        ADD_FAILURE() << import->GetLastErrorMessage().GetUTF8String();
        // Callers can recognise this by its null database.
        return UIDRef();
    }
    return import->GetLastImportedItems().GetRef(0);
}

class SnippetPlugInDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates runs that take place at the same time.
        m_folder = fs::temp_directory_path() / ("pagehost-snippet-data-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_F(SnippetPlugInDataTest, ItemDataTravelsAndAHostWithoutThePlugInPassesItOn)
{
    const fs::path first = m_folder / "with-plugin.idms", second = m_folder / "without-plugin.idms";
    {
        Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
        ASSERT_TRUE(host.Loader().Problems().empty());
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(FirstLayer(document), PMRect(10, 10, 110, 60));
        // The text contains <, > , & and quotes, which have a meaning in XML: without escaping,
        // the snippet would be malformed or the text would come back changed.
        InterfacePtr<ITestDocData>(frame, UseDefaultIID())->Set("record <17> & \"more\"", 17);
        ASSERT_EQ(Export(UIDList(frame), first), kSuccess);
        Utils<IDocumentCommands>()->Close(document);
    }
    // xmllint exits with 0 only if the file is well-formed; the single quotes keep the shell from
    // splitting the path.
    EXPECT_EQ(std::system(("xmllint --noout '" + first.string() + "'").c_str()), 0);
    {
        // Without the plug-in, this host must pass on data it cannot interpret.
        Host host(HostOptions{});
        UIDRef document;
        const UIDRef item = ImportIntoNewDocument(first, document);
        ASSERT_NE(item.GetDataBase(), nullptr);
        ASSERT_EQ(Export(UIDList(item), second), kSuccess);
        Utils<IDocumentCommands>()->Close(document);
    }
    EXPECT_EQ(std::system(("xmllint --noout '" + second.string() + "'").c_str()), 0);
    Host host(HostOptions{{KX_TEST_DOCDATA_DIR}, {}});
    UIDRef document;
    // Reads the second file, so the data checked below has been through the host without the
    // plug-in.
    const UIDRef item = ImportIntoNewDocument(second, document);
    InterfacePtr<ITestDocData> data(item, UseDefaultIID());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetText(), PMString("record <17> & \"more\""));
    EXPECT_EQ(data->GetNumber(), 17);
    data.reset();
    Utils<IDocumentCommands>()->Close(document);
}

} // namespace
} // namespace kx
