// The design browser list: rows from list texts, the selection, row styles, what each row
// shows (names, update status, the design preview of the snippet's thumbnail) and the
// update-status rows taken out for an update.
#include "KxUIDesignFiles.h"
#include "KxUIFixture.h"

#include "IControlView.h"
#include "IExportCmdData.h"
#include "IInterfaceColors.h"
#include "IKxUIMain.h"
#include "ISession.h"
#include "IStringListData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewMgr.h"
#include "ITreeViewWidgetMgr.h"
#include "KxUIDesignBrowser.h"
#include "KxUIModes.h"
#include "KxUINodeID.h"
#include "StreamUtil.h"

using namespace kxui::test;

namespace
{

// Shows the palette, finds its list and lets the plug-in redraw it before each test. Tests then
// feed list texts through the plug-in's functions and check both the stored rows and the widgets
// drawn for them. The list is a plain pointer into the palette, which the fixture holds in panel
// for the whole test.
class KxUIDesignBrowserTest : public KxUITest
{
protected:
    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use panel and list without checking them again.
        ASSERT_NE(panel, nullptr);
        list = panel->FindWidget(kKxUIListWidgetID, 9999);
        ASSERT_NE(list, nullptr);
        // The plug-in's own state: the design folder of the preference file.
        InterfacePtr<IKxUIMain> service(CreateObject2<IKxUIMain>(kKxUIMainBoss));
        ASSERT_NE(service, nullptr);
        service->RedrawPalette();
    }

    std::vector<std::string> Rows() const
    {
        InterfacePtr<IStringListData> data(list, UseDefaultIID());
        std::vector<std::string> rows;
        for (const PMString& row : data->GetStringList())
            rows.push_back(row.GetUTF8String());
        return rows;
    }
    // The count the tree view itself reports. Compared with Rows(), it shows that the view was
    // refreshed along with its data.
    int32 ShownRows() const
    {
        InterfacePtr<ITreeViewMgr> mgr(list, UseDefaultIID());
        return mgr->GetNumRows();
    }
    // Fetch the row again after changing the style or the list, because its child widgets depend
    // on both.
    InterfacePtr<IPanelControlData> RowWidget(int32 row) const
    {
        InterfacePtr<ITreeViewMgr> mgr(list, UseDefaultIID());
        return InterfacePtr<IPanelControlData>(mgr->GetRowWidget(row), UseDefaultIID());
    }
    static std::string ChildText(IPanelControlData* row, WidgetID widget)
    {
        return kx::ui::GetText(row, widget).GetUTF8String();
    }
    // A design file: one 200 x 100 rectangle of the front document as a snippet.
    void WriteDesign(const std::string& fileName)
    {
        if (document.GetDataBase() == nullptr)
            NewDocumentInWindow();
        const UIDRef frame = AddRectangle(PMRect(50, 50, 250, 150));
        ASSERT_TRUE(WriteDesignFile(designs + fileName, UIDList(frame)));
    }
    // Reads the colour from the running interface instead of fixing it in the test. Components
    // from 0 to 1 become bytes by rounding: 0.5 gives 127.5 and so 128.
    static std::array<uint8, 3> Colour(int32 index)
    {
        InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), UseDefaultIID());
        PMReal r, g, b;
        colors->GetRealRGBForUIColor(index, r, g, b);
        auto byte = [](PMReal v) { return uint8(std::lround(double(v) * 255)); };
        return {byte(r), byte(g), byte(b)};
    }

    // Colours as cairo rounds them: within one step.
    static void ExpectNear(const std::array<uint8, 3>& actual, const std::array<uint8, 3>& wanted)
    {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(int(actual[c]) - int(wanted[c])), 1) << "channel " << c;
    }

    InterfacePtr<IPanelControlData> panel;
    IControlView* list = nullptr;
};

// A row's entry is its name, a tab and its number. The blank rows have a single space as their
// name, and 2 to 22 makes 21 rows.
TEST_F(KxUIDesignBrowserTest, ANewListHoldsTwentyOneBlankRowsNumberedTwoToTwentyTwo)
{
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front(), " \t2");
    EXPECT_EQ(rows.back(), " \t22");
}

