// Colours, stroke weight, object and table styles, frame fitting, text put into a frame and
// vertical justification.

#include "DorvelDocumentFixture.h"
#include "DorvelStyleHandlers.h"
#include "IGeometry.h"
#include "ILayerList.h"
#include "IObjectStyles.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "ISwatchList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "IWorkspace.h"
#include "ui/AlertCenter.h"

#include <cmath>
#include <cstdlib>

namespace {

// Exercises the style handlers on a live document: a test builds frames on the first layer of the
// first spread, calls a handler with the document or an item reference, then reads the outcome
// back through the item's or the workspace's interfaces. The helpers look up swatches and styles
// anew on each call, so they see what a handler has just added. Counts of swatches, styles and
// undo steps are taken before a call and compared afterwards, so what the document already holds
// does not matter.
class DorvelStyleHandlers : public DorvelDocumentFixture {
protected:
    void SetUp() override
    {
        OpenDocument(1);
        // Recorded alerts outlive a single test, and one test expects exactly one alert, so the
        // list is emptied after the document is open.
        kx::ClearRecordedAlerts();
    }
    UIDRef SpreadLayer() const
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        // A page item's parent is the spread's own node for the layer, not the document layer,
        // hence the lookup by spread and layer together.
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer.get());
    }
    UIDRef NewFrame(int32 frameType) const
    {
        // The rectangle runs left, top, right, bottom, so the frame is 100 wide and 50 high.
        // Frames made here lie on top of each other, which is harmless because the tests compare
        // attributes and not positions.
        return Utils<IPathUtils>()->CreateRectangleSpline(SpreadLayer(), PMRect(10, -200, 110, -150), frameType);
    }
    InterfacePtr<ISwatchList> Swatches() const
    {
        return InterfacePtr<ISwatchList>(m_document->GetDocWorkSpace(), UseDefaultIID());
    }
    InterfacePtr<IWorkspace> Workspace() const
    {
        return InterfacePtr<IWorkspace>(m_document->GetDocWorkSpace(), UseDefaultIID());
    }
    int32 ObjectStyleCount() const
    {
        // The manager is requested by its explicit interface ID, since the type IStyleGroupManager
        // alone does not say which kind of style is meant.
        InterfacePtr<IStyleGroupManager> styles(m_document->GetDocWorkSpace(), IID_IOBJECTSTYLEGROUPMANAGER);
        return styles->GetNumStyles();
    }
    std::vector<PMReal> Components(const PMString& name) const
    {
        InterfacePtr<ISwatchData> swatch(Swatches()->FindSwatch(name), UseDefaultIID());
        // A name without a swatch yields an empty list, so a comparison fails cleanly instead of
        // going through a null pointer.
        return swatch != nullptr ? swatch->GetComponents() : std::vector<PMReal>{};
    }
};

