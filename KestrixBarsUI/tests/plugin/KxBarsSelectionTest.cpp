// The dialog following the selection on the loaded plug-ins: a selected barcode shows its
// digits and symbology and lends its options; editing its digits replaces it; with several
// items selected the first one counts. The selection suite on text and layout selections.
#include "BarsDialogHost.h"

#include "IDataBase.h"
#include "IKxbarSuite.h"
#include "IPageItems.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "Utils.h"
#include "ui/AlertCenter.h"

namespace
{

using BarsDialogHost::BarsDialogTest;
using KxBarsSelectionTest = BarsDialogTest;

// The data a barcode carries, up to its digits: symbology, font family, style, five flags in the
// order of the options file, and bar width. The closing semicolon lets a test append the digits to
// get the full string that BarsData returns. Place text off and 90 % differ from the file's
// defaults, so it shows whose options were used.
constexpr const char* kUpcSettings =
    "UPC-A;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;90;";
// Differs from the UPC-A settings in symbology, style, place text and width, so a mix-up of two
// selected barcodes would show.
constexpr const char* kEan8Settings =
    "EAN-8;DejaVu Sans;Bold;kTrue;kFalse;kFalse;kFalse;kFalse;80;";
// The options file's defaults in the form a barcode stores them, without the symbology, which the
// tests put in front.
constexpr const char* kDefaultFields = "Arial;Regular;kTrue;kFalse;kFalse;kFalse;kFalse;100;";

TEST_F(KxBarsSelectionTest, ASelectedBarcodeIsShownAndEditingItsDigitsReplacesIt)
{
    // The digits are the eleven without the check digit; the barcode stores them that way too.
    const UIDRef barcode = MakeBarcode(kUpcSettings, "03600029145");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    // Baseline for the undo history: making the barcode may have added steps, so the tests compare
    // with this count and not with zero.
    const int32 steps = UndoSteps();
    std::string digits, symbology;
    int32 stepsAfterSelecting = -1;
    std::vector<UIDRef> itemsAfterSelecting;
    WithDialog(
        [&](IDialog& dialog)
        {
            Select({barcode});
            digits = Text(dialog, kKxBarsUIDigitsWidgetID);
            symbology = Text(dialog, kKxBarsUISymbologyWidgetID);
            stepsAfterSelecting = UndoSteps();
            itemsAfterSelecting = PageItems();
            // Eleven digits are a full UPC-A, so typing them replaces the selected barcode without
            // a press of Create.
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "01234567890"));
            // The options return to those before the selection: a new barcode has the file's.
            Selection().DeselectAll();
            // The symbology comes before the digits, so that the seven typed next complete an
            // EAN-8 and make the second barcode at once.
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-8"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "9638507"));
        });
    EXPECT_EQ(digits, "03600029145");
    EXPECT_EQ(symbology, "UPC-A");
    EXPECT_EQ(stepsAfterSelecting, steps); // selecting rebuilds nothing
    EXPECT_EQ(itemsAfterSelecting, std::vector<UIDRef>{barcode});
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 2u);
    // The replacement keeps the old barcode's own settings; the digits alone have changed.
    EXPECT_EQ(BarsData(items[0]), std::string(kUpcSettings) + "01234567890");
    EXPECT_EQ(BarsData(items[1]), std::string("EAN-8;") + kDefaultFields + "9638507");
    // The reader also returns the check digit. For 01234567890 the odd places add up to 20, times
    // 3 is 60, plus 25 for the even places is 85, so 5 brings it to 90.
    EXPECT_EQ(DecodeAround(items[0]), "UPC-A:012345678905");
    EXPECT_TRUE(AlertMessages().empty());
}

