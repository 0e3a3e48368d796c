// The barcode dialog driven by .jsx files through `pagehost run`, as a script user would:
// the options file and the options, and a barcode made by typing, read back by zbarimg.
#include "BarsDialogHost.h"

#include "IDocument.h"
#include "Utils.h"
#include "objectmodel/ProcessOutput.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{

using kx::test::ShellQuote;

class KxBarsDialogScriptTest : public BarsDialogHost::BarsDialogTest
{
protected:
    kx::test::CommandResult RunScript(const char* name, const std::string& argument = {})
    {
        // fontconfig keeps its configuration for the life of pagehost, as in the test programs
        // (host/tests/FontconfigLeaks.cpp); the leak checker of a sanitizer build is told so.
        const std::filesystem::path suppressions = m_scratch.Path() / "lsan.supp";
        kx::test::WriteTextFile(suppressions, "leak:libfontconfig\n");
        return kx::test::RunCommand(
            "LSAN_OPTIONS=suppressions=" + ShellQuote(suppressions.string()) + " " +
            ShellQuote(KX_PAGEHOST_PROGRAM) + " --plugins " +
            ShellQuote(std::getenv("KX_PLUGINS_DIR")) + " --user-folder " +
            ShellQuote(ScriptUser().string()) + " run " +
            ShellQuote(std::string(KX_BARSUI_SCRIPTS_DIR) + "/" + name) +
            (argument.empty() ? "" : " " + ShellQuote(argument)));
    }
    std::filesystem::path ScriptUser() const { return m_scratch.Path() / "user"; }
    std::string ScriptOptionsBytes() const
    {
        std::ifstream in(ScriptUser() / "Dorvel" / "Dorvel BarCodes Pref", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(KxBarsDialogScriptTest, TheFirstOpeningShowsTheFileAndOKKeepsEightyFivePercent)
{
    const kx::test::CommandResult run = RunScript("options.jsx");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // DejaVu Sans's styles sorted by name: "Bold" first.
    const std::string firstStyle = "Bold";
    EXPECT_EQ(run.out,
              "opened: width 100%, add-on false, 5 digits true, symbology Select a BarCode\n"
              "styles refilled: " +
                  firstStyle +
                  "\n"
                  "reopened: DejaVu Sans 85%\n");
    EXPECT_EQ(ScriptOptionsBytes(),
              "DejaVu Sans\r" + firstStyle + "\rkTrue\rkFalse\rkFalse\rkFalse\rkFalse\r85\r");
}

TEST_F(KxBarsDialogScriptTest, TypedDigitsMakeABarcodeAndReplaceItOnceSelected)
{
    const std::filesystem::path saved = m_scratch.Path() / "barcode.pgdoc";
    const kx::test::CommandResult run = RunScript("create.jsx", saved.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "eleven: 11, items 0\n"
              "twelve: count 0, digits [], items 1\n"
              "EAN-13;Arial;Regular;kTrue;kFalse;kFalse;kFalse;kFalse;100;400638133393\n"
              "selected: 400638133393 EAN-13\n"
              "1 EAN-13;Arial;Regular;kTrue;kFalse;kFalse;kFalse;kFalse;100;978386680192\n");

    Utils<IDocumentCommands>()->Close(m_document);
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(PMString(saved.string()))),
              kSuccess);
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(DecodeAround(items[0]), "EAN-13:9783866801929");
}

// A frame without fill past the page's left edge, replaced through the menu and the dialog as a
// script user does: the barcode lies on the page with its quiet zone (11 modules of 200 / 95
// pt) and black bars, read from the page of the saved document; a frame wider than the page is
// told with the sizes and stays.
TEST_F(KxBarsDialogScriptTest, AFramePastTheLeftEdgeGivesABarcodeThePagePrintsWhole)
{
    const std::filesystem::path saved = m_scratch.Path() / "edge.pgdoc";
    const kx::test::CommandResult run = RunScript("past-edge.jsx", saved.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "1 [EAN-13;Arial;Regular;kTrue;kFalse;kFalse;kFalse;kFalse;100;400638133393] 23 pt "
              "from the left edge\n"
              "alert: The EAN-13 barcode of 12 characters drawn into the selected item would be "
              "812 x 80 pt and does not fit its page, 612 x 792 pt: make the item smaller, or "
              "select another, and press Create again.\n"
              "2 items\n");

    Utils<IDocumentCommands>()->Close(m_document);
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(PMString(saved.string()))),
              kSuccess);
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    Utils<ILayoutUIUtils>()->OpenLayoutWindow(document);
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 2u);
    const auto barcode = std::find_if(items.begin(), items.end(), [&](const UIDRef& item)
                                      { return !BarsData(item).empty(); });
    ASSERT_NE(barcode, items.end());
    EXPECT_EQ(DecodeOnPage(*barcode), "EAN-13:4006381333931");
}

