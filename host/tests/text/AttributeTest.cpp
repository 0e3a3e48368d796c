// Attributes and styles: runs, paragraphs, defaults, clear, styles and their undo.

#include "IDocFontMgr.h"
#include "IObjectStyles.h"
#include "ITextStyles.h"
#include "ITextTarget.h"
#include "IWorkspace.h"
#include "text/StoryAccess.h"
#include "text/TextFixture.h"

namespace kx::test {
namespace {

using AttributeTest = TextFixture;

// Sets a size on the letters only, so the closing CR remains as a second run that still shows the
// defaults.
TEST_F(AttributeTest, DefaultsAndAutomaticLeading)
{
    InterfacePtr<ITextModel> story;
    NewFrame("abc", story);
    EXPECT_EQ(PointSizeAt(story, 0), 12);
    ASSERT_EQ(ApplyPointSize(story, 0, 3, 10), kSuccess);
    const auto runs = ResolveCharacterRuns(story, 0, story->TotalLength());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].length, 3);
    EXPECT_EQ(runs[0].pointSize, 10);
    EXPECT_TRUE(runs[0].autoLeading);
    // Automatic leading follows the size of each run at 120 percent: 10 points give 12, and the
    // untouched CR at 12 points gives 14.4.
    EXPECT_DOUBLE_EQ(runs[0].leading, 12);
    EXPECT_EQ(runs[0].fontFamily, PMString("DejaVu Sans"));
    EXPECT_EQ(runs[0].fontStyle, PMString("Regular"));
    EXPECT_EQ(runs[1].pointSize, 12);
    EXPECT_DOUBLE_EQ(runs[1].leading, 14.4);
}

// Overlaps two attributes, size on 2 to 6 and underline on 4 to 7, and checks the overrides, run
// start and remaining length reported at a position in each resulting run.
TEST_F(AttributeTest, OverridesAtAPositionWithRunStartAndCount)
{
    InterfacePtr<ITextModel> story;
    NewFrame("0123456789", story);
    ASSERT_EQ(ApplyPointSize(story, 2, 5, 18), kSuccess);
    auto underline = MakeAttribute<ITextAttrBoolean>(kTextAttrUnderlineBoss);
    underline->SetBoolean(kTrue);
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 4, 4, underline, kCharAttrStrandBoss)),
        kSuccess);
    InterfacePtr<IAttributeStrand> chars = Strand(story, kCharAttrStrandBoss);
    // Runs: [0,2) none, [2,4) size, [4,7) size+underline, [7,8) underline, [8,11) none.
    struct Probe {
        // The index asked about, chosen inside a run as well as at its start.
        TextIndex at;
        // Characters from `at` to the end of the run, not the run's full length: index 3 in the
        // run from 2 to 4 leaves 1.
        int32 count;
        // First index of the run that holds `at`, wherever in the run `at` lies.
        TextIndex start;
        // Number of attributes set locally on the run; zero for plain text.
        int32 attributes;
    };
    for (const Probe& probe : {Probe{0, 2, 0, 0}, Probe{3, 1, 2, 1}, Probe{5, 2, 4, 2}, Probe{7, 1, 7, 1}, Probe{9, 2, 8, 0}}) {
        int32 count = 0;
        TextIndex start = -1;
        const AttributeBossList* overrides = chars->GetLocalOverrides(probe.at, &count, &start);
        // A run without overrides gives an empty list, not null, so null is left to mean that the
        // index is outside the story.
        ASSERT_NE(overrides, nullptr);
        EXPECT_EQ(count, probe.count) << "at " << probe.at;
        EXPECT_EQ(start, probe.start) << "at " << probe.at;
        EXPECT_EQ(overrides->CountBosses(), probe.attributes) << "at " << probe.at;
    }
    // Ten digits and the closing CR make 11 characters, so 11 is the first index past the end.
    // Both output pointers may be null.
    EXPECT_EQ(chars->GetLocalOverrides(11, nullptr, nullptr), nullptr);
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        chars->GetLocalOverrides(5)->QueryByClassID(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetRealNumber(), 18);

    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildClearTextAttrCmd(story, 0, 10, kTextAttrPointSizeBoss,
                  kCharAttrStrandBoss)),
        kSuccess);
    EXPECT_EQ(PointSizeAt(story, 3), 12);
    // Clearing one class leaves the others: index 5 had size and underline and keeps the
    // underline.
    EXPECT_EQ(chars->GetLocalOverrides(5)->CountBosses(), 1);
}

