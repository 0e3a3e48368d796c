// Special-code blocks that change the layout: tables from "<KXTB" blocks and inline designs from
// "<KXIM>" blocks, merged and put back.
#include "KXSQLTextMergeFixture.h"

#include "ITableModel.h"
#include "ITextStrand.h"
#include "KXSQLTextMerge.h"

using namespace kxsql::test;

namespace
{

// Header and record are parallel lists in which \r ends each value, so a name's position gives its
// value: ID is 7, A is x, B is y and Name is Chair. A column added to one needs a value at the
// same place in the other.
const WideString kHeader(u"ID\rA\rB\rName\r");
const WideString kRecord(u"7\rx\ry\rChair\r");

// Fixture for the round trip. A test sets the story's text, Merge turns blocks and fields into
// content, Restore puts the block text back, and Owned and TableAt show what then hangs in the
// story.
class KXSQLInlineBlocksTest : public TextMergeTest
{
protected:
    // Read by position: 22 values, each ended by ";", with the key column's name in seventh place.
    // An empty value still needs its semicolon, or the later ones move up.
    PMString settings{"127.0.0.1;3306;editor;;shop;items;ID;;;mySQL;;;;;;;;;;;;;"};

    void Merge() { handleTextToModel(story, kHeader, kRecord, "7", settings, Doc()); }
    // The way back from Merge. It is given the same header, record, key and settings, so the two
    // can be called in turn on one story.
    void Restore()
    {
        Utils<IKXSQLFacade>()->GetBoxTags(story, kHeader, kRecord, "7", settings, false, false,
                                          "Quillmark");
    }
    // Collects from index 0 over the whole length and does not filter by class, so an empty result
    // means that neither a marker nor a table is left.
    std::vector<OwnedItemData> Owned() const
    {
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList items;
        owned->CollectOwnedItems(0, story->TotalLength(), &items);
        return {items.begin(), items.end()};
    }
    // Null when no table stands at the index, hence the ASSERT_NE before each use.
    InterfacePtr<ITableModel> TableAt(int32 at) const
    {
        return InterfacePtr<ITableModel>(Utils<ITableUtils>()->GetTableModel(story, at),
                                         UseDefaultIID());
    }
};

TEST_F(KXSQLInlineBlocksTest, TableBlockBecomesMarkedTableAndComesBackAsBlockText)
{
    // In the body \t parts cells and \r parts rows: [A] and [B] above, [Name] and the plain letter
    // d below. One attribute has curly quotes on purpose.
    const std::u16string block = u"<KXTB TableStyle=\u201Cyour table style\u201D HeaderRow=\"true\" "
                                 u"FooterRow=\"true\">[A]\t[B]\r[Name]\td</KXTB> after";
    SetText(block);
    Merge();
    // Opening marker at 0, the table's own character at 1, closing marker at 2. This is why the
    // table is looked up at index 1.
    ASSERT_EQ(U8(Text()), "\uFEFF\x16\uFEFF after");
    InterfacePtr<ITableModel> table(TableAt(1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTotalRows(), 2);
    EXPECT_EQ(table->GetTotalCols(), 2);
    EXPECT_EQ(table->GetHeaderRows(), 1);
    EXPECT_EQ(table->GetFooterRows(), 1);
    EXPECT_EQ(table->GetCellText(0, 0).GetUTF8String(), "x");
    EXPECT_EQ(table->GetCellText(1, 0).GetUTF8String(), "Chair");
    const std::vector<SeenTag> tags = Tags();
    ASSERT_EQ(tags.size(), 2u) << "the markers; the table's anchor carries no tag";
    // The marker keeps the whole opening tag, since Restore has nothing else in the text to
    // rebuild it from. The curly quotes have become straight ones.
    EXPECT_EQ(tags[0].field,
              "<KXTB TableStyle=\"your table style\" HeaderRow=\"true\" FooterRow=\"true\">");
    EXPECT_EQ(tags[1].field, "</KXTB>");
    EXPECT_EQ(tags[0].key, "7") << "the key of the values in the body";

    Restore();
    // The body has its fields again, not x, y and Chair. Against the first text only the quotes
    // differ.
    EXPECT_EQ(U8(Text()), U8(u"<KXTB TableStyle=\"your table style\" HeaderRow=\"true\" "
                             u"FooterRow=\"true\">[A]\t[B]\r[Name]\td</KXTB> after"));
    EXPECT_TRUE(Tags().empty());
    EXPECT_TRUE(Owned().empty()) << "the table is gone";
    Merge();
    InterfacePtr<ITableModel> again(TableAt(1));
    ASSERT_NE(again, nullptr) << "merged again from the block";
    EXPECT_EQ(again->GetCellText(0, 1).GetUTF8String(), "y");
}

TEST_F(KXSQLInlineBlocksTest, TableBlockEdges)
{
    // One table block, with the header and footer rows it should give and the opening tag its
    // first marker should hold.
    struct Case
    {
        const char* name;
        std::u16string block;
        int32 headers, footers;
        std::string rebuilt;
    };
    // Only lower-case "true" switches a row on: "True" gives 0 header rows yet is kept as typed.
    // Attributes left out of the block come back as empty ones.
    const Case cases[] = {
        {"capitalised True", u"<KXTB HeaderRow=\"True\" FooterRow=\"false\">a\tb\rc\td</KXTB>", 0, 0,
         "<KXTB TableStyle=\"\" HeaderRow=\"True\" FooterRow=\"false\">"},
        {"footer only", u"<KXTB FooterRow=\"true\">a\rb</KXTB>", 0, 1,
         "<KXTB TableStyle=\"\" HeaderRow=\"\" FooterRow=\"true\">"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetText(c.block);
        Merge();
        InterfacePtr<ITableModel> table(TableAt(1));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetHeaderRows(), c.headers);
        EXPECT_EQ(table->GetFooterRows(), c.footers);
        ASSERT_FALSE(Tags().empty());
        EXPECT_EQ(Tags()[0].field, c.rebuilt);
        Restore();
        // Nothing may stay behind here, as the next case reuses the same story.
        EXPECT_TRUE(Owned().empty());
    }
    // Without its ">" the opening tag stays text.
    SetText(u"<KXTB a</KXTB>");
    Merge();
    EXPECT_EQ(U8(Text()), "<KXTB a</KXTB>");
    EXPECT_TRUE(Alerts().empty());
}

// Adds a design file on disk and the setting that leads to it, so that "<KXIM>" blocks have
// something to place.
class KXSQLInlineDesignTest : public KXSQLInlineBlocksTest
{
protected:
    // Ends in "/", because file names are appended to it directly.
    std::string designFolder;

    void SetUp() override
    {
        KXSQLInlineBlocksTest::SetUp();
        designFolder = folder.Path("designs").string() + "/";
        fs::create_directories(designFolder);
        // The design: a text frame with two merge fields, one of them the block's own.
        const UIDRef source = NewDocument();
        NewFrame(source, PMRect(0, 0, 120, 40), IPathUtils::kTextFrame, 0, "[Name] [Extra]");
        InterfacePtr<ISpreadList> spreads(source, UseDefaultIID());
        UIDList items(source.GetDataBase());
        InterfacePtr<IHierarchy> layer(SpreadLayer(source), UseDefaultIID());
        // The frame just made is the layer's last child, which is how it is found for the export.
        items.Append(layer->GetChildUID(layer->GetChildCount() - 1));
        Remote()->RemoteExportToFile(items, (designFolder + "card.inds").c_str(), false);
        Utils<IDocumentCommands>()->Close(source);
        // The design folder goes into the 17th place. The semicolons around it keep the count at
        // 22.
        settings = PMString(("127.0.0.1;3306;editor;;shop;items;ID;;;mySQL;;;;;;;" + designFolder +
                             ";;;;;;").c_str());
    }
    int32 InlineCount() const
    {
        int32 count = 0;
        for (const OwnedItemData& item : Owned())
            count += item.fClassID == kInlineBoss ? 1 : 0;
        return count;
    }
    // Text of the first anchored item that has any, or "" if there is none. Owned items without a
    // hierarchy or without a child are passed over.
    std::string AnchoredText() const
    {
        for (const OwnedItemData& item : Owned())
        {
            InterfacePtr<IHierarchy> anchor(document.GetDataBase(), item.fUID, UseDefaultIID());
            if (anchor == nullptr || anchor->GetChildCount() == 0)
                continue;
            InterfacePtr<ITextModel> inner(
                Utils<ITextUtils>()->QueryTextModel(UIDRef(document.GetDataBase(), anchor->GetChildUID(0))));
            if (inner != nullptr)
                return U8(TextOf(inner));
        }
        return "";
    }
};

TEST_F(KXSQLInlineDesignTest, DesignIsAnchoredBeforeItsBlockOnceWhateverTheRefreshes)
{
    // The block brings a column of its own: Extra takes the value of [A], which is x. With Name
    // from the record, the design's "[Name] [Extra]" becomes "Chair x".
    const std::u16string block =
        u"<KXIM><Design>card.inds</Design><Header>Extra</Header><Data>[A]</Data></KXIM>";
    SetText(u"Item: " + block);
    Merge();
    ASSERT_EQ(InlineCount(), 1);
    EXPECT_EQ(U8(Text()), "Item: \uFFFC<KXIM><Design>card.inds</Design><Header>Extra</Header><Data>x</Data></KXIM>")
        << "the anchor stands in front of the block, whose field is merged";
    EXPECT_EQ(AnchoredText(), "Chair x") << "the design is merged with the record and the block's fields";
    for (int refresh = 0; refresh < 3; ++refresh)
    {
        Restore();
        // No anchor character is left in front of the block, so the next merge starts from the
        // same text as the first.
        EXPECT_EQ(U8(Text()), U8(u"Item: " + block));
        Merge();
    }
    EXPECT_EQ(InlineCount(), 1) << "one design after three refreshes";
    EXPECT_TRUE(Alerts().empty());
}

// A grouped frame's design is placed on the frame's layer and anchored; it was imported into the
// group, where it was neither anchored nor found again, one more stray design at every merge.
TEST_F(KXSQLInlineDesignTest, AGroupedFramesDesignIsAnchoredAndLeavesNothingInTheGroup)
{
    UIDList members(frame);
    members.Append(NewFrame(document, PMRect(440, 20, 540, 60), IPathUtils::kTextFrame).GetUID());
    const UIDRef group = Group(members);
    SetText(u"Item: <KXIM><Design>card.inds</Design><Header>Extra</Header><Data>[A]</Data></KXIM>");
    // Restore comes first, so the first pass runs it on a story not merged yet, and each pass ends
    // merged for the checks.
    for (int merge = 0; merge < 3; ++merge)
    {
        SCOPED_TRACE("merge " + std::to_string(merge));
        Restore();
        Merge();
        EXPECT_EQ(InlineCount(), 1);
        EXPECT_EQ(AnchoredText(), "Chair x");
        InterfacePtr<IHierarchy> grouped(group, UseDefaultIID());
        // The two frames grouped above and nothing else. A design left in the group would raise
        // this count.
        EXPECT_EQ(grouped->GetChildCount(), 2);
    }
}

TEST_F(KXSQLInlineDesignTest, ADesignInASubfolderOfTheDesignFolderIsPlaced)
{
    fs::create_directories(designFolder + "cards");
    fs::copy_file(designFolder + "card.inds", designFolder + "cards/card.inds");
    SetText(u"Item: <KXIM><Design>cards/card.inds</Design><Header>Extra</Header><Data>[A]</Data></KXIM>");
    Merge();
    EXPECT_EQ(InlineCount(), 1);
    EXPECT_EQ(AnchoredText(), "Chair x");
}

TEST_F(KXSQLInlineDesignTest, OnlyAFileInsideTheDesignFolderIsPlaced)
{
    // The file does exist one level above the design folder, so "../outside.inds" is refused for
    // its place and not because it is missing.
    fs::copy_file(designFolder + "card.inds", folder.Path("outside.inds"));
    // In turn: a path that climbs out, one that does so by way of a subfolder, a missing file, an
    // absolute path and an empty name.
    for (const char* name : {"../outside.inds", "sub/../../outside.inds", "missing.inds",
                             "/etc/passwd", ""})
    {
        SCOPED_TRACE(name);
        const std::u16string block = u"<KXIM><Design>" + PMString(name).GetUTF16String() + u"</Design></KXIM>";
        SetText(block);
        Merge();
        EXPECT_EQ(InlineCount(), 0);
        // A refused block stays in the text character for character, with no anchor put before it.
        EXPECT_EQ(U8(Text()), U8(block));
    }
}

} // namespace