// 13 EAN-13 digits, as a product's number is pasted: taken when the 13th is their check digit
// (the barcode keeps the 13 given, and the dialog shows them when it opens on it again), told
// once when it is not (typing them and pressing create or OK is one attempt); OK never drops
// digits that made no barcode in silence.
TEST_F(KxBarsDialogScriptTest, ThirteenDigitsAreTakenWithTheirCheckDigitAndOKTellsDigitsLeft)
{
    const kx::test::CommandResult run = RunScript("check-digit.jsx");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string wrongCheckDigit =
        "alert: The 13th digit of 4006381333932, 2, is not the check digit of 400638133393, which "
        "is 1: type the 12 digits without it (the barcode adds it), or with 1.\n";
    EXPECT_EQ(
        run.out,
        "right: digits [], items 1\n" + wrongCheckDigit +
        "wrong: items 1\n"
        "open: false\n" +
        wrongCheckDigit +
        "wrong, then create: items 1\n" + wrongCheckDigit +
        "create again: items 1\n"
        "alert: EAN-13 takes 12 digits, the check digit left out or typed after them; "
        "\"40063813339\" has 11: no barcode was made of them. Correct them, or empty the digits "
        "field.\n"
        "open: true\n"
        "alert: No symbology is chosen for the digits \"4006381333931\": choose one and press "
        "Create, or empty the digits field.\n"
        "open: true\n"
        "open: false\n"
        "1 EAN-13 4006381333931\n"
        "typed over a frame: items 2\n"
        "alert: No barcode was made of the digits \"9783866801929\": press Create to make it, or "
        "empty the digits field.\n"
        "open: true\n"
        "created: digits [], items 2\n"
        "open: false\n"
        "2 EAN-13 9783866801929\n"
        "reopened: 4006381333931, count 13\n");
}

// The saved copy of the options is a selected barcode's to restore: replacing a frame, rectangle
// or oval keeps the options the dialog showed, in the barcode, the dialog and the options file,
// and an EAN-13 typed next with nothing selected still takes twelve digits.
TEST_F(KxBarsDialogScriptTest, ReplacingAnItemThatIsNoBarcodeKeepsTheOptionsShown)
{
    // DejaVu Sans's styles sorted by name: "Bold" first.
    const std::string options = "DejaVu Sans;Bold;kTrue;kFalse;kFalse;kFalse;kFalse;100;";
    for (const char* kind : {"textFrames", "rectangles", "ovals"})
    {
        std::filesystem::remove_all(ScriptUser());
        const kx::test::CommandResult run = RunScript("replace-item.jsx", kind);
        ASSERT_EQ(run.exitCode, 0) << kind << run.err;
        const std::string made = "EAN-13;" + options;
        EXPECT_EQ(run.out, "shown: left false, right false, add-on false, 2 digits false\n1 " +
                               made + "400638133393\ntyped: count 0, items 2\n" + made +
                               "400638133393\n" + made + "978386680192\n")
            << kind;
        EXPECT_EQ(ScriptOptionsBytes(),
                  "DejaVu Sans\rBold\rkTrue\rkFalse\rkFalse\rkFalse\rkFalse\r100\r")
            << kind;
    }
}

// The dialog acts on the front window's selection: a rectangle selected in a document behind
// is neither replaced nor the reason the front document gets no barcode.
TEST_F(KxBarsDialogScriptTest, TheDialogWorksOnTheFrontDocumentsSelection)
{
    const kx::test::CommandResult run = RunScript("front-document.jsx");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "B in front: 0 selected\n"
                       "A: SplineItem; B: EAN 400638133393\n"
                       "A in front: 1 selected\n"
                       "A: EAN 978386680192; B: EAN 400638133393\n");
}

} // namespace