TEST_F(KxUIDesignBrowserTest, ListTextsGiveTheirRows)
{
    // A carriage return ends an entry, and text after the last one is dropped: "a\rb" gives only
    // "a\t1". A lone return gives no row, yet two give two rows with empty names. Numbers start at
    // 1 and keep equal names apart, and a tab inside an entry stays, with the number added after
    // it.
    const struct
    {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"", {}},
        {"a\r", {"a\t1"}},
        {"\r", {}},
        {"\r\r", {"\t1", "\t2"}},
        {"a\rb", {"a\t1"}},
        {"Shirt\rShirt\r", {"Shirt\t1", "Shirt\t2"}},
        {"x\ty\r", {"x\ty\t1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CreateStringListData(PMString(c.text));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(ShownRows(), int32(c.rows.size()));
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUIDesignBrowserTest, LongListsKeepTenThousandRowsOrAreCutTo9999)
{
    // Both sides of the limit are checked: 10,000 entries are kept whole, while one more cuts the
    // list to 9,999, one row fewer than the longest uncut list.
    CreateStringListData(PMString(std::string(10000, '\r')));
    EXPECT_EQ(Rows().size(), 10000u);
    CreateStringListData(PMString(std::string(10001, '\r')));
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 9999u);
    EXPECT_EQ(rows.back(), "\t9999");
}

TEST_F(KxUIDesignBrowserTest, TheSelectionIsReadInSelectionOrderEachEntryEndedByCR)
{
    CreateStringListData("A\rB\rC\r");
    PMString selected;
    // With nothing selected the result is an empty string, not a lone carriage return.
    GetSelectedListBoxItem(selected);
    EXPECT_TRUE(selected.IsEmpty());
    InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
    controller->Select(NodeID(new KxUINodeID("C\t3")), kFalse);
    // Added to the selection after C, so it comes second in the result although its row stands
    // above C's in the list.
    controller->Select(NodeID(new KxUINodeID("A\t1")), kFalse, kTrue);
    GetSelectedListBoxItem(selected);
    EXPECT_EQ(selected.GetUTF8String(), "C\t3\rA\t1\r");
}

TEST_F(KxUIDesignBrowserTest, RowStylesByNameAndTheRowsTheyAreMadeOf)
{
    InterfacePtr<ITreeViewWidgetMgr> widgetMgr(list, UseDefaultIID());
    const struct
    {
        const char* style;
        int32 number;
        bool preview;
    } cases[] = {{"List", 3, false},
                 {"Norm", 4, true},
                 {"Large", 5, true},
                 {"Tile", 6, true},
                 {"UpdateStatus", 7, false}};
    // The list is filled only once. The row widgets change with each style below without the text
    // being set again.
    CreateStringListData("Shirt\r");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        ChangePaletteRows(c.style);
        EXPECT_EQ(widgetMgr->GetStyle(), c.number);
        InterfacePtr<IPanelControlData> row = RowWidget(0);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->FindWidget(kKxUIRowFirstTextWidgetID, 9999), nullptr);
        // Only the three middle styles have a preview widget, and only the last has a status icon,
        // so the widgets tell the styles apart as well as the number does.
        EXPECT_EQ(row->FindWidget(kKxUIRowPreviewWidgetID, 9999) != nullptr, c.preview);
        EXPECT_EQ(row->FindWidget(kKxUIRowStatusIconWidgetID, 9999) != nullptr,
                  std::string(c.style) == "UpdateStatus");
    }
    // Names are matched with their case, so "list" is not "List". A name that matches none gives
    // 7, the same style as "UpdateStatus".
    for (const char* other : {"list", "Grid", ""})
    {
        ChangePaletteRows(other);
        EXPECT_EQ(widgetMgr->GetStyle(), 7) << other;
    }
}

TEST_F(KxUIDesignBrowserTest, DesignRowsShowTheirNameNumberAndTheDesignFileTheyName)
{
    WriteDesign("Shirt.inds");
    WriteDesign("Cap.idms");
    ChangePaletteRows("Norm");
    // The three ways an entry can meet the folder: "Shirt" finds Shirt.inds without naming the
    // extension, "Cap.idms" is found by its full file name, and "Missing" has no file.
    CreateStringListData("Shirt\rCap.idms\rMissing\r");
    const struct
    {
        const char* first;
        const char* second;
        bool preview;
        std::string file;
    } expected[] = {{"Shirt", "1", true, designs + "Shirt.inds"},
                    {"Cap.idms", "2", true, designs + "Cap.idms"},
                    {"Missing", "3", false, ""}};
    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        InterfacePtr<IPanelControlData> row = RowWidget(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(ChildText(row, kKxUIRowFirstTextWidgetID), expected[i].first);
        EXPECT_EQ(ChildText(row, kKxUIRowSecondTextWidgetID), expected[i].second);
        // The preview widget is there even in the row without a design, where it is hidden and
        // disabled, so its state is tested and not its presence.
        IControlView* preview = row->FindWidget(kKxUIRowPreviewWidgetID, 9999);
        EXPECT_EQ(preview->IsVisible() != kFalse, expected[i].preview);
        EXPECT_EQ(preview->IsEnabled() != kFalse, expected[i].preview);
        InterfacePtr<ISysFileData> file(preview, UseDefaultIID());
        // A row without a design is judged by its hidden preview alone; what its file data holds
        // is left open.
        if (expected[i].preview)
        {
            ASSERT_NE(file->GetSysFile(), nullptr);
            EXPECT_EQ(file->GetSysFile()->GetPath().string(), expected[i].file);
        }
    }
}