TEST_F(DorvelStyleHandlers, PreviewSwatchesAreCreatedOnceAndFillTheItem)
{
    const UIDRef frame = NewFrame(IPathUtils::kGraphicFrame);
    ASSERT_NE(frame.GetUID(), kInvalidUID);
    const int32 swatches = Swatches()->GetNumSwatches();
    struct Case {
        const char* name;
        std::vector<PMReal> rgb;
    };
    const Case cases[] = {
        {"PreviewRed", {1, 0.5, 0.5}},
        {"PreviewBlue", {0, 0.6, 1}},
        {"PreviewGreen", {0.6, 1, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetAndApplyColorUID(m_document, frame, c.name);
        // The second call with the same name has to find the swatch that the first one made.
        GetAndApplyColorUID(m_document, frame, c.name);
        EXPECT_EQ(Components(c.name), c.rgb);
        InterfacePtr<IGraphicStyleDescriptor> attributes(frame, UseDefaultIID());
        EXPECT_EQ(attributes->GetFillSwatch(), GetColorUID(m_document, c.name));
    }
    // Six calls with three names add three swatches, which shows that the repeated calls created
    // none.
    EXPECT_EQ(Swatches()->GetNumSwatches(), swatches + 3);

    // Creating a colour under a name already taken keeps the existing components: black is passed
    // here, yet 1, 0.5, 0.5 remains.
    CreateColors(m_document, "PreviewRed", 0, 0, 0);
    EXPECT_EQ(Components("PreviewRed"), (std::vector<PMReal>{1, 0.5, 0.5}));
    EXPECT_EQ(GetColorUID(m_document, "Nothing"), kInvalidUID);
}

TEST_F(DorvelStyleHandlers, BasicElementStyleRoundTrip)
{
    const UIDRef from = NewFrame(IPathUtils::kGraphicFrame);
    CreateColors(m_document, "Ink", 0.1, 0.2, 0.3);
    ApplyFillColor(from, GetColorUID(m_document, "Ink"));
    ApplyStrokeColor(from, GetColorUID(m_document, "Black"));
    ApplyStrokeSize(from, 2.5);
    // The style is applied last, and the checks below require the fill, stroke and weight set
    // before it to survive.
    SetObjectStyle(m_document, from, "Barcode look");

    PMString fill, stroke, style;
    // A frame would not report -1 as its weight, so a value left unread shows up.
    PMReal weight = -1;
    GetBasicElementStyle(m_document, from, fill, stroke, weight, style);
    EXPECT_EQ(fill, PMString("Ink"));
    EXPECT_EQ(stroke, PMString("Black"));
    EXPECT_EQ(weight, 2.5);
    EXPECT_EQ(style, PMString("Barcode look"));

    const UIDRef to = NewFrame(IPathUtils::kGraphicFrame);
    // The second frame gets nothing but the values read from the first, so matching results prove
    // that names and weight are enough to carry the look over.
    SetBasicElementStyle(m_document, to, fill, stroke, weight, style);
    PMString fill2, stroke2, style2;
    PMReal weight2 = -1;
    GetBasicElementStyle(m_document, to, fill2, stroke2, weight2, style2);
    EXPECT_EQ(fill2, fill);
    EXPECT_EQ(stroke2, stroke);
    EXPECT_EQ(weight2, weight);
    EXPECT_EQ(style2, style);
}

TEST_F(DorvelStyleHandlers, ItemWithoutGraphicAttributesGivesNone)
{
    InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
    const UIDRef page(m_ref.GetDataBase(), pages->GetNthPageUID(0));
    // The outputs start with recognisable values to tell overwritten ones from untouched ones. The
    // three names are replaced, but the weight stays 7, so a caller must initialise it.
    PMString fill("x"), stroke("y"), style("z");
    PMReal weight = 7;
    GetBasicElementStyle(m_document, page, fill, stroke, weight, style);
    EXPECT_EQ(fill, PMString("None"));
    EXPECT_EQ(stroke, PMString("None"));
    EXPECT_EQ(style, PMString(""));
    EXPECT_EQ(weight, 7);
}

TEST_F(DorvelStyleHandlers, NoneAndEmptyStyleNamesCreateNothing)
{
    const UIDRef frame = NewFrame(IPathUtils::kGraphicFrame);
    const int32 styles = ObjectStyleCount();
    SetObjectStyle(m_document, frame, "None");
    SetObjectStyle(m_document, frame, "");
    // "None" for the names does not stop the weight: 3 is still applied, as checked below.
    SetBasicElementStyle(m_document, frame, "None", "None", 3, "None");
    EXPECT_EQ(ObjectStyleCount(), styles);
    InterfacePtr<IAppliedObjectStyle> applied(frame, UseDefaultIID());
    EXPECT_EQ(applied->GetAppliedStyle(), kInvalidUID);
    InterfacePtr<IGraphicStyleDescriptor> attributes(frame, UseDefaultIID());
    EXPECT_EQ(attributes->GetStrokeWeight(), 3);

    // An unknown object style leaves the output as it was, here 77, so callers must preset it to
    // recognise a miss. The table style lookup differs and resets its output to kInvalidUID.
    UID out = UID(77);
    GetObjectStyleUID(Workspace(), out, "Unknown", m_ref.GetDataBase());
    EXPECT_EQ(out, UID(77));
    SetObjectStyle(m_document, frame, "Framed");
    EXPECT_EQ(ObjectStyleCount(), styles + 1);
    GetObjectStyleUID(Workspace(), out, "Framed", m_ref.GetDataBase());
    InterfacePtr<IObjectStyleInfo> created(m_ref.GetDataBase(), out, UseDefaultIID());
    InterfacePtr<IStyleGroupManager> manager(m_document->GetDocWorkSpace(), IID_IOBJECTSTYLEGROUPMANAGER);
    // A style made on demand is based on the built-in graphics frame style rather than on nothing.
    EXPECT_EQ(created->GetBasedOn(), manager->FindByName("[Normal Graphics Frame]"));
    EXPECT_EQ(applied->GetAppliedStyle(), out);
}

// "None" is never made, but a style of that name that the document holds is applied like any.
TEST_F(DorvelStyleHandlers, AStyleNamedNoneIsAppliedWhereTheDocumentHasOne)
{
    const UIDRef frame = NewFrame(IPathUtils::kGraphicFrame);
    // Calls the creating function directly, because SetObjectStyle would not make a style with
    // this name.
    CreateObjectStyle("None", Workspace(), m_ref.GetDataBase());
    UID none = kInvalidUID;
    GetObjectStyleUID(Workspace(), none, "None", m_ref.GetDataBase());
    ASSERT_NE(none, kInvalidUID);
    const int32 styles = ObjectStyleCount();
    SetObjectStyle(m_document, frame, "None");
    EXPECT_EQ(ObjectStyleCount(), styles);
    InterfacePtr<IAppliedObjectStyle> applied(frame, UseDefaultIID());
    EXPECT_EQ(applied->GetAppliedStyle(), none);
}

TEST_F(DorvelStyleHandlers, StrokeWeightTheHostRefusesShowsTheAlert)
{
    const UIDRef frame = NewFrame(IPathUtils::kGraphicFrame);
    // NaN is a weight the host rejects. The failure is reported through one alert, and the frame
    // keeps its weight of 1.
    ApplyStrokeSize(frame, std::nan(""));
    ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
    EXPECT_EQ(kx::RecordedAlerts().back().message, "Cannot create the command to stroke the spline?");
    InterfacePtr<IGraphicStyleDescriptor> attributes(frame, UseDefaultIID());
    EXPECT_EQ(attributes->GetStrokeWeight(), 1);
}

TEST_F(DorvelStyleHandlers, TableStyleByName)
{
    UID out = UID(5);
    GetTableStyleUID(Workspace(), out, "[Basic Table]", nullptr);
    InterfacePtr<IObjectStyleInfo> style(m_ref.GetDataBase(), out, UseDefaultIID());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetName(), PMString("[Basic Table]"));
    // The output still holds the UID found above, so this also shows that a miss clears an earlier
    // result.
    GetTableStyleUID(Workspace(), out, "Missing", nullptr);
    EXPECT_EQ(out, kInvalidUID);
}

TEST_F(DorvelStyleHandlers, FitFrameToContentOnlyForGraphicFrames)
{
    // A 40 by 30 pixel PNG placed in a 100 by 50 frame.
    const char* source = std::getenv("KX_SOURCE_DIR");
    // Without KX_SOURCE_DIR the path is relative to the working directory, so the test must then
    // run from the source root.
    const std::string image = std::string(source != nullptr ? source : ".") + "/host/tests/document/images/rgb-40x30.png";
    URI uri;
    ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(image)), uri));
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    // Both the placement and the import data have to be set before the command is processed; the
    // item list read afterwards holds the placed item.
    InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(SpreadLayer(), PMPoint(10, -200), PMPoint(110, -150));
    InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(m_document->GetDocumentDataBase(), uri);
    ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
    const UIDRef graphic = place->GetItemList()->GetRef(0);
    FitFrameToContent(graphic);
    InterfacePtr<IGeometry> geometry(graphic, UseDefaultIID());
    EXPECT_EQ(geometry->GetPathBoundingBox().Width(), 40);
    EXPECT_EQ(geometry->GetPathBoundingBox().Height(), 30);
    // The frame shrinks from 100 by 50 to 40 by 30 with its top left corner fixed, so the right
    // and bottom edges move.
    EXPECT_EQ(PasteboardBounds(geometry).LeftTop(), PMPoint(10, -200));

    // An unassigned frame has no graphic to fit, and the unchanged step count shows that the call
    // processes nothing undoable.
    const UIDRef plain = NewFrame(IPathUtils::kUnassigned);
    const int32 steps = CmdUtils::UndoStepCount(m_document);
    FitFrameToContent(plain);
    EXPECT_EQ(CmdUtils::UndoStepCount(m_document), steps);
}

