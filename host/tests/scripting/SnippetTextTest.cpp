// Snippets with text: a text frame's story, its runs and styles travel with the frame; fonts
// and styles are found by name in the target document.

#include "SnippetTestSupport.h"

#include "CreateObject.h"
#include "IClassIDData.h"
#include "ICommandData.h"
#include "IDocFontMgr.h"
#include "IInlineData.h"
#include "ITableModel.h"
#include "IObjectStyles.h"
#include "IStoryList.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextStrand.h"
#include "ITextMarkers.h"
#include "ITextStyles.h"
#include "scripting/Snippet.h"
#include "text/StoryAccess.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Takes over the reference of a freshly built command, so a caller can pass the result of a
// builder such as InsertCmd straight in and must not release it again.
ErrorCode Process(ICommand* command)
{
    InterfacePtr<ICommand> owned(command);
    return CmdUtils::ProcessCommand(owned);
}

// Copies the whole story as UTF-8. TotalLength counts the CR that ends each story, so the result
// for "ab" is "ab" followed by CR.
std::string StoryText(const ITextModel* story)
{
    WideString text;
    story->CopyRange(0, story->TotalLength(), text);
    return text.GetUTF8String();
}

// Each run as "length:size/family/underline" and the paragraph style names.
std::string DescribeText(const UIDRef& frame)
{
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    // A frame without a story gives a fixed text instead of a crash, so a comparison with the
    // expected description fails and shows why.
    if (story == nullptr)
        return "no story";
    std::string text = StoryText(story) + " |";
    // The runs cover the closing CR too, so their lengths add up to TotalLength. The point size is
    // cut to a whole number, so 18 and 18.5 would read the same here.
    for (const ResolvedCharacterRun& run : ResolveCharacterRuns(story, 0, story->TotalLength()))
        text += " " + std::to_string(run.length) + ":" + std::to_string(int(run.pointSize)) + "/" +
                run.fontFamily.GetUTF8String() + (run.underline ? "/u" : "");
    return text;
}

// Creates a character style holding one attribute and returns its UID, or kInvalidUID when the
// command fails. Callers compare the UID later, so it must come from the same database as the
// workspace.
UID NewCharStyle(const UIDRef& workspace, const char* name, const IPMUnknown* attribute)
{
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateCharStyleCmdBoss));
    InterfacePtr<IStyleInfo> info(create, UseDefaultIID());
    InterfacePtr<ITextAttributes> attributes(create, UseDefaultIID());
    info->SetName(name);
    attributes->ApplyAttribute(attribute);
    // The item list goes in as the workspace that receives the style. After the command has run,
    // its first entry is read back as the new style.
    create->SetItemList(UIDList(workspace));
    return CmdUtils::ProcessCommand(create) == kSuccess ? create->GetItemList()->At(0) : kInvalidUID;
}

// Anchors `item` at `at`: the anchor character, then change-to-inline.
ErrorCode Anchor(ITextModel* story, TextIndex at, const UIDRef& item)
{
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // The character must exist before the second command can turn it into an inline. It takes one
    // index, so text from `at` onwards moves up by one and positions worked out earlier have to be
    // adjusted.
    if (Process(cmds->InsertCmd(at, std::make_shared<WideString>(std::u16string(1, u'\uFFFC')))) != kSuccess)
        return kFailure;
    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
    InterfacePtr<IRangeData> range(change, UseDefaultIID());
    InterfacePtr<IUIDData> uid(change, UseDefaultIID());
    // The range is empty and starts at the anchor character just inserted; the item to be anchored
    // travels separately in the UID data.
    range->Set(at, at);
    uid->Set(item);
    change->SetItemList(UIDList(::GetUIDRef(story)));
    return CmdUtils::ProcessCommand(change);
}

class SnippetTextTest : public SnippetFixture {};

