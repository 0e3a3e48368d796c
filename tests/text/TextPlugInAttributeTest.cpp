// A plug-in's text attribute class on a run: the host asks its report (description, composition,
// continuation), the run survives save and open, also in a host without the plug-in, and text
// typed into the text selection takes the attributes a person sees there.

#include "CmdUtils.h"
#include "CreateObject.h"
#include "IAttrReport.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "ITextAdornment.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModelCmds.h"
#include "ITextStrand.h"
#include "ITextTarget.h"
#include "TestTextAttr.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "objectmodel/Host.h"
#include "render/PageOutput.h"
#include "render/PageRenderer.h"
#include "text/StoryAccess.h"
#include "text/TextFrameModel.h"
#include "ui/UIDriver.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

namespace kx {
namespace {

namespace fs = std::filesystem;

std::vector<uint8> Image(const UIDRef& document)
{
    return WriteDocumentImage(*DocumentDataBase::Of(document.GetDataBase()));
}

UIDRef FirstLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

ErrorCode ApplyTag(ITextModel* story, TextIndex at, int32 length, const char* tag)
{
    InterfacePtr<ITestTextAttr> attribute(CreateObject2<ITestTextAttr>(kTestTextAttrBoss));
    if (attribute == nullptr)
        return kFailure;
    attribute->SetTag(tag);
    InterfacePtr<ICommand> apply(
        Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, at, length, attribute, kCharAttrStrandBoss));
    return CmdUtils::ProcessCommand(apply);
}

// The tag on the run at `at`; "-" when the run has none.
std::string TagAt(const ITextModel* story, TextIndex at)
{
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    const AttributeBossList* overrides = chars->GetLocalOverrides(at);
    InterfacePtr<ITestTextAttr> tag(
        overrides != nullptr ? static_cast<ITestTextAttr*>(overrides->QueryByClassID(kTestTextAttrBoss, IID_ITESTTEXTATTR))
                             : nullptr);
    return tag != nullptr ? std::string(tag->GetTag().GrabCString()) : "-";
}

// A text frame of the document holding "stop Price 12.50 each", its "stop" tagged "stop" and its
// "12.50" tagged "price"; its story, nil when a step failed.
InterfacePtr<ITextModel> TaggedStory(const UIDRef& document)
{
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
        FirstLayer(document), PMRect(0, 0, 200, 100), WideString("stop Price 12.50 each"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    if (story == nullptr || ApplyTag(story, 0, 4, "stop") != kSuccess ||
        ApplyTag(story, 11, 5, "price") != kSuccess)
        return InterfacePtr<ITextModel>();
    return story;
}

std::string StoryText(const ITextModel* story)
{
    WideString text;
    story->CopyRange(0, story->TotalLength() - 1, text);
    return PMString(text).GetUTF8String();
}

// The tags of `length` characters from `at`, one word each ("-" for none).
std::string TagsOf(const ITextModel* story, TextIndex at, int32 length)
{
    std::string tags;
    for (TextIndex n = at; n < at + length; ++n)
        tags += (tags.empty() ? "" : " ") + TagAt(story, n);
    return tags;
}

class TextPlugInAttributeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = fs::temp_directory_path() / ("pagehost-textattr-" + std::to_string(::getpid()) + ".pgdoc");
    }
    void TearDown() override { fs::remove(m_file); }
    fs::path m_file;
};