// Paragraph attributes spread from a partial range to whole paragraphs, are copied to both halves
// when a paragraph is split, and are settled by the following paragraph when two are joined.
TEST_F(AttributeTest, ParagraphAttributesCoverWholeParagraphsAndFollowSplits)
{
    InterfacePtr<ITextModel> story;
    NewFrame("one\rtwo\rthree", story);
    auto align = MakeAttribute<ITextAttrAlign>(kTextAttrAlignmentBoss);
    align->SetAlignment(ParagraphAlignment::kCenter);
    // A range inside "two" and into "three" centres both paragraphs.
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 5, 4, align, kParaAttrStrandBoss)), kSuccess);
    // "two" occupies 4 to 6 with its CR at 7, so a CR at 6 gives "tw" and "o", each with its own
    // paragraph end.
    ASSERT_EQ(Process(Insert(story, 6, "\r")), kSuccess); // "tw" CR "o"
    const auto paragraphs = ResolveParagraphs(story, 0, story->TotalLength());
    ASSERT_EQ(paragraphs.size(), 4u);
    // The lengths include each CR: "one" 4, "tw" 3, "o" 2 and "three" 6.
    const int32 lengths[] = {4, 3, 2, 6};
    const ParagraphAlignment alignments[] = {ParagraphAlignment::kLeft, ParagraphAlignment::kCenter,
        ParagraphAlignment::kCenter, ParagraphAlignment::kCenter};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(paragraphs[i].length, lengths[i]) << i;
        EXPECT_EQ(paragraphs[i].alignment, alignments[i]) << i;
    }
    InterfacePtr<IStrand> runs(static_cast<IStrand*>(story->QueryStrand(kParaAttrStrandBoss, IID_ISTRAND)));
    TextIndex start = -1;
    // Index 8 is the CR of "o", whose paragraph starts at 7. The answer is the whole run of 2,
    // unlike GetLocalOverrides, which counts from the index. Neighbouring paragraphs with equal
    // alignment still keep separate runs.
    EXPECT_EQ(runs->GetRunLength(8, &start), 2);
    EXPECT_EQ(start, 7);
    // Deleting a paragraph's CR joins it to the next one, which keeps its own attributes.
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // Index 3 is the CR of "one", which was left-aligned. Joined to "tw", its text takes the
    // centred alignment.
    ASSERT_EQ(Process(cmds->DeleteCmd(3, 1)), kSuccess);
    EXPECT_EQ(ResolveParagraphs(story, 0, 1).front().alignment, ParagraphAlignment::kCenter);
}

// Sets the paragraph start through a text target whose focus is a bare insertion point, and
// expects only the paragraph around that point to change.
TEST_F(AttributeTest, ParagraphStartThroughATextTarget)
{
    InterfacePtr<ITextModel> story;
    NewFrame("a\rb\rc", story);
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(::CreateObject(kTextTargetBoss, IID_ITEXTTARGET)));
    ASSERT_NE(target, nullptr);
    // Index 2 is just before b, so the empty range selects the middle paragraph.
    target->SetTextFocus(::GetUIDRef(story), RangeData(2, 2), 1);
    // The paragraph start interface is queried from the target itself, so it works on the focus
    // set above; setting the focus has to come first.
    InterfacePtr<IParaStartTarget> start(target, UseDefaultIID());
    ASSERT_EQ(start->SetParagraphStart(kParaStartNextPage), kSuccess);
    const auto paragraphs = ResolveParagraphs(story, 0, story->TotalLength());
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0].paragraphStart, kParaStartAnywhere);
    EXPECT_EQ(paragraphs[1].paragraphStart, kParaStartNextPage);
    EXPECT_EQ(paragraphs[2].paragraphStart, kParaStartAnywhere);
    // The change must leave the focus where it was, still on the same story.
    EXPECT_EQ(target->GetTextRange().Start(), 2);
    EXPECT_EQ(target->GetTextRange().GetModel(), story.get());
}