// A barcode selected before the dialog opens is shown as one selected while it is open: its
// digits, symbology and options; retyping its digits replaces it, and the options return to the
// file's for the next new barcode.
TEST_F(KxBarsSelectionTest, ABarcodeSelectedBeforeTheDialogOpensIsShownAndRetypingReplacesIt)
{
    const UIDRef barcode = MakeBarcode(kUpcSettings, "03600029145");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    // Selected before WithDialog, so the dialog has to read the selection as it opens and gets no
    // change of selection to react to.
    Select({barcode});
    const int32 steps = UndoSteps();
    std::string digits, symbology, family, width, widthAfter;
    // Starts as the opposite of what the barcode holds, so the check below fails unless the dialog
    // was really read.
    bool placeText = true;
    int32 stepsWhenShown = -1;
    WithDialog(
        [&](IDialog& dialog)
        {
            digits = Text(dialog, kKxBarsUIDigitsWidgetID);
            symbology = Text(dialog, kKxBarsUISymbologyWidgetID);
            family = Text(dialog, kKxBarsUIFontFamilyWidgetID);
            width = Text(dialog, kKxBarsUIBarWidthWidgetID);
            placeText = IsChecked(dialog, kKxBarsUIPlaceTextWidgetID);
            stepsWhenShown = UndoSteps();
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "01234567890"));
            // Read before the selection is cleared: the return to the file's width follows from
            // the replacement, not from deselecting.
            widthAfter = Text(dialog, kKxBarsUIBarWidthWidgetID);
            Selection().DeselectAll();
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-8"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "9638507"));
        });
    EXPECT_EQ(digits, "03600029145");
    EXPECT_EQ(symbology, "UPC-A");
    EXPECT_EQ(family, "DejaVu Sans");
    EXPECT_EQ(width, "90%");
    EXPECT_FALSE(placeText);
    EXPECT_EQ(stepsWhenShown, steps); // showing rebuilds nothing
    EXPECT_EQ(widthAfter, "100%");    // the file's options again, for a new barcode
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(BarsData(items[0]), std::string(kUpcSettings) + "01234567890");
    EXPECT_EQ(BarsData(items[1]), std::string("EAN-8;") + kDefaultFields + "9638507");
    EXPECT_EQ(DecodeAround(items[0]), "UPC-A:012345678905");
    EXPECT_TRUE(AlertMessages().empty());
}

TEST_F(KxBarsSelectionTest, TheCreateButtonRebuildsASelectedBarcodeWithItsOwnOptions)
{
    const UIDRef barcode = MakeBarcode(kUpcSettings, "03600029145");
    WithDialog(
        [&](IDialog& dialog)
        {
            Select({barcode});
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
        });
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    // The digits are unchanged, so a new UID is what proves that the barcode was rebuilt.
    EXPECT_NE(items[0], barcode);
    EXPECT_EQ(BarsData(items[0]), std::string(kUpcSettings) + "03600029145");
}

TEST_F(KxBarsSelectionTest, WithSeveralItemsSelectedTheFirstIsShownAndReplaced)
{
    const UIDRef first = MakeBarcode(kUpcSettings, "03600029145", PMRect(60, 60, 200, 140));
    const UIDRef second = MakeBarcode(kEan8Settings, "9638507", PMRect(60, 300, 200, 380));
    const UIDRef frame =
        Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(300, 300, 400, 380));
    std::string digits, symbology;
    WithDialog(
        [&](IDialog& dialog)
        {
            // A second barcode and a plain frame follow the first, so neither kind of extra item
            // may change what is shown or replaced.
            Select({first, second, frame});
            digits = Text(dialog, kKxBarsUIDigitsWidgetID);
            symbology = Text(dialog, kKxBarsUISymbologyWidgetID);
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "01234567890"));
        });
    EXPECT_EQ(digits, "03600029145");
    EXPECT_EQ(symbology, "UPC-A");
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 3u);
    // The first item is gone and its replacement comes last in the list, so the two untouched
    // items move up to places 0 and 1.
    EXPECT_EQ(items[0], second);
    EXPECT_EQ(items[1], frame);
    EXPECT_EQ(BarsData(items[2]), std::string(kUpcSettings) + "01234567890");
    EXPECT_EQ(BarsData(second), std::string(kEan8Settings) + "9638507");
}

TEST_F(KxBarsSelectionTest, ASymbologyTheListLacksChoosesNoSymbology)
{
    const UIDRef pharmacode =
        MakeBarcode("Pharmacode;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;", "1234");
    ASSERT_NE(pharmacode.GetDataBase(), nullptr);
    std::string symbology, digits;
    WithDialog(
        [&](IDialog& dialog)
        {
            // A symbology is chosen beforehand, so "Select a BarCode" below can come just from
            // selecting the pharmacode and not from the opening state.
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "PostNet"));
            Select({pharmacode});
            symbology = Text(dialog, kKxBarsUISymbologyWidgetID);
            digits = Text(dialog, kKxBarsUIDigitsWidgetID);
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
        });
    EXPECT_EQ(symbology, "Select a BarCode");
    EXPECT_EQ(digits, "1234");
    // With no symbology chosen, Create leaves the selected barcode as it was, with the same UID.
    EXPECT_EQ(PageItems(), std::vector<UIDRef>{pharmacode});
    EXPECT_TRUE(AlertMessages().empty());
}