TEST_F(TextPlugInAttributeTest, ReportIsAskedAndTheRunSurvivesSaveAndOpen)
{
    std::vector<uint8> saved;
    UID storyUID;
    {
        Host host(HostOptions{{KX_TEST_TEXTATTR_DIR}, {}});
        ASSERT_TRUE(host.Loader().Problems().empty());
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(FirstLayer(document), PMRect(0, 0, 200, 100),
            WideString("Price 12.50 each"));
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
        ASSERT_NE(story, nullptr);
        storyUID = ::GetUID(story);
        ASSERT_EQ(ApplyTag(story, 6, 5, "price"), kSuccess);
        EXPECT_EQ(TagAt(story, 5), "-");
        EXPECT_EQ(TagAt(story, 8), "price");

        // Description.
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IAttrReport> report(
            static_cast<IAttrReport*>(chars->GetLocalOverrides(8)->QueryByClassID(kTestTextAttrBoss, IID_IATTRREPORT)));
        ASSERT_NE(report, nullptr);
        PMString description;
        report->AppendDescription(&description, document.GetDataBase(), chars->GetLocalOverrides(8));
        EXPECT_EQ(description, PMString("Tag: price"));

        // Composition: the tagged run gets the plug-in's adornment, the others none.
        for (const auto& [at, adornments] : {std::pair{8, 1}, std::pair{2, 0}}) {
            InterfacePtr<IDrawingStyle> drawing(CreateDrawingStyle());
            ASSERT_NE(drawing, nullptr);
            TellComposition(story, at, nullptr, drawing);
            ASSERT_EQ(drawing->CountTextAdornments(), adornments) << "at " << at;
            if (adornments == 1) {
                EXPECT_EQ(drawing->GetNthAdornmentClass(0), kTestTextAdornmentBoss);
                EXPECT_EQ(drawing->GetNthAdornmentAttributeClass(0), kTestTextAttrBoss);
                InterfacePtr<ITextAdornment> adornment(CreateObject2<ITextAdornment>(kTestTextAdornmentBoss));
                ASSERT_NE(adornment, nullptr);
                EXPECT_LT(adornment->GetDrawPriority(), Text::kTAPassPriText);
            }
        }
        EXPECT_TRUE(ResolveCharacterRuns(story, 8, 1).front().hasReports);

        // Continuation: typing at the end of the run keeps the tag, unless the report refuses.
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        InterfacePtr<ICommand> typed(cmds->InsertCmd(11, std::make_shared<WideString>("0")));
        ASSERT_EQ(CmdUtils::ProcessCommand(typed), kSuccess);
        EXPECT_EQ(TagAt(story, 11), "price");
        ASSERT_EQ(ApplyTag(story, 0, 5, "stop"), kSuccess);
        InterfacePtr<ICommand> refused(cmds->InsertCmd(5, std::make_shared<WideString>("s")));
        ASSERT_EQ(CmdUtils::ProcessCommand(refused), kSuccess);
        EXPECT_EQ(TagAt(story, 4), "stop");
        EXPECT_EQ(TagAt(story, 5), "-");
        // Text that replaces a tagged run does not keep a tag whose report says so.
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(7, 5, std::make_shared<WideString>("9.99")));
        ASSERT_EQ(CmdUtils::ProcessCommand(replace), kSuccess);
        EXPECT_EQ(TagAt(story, 7), "-");
        ASSERT_TRUE(CmdUtils::UndoLastStep(InterfacePtr<IDocument>(document, UseDefaultIID())));
        EXPECT_EQ(TagAt(story, 8), "price");

        saved = Image(document);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(m_file)), kSuccess);
        story.reset();
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
        UIDRef opened;
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
        EXPECT_EQ(Image(opened), saved);
        InterfacePtr<ITextModel> reread(UIDRef(opened.GetDataBase(), storyUID), UseDefaultIID());
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(TagAt(reread, 8), "price");
        EXPECT_EQ(TagAt(reread, 2), "stop");
        reread.reset();
        Utils<IDocumentCommands>()->Close(opened);
    }
    // Without the plug-in the runs keep the attribute's data as it came.
    Host host(HostOptions{});
    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(m_file)), kSuccess);
    EXPECT_EQ(Image(opened), saved);
    InterfacePtr<ITextModel> story(UIDRef(opened.GetDataBase(), storyUID), UseDefaultIID());
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(TagAt(story, 8), "-"); // the class cannot be made, the data stays
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    InterfacePtr<ICommand> typed(cmds->InsertCmd(0, std::make_shared<WideString>(">")));
    ASSERT_EQ(CmdUtils::ProcessCommand(typed), kSuccess);
    story.reset();
    Utils<IDocumentCommands>()->Close(opened);
}