TEST_F(AttributeTest, FontFamilyFromTheDocumentFontManager)
{
    InterfacePtr<ITextModel> story;
    NewFrame("abc", story);
    InterfacePtr<IDocFontMgr> fonts(Workspace(), UseDefaultIID());
    ASSERT_NE(fonts, nullptr);
    // A plain lookup does not add the family. The next call does so by passing kTrue, and later
    // lookups find that same group regardless of upper and lower case.
    EXPECT_EQ(fonts->GetFontGroupUID("Liberation Serif"), kInvalidUID);
    const UID group = fonts->GetFontGroupUID("Liberation Serif", kTrue);
    ASSERT_NE(group, kInvalidUID);
    EXPECT_EQ(fonts->GetFontGroupUID("liberation serif"), group);
    auto family = MakeAttribute<ITextAttrUID>(kTextAttrFontFamilyBoss);
    family->SetUIDData(group);
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, 1, family, kCharAttrStrandBoss)), kSuccess);
    const auto runs = ResolveCharacterRuns(story, 0, 3);
    // The range asked for is the three letters without the CR: one run for a with the new family,
    // one for b and c with the default.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].fontFamily, PMString("Liberation Serif"));
    EXPECT_EQ(runs[1].fontFamily, PMString("DejaVu Sans"));
}

// Checks how sizes and underlines are settled between paragraph styles, character styles and local
// overrides, and that undoing both style commands restores the document image byte for byte.
TEST_F(AttributeTest, StylesAreFoundByNameAndAppliedToARange)
{
    InterfacePtr<ITextModel> story;
    NewFrame("Title\rBody text", story);
    auto size = MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
    size->SetRealNumber(24);
    const UID heading = NewStyle(kCreateParaStyleCmdBoss, "Heading", size);
    ASSERT_NE(heading, kInvalidUID);
    EXPECT_EQ(NewStyle(kCreateParaStyleCmdBoss, "Heading", nullptr), kInvalidUID); // the name is taken
    auto underline = MakeAttribute<ITextAttrBoolean>(kTextAttrUnderlineBoss);
    underline->SetBoolean(kTrue);
    const UID strong = NewStyle(kCreateCharStyleCmdBoss, "Strong", underline);
    // Based on "Strong", this style sets only the size itself; the underline has to come through
    // its parent.
    const UID stronger = NewStyle(kCreateCharStyleCmdBoss, "Stronger", size, strong);
    InterfacePtr<IStyleGroupManager> paragraphStyles(Workspace(), IID_IPARASTYLES);
    InterfacePtr<IStyleGroupManager> characterStyles(Workspace(), IID_ICHARSTYLES);
    EXPECT_EQ(paragraphStyles->FindByName("Heading"), heading);
    EXPECT_EQ(characterStyles->FindByName("Stronger"), stronger);
    EXPECT_EQ(characterStyles->FindByName("Missing"), kInvalidUID);

    ASSERT_EQ(ApplyPointSize(story, 0, 2, 8), kSuccess);
    // The image is taken after the 8 point override, so the undo steps below must bring back a
    // state that still contains it.
    const std::vector<uint8> before = Image();
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // One character at index 1 is enough to style all of "Title", as the check at index 3 shows,
    // while index 8 in "Body text" stays without a style.
    ASSERT_EQ(Process(cmds->ApplyStyleCmd(1, 1, heading, kParaAttrStrandBoss)), kSuccess);
    EXPECT_EQ(Strand(story, kParaAttrStrandBoss)->GetStyleUID(3), heading);
    EXPECT_EQ(Strand(story, kParaAttrStrandBoss)->GetStyleUID(8), kInvalidUID);
    EXPECT_EQ(PointSizeAt(story, 3), 24); // from the paragraph style
    EXPECT_EQ(PointSizeAt(story, 0), 8);  // a character override stays over a paragraph style
    EXPECT_EQ(PointSizeAt(story, 8), 12);
    ASSERT_EQ(Process(cmds->ApplyStyleCmd(6, 4, stronger, kCharAttrStrandBoss)), kSuccess);
    // The range 6 to 10 is "Body" and the space after it, so the last run lies just beyond the
    // styled text.
    const auto runs = ResolveCharacterRuns(story, 6, 5);
    EXPECT_TRUE(runs.front().underline); // from the based-on style
    EXPECT_EQ(runs.front().pointSize, 24);
    EXPECT_FALSE(runs.back().underline);
    // One undo for each of the two style commands, the character style first; the size command
    // before them is not undone.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(PointSizeAt(story, 0), 8);
}