TEST_F(DorvelStyleHandlers, VerticalJustificationIsSetDirectlyWithoutAnUndoStep)
{
    const UIDRef text = NewFrame(IPathUtils::kTextFrame);
    IMultiColumnTextFrame* columns = GetMCTextFrame(text);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(GetMCTextFrame(NewFrame(IPathUtils::kGraphicFrame)), nullptr);
    struct Case {
        int code;
        int32 value;
    };
    // Codes 1 to 4 map to the code minus one, so 3 gives 2; anything outside that range gives 1.
    // Code 0 comes after 4, so the value must really change from 3 to 1 and cannot just be left
    // over.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 1}, {5, 1}};
    const int32 steps = CmdUtils::UndoStepCount(m_document);
    for (const Case& c : cases) {
        ApplyVerticalAlignmentCmd(text, c.code);
        EXPECT_EQ(columns->GetVerticalJustification(), c.value) << "code " << c.code;
    }
    ApplyVerticalAlignmentCmd(text, 3);
    EXPECT_EQ(CmdUtils::UndoStepCount(m_document), steps);
    // The setting recorded no step of its own, so undo takes back something earlier and the value
    // stays 2.
    CmdUtils::UndoLastStep(m_document);
    EXPECT_EQ(columns->GetVerticalJustification(), 2);
}

