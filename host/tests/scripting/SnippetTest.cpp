// Snippets: page items exported from one document and imported on another page of another
// document come back the same, with new UIDs; damaged snippets are refused.

#include "SnippetTestSupport.h"

#include "IPageItems.h"
#include "ISwatchList.h"
#include "IPlacedImages.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kx::test {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own, since gtest wants
// the tests of one suite to share one fixture class.
class SnippetTest : public SnippetFixture {};

// The round trip is judged by Describe, whose text holds no UIDs: equal texts mean equal items
// although the UIDs differ, and the UIDs are then checked on their own.
TEST_F(SnippetTest, ItemsComeBackOnAnotherPageOfAnotherDocumentWithNewUIDs)
{
    SnippetDocument source;
    const UIDRef layer = source.Layer(0);
    const UIDRef frame = PlaceImage(layer, PMPoint(136, 186), PMPoint(336, 286));
    ASSERT_NE(frame.GetDataBase(), nullptr);
    const UIDRef oval = Utils<IPathUtils>()->CreateOvalSpline(layer, PMRect(400, 100, 450, 180));
    const UIDRef text = Utils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(100, 400, 300, 500), IPathUtils::kTextFrame);
    SetFill(oval, "Black");
    // The oval goes in first, so it is the group's child 0, where the fill is looked up after the
    // import.
    const UIDRef group = source.Group({oval, text});
    ASSERT_NE(group.GetDataBase(), nullptr);

    // The group stands for its members: the oval and the text frame are not listed, so two
    // top-level items are exported and two are expected back. The list takes its database from the
    // frame, and the group is added by UID alone, so both must belong to the same document.
    UIDList items(frame);
    items.Append(group.GetUID());
    const std::filesystem::path file = Folder() / "items.idms";
    ASSERT_EQ(Export(items, file), kSuccess);
    ExpectWellFormed(file);

    SnippetDocument target;
    ASSERT_EQ(target.AddSpread(), kSuccess);
    // Taken after the spread was added, so that the new spread's own objects count as in use too.
    const std::set<UID> before = target.AllUIDs();
    const UIDList placed = Import(file, target.Spread(1));
    ASSERT_EQ(placed.Length(), 2);
    for (UID uid : placed)
        EXPECT_FALSE(before.contains(uid)) << "UID " << uid.Get() << " was in use before the import";
    // The imported items are expected in the order of the exported list: the frame first, then the
    // group.
    EXPECT_EQ(Describe(placed.GetRef(0)), Describe(frame));
    EXPECT_EQ(Describe(placed.GetRef(1)), Describe(group));
    InterfacePtr<IHierarchy> placedGroup(placed.GetRef(1), UseDefaultIID());
    InterfacePtr<IHierarchy> placedLayer(target.Layer(1), UseDefaultIID());
    EXPECT_EQ(placedGroup->GetParentUID(), target.Layer(1).GetUID());
    // The last child of the layer is the last item placed, so the import has to append in list
    // order and keep the stacking of the source.
    EXPECT_EQ(placedLayer->GetChildIndex(placed.At(1)), placedLayer->GetChildCount() - 1);
    // The fill went by name: the target document's own "Black".
    InterfacePtr<IGraphicStyleDescriptor> fill(UIDRef(target.DataBase(), placedGroup->GetChildUID(0)), UseDefaultIID());
    InterfacePtr<ISwatchList> swatches(WorkspaceRef(target.DataBase()), UseDefaultIID());
    // The UIDs are compared within the target's database. A swatch UID carried over from the
    // source would mean nothing here.
    EXPECT_EQ(fill->GetFillSwatch(), swatches->FindSwatch("Black").GetUID());

    // A second import makes a second, separate set of items; undo takes it away again.
    const UIDList again = Import(file, target.Spread(1));
    ASSERT_EQ(again.Length(), 2);
    EXPECT_NE(again.At(0), placed.At(0));
    // One undo step covers the whole import: the second set goes and the first stays.
    ASSERT_TRUE(target.Undo());
    EXPECT_FALSE(target.DataBase()->IsValidUID(again.At(0)));
    EXPECT_TRUE(target.DataBase()->IsValidUID(placed.At(0)));
}