// Gives the source story a size, a font and a character style on separate ranges, exports only the
// frame, and imports it into a document with its own "Strong". The description taken before the
// export is the yardstick for the imported frame.
TEST_F(SnippetTextTest, TextRunsFontsAndStylesComeBackInTheOtherDocument)
{
    SnippetDocument source;
    const UIDRef workspace = WorkspaceRef(source.DataBase());
    const UIDRef frame =
        Utils<ITextUtils>()->CreateTextFrame(source.Layer(0), PMRect(36, 36, 336, 236), WideString("Hello world\rSecond line"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    ASSERT_NE(story, nullptr);
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        ::CreateObject(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
    size->SetRealNumber(18);
    // Characters 0 to 4 are "Hello". The font below goes on 6 to 10, "world", so the space at 5
    // stays a run of its own with the defaults.
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, 5, size, kCharAttrStrandBoss)), kSuccess);
    InterfacePtr<IDocFontMgr> fonts(workspace, UseDefaultIID());
    InterfacePtr<ITextAttrUID> family(static_cast<ITextAttrUID*>(::CreateObject(kTextAttrFontFamilyBoss, IID_ITEXTATTRUID)));
    // The second argument asks the font manager to add the family when the document lacks it;
    // without it an unknown family gives kInvalidUID, as the check on the target relies on.
    family->SetUIDData(fonts->GetFontGroupUID("Liberation Serif", kTrue));
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 6, 5, family, kCharAttrStrandBoss)), kSuccess);
    InterfacePtr<ITextAttrBoolean> underline(static_cast<ITextAttrBoolean*>(
        ::CreateObject(kTextAttrUnderlineBoss, IID_ITEXTATTRBOOLEAN)));
    underline->SetBoolean(kTrue);
    const UID strong = NewCharStyle(workspace, "Strong", underline);
    ASSERT_NE(strong, kInvalidUID);
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    // "Hello world" and its CR take indexes 0 to 11, so 12 to 17 is "Second".
    ASSERT_EQ(Process(commands->ApplyStyleCmd(12, 6, strong, kCharAttrStrandBoss)), kSuccess);
    const std::string expected = DescribeText(frame);
    // Checking the source against a literal first keeps the later comparison meaningful: two
    // stories that both lost their formatting would otherwise still match. The lengths 5, 1, 5, 1,
    // 6 and 6 add up to 24, and the last run is " line" with the closing CR.
    EXPECT_EQ(expected, "Hello world\rSecond line\r | 5:18/DejaVu Sans 1:12/DejaVu Sans 5:12/Liberation Serif "
                        "1:12/DejaVu Sans 6:12/DejaVu Sans/u 6:12/DejaVu Sans");

    const std::filesystem::path file = Folder() / "text.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    ExpectWellFormed(file);

    // The target knows "Strong" (with another look) but not the font family.
    SnippetDocument target;
    ASSERT_EQ(target.AddSpread(), kSuccess);
    const UIDRef targetWorkspace = WorkspaceRef(target.DataBase());
    InterfacePtr<IDocFontMgr> targetFonts(targetWorkspace, UseDefaultIID());
    // The family must be absent here, or finding it after the import would prove nothing.
    ASSERT_EQ(targetFonts->GetFontGroupUID("Liberation Serif"), kInvalidUID);
    const UID targetStrong = NewCharStyle(targetWorkspace, "Strong", underline);
    InterfacePtr<IStoryList> stories(target.DataBase(), target.DataBase()->GetRootUID(), UseDefaultIID());
    // Taken before the import, this count is also the index at which the new story is expected,
    // since stories are appended to the list.
    const int32 storiesBefore = stories->GetAllTextModelCount();

    const UIDList placed = Import(file, target.Spread(1));
    ASSERT_EQ(placed.Length(), 1);
    EXPECT_EQ(DescribeText(placed.GetRef(0)), expected);
    EXPECT_EQ(Describe(placed.GetRef(0)), Describe(frame));
    InterfacePtr<ITextModel> placedStory(Utils<ITextUtils>()->QueryTextModel(placed.GetRef(0)));
    ASSERT_NE(placedStory, nullptr);
    // The story has to live in the target's database; a reference back to the source would show
    // the same text.
    EXPECT_EQ(::GetDataBase(placedStory), target.DataBase());
    EXPECT_EQ(stories->GetAllTextModelCount(), storiesBefore + 1);
    EXPECT_EQ(stories->GetNthTextModelUID(storiesBefore).GetUID(), ::GetUID(placedStory));
    EXPECT_NE(targetFonts->GetFontGroupUID("Liberation Serif"), kInvalidUID);
    // The run's style is the target's own "Strong".
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(placedStory->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    ASSERT_NE(runs, nullptr);
    // Index 13 lies inside "Second". Comparing with the UID made in the target shows that the
    // style was matched by name and not added a second time.
    EXPECT_EQ(runs->GetStyleUID(13), targetStrong);

    // Undo takes the story out of the list again.
    ASSERT_TRUE(target.Undo());
    EXPECT_EQ(stories->GetAllTextModelCount(), storiesBefore);
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// Builds a story that owns a table and an anchored frame, then checks that both arrive as objects
// of the target and hang on the new story.
TEST_F(SnippetTextTest, InlineFramesAndTablesComeWithTheirStory)
{
    SnippetDocument source;
    const UIDRef frame =
        Utils<ITextUtils>()->CreateTextFrame(source.Layer(0), PMRect(36, 36, 336, 236), WideString("ab<x\ty\rz\tw>"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    InterfacePtr<IStyleGroupManager> tableStyles(WorkspaceRef(source.DataBase()), IID_ITABLESTYLEMANAGER);
    // In the source text x is at 3 and w at 9, so the range from 3 up to but not including 10
    // holds x, y, z and w with their separators. Tabs split columns and the CR splits rows, giving
    // two rows of two cells, while the angle brackets stay outside.
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(3, 10), WideString("\t"),
        WideString("\r"), 1, tableStyles->FindByName("[Basic Table]"));
    ASSERT_NE(table.GetUID(), kInvalidUID);
    const UIDRef picture = Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(0, 0, 20, 20),
        IPathUtils::kGraphicFrame);
    // Anchoring comes after the conversion, because the character inserted at 1 would move the
    // range 3 to 10 used above.
    ASSERT_EQ(Anchor(story, 1, picture), kSuccess);
    const std::string text = StoryText(story);
    // The three escaped bytes are U+FFFC in UTF-8. The literal is split after them because the
    // letter b is a hexadecimal digit and would be read as part of the escape. The whole table is
    // the single character 0x16.
    EXPECT_EQ(text, "a\xEF\xBF\xBC" "b<\x16>\r");

    const std::filesystem::path file = Folder() / "owned.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    ExpectWellFormed(file);
    SnippetDocument target;
    const UIDList placed = Import(file, target.Spread(0));
    ASSERT_EQ(placed.Length(), 1);
    InterfacePtr<ITextModel> placedStory(Utils<ITextUtils>()->QueryTextModel(placed.GetRef(0)));
    ASSERT_NE(placedStory, nullptr);
    EXPECT_EQ(StoryText(placedStory), text);
    // The table is the target's own object, knows its story and keeps its cells and style.
    const UIDRef placedTable = Utils<ITableUtils>()->GetTableModel(placedStory, 4);
    ASSERT_EQ(placedTable.GetDataBase(), target.DataBase());
    InterfacePtr<ITableModel> model(placedTable, UseDefaultIID());
    ASSERT_NE(model, nullptr);
    // Rows and columns count from zero, so cell (1, 1) is the last one, "w".
    EXPECT_EQ(model->GetCellText(1, 1).GetUTF8String(), "w");
    InterfacePtr<IStyleGroupManager> targetTableStyles(WorkspaceRef(target.DataBase()), IID_ITABLESTYLEMANAGER);
    EXPECT_EQ(model->GetTableStyle(), targetTableStyles->FindByName("[Basic Table]"));
    // The anchored frame came along under its own inline object of the new story.
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(placedStory->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    // The anchor character is at index 1, where it was inserted in the source; the strand gives
    // the inline object owned at that position.
    const UID inlineUID = owned->GetOwnedUID(1, kInlineBoss);
    InterfacePtr<IInlineData> anchor(target.DataBase(), inlineUID, UseDefaultIID());
    ASSERT_NE(anchor, nullptr);
    InterfacePtr<ITextModel> anchorStory(anchor->QueryTextModel());
    // The inline must point back at the imported story, not at the one it was exported from.
    EXPECT_EQ(anchorStory.get(), placedStory.get());
    InterfacePtr<IHierarchy> holder(target.DataBase(), inlineUID, UseDefaultIID());
    // The inline object holds the frame as its only child, and the next check reads that child
    // without testing for its absence.
    ASSERT_EQ(holder->GetChildCount(), 1);
    EXPECT_EQ(Describe(UIDRef(target.DataBase(), holder->GetChildUID(0))), Describe(picture));
}

// Inserts a hyperlink destination and an index entry into "ab" and expects both at the same
// positions, with their texts, after the import.
TEST_F(SnippetTextTest, TextMarkersComeWithTheirStory)
{
    SnippetDocument source;
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(source.Layer(0), PMRect(36, 36, 336, 236), WideString("ab"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    // The second position counts the first marker: after the insertion at 1 the story is a,
    // marker, b, CR, so 3 puts the index entry between b and the CR.
    for (const auto& [at, kind, text] : {std::tuple{1, kHyperlinkTextDestinationMarkerBoss, "here"},
             std::tuple{3, kIndexPageEntryBoss, "Topic"}}) {
        InterfacePtr<ICommand> insert(CmdUtils::CreateCommand(kInsertTextMarkerCmdBoss));
        InterfacePtr<IRangeData>(insert, UseDefaultIID())->Set(at, at);
        InterfacePtr<IClassIDData>(insert, UseDefaultIID())->Set(kind);
        InterfacePtr<IStringData>(insert, UseDefaultIID())->Set(text);
        insert->SetItemList(UIDList(::GetUIDRef(story.get())));
        ASSERT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
    }
    const std::filesystem::path file = Folder() / "markers.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    SnippetDocument target;
    const UIDList placed = Import(file, target.Spread(0));
    ASSERT_EQ(placed.Length(), 1);
    InterfacePtr<ITextModel> placedStory(Utils<ITextUtils>()->QueryTextModel(placed.GetRef(0)));
    ASSERT_NE(placedStory, nullptr);
    // Each marker occupies a character of the story, so equal texts also show that no marker
    // character was dropped or moved.
    EXPECT_EQ(StoryText(placedStory), StoryText(story));
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(placedStory->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    // An owned item is looked up by position and class together, so a marker of the wrong kind at
    // the right index would not be found.
    InterfacePtr<IHyperlinkMarkerData> destination(
        target.DataBase(), owned->GetOwnedUID(1, kHyperlinkTextDestinationMarkerBoss), UseDefaultIID());
    InterfacePtr<IIndexPageEntryData> entry(target.DataBase(), owned->GetOwnedUID(3, kIndexPageEntryBoss), UseDefaultIID());
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(destination->GetName(), PMString("here"));
    EXPECT_EQ(entry->GetTopic(), PMString("Topic"));
}

// libxml2 refuses a text node over 10 MB unless told otherwise; the data of a story of 3
// million characters is about 12 MB of hexadecimal text. What the export writes, the import reads.
TEST_F(SnippetTextTest, AStoryOfMillionsOfCharactersComesBack)
{
    SnippetDocument source;
    std::u16string text;
    // Each pass adds 999 letters and a CR, so 3000 passes give 3,000,000 characters. The letter
    // changes with the paragraph, so paragraphs swapped or repeated nearby would show.
    for (int paragraph = 0; paragraph < 3000; ++paragraph)
        text += std::u16string(999, char16_t(u'a' + paragraph % 26)) + u'\r';
    const UIDRef frame =
        Utils<ITextUtils>()->CreateTextFrame(source.Layer(0), PMRect(36, 36, 336, 236), WideString(text));
    const std::filesystem::path file = Folder() / "long.idms";
    ASSERT_EQ(Export(UIDList(frame), file), kSuccess);
    // Guards the premise of the test: a more compact file could pass without coming near the
    // parser's limit.
    EXPECT_GT(std::filesystem::file_size(file), std::size_t(10) << 20);

    SnippetDocument target;
    PMString error;
    const UIDList placed = Import(file, target.Layer(0), &error);
    ASSERT_EQ(placed.Length(), 1) << error.GetUTF8String();
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(placed.GetRef(0)));
    InterfacePtr<ITextModel> original(Utils<ITextUtils>()->QueryTextModel(frame));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->TotalLength(), int32(text.size()) + 1); // a story ends with its own CR
    // A plain truth check keeps a failure from printing both texts of three million characters.
    EXPECT_TRUE(StoryText(story) == StoryText(original));

    // The export refuses what the import would refuse: here under a smaller limit.
    std::string reason;
    std::optional<Snippet> snippet = CaptureSnippet(UIDList(frame), reason);
    ASSERT_TRUE(snippet.has_value()) << reason;
    // The limit is inclusive: one byte less than the file needs gives an empty string, and exactly
    // its size gives the full document.
    EXPECT_EQ(WriteSnippetXML(*snippet, std::filesystem::file_size(file) - 1), "");
    EXPECT_EQ(WriteSnippetXML(*snippet, std::filesystem::file_size(file)).size(), std::filesystem::file_size(file));
}

} // namespace
} // namespace kx::test
