// Snippet round trip with what plug-ins add: page items with a plug-in's item data, an image,
// text runs and a plug-in's text attribute, exported from one document and imported on another
// page of another document; a host without the plug-ins keeps their data untouched and passes
// it on.

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPMStream.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "StreamUtil.h"
#include "TestDocData.h"
#include "TestTextAttr.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "text/StoryAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace kx {
namespace {

namespace fs = std::filesystem;

// Gives the node of the document's first layer (index 0) on one spread, which is the parent that
// new and imported page items are put under. `spreadIndex` counts from zero, so 1 needs a document
// from `NewDocumentWithTwoSpreads`. The queried interfaces are used without a check.
UIDRef SpreadLayer(const UIDRef& document, int32 spreadIndex)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

// Placing the image and `Describe` both build the path here, so the stored path can be compared as
// plain text. Without KX_SOURCE_DIR the path is relative to the working directory.
std::string ImagePath()
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/host/tests/document/images/rgb-40x30.png";
}

// The test image placed in a new graphic frame; the frame.
UIDRef PlaceImage(const UIDRef& layer)
{
    URI uri;
    EXPECT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(ImagePath())), uri));
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(layer, PMPoint(10, 10), PMPoint(110, 60));
    InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(layer.GetDataBase(), uri);
    // A failed placement gives an empty reference, which the test catches by its null database
    // before it touches the item.
    if (CmdUtils::ProcessCommand(place) != kSuccess)
        return UIDRef();
    return place->GetItemList()->GetRef(0);
}

// The second spread lets an import land elsewhere than the first spread, where the exported items
// were made. Failures here are recorded but don't stop the helper.
UIDRef NewDocumentWithTwoSpreads()
{
    UIDRef document;
    EXPECT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
    InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
    data->Set(document.GetDataBase(), 1, -1, 1);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    return document;
}

// Returns the export's own result. Malformed XML is recorded as a test failure but leaves that
// result unchanged, and a missing xmllint counts as one too.
ErrorCode Export(const UIDList& items, const fs::path& file)
{
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(IDFile(file)));
    const ErrorCode result = Utils<ISnippetExport>()->ExportPageItems(stream, items);
    // Closed before the check because xmllint is another process that opens the file by its path.
    stream->Close();
    if (result == kSuccess) {
        EXPECT_EQ(std::system(("xmllint --noout '" + file.string() + "'").c_str()), 0) << file;
    }
    return result;
}

// Imports the snippet onto the second spread of a new document; the new items.
UIDList ImportIntoNewDocument(const fs::path& file, UIDRef& document)
{
    // Set before the import is tried, so the caller has a document to close.
    document = NewDocumentWithTwoSpreads();
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(file)));
    InterfacePtr<IDOMElement> spreadLayer(SpreadLayer(document, 1), UseDefaultIID());
    // One object is kept for the whole import, since the error message and the imported items are
    // both asked of it afterwards.
    Utils<ISnippetImport> import;
    if (import->ImportToElement(stream, spreadLayer, kInvalidClass, 0, 0) != kSuccess) {
        // A gtest ASSERT can't be used in a function that returns a value. The empty list instead
        // fails the caller's length check, before any item is indexed.
        ADD_FAILURE() << import->GetLastErrorMessage().GetUTF8String();
        return UIDList();
    }
    return import->GetLastImportedItems();
}

// What the two items carry, as text: the graphic frame's image and item data, the text
// frame's story with each run's point size and tag.
std::string Describe(const UIDList& items)
{
    // Relies on order: item 0 is the graphic frame and item 1 the text frame, as the test appends
    // them. An import that swapped them would not fit.
    std::string text;
    InterfacePtr<IGraphicFrameData> frame(items.GetRef(0), UseDefaultIID());
    InterfacePtr<ITestDocData> data(items.GetRef(0), UseDefaultIID());
    text += "image " + (frame->GetImagePath() == PMString(ImagePath()) ? std::string("rgb-40x30.png") : "?");
    // An item without this interface just leaves the part out, so lost data shows up as a
    // difference from the expected text.
    if (data != nullptr)
        text += " data " + data->GetText().GetUTF8String() + "/" + std::to_string(data->GetNumber());
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(items.GetRef(1)));
    WideString content;
    story->CopyRange(0, story->TotalLength(), content);
    text += " text " + content.GetUTF8String() + " runs";
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    // The size is cut to a whole number, so 12.5 would read as 12.
    for (const ResolvedCharacterRun& run : ResolveCharacterRuns(story, 0, story->TotalLength())) {
        text += " " + std::to_string(run.length) + ":" + std::to_string(int(run.pointSize));
        // Overrides are looked up at the run's first character and stand for the whole run. A run
        // without any gets no tag.
        const AttributeBossList* overrides = chars->GetLocalOverrides(run.start);
        InterfacePtr<ITestTextAttr> tag(overrides != nullptr
                ? static_cast<ITestTextAttr*>(overrides->QueryByClassID(kTestTextAttrBoss, IID_ITESTTEXTATTR))
                : nullptr);
        if (tag != nullptr)
            text += "/" + tag->GetTag().GetUTF8String();
    }
    return text;
}

class SnippetPlugInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        m_folder = fs::temp_directory_path() / ("pagehost-snippet-plugins-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

// Each stage has its own host in its own scope, so only the snippet files and the `expected` text
// pass from one to the next. The first stage writes `first`, the second reads it without plug-ins
// and writes `second`, and the last reads both with plug-ins again.
TEST_F(SnippetPlugInTest, ItemDataImageTextAndPlugInAttributeTravelAlsoThroughAHostWithoutThePlugIns)
{
    const fs::path first = m_folder / "with-plugins.idms", second = m_folder / "without-plugins.idms";
    const HostOptions withPlugIns{{KX_TEST_DOCDATA_DIR, KX_TEST_TEXTATTR_DIR}, {}};
    std::string expected;
    {
        Host host(withPlugIns);
        ASSERT_TRUE(host.Loader().Problems().empty());
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        const UIDRef layer = SpreadLayer(document, 0);
        const UIDRef image = PlaceImage(layer);
        ASSERT_NE(image.GetDataBase(), nullptr);
        // The angle brackets, ampersand and quotes must be escaped in XML and come back unchanged.
        InterfacePtr<ITestDocData>(image, UseDefaultIID())->Set("record <17> & \"more\"", 17);
        const UIDRef text = Utils<ITextUtils>()->CreateTextFrame(layer, PMRect(10, 100, 210, 200), WideString("Bolt M8\rSteel"));
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(text));
        InterfacePtr<ITestTextAttr> tag(CreateObject2<ITestTextAttr>(kTestTextAttrBoss));
        tag->SetTag("ArtNo");
        // Start 5 and length 2 cover "M8", after the five characters of "Bolt ".
        InterfacePtr<ICommand> apply(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 5, 2, tag, kCharAttrStrandBoss));
        ASSERT_EQ(CmdUtils::ProcessCommand(apply), kSuccess);
        UIDList items(image);
        items.Append(text.GetUID());
        expected = Describe(items);
        // The runs are "Bolt " (5), "M8" (2), its paragraph end (1) and "Steel" with the story's
        // final paragraph end (6), 14 characters in all. The last two look alike but stay apart,
        // as a paragraph starts between them.
        EXPECT_EQ(expected, "image rgb-40x30.png data record <17> & \"more\"/17 text Bolt M8\rSteel\r runs 5:12 2:12/ArtNo 1:12 6:12");
        ASSERT_EQ(Export(items, first), kSuccess);
        Utils<IDocumentCommands>()->Close(document);
    }
    {
        Host host(HostOptions{});
        UIDRef document;
        const UIDList items = ImportIntoNewDocument(first, document);
        ASSERT_EQ(items.Length(), 2);
        // Only the count is checked in this host; whether the plug-in data survived shows when
        // `second` is described below.
        ASSERT_EQ(Export(items, second), kSuccess);
        Utils<IDocumentCommands>()->Close(document);
    }
    // A failure with `first` too points to the plain round trip, one with `second` alone to the
    // host without plug-ins.
    for (const fs::path& file : {first, second}) {
        SCOPED_TRACE(file.filename().string());
        Host host(withPlugIns);
        UIDRef document;
        const UIDList items = ImportIntoNewDocument(file, document);
        ASSERT_EQ(items.Length(), 2);
        EXPECT_EQ(Describe(items), expected);
        InterfacePtr<IHierarchy> item(items.GetRef(0), UseDefaultIID());
        // The parent must be the layer given to the import, on the second spread.
        EXPECT_EQ(item->GetParentUID(), SpreadLayer(document, 1).GetUID());
        Utils<IDocumentCommands>()->Close(document);
    }
}

} // namespace
} // namespace kx