// A build imports one design file again and again; the design saved again in between (put in
// place by a rename, as a save does) is what the next import places.
TEST_F(SnippetTest, AFileSavedAgainBetweenImportsGivesItsNewItems)
{
    // The ovals have the same size, 50 by 80, and differ in position alone, so their descriptions
    // differ just by where they lie.
    SnippetDocument source;
    const UIDRef first = Utils<IPathUtils>()->CreateOvalSpline(source.Layer(0), PMRect(100, 100, 150, 180));
    const UIDRef second = Utils<IPathUtils>()->CreateOvalSpline(source.Layer(0), PMRect(200, 300, 250, 380));
    const std::filesystem::path design = Folder() / "design.idms";
    const std::filesystem::path saved = Folder() / "saved.idms";
    ASSERT_EQ(Export(UIDList(first), design), kSuccess);
    ASSERT_EQ(Export(UIDList(second), saved), kSuccess);

    SnippetDocument target;
    // The second round imports a file that has been read before, so a result kept from the first
    // round would be in use by the time the file is replaced.
    for (int import = 0; import < 2; ++import) {
        const UIDList placed = Import(design, target.Spread(0));
        ASSERT_EQ(placed.Length(), 1);
        EXPECT_EQ(Describe(placed.GetRef(0)), Describe(first));
    }
    // The rename replaces the existing file, so the path stays the same while the file behind it
    // is another one. Items remembered by path alone would bring back the first oval.
    std::filesystem::rename(saved, design);
    const UIDList placed = Import(design, target.Spread(0));
    ASSERT_EQ(placed.Length(), 1);
    EXPECT_EQ(Describe(placed.GetRef(0)), Describe(second));
}

TEST_F(SnippetTest, PlacedImageComesWithItsLink)
{
    SnippetDocument source;
    const UIDRef frame = PlaceImage(source.Layer(0), PMPoint(100, 100), PMPoint(200, 150));
    ASSERT_NE(frame.GetDataBase(), nullptr);
    URI uri;
    // Formed in the same way as in PlaceImage, so the two URIs can be compared as strings below.
    ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(ImagePath())), uri));
    const std::filesystem::path file = Folder() / "image.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    ExpectWellFormed(file);

    SnippetDocument target;
    ASSERT_EQ(target.AddSpread(), kSuccess);
    const UIDList placed = Import(file, target.Spread(1));
    ASSERT_EQ(placed.Length(), 1);
    // The description covers the image path in the frame's data but not the link, which is an
    // object of its own and is followed from the image below.
    EXPECT_EQ(Describe(placed.GetRef(0)), Describe(frame));
    InterfacePtr<IHierarchy> placedFrame(placed.GetRef(0), UseDefaultIID());
    ASSERT_EQ(placedFrame->GetChildCount(), 1);
    const UIDRef image(target.DataBase(), placedFrame->GetChildUID(0));
    EXPECT_EQ(target.DataBase()->GetClass(image.GetUID()), kImageItemBoss);
    // The link manager is found on the database's root object, the document.
    InterfacePtr<ILinkManager> links(UIDRef(target.DataBase(), target.DataBase()->GetRootUID()), UseDefaultIID());
    ASSERT_NE(links, nullptr);
    UIDList found;
    // Asking by the new image's UID shows that the link was tied to the imported image. A count of
    // 1 rules out a missing link as well as a doubled one.
    ASSERT_EQ(links->QueryLinksByObjectUID(image.GetUID(), found), 1);
    InterfacePtr<ILinkResource> resource(found.GetRef(0), UseDefaultIID());
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetURI().GetURI(), uri.GetURI());
}

TEST_F(SnippetTest, FileEndsWithTheRootAndCarriesTheThumbnailLast)
{
    SnippetDocument source;
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(50, 50, 250, 150));
    const std::filesystem::path file = Folder() / "thumb.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    ExpectWellFormed(file);
    const std::string xml = ReadFile(file);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Document "));
    EXPECT_TRUE(xml.ends_with("</Document>\n"));
    // "</Document>" and the line end make 12 characters. The first match lying exactly there means
    // that the closing tag occurs once and that just the line end follows it.
    EXPECT_EQ(xml.find("</Document>"), xml.size() - 12);
    const std::string open = "<xmpGImg:image>", close = "</xmpGImg:image>";
    const std::size_t start = xml.rfind(open), end = xml.rfind(close);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The first width of 128 is also the last width element in the file, so it belongs to the last
    // thumbnail. The rectangle of 200 by 100 gives 128 by 64.
    EXPECT_EQ(xml.find("<xmpGImg:width>128</xmpGImg:width>"), xml.rfind("<xmpGImg:width>"));
    EXPECT_NE(xml.find("<xmpGImg:height>64</xmpGImg:height>"), std::string::npos);
    const std::vector<uint8> jpeg = DecodeBase64(xml.substr(start + open.size(), end - start - open.size()));
    // Stops the test here on a short result: with fewer than two bytes, size() - 2 below would
    // wrap round and index outside the vector.
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8); // JPEG start of image
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    // FF D9 is JPEG's end of image. Finding it in the last two bytes shows that the Base64 text
    // was neither cut short nor followed by other data.
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
}

