// Page size and margins through the service; style lists.
#include "IMargins.h"
#include "IOutputStyles.h"
#include "KxIOFixture.h"

#include <cmath>
#include <limits>

namespace kxio::test
{
namespace
{

using KxIOPageSetupTest = KxIOFixture;

// Reads the margins stored on the page itself. The PMRect only bundles four distances, in the
// order left, top, right, bottom, so that one comparison covers them all; it is not an area on the
// page.
PMRect PageMargins(const UIDRef& page)
{
    InterfacePtr<IMargins> margins(page, UseDefaultIID());
    PMReal left, top, right, bottom;
    margins->GetMargins(&left, &top, &right, &bottom);
    return PMRect(left, top, right, bottom);
}

// Reads the margins from the preferences in the document's workspace. The service sets these apart
// from the page's own margins, and one can change without the other, so the tests look at both.
PMRect PreferredMargins(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    InterfacePtr<IPageSetupPrefs> setup(doc->GetDocWorkSpace(), UseDefaultIID());
    PMReal left, top, right, bottom;
    setup->GetMarginPref(&left, &top, &right, &bottom);
    return PMRect(left, top, right, bottom);
}

// Keeps the order in which the alerts were raised, so comparing with a list checks the wording,
// the number and the sequence of the failed steps together.
std::vector<std::string> AlertTexts()
{
    std::vector<std::string> texts;
    for (const kx::AlertRecord& alert : kx::RecordedAlerts())
        texts.push_back(alert.message);
    return texts;
}

TEST_F(KxIOPageSetupTest, NewSizeReachesTheExportAndMarginsOnlyThePreferencesAndTheFirstPage)
{
    const UIDRef document = NewDocument(2);
    // Page 2 is the control: its margins must come through the call unchanged, whatever they are.
    const PMRect secondPageBefore = PageMargins(PageRef(document, 2));
    // The arguments are left, top, right and bottom margin, then height before width: 792, 612 is
    // a page 612 wide and 792 high. The cast is there because the service takes the reference as
    // non-const.
    ASSERT_EQ(
        Service()->ModifyPageAndMarginsDoc(const_cast<UIDRef&>(document), 10, 20, 30, 40, 792, 612),
        0);
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(PreferredMargins(document), PMRect(10, 20, 30, 40));
    EXPECT_EQ(PageMargins(PageRef(document, 1)), PMRect(10, 20, 30, 40));
    EXPECT_EQ(PageMargins(PageRef(document, 2)), secondPageBefore);

    // The size is read from an exported file by an outside tool, not only from the model that was
    // just changed.
    ASSERT_EQ(Service()->ExportAsPDF(DocumentOf(document), Path("letter.pdf"),
                                     "[High Quality Print]", "ALL", false, LogPath()),
              0);
    EXPECT_EQ(PdfInfo(File("letter.pdf"), "Page size:"), "612 x 792 pts (letter)");
    EXPECT_EQ(PdfInfo(File("letter.pdf"), "Pages:"), "2");
}

TEST_F(KxIOPageSetupTest, ValuesThatLeaveNoPageAreaAreRefusedWithTheCommandsAlert)
{
    const PMReal nan = std::numeric_limits<double>::quiet_NaN();
    const PMReal infinity = std::numeric_limits<double>::infinity();
    // The steps run in the order margin preferences, page margins, page size, and a failure does
    // not stop the ones after it: the last case collects all three alerts. Margins of 300 and 320
    // add up to 620, more than a width of 612.
    const struct
    {
        const char* name;
        PMReal margin1, margin2, margin3, margin4, height, width;
        std::vector<std::string> alerts;
        // Whether page 1 ends with the given margins, and whether it ends at 612 x 792. The two
        // are independent, as a refused size can go with accepted margins and the other way round.
        bool marginsSet, sizeSet;
    } cases[] = {
        {"margin not a number",
         nan,
         20,
         30,
         40,
         792,
         612,
         {"Error: setMarginPrefsCmd", "Error: setPageMarginsCmd"},
         false,
         true},
        {"margins wider than the new page",
         300,
         20,
         320,
         40,
         792,
         612,
         {"Error: setMarginPrefsCmd", "Error: setPageMarginsCmd"},
         false,
         true},
        {"negative margin",
         -5,
         20,
         30,
         40,
         792,
         612,
         {"Error: setMarginPrefsCmd", "Error: setPageMarginsCmd"},
         false,
         true},
        // A size refused leaves the page as it is: margins that fit it are set.
        {"height infinite", 10, 20, 30, 40, infinity, 612, {"Error: setPageSizeCmd"}, true, false},
        {"width zero", 10, 20, 30, 40, 792, 0, {"Error: setPageSizeCmd"}, true, false},
        {"width zero, margins wider than the page as it is",
         300,
         20,
         320,
         40,
         792,
         0,
         {"Error: setMarginPrefsCmd", "Error: setPageMarginsCmd", "Error: setPageSizeCmd"},
         false,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        kx::ClearRecordedAlerts();
        // Each case gets a new document, so no size or margin accepted in one case can influence
        // the next.
        UIDRef document = NewDocument(1);
        const PMRect marginsBefore = PageMargins(PageRef(document, 1));
        EXPECT_EQ(Service()->ModifyPageAndMarginsDoc(document, c.margin1, c.margin2, c.margin3,
                                                     c.margin4, c.height, c.width),
                  1);
        EXPECT_EQ(AlertTexts(), c.alerts);
        EXPECT_EQ(PageMargins(PageRef(document, 1)) ==
                      PMRect(c.margin1, c.margin2, c.margin3, c.margin4),
                  c.marginsSet);
        if (!c.marginsSet)
        {
            // Differing from the refused margins is not enough, since some third value would
            // differ too; the old margins must still be there.
            EXPECT_EQ(PageMargins(PageRef(document, 1)), marginsBefore);
        }
        InterfacePtr<IGeometry> page(PageRef(document, 1), UseDefaultIID());
        // The cases whose size is accepted all ask for 612 x 792, so one rectangle serves for the
        // whole table. A new document must have another size, or the cases with a refused size
        // would fail here.
        EXPECT_EQ(page->GetPathBoundingBox() == PMRect(0, 0, 612, 792), c.sizeSet);
    }
}

// The three steps are one undo step, also when one of them fails (here the host's margin commands,
// which judge margins by the page as it is, before the last step sizes it): the steps that
// succeeded are kept, and one undo takes them all back.
TEST_F(KxIOPageSetupTest, TheThreeStepsAreOneUndoStep)
{
    // In the second case the side margins take 400 + 400 = 800, which would fit the new width of
    // 1000 but not the page as it is when the margin commands run. Only the size step succeeds
    // there.
    const struct
    {
        const char* name;
        PMReal margin1, margin2, margin3, margin4, height, width;
        std::vector<std::string> alerts;
        PMRect marginsAfter; // empty: unchanged
    } cases[] = {
        {"A4", 36, 36, 36, 36, 841.89, 595.28, {}, PMRect(36, 36, 36, 36)},
        {"margins that fit only the new page",
         400,
         36,
         400,
         36,
         1000,
         1000,
         {"Error: setMarginPrefsCmd", "Error: setPageMarginsCmd"},
         PMRect()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        kx::ClearRecordedAlerts();
        UIDRef document = NewDocument(1);
        // The InterfacePtr keeps a reference on the document, so the raw pointer taken from it
        // stays valid through the change and the undo.
        const InterfacePtr<IDocument> held = DocumentOf(document);
        IDocument* doc = held.get();
        const int32 stepsBefore = CmdUtils::UndoStepCount(doc);
        const PMRect marginsBefore = PageMargins(PageRef(document, 1));
        const PMRect preferredBefore = PreferredMargins(document);
        InterfacePtr<IGeometry> page(PageRef(document, 1), UseDefaultIID());
        const PMRect sizeBefore = page->GetPathBoundingBox();
        EXPECT_EQ(Service()->ModifyPageAndMarginsDoc(document, c.margin1, c.margin2, c.margin3,
                                                     c.margin4, c.height, c.width),
                  c.alerts.empty() ? 0 : 1);
        EXPECT_EQ(AlertTexts(), c.alerts);
        // Holds in both cases, because the size step still runs after the margin commands fail.
        // The rectangle takes width before height, the reverse of the service call.
        EXPECT_EQ(page->GetPathBoundingBox(), PMRect(0, 0, c.width, c.height));
        EXPECT_EQ(PageMargins(PageRef(document, 1)),
                  c.marginsAfter.IsEmpty() ? marginsBefore : c.marginsAfter);
        // One step more, not one for each command; the name shows that it is the service's own.
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), stepsBefore + 1);
        EXPECT_EQ(CmdUtils::UndoStepName(doc).GetUTF8String(), "Page Size and Margins");

        // If this undo failed, the comparisons below would say nothing, so the test stops here.
        ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
        EXPECT_EQ(page->GetPathBoundingBox(), sizeBefore);
        EXPECT_EQ(PageMargins(PageRef(document, 1)), marginsBefore);
        EXPECT_EQ(PreferredMargins(document), preferredBefore);
    }
}

TEST_F(KxIOPageSetupTest, WithoutADocumentNothingHappens)
{
    // A reference without a database is turned away before any command runs: the answer is 1, as
    // for refused values, but no alert is raised.
    UIDRef none;
    EXPECT_EQ(Service()->ModifyPageAndMarginsDoc(none, 10, 20, 30, 40, 792, 612), 1);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(KxIOPageSetupTest, StyleListsByKind)
{
    // Print styles belong to the session, not to a document, so none is opened here. They are
    // listed in the order added after the built-in one, and "Press" is listed although its printer
    // name is empty.
    InterfacePtr<IPrintStyleListMgr> printStyles(QuerySessionPreferences<IPrintStyleListMgr>());
    ASSERT_EQ(printStyles->AddStyle("Proofs", "proofer"), kSuccess);
    ASSERT_EQ(printStyles->AddStyle("Press", ""), kSuccess);
    EXPECT_EQ(Service()->GetStyleList("PRINT").GetUTF8String(), "[Default]\rProofs\rPress\r");
    EXPECT_EQ(Service()->GetStyleList("PREFLIGHT").GetUTF8String(),
              "[Basic]\r[Digital Publishing]\r");
    const std::string presets = "[High Quality Print]\r[Press Quality]\r[Smallest File Size]\r";
    // Kinds are matched exactly, with case: "print" and "Preflight" are not "PRINT" and
    // "PREFLIGHT". Like the empty string, they get the PDF presets.
    for (const char* kind : {"PDF", "", "print", "Preflight"})
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Service()->GetStyleList(kind).GetUTF8String(), presets);
    }
    EXPECT_TRUE(AlertTexts().empty());
}

} // namespace
} // namespace kxio::test