TEST_F(KxBarsSelectionTest, SelectingAnItemThatIsNoBarcodeEmptiesTheField)
{
    const UIDRef frame =
        Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(300, 300, 400, 380));
    const UIDRef barcode = MakeBarcode(kUpcSettings, "03600029145");
    std::vector<std::string> shown;
    WithDialog(
        [&](IDialog& dialog)
        {
            Select({barcode});
            shown.push_back(Text(dialog, kKxBarsUIDigitsWidgetID));
            Select({frame});
            shown.push_back(Text(dialog, kKxBarsUIDigitsWidgetID));
            // Selected again so that the field has digits to lose when the selection is cleared.
            Select({barcode});
            Selection().DeselectAll();
            shown.push_back(Text(dialog, kKxBarsUIDigitsWidgetID));
        });
    EXPECT_EQ(shown, (std::vector<std::string>{"03600029145", "", ""}));
    EXPECT_EQ(PageItems().size(), 2u);
}

} // namespace

namespace
{

using KxBarsSuiteTest = BarsDialogHost::BarsDialogTest;

// Queried anew at each call, so no pointer to the suite is kept while the tests change the
// selection.
InterfacePtr<IKxbarSuite> Suite()
{
    return InterfacePtr<IKxbarSuite>(Utils<ISelectionUtils>()->QuerySuite<IKxbarSuite>());
}

// The story's text without its last character, the paragraph return that ends a story. The
// reference must be to a story, as the model is used without a null check.
std::string StoryText(const UIDRef& storyRef)
{
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    WideString text;
    story->CopyRange(0, story->TotalLength() - 1, text);
    return text.GetUTF8String();
}

TEST_F(KxBarsSuiteTest, TheSuiteTellsTextFromLayoutSelections)
{
    UIDList items;
    ASSERT_NE(Suite(), nullptr);
    // The return value is true for an empty, a layout and a text selection alike in this test, so
    // the length of the list is what tells them apart.
    EXPECT_TRUE(Suite()->GetLayoutSelection(items)); // nothing selected: the list decides
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_FALSE(Suite()->CanDoSomething());

    const UIDRef barcode = MakeBarcode(kUpcSettings, "03600029145");
    Select({barcode});
    EXPECT_TRUE(Suite()->GetLayoutSelection(items));
    EXPECT_EQ(items.Length(), 1);
    EXPECT_FALSE(Suite()->CanDoSomething());

    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(Layer(), PMRect(36, 300, 336, 400),
                                                              WideString("Hello catalogue"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    const UIDRef storyRef = ::GetUIDRef(story);
    // Characters 6 up to, but not including, 15: the word "catalogue" after "Hello ".
    Selection().SelectTextRange(storyRef, 6, 15);
    // A fresh list, because the earlier one still holds the barcode.
    UIDList none;
    EXPECT_TRUE(Suite()->CanDoSomething());
    EXPECT_TRUE(Suite()->GetLayoutSelection(none));
    EXPECT_TRUE(none.IsEmpty());
    PMString description("unchanged");
    Suite()->GetSelectionDescription(description);
    EXPECT_EQ(description, PMString("unchanged")); // only layout selections are described

    int32 start = -1, length = -1;
    // The call also writes: its third argument replaces the selected text. The start and length
    // are those before the change, so the length is 9 for "catalogue" and not 4 for "page".
    EXPECT_TRUE(Suite()->GetTextSelectionRange(start, length, "page"));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(StoryText(storyRef), "Hello page");
    // Equal ends make a caret behind "Hello". The call then returns false, as no range is
    // selected, but still inserts the comma there.
    Selection().SelectTextRange(storyRef, 5, 5);
    EXPECT_FALSE(Suite()->GetTextSelectionRange(start, length, ","));
    EXPECT_EQ(StoryText(storyRef), "Hello, page");
    EXPECT_TRUE(AlertMessages().empty());
}

} // namespace