// The suite inserts its position and server blocks before the closing root tag (CR line ends,
// the final line end dropped) and replaces the thumbnail's content; such a snippet still imports.
TEST_F(SnippetTest, BlocksInsertedBeforeTheRootEndAndANewThumbnailAreAccepted)
{
    SnippetDocument source;
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(50, 50, 250, 150));
    const std::filesystem::path file = Folder() / "blocks.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    std::string xml = ReadFile(file);
    // Replacing up to npos also drops the line end after the root, so the text now ends with the
    // tag itself.
    xml.replace(xml.rfind("</Document>"), std::string::npos,
        "<DorvelServerInfo>\r<ItemInfo>a</ItemInfo><PageInfo>b</PageInfo>\r</DorvelServerInfo>\r"
        "<DorvelInfo>\r<LeftPos>12.5</LeftPos>\r<TopPos>-3</TopPos>\r</DorvelInfo>\r</Document>");
    const std::size_t open = xml.rfind("<xmpGImg:image>");
    // This lies just past the closing tag. The replacement below takes one character more, the one
    // after the tag, and puts a CR in its place.
    const std::size_t close = xml.rfind("</xmpGImg:image>") + std::string("</xmpGImg:image>").size();
    xml.replace(open, close + 1 - open, "<xmpGImg:image>/9j/4AAQ</xmpGImg:image>\r");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
    // Checked before the import, so that a refusal cannot be blamed on broken XML.
    ExpectWellFormed(file);
    SnippetDocument target;
    PMString error;
    const UIDList placed = Import(file, target.Spread(0), &error);
    ASSERT_EQ(placed.Length(), 1) << error.GetUTF8String();
    // The new thumbnail and the added blocks leave no trace in the placed item.
    EXPECT_EQ(Describe(placed.GetRef(0)), Describe(frame));
}

TEST_F(SnippetTest, NothingOrNonItemsAreNotExported)
{
    SnippetDocument source;
    const std::filesystem::path file = Folder() / "none.idms";
    // The first list has a database but no items; the second names a real object that is not a
    // page item.
    EXPECT_EQ(Export(UIDList(source.DataBase()), file), kFailure);
    EXPECT_EQ(Export(UIDList(source.Layer(0)), file), kFailure);
}