// Typing into the text selection as a person types: at an insertion point the text takes the
// attributes of the character before it (at a run's end only those whose report continues);
// over selected text, every attribute of the first selected character, also one that a replace
// leaves behind. Each call is one undo step "Typing"; the insertion point follows the text.
TEST_F(TextPlugInAttributeTest, TypedTextTakesTheAttributesOfWhereItIsTyped)
{
    Host host(HostOptions{{KX_TEST_TEXTATTR_DIR}, {}});
    ASSERT_TRUE(host.Loader().Problems().empty());
    struct Case
    {
        TextIndex start, end; // the selection in "stop Price 12.50 each"
        const char* typed;
        const char* text; // the story after typing
        const char* tags; // the tag of each typed character ("" for an empty text)
    };
    const Case cases[] = {
        {13, 13, "7", "stop Price 127.50 each", "price"}, // inside the run
        {16, 16, "0", "stop Price 12.500 each", "price"}, // at its end: continued
        {4, 4, "s", "stops Price 12.50 each", "-"},       // at the end of "stop": refused
        {11, 16, "9.99", "stop Price 9.99 each", "price price price price"}, // over the run
        {12, 14, "X", "stop Price 1X50 each", "price"},                      // over part of it
        {9, 13, "X", "stop PricX.50 each", "-"}, // from untagged text into it
        {11, 13, "", "stop Price .50 each", ""}, // nothing typed: deleted
        {0, 0, "", "stop Price 12.50 each", ""}, // nothing at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\" at [" + std::to_string(c.start) +
                     ", " + std::to_string(c.end) + ")");
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        InterfacePtr<ITextModel> story = TaggedStory(document);
        ASSERT_NE(story, nullptr);
        const int32 steps = CmdUtils::UndoStepCount(doc);
        ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
        selection->SelectTextRange(::GetUIDRef(story), c.start, c.end);
        EXPECT_TRUE(ui::TypeIntoTextSelection(PMString(c.typed)));
        EXPECT_EQ(StoryText(story), c.text);
        const int32 typed = int32(std::string(c.typed).size());
        EXPECT_EQ(TagsOf(story, c.start, typed), c.tags);
        InterfacePtr<IPMUnknown> concrete(selection->QueryConcreteSelection(0));
        InterfacePtr<ITextTarget> target(concrete, UseDefaultIID());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetRange(), RangeData(c.start + typed, c.start + typed));
        const bool changed = typed > 0 || c.end > c.start;
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + (changed ? 1 : 0));
        if (changed)
        {
            EXPECT_EQ(CmdUtils::UndoStepName(doc), PMString("Typing"));
            ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
            EXPECT_EQ(StoryText(story), "stop Price 12.50 each");
            EXPECT_EQ(TagAt(story, 11), "price");
        }
        selection->DeselectAll();
        story.reset();
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    }
    // Without a text selection nothing is typed.
    EXPECT_FALSE(ui::TypeIntoTextSelection(PMString("x")));
}

// Deleting the selected characters and typing at the insertion point left (two steps, "Typing"
// each) types over them as typing over the selection does: the typed text takes every attribute
// of the first character deleted, a tag that a run's end does not continue too. A new text focus
// in between forgets them: typed there, the text takes those of the character before it; but a
// story the deletion emptied keeps them while it is empty, clicked into again, after another
// selection or once text typed there is undone.
TEST_F(TextPlugInAttributeTest, TextTypedWhereTheSelectionWasDeletedTakesItsAttributes)
{
    Host host(HostOptions{{KX_TEST_TEXTATTR_DIR}, {}});
    ASSERT_TRUE(host.Loader().Problems().empty());
    enum class Between
    {
        nothing,
        focusedAgain,     // the insertion point selected anew
        deselected,       // nothing selected, then the insertion point selected
        typedAndUndone,   // text typed there and its typing undone, then the insertion point
                          // selected
    };
    struct Case
    {
        TextIndex start, end; // the selection deleted in "stop Price 12.50 each"
        Between between;      // what happened before typing
        const char* typed;
        const char* text; // the story after typing
        const char* tags; // the tag of each typed character
    };
    const Case cases[] = {
        {11, 16, Between::nothing, "9.99", "stop Price 9.99 each", "price price price price"},
        {0, 21, Between::nothing, "go", "go", "stop stop"}, // the whole story
        // At a run's end: the deleted text's, not the run's continued.
        {16, 21, Between::nothing, " per", "stop Price 12.50 per", "- - - -"},
        {11, 16, Between::focusedAgain, "9.99", "stop Price 9.99 each", "- - - -"},
        // The story emptied keeps them however the insertion point got there.
        {0, 21, Between::focusedAgain, "go", "go", "stop stop"},
        {0, 21, Between::deselected, "go", "go", "stop stop"},
        {11, 21, Between::deselected, " 9", "stop Price  9", "- -"},
        // Typing undone leaves the story as the deletion left it.
        {0, 21, Between::typedAndUndone, "go", "go", "stop stop"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\" where [" + std::to_string(c.start) +
                     ", " + std::to_string(c.end) + ") was deleted");
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        InterfacePtr<ITextModel> story = TaggedStory(document);
        ASSERT_NE(story, nullptr);
        const int32 steps = CmdUtils::UndoStepCount(doc);
        ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
        selection->SelectTextRange(::GetUIDRef(story), c.start, c.end);
        EXPECT_TRUE(ui::TypeIntoTextSelection(PMString()));
        if (c.between == Between::typedAndUndone)
        {
            EXPECT_TRUE(ui::TypeIntoTextSelection(PMString("x")));
            EXPECT_TRUE(CmdUtils::UndoLastStep(doc));
        }
        if (c.between == Between::deselected || c.between == Between::typedAndUndone)
            selection->DeselectAll();
        if (c.between != Between::nothing)
            selection->SelectTextRange(::GetUIDRef(story), c.start, c.start);
        EXPECT_TRUE(ui::TypeIntoTextSelection(PMString(c.typed)));
        EXPECT_EQ(StoryText(story), c.text);
        EXPECT_EQ(TagsOf(story, c.start, int32(std::string(c.typed).size())), c.tags);
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 2);
        selection->DeselectAll();
        story.reset();
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    }
}