TEST_F(KxUIDesignBrowserTest, UpdateStatusRowsShowStatusNameAndKey)
{
    ChangePaletteRows("UpdateStatus");
    // key, current date, stored date, UID, hexadecimal UID, list value
    CreateStringListData("K1\t2024-1-1 10:00:00\t2024-1-2 10:00:00\t17\t11\tShirt\r"
                         "K2\t2024-1-3 10:00:00\t2024-1-2 10:00:00\t18\t12\t\r");
    // The names compare the stored date with the current one: K1 was stored a day after its
    // current date, K2 a day before.
    InterfacePtr<IPanelControlData> newer = RowWidget(0);
    InterfacePtr<IPanelControlData> older = RowWidget(1);
    EXPECT_EQ(ChildText(newer, kKxUIRowFirstTextWidgetID), "Shirt");
    EXPECT_EQ(ChildText(newer, kKxUIRowSecondTextWidgetID), "K1");
    EXPECT_EQ(newer->FindWidget(kKxUIRowStatusIconWidgetID, 9999)->GetRsrcID(),
              kKxUIIconStatusChanged);
    // K2 has an empty list value, so its UID, 18, is shown in place of the name.
    EXPECT_EQ(ChildText(older, kKxUIRowFirstTextWidgetID), "18");
    EXPECT_EQ(ChildText(older, kKxUIRowSecondTextWidgetID), "K2");
    EXPECT_NE(older->FindWidget(kKxUIRowStatusIconWidgetID, 9999)->GetRsrcID(),
              kKxUIIconStatusChanged);

    // The rows whose record changed after the item's merge go to the update; the other stays.
    UIDList update;
    // This call does two things: it collects the UIDs of the rows to update and takes those rows
    // out of the list. K2, current on the 3rd and stored on the 2nd, is collected as UID 18.
    GetAllListBoxItem(update);
    ASSERT_EQ(update.Length(), 1);
    EXPECT_EQ(update[0].Get(), 18u);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // The row now ends in two numbers. The first was added when the list was created, the second
    // when the remaining row was listed again.
    EXPECT_EQ(rows[0], "K1\t2024-1-1 10:00:00\t2024-1-2 10:00:00\t17\t11\tShirt\t1\t1");
}

TEST_F(KxUIDesignBrowserTest, ThePreviewIsTheSnippetsThumbnailMadeOnceAndCached)
{
    WriteDesign("Shirt.inds");
    ChangePaletteRows("Norm");
    CreateStringListData("Shirt\r");
    InterfacePtr<IPanelControlData> row = RowWidget(0);
    const kx::ui::ViewPicture first = kx::ui::DrawWidget(row, kKxUIRowPreviewWidgetID);
    ASSERT_EQ(first.width, 60);
    ASSERT_EQ(first.height, 45);
    // The 2:1 thumbnail (white paper) fills the width, 30 rows across the middle; the
    // background above and below it.
    int32 paperRows = 0;
    // Counts white pixels down the middle column. A 2:1 picture 60 wide is 30 high, which leaves
    // 7.5 rows above and below it in a height of 45. Rows 2 and 42 tested below therefore lie in
    // the background, and row 22 on the paper.
    for (int32 y = 0; y < 45; ++y)
        paperRows += first.At(30, y)[0] > 250 ? 1 : 0;
    // The half rows at the top and bottom edges may blend with the background, hence the
    // tolerance.
    EXPECT_NEAR(paperRows, 30, 2);
    ExpectNear(first.At(30, 2), Colour(IInterfaceColors::kPanelBackground));
    ExpectNear(first.At(30, 42), Colour(IInterfaceColors::kPanelBackground));
    EXPECT_GT(first.At(30, 22)[0], 250);

    // Drawn again, the cached picture is shown: the file is not read again.
    WriteBytes(fs::path(designs) / "Shirt.inds", "no longer a snippet");
    // Had the file been read again, its new content would have given the failure picture that the
    // next test expects.
    EXPECT_EQ(kx::ui::DrawWidget(row, kKxUIRowPreviewWidgetID).rgb, first.rgb);
}