// Needs a text frame that already has a story, as neither the frame nor the story is checked for
// null.
std::string StoryText(UIDRef frame)
{
    InterfacePtr<ITextModel> story(GetMCTextFrame(frame)->QueryTextModel());
    WideString text;
    // The length includes the story's closing paragraph mark, which is left out: "Chair" counts 6
    // and 5 characters are copied. An empty story copies none.
    story->CopyRange(0, story->TotalLength() - 1, text);
    return text.GetUTF8String();
}

TEST_F(DorvelStyleHandlers, TextToFrameInsertsInFrontOfTheStorysText)
{
    const PMRect bounds(10, -200, 110, -150);
    // Unlike NewFrame, this creates the frame together with its story, which the insertion needs.
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(), bounds, WideString("Chair"));
    ASSERT_EQ(StoryText(frame), "Chair");
    const int32 steps = CmdUtils::UndoStepCount(m_document);
    TextToFrame(frame, PMString("Preview 3: "));
    EXPECT_EQ(StoryText(frame), "Preview 3: Chair");
    // The whole insertion is one undo step, so a single undo restores "Chair".
    EXPECT_EQ(CmdUtils::UndoStepCount(m_document), steps + 1);
    ASSERT_TRUE(CmdUtils::UndoLastStep(m_document));
    EXPECT_EQ(StoryText(frame), "Chair");

    const UIDRef empty = Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(), bounds, WideString());
    TextToFrame(empty, PMString("Label"));
    EXPECT_EQ(StoryText(empty), "Label");
}

// A text frame the text model has not given a story yet, a graphic frame and no item at all.
TEST_F(DorvelStyleHandlers, TextToFrameLeavesAFrameWithoutAStoryAlone)
{
    const UIDRef storyless = NewFrame(IPathUtils::kTextFrame);
    // The frame does have its column interface, so the missing story is what the handler must
    // notice, not a missing text frame.
    ASSERT_NE(GetMCTextFrame(storyless), nullptr);
    ASSERT_EQ(GetMCTextFrame(storyless)->GetTextModelUID(), kInvalidUID);
    const UIDRef graphic = NewFrame(IPathUtils::kGraphicFrame);
    const int32 steps = CmdUtils::UndoStepCount(m_document);
    // The default UIDRef stands for no item at all and must be tolerated too.
    for (const UIDRef& frame : {storyless, graphic, UIDRef()})
        TextToFrame(frame, PMString("Label"));
    EXPECT_EQ(CmdUtils::UndoStepCount(m_document), steps);
    // The handler must not create a story in order to place the label.
    EXPECT_EQ(GetMCTextFrame(storyless)->GetTextModelUID(), kInvalidUID);
}

} // namespace