// The plug-in's adornment draws its green box behind "12.50" on the screen raster, where the
// composer put those characters, and neither the output raster nor the PDF shows it.
TEST_F(TextPlugInAttributeTest, AdornmentDrawsOnScreenOnly)
{
    Host host(HostOptions{{KX_TEST_TEXTATTR_DIR}, {}});
    ASSERT_TRUE(host.Loader().Problems().empty());
    UIDRef document;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(document), kSuccess);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const UIDRef page(document.GetDataBase(), pages->GetNthPageUID(0));
    const PMRect onPasteboard = PageBoundsOnPasteboard(page);
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(FirstLayer(document),
        PMRect(onPasteboard.Left() + 100, onPasteboard.Top() + 100, onPasteboard.Left() + 400, onPasteboard.Top() + 200),
        WideString("Price 12.50 each"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    ASSERT_EQ(ApplyTag(story, 6, 5, "price"), kSuccess);
    const ComposedLine line = ComposedFrameOf(MultiColumnItemOf(frame))->lines.at(0);
    const double left = 100 + line.CharacterX(6), right = 100 + line.CharacterX(11);
    EXPECT_NEAR(right - left, (4 * 0.636 + 0.318) * 12, 0.05); // "12.50" in 12-point DejaVu Sans

    // Green pixels (one pixel per point) in columns [from, to) of the first line's band.
    const auto greenIn = [](cairo_surface_t* image, double from, double to) {
        int count = 0;
        cairo_surface_flush(image);
        for (int y = 100; y < 114; ++y)
            for (int x = int(from); x < int(to); ++x) {
                const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
                const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
                count += pixel == 0x00CC00 ? 1 : 0;
            }
        return count;
    };
    cairo_surface_t* screen = RenderPageImage(page, 1, true);
    cairo_surface_t* output = RenderPageImage(page, 1, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_GT(greenIn(screen, left + 1, right - 1), 150);
    EXPECT_EQ(greenIn(screen, 90, left - 1), 0);
    EXPECT_EQ(greenIn(screen, right + 1, 410), 0);
    EXPECT_EQ(greenIn(output, 90, 410), 0);
    cairo_surface_destroy(screen);
    cairo_surface_destroy(output);

    const fs::path pdf = fs::path(m_file).replace_extension(".pdf");
    ASSERT_EQ(WritePagesPDF({page}, PMString(pdf.string()), PDFSettings{}), kSuccess);
    const fs::path png = fs::path(m_file).replace_extension("");
    ASSERT_EQ(std::system(("pdftoppm -png -r 72 -singlefile '" + pdf.string() + "' '" + png.string() + "'").c_str()), 0);
    cairo_surface_t* printed = cairo_image_surface_create_from_png((png.string() + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(printed), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(greenIn(printed, 90, 410), 0);
    cairo_surface_destroy(printed);
    fs::remove(pdf);
    fs::remove(png.string() + ".png");

    story.reset();
    Utils<IDocumentCommands>()->Close(document);
}

} // namespace
} // namespace kx