TEST_F(KxUIDesignBrowserTest, AFileNoProviderTakesShowsTheFailurePicture)
{
    WriteBytes(fs::path(designs) / "Broken.inds", "not a snippet");
    ChangePaletteRows("Norm");
    CreateStringListData("Broken\r");
    InterfacePtr<IPanelControlData> row = RowWidget(0);
    // Drawn twice, so that a failure looks the same on a repeated draw as on the first.
    for (int pass = 0; pass < 2; ++pass)
    {
        const kx::ui::ViewPicture picture = kx::ui::DrawWidget(row, kKxUIRowPreviewWidgetID);
        ASSERT_EQ(picture.width, 60);
        ExpectNear(picture.At(1, 1), Colour(IInterfaceColors::kFailure));
        // The red line from the bottom left to the top right, inset by 2.
        EXPECT_EQ(picture.At(30, 22), (std::array<uint8, 3>{255, 0, 0}));
        // Near the lower left end of the line. Its mirror point (4, 4), checked next, must show
        // plain background, so there is one diagonal and not a cross.
        EXPECT_EQ(picture.At(4, 41), (std::array<uint8, 3>{255, 0, 0}));
        ExpectNear(picture.At(4, 4), Colour(IInterfaceColors::kFailure));
    }
}

TEST_F(KxUIDesignBrowserTest, APreviewWithoutAFileShowsItsBackgroundAndAMissingWidgetIsSkipped)
{
    ChangePaletteRows("Norm");
    CreateStringListData("Shirt\r");
    InterfacePtr<IPanelControlData> row = RowWidget(0);
    IControlView* preview = row->FindWidget(kKxUIRowPreviewWidgetID, 9999);
    // No design file was written here, so the row hides its preview. It is shown by hand to see
    // what it draws without a file.
    preview->Show();
    const kx::ui::ViewPicture picture = kx::ui::DrawWidget(row, kKxUIRowPreviewWidgetID);
    ASSERT_EQ(picture.width, 60);
    // Two opposite corners and the centre, the last being where the failure picture would have its
    // red line.
    for (const auto& [x, y] : {std::pair{0, 0}, {30, 22}, {59, 44}})
        ExpectNear(picture.At(x, y), Colour(IInterfaceColors::kPanelBackground));

    // The mode functions with widgets that are not there do nothing.
    InterfacePtr<IPanelControlData> group(panel->FindWidget(kKxUIFrameSettingsGroupWidgetID, 9999),
                                          UseDefaultIID());
    ShowSelectedPaletteIcon(group, "Basic");
    ShowHideBasicUI(group, false);
    HandlePanelSize(group, 400);
    ShowHideGridUI(nullptr, true);
    HandlePanelSize(nullptr, 400);
    // Getting this far without a crash is the main result; the calls must also not bother the user
    // with an alert.
    EXPECT_TRUE(Alerts().empty());
}

// A row's node streams its entry as the string's own bytes, nothing else, and compares it
// case-sensitively.
TEST(KxUINodeIDTest, StreamsItsEntryOnlyAndComparesItCaseSensitively)
{
    const KxUINodeID node(PMString("Shirt\t1"));
    IPMStreamPtr out(BufferStream::CreateWrite());
    node.Write(out.get());
    IPMStreamPtr plain(BufferStream::CreateWrite());
    // The string writes itself to a second stream. Equal buffers prove that the node adds no type,
    // length or marker of its own.
    PMString("Shirt\t1").ReadWrite(plain.get());
    const std::vector<uint8> bytes = static_cast<BufferStream*>(out.get())->GetBuffer();
    EXPECT_EQ(bytes, static_cast<BufferStream*>(plain.get())->GetBuffer());

    // The braces matter: with parentheses this line would declare a function instead of a node.
    KxUINodeID read{PMString()};
    IPMStreamPtr in(BufferStream::CreateRead(bytes));
    read.Read(in.get());
    EXPECT_EQ(read.GetName().GetUTF8String(), "Shirt\t1");
    EXPECT_EQ(read.GetNodeType(), 0xAFE20);
    // Zero means equal. The node read back is a different object, so the comparison goes by the
    // entry and not by the address.
    EXPECT_EQ(read.Compare(&node), 0);
    const KxUINodeID lower(PMString("shirt\t1"));
    EXPECT_NE(lower.Compare(&node), 0);
    // Each NodeID takes ownership of the raw node it is given, so neither the clone nor the new
    // node is deleted here.
    EXPECT_TRUE(NodeID(node.Clone()) == NodeID(new KxUINodeID("Shirt\t1")));
}

} // namespace