// Records the document image after each of three commands, then undoes them one by one and expects
// each earlier image exactly.
TEST_F(AttributeTest, AttributeCommandsUndoExactly)
{
    InterfacePtr<ITextModel> story;
    NewFrame("alpha\rbeta", story);
    const std::vector<uint8> start = Image();
    auto position = MakeAttribute<ITextAttrInt16>(kTextAttrPositionBoss);
    position->SetInt16(kPositionSuperscript);
    auto kerning = MakeAttribute<ITextAttrRealNumber>(kTextAttrKerningBoss);
    kerning->SetRealNumber(0.005);
    auto leading = MakeAttribute<ITextAttrRealNumber>(kTextAttrLeadingBoss);
    leading->SetRealNumber(20);
    std::vector<std::vector<uint8>> states{start};
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 1, 3, position, kCharAttrStrandBoss)), kSuccess);
    states.push_back(Image());
    AttributeBossList both;
    both.ApplyAttribute(kerning);
    both.ApplyAttribute(leading);
    // Kerning and leading go in as one list, so they form one command and one undo step.
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, 10, both, kCharAttrStrandBoss)), kSuccess);
    states.push_back(Image());
    // kInvalidClass clears attributes of whatever class in the range 2 to 6. Index 1 therefore
    // keeps its superscript while index 3 loses it.
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildClearTextAttrCmd(story, 2, 5, kInvalidClass, kCharAttrStrandBoss)),
        kSuccess);
    states.push_back(Image());
    EXPECT_EQ(ResolveCharacterRuns(story, 0, 1).front().leading, 20);
    EXPECT_EQ(ResolveCharacterRuns(story, 1, 1).front().position, kPositionSuperscript);
    EXPECT_EQ(ResolveCharacterRuns(story, 3, 1).front().position, kPositionNormal);
    // Four states mean three undo steps. The index starts at 2, the state before the last command,
    // and ends at 0, the untouched document.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
        EXPECT_EQ(Image(), states[i]) << "state " << i;
    }
}

TEST_F(AttributeTest, AttributeListsCompareByClassAndData)
{
    auto a = MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
    auto b = MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
    a->SetRealNumber(9), b->SetRealNumber(9);
    AttributeBossList first, second;
    first.ApplyAttribute(a);
    second.ApplyAttribute(b);
    // The lists hold two separate objects with the same value, so equality rests on class and
    // data, not on identity.
    EXPECT_TRUE(first == second);
    // Changing b afterwards changes what the second list compares as, so the list refers to the
    // attribute it was given. An attribute must not be altered while a list still relies on it.
    b->SetRealNumber(10);
    EXPECT_FALSE(first == second);
    second.ClearOverride(kTextAttrPointSizeBoss);
    EXPECT_TRUE(second.IsEmpty());
    AttributeBossList copy = first;
    EXPECT_EQ(copy.CountBosses(), 1);
    EXPECT_EQ(copy.GetClassN(0), kTextAttrPointSizeBoss);
}

} // namespace
} // namespace kx::test