// Each damaged form of a good snippet is refused with its reason; the document stays as it was.
TEST_F(SnippetTest, DamagedSnippetsAreRefusedAndChangeNothing)
{
    SnippetDocument source;
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(50, 50, 250, 150));
    const std::filesystem::path good = Folder() / "good.idms";
    ASSERT_EQ(Export(UIDList(frame), good), kSuccess);
    const std::string xml = ReadFile(good);
    const std::size_t data = xml.find("<Data ");
    const std::size_t references = xml.find("References=\"");
    ASSERT_NE(references, std::string::npos);
    // 12 is the length of References=" with its quote, so the search for the closing quote starts
    // inside the value. For References="12" at offset 0 the quote is found at 14, and 14 + 1 - 0 =
    // 15 characters are taken, the whole attribute.
    const std::string referencesValue = xml.substr(references, xml.find('"', references + 12) + 1 - references);

    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Changes the first match in a fresh copy of the good snippet, so a case has one fault of its
    // own. A pattern that is not found fails the test; otherwise a change in the exported format
    // would leave the snippet sound unnoticed.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = xml;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::vector<Case> cases = {
        {"empty", "", "the snippet file is empty"},
        {"not XML", "hello", "not well-formed XML"},
        // The document file's header (document/DocumentFile.h), then its version.
        {"saved document", std::string("PGHDOC\0\x01\x01\0\0\0", 12),
         "the file is a saved document, not a snippet"},
        {"cut in half", xml.substr(0, xml.size() / 2), "not well-formed XML"},
        {"other root", replaced("<Document ", "<Other ").replace(xml.size() - 15, 11, "</Other>"),
         "the root element is not <Document>"},
        {"other version", replaced("SnippetVersion=\"1\"", "SnippetVersion=\"9\""),
         "snippet version"},
        {"class not installed", replaced("Class=\"0x6201\"", "Class=\"0xABCDE\""),
         "class 0xABCDE is not installed"},
        {"odd hex",
         xml.substr(0, xml.find("</Data>", data)) + "A" + xml.substr(xml.find("</Data>", data)),
         "odd number of hexadecimal digits"},
        {"reference outside", replaced(referencesValue, "References=\"100000\""),
         "lies outside the data"},
        {"no items", replaced("<Item Self=", "<Itemx Self="), "holds no page items"},
        {"item of nothing", replaced("<Item Self=\"", "<Item Self=\"7777"),
         "is not a page item of the snippet"},
        {"document type",
         replaced("<Document ", "<!DOCTYPE Document [<!ENTITY a \"aaaa\">]>\n<Document "),
         "the snippet declares the entity \"a\" (line 2)"},
    };
    // One target serves all the cases, so the UIDs and undo steps are compared after each import:
    // a refusal must leave neither objects nor an undo step behind.
    SnippetDocument target;
    const std::set<UID> before = target.AllUIDs();
    const int undoSteps = target.UndoCount();
    for (const Case& c : cases) {
        const std::filesystem::path file = Folder() / "damaged.idms";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        PMString error;
        const UIDList placed = Import(file, target.Spread(0), &error);
        EXPECT_EQ(placed.Length(), 0) << c.name;
        // The reason is part of a longer message, so it is searched for rather than compared
        // whole.
        EXPECT_NE(error.GetUTF8String().find(c.reason), std::string::npos) << c.name << ": " << error.GetUTF8String();
        EXPECT_EQ(target.AllUIDs(), before) << c.name;
        EXPECT_EQ(target.UndoCount(), undoSteps) << c.name;
    }
}

TEST_F(SnippetTest, AReferenceToAnObjectTheSnippetDoesNotNameIsRefused)
{
    SnippetDocument source;
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(50, 50, 250, 150));
    const std::filesystem::path file = Folder() / "dangling.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    std::string xml = ReadFile(file);
    // The hierarchy's first four bytes are the parent's UID: make it one the snippet lacks.
    const std::size_t hierarchy = xml.find("Implementation=\"0xFF0317\"");
    ASSERT_NE(hierarchy, std::string::npos);
    const std::size_t digits = xml.find('>', hierarchy) + 1;
    // Eight digits are the four bytes of the UID, lowest byte first: EF BE AD DE is 0xDEADBEEF, or
    // 3735928559, the number in the message. Eight digits replace eight, so the data keeps its
    // length and the recorded reference offsets still fit; just the UID is wrong.
    xml.replace(digits, 8, "EFBEADDE");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
    SnippetDocument target;
    PMString error;
    EXPECT_EQ(Import(file, target.Spread(0), &error).Length(), 0);
    EXPECT_NE(error.GetUTF8String().find("refers to 3735928559, which the snippet does not name"), std::string::npos)
        << error.GetUTF8String();
}

TEST_F(SnippetTest, TargetsThatCannotHoldItemsAreRefused)
{
    SnippetDocument source;
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(50, 50, 250, 150));
    const std::filesystem::path file = Folder() / "target.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    // A rectangle is no element; a document puts the items on its first spread.
    InterfacePtr<IDOMElement> rectangle(frame, UseDefaultIID());
    // Without this interface there is nothing to hand to the import as its target, so the refusal
    // below is tested with a null element.
    EXPECT_EQ(rectangle, nullptr);
    SnippetDocument target;
    // The root object is the document. Its items must land on the layer of spread 0, which the
    // parent's UID confirms.
    const UIDList placed = Import(file, UIDRef(target.DataBase(), target.DataBase()->GetRootUID()));
    ASSERT_EQ(placed.Length(), 1);
    InterfacePtr<IHierarchy> item(placed.GetRef(0), UseDefaultIID());
    EXPECT_EQ(item->GetParentUID(), target.Layer(0).GetUID());
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(file)));
    // Called directly because the fixture's Import expects the target to be an element.
    EXPECT_EQ(Utils<ISnippetImport>()->ImportToElement(stream, nullptr, kInvalidClass, 0, 0), kFailure);
    // The reason is read through another Utils object than the one that made the call, so it has
    // to outlive that object.
    EXPECT_EQ(Utils<ISnippetImport>()->GetLastErrorMessage(), PMString("the target cannot hold page items"));
}

} // namespace
} // namespace kx::test
