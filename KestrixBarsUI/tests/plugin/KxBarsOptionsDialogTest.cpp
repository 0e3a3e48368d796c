// The barcode dialog's options on the loaded plug-ins: what the first opening writes, what OK
// and Cancel do with the options file, the font pop-ups and the bar width; the menu actions.
#include "BarsDialogHost.h"

#include "IFontMgr.h"
#include "ISession.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

namespace
{

using BarsDialogHost::BarsDialogTest;
using KxBarsOptionsDialogTest = BarsDialogTest;

// The whole options file, each field closed by a carriage return: font family, style, the
// place-text flag, the two flags for text at the sides, the two add-on flags, and the bar width
// without its percent sign. The 2 and 5 digit widgets share one flag, so kFalse there shows as 5
// digits.
constexpr const char* kDefaultOptions =
    "Arial\rRegular\rkTrue\rkFalse\rkFalse\rkFalse\rkFalse\r100\r";

// Style names in the font manager's order, which the test compares with the dialog's pop-up by
// position. A family that is not found gives an empty list, so check the size before indexing.
std::vector<std::string> StylesOf(const char* familyName)
{
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IFontFamily> family(fonts->QueryFontFamily(PMString(familyName)));
    std::vector<std::string> styles;
    for (int32 i = 0; family != nullptr && i < family->GetNumFonts(); ++i)
        styles.push_back(family->GetNthFontStyleName(i).GrabCString());
    return styles;
}

TEST_F(KxBarsOptionsDialogTest, TheFirstOpeningWritesTheDefaultsAndShowsThem)
{
    // With no file at the start, the bytes read later must come from this opening; a leftover file
    // would hide a missing write.
    ASSERT_EQ(OptionsBytes(), "(missing)");
    std::string shownBefore;
    WithDialog(
        [&](IDialog& dialog)
        {
            // Read while the dialog is open: the defaults are on disk before anything closes it.
            shownBefore = OptionsBytes();
            EXPECT_EQ(Text(dialog, kKxBarsUIBarWidthWidgetID), "100%");
            EXPECT_TRUE(IsChecked(dialog, kKxBarsUIPlaceTextWidgetID));
            EXPECT_FALSE(IsChecked(dialog, kKxBarsUIPlaceTextLeftWidgetID));
            EXPECT_FALSE(IsChecked(dialog, kKxBarsUIPlaceTextRightWidgetID));
            // The file's add-on options, not the values at plug-in load (both on).
            EXPECT_FALSE(IsChecked(dialog, kKxBarsUIAddOnWidgetID));
            EXPECT_FALSE(IsChecked(dialog, kKxBarsUIAddOn2WidgetID));
            EXPECT_TRUE(IsChecked(dialog, kKxBarsUIAddOn5WidgetID));
            EXPECT_EQ(Text(dialog, kKxBarsUISymbologyWidgetID), "Select a BarCode");
            EXPECT_EQ(Text(dialog, kKxBarsUIDigitCountWidgetID), "0");
        });
    EXPECT_EQ(shownBefore, kDefaultOptions);
    EXPECT_EQ(OptionsBytes(), kDefaultOptions); // cancelled: nothing more written
}

TEST_F(KxBarsOptionsDialogTest, OKWritesTheWidgetsAndTheNextOpeningShowsThem)
{
    const std::vector<std::string> styles = StylesOf("DejaVu Sans");
    // styles[1] has to differ from the style a family change chooses by itself, or choosing it
    // below would prove nothing.
    ASSERT_GE(styles.size(), 2u);
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUIFontFamilyWidgetID, "DejaVu Sans"));
            // A family change refills the styles and chooses the first.
            EXPECT_EQ(Text(dialog, kKxBarsUIFontStyleWidgetID), styles[0]);
            // After the family, because changing the family resets the style.
            ASSERT_TRUE(Choose(dialog, kKxBarsUIFontStyleWidgetID, styles[1]));
            // Clicks toggle, so these start from the defaults: add-on off to on, 2 digits off to
            // on, place text on to off.
            ASSERT_TRUE(Click(dialog, kKxBarsUIAddOnWidgetID));
            ASSERT_TRUE(Click(dialog, kKxBarsUIAddOn2WidgetID));
            ASSERT_TRUE(Click(dialog, kKxBarsUIPlaceTextWidgetID));
            ASSERT_TRUE(Type(dialog, kKxBarsUIBarWidthWidgetID, "85%"));
            ASSERT_TRUE(kx::ui::PressOK(dialog));
        });
    // The typed percent sign is not stored: "85%" becomes 85.
    EXPECT_EQ(OptionsBytes(),
              "DejaVu Sans\r" + styles[1] + "\rkFalse\rkFalse\rkFalse\rkTrue\rkTrue\r85\r");
    WithDialog(
        [&](IDialog& dialog)
        {
            EXPECT_EQ(Text(dialog, kKxBarsUIFontFamilyWidgetID), "DejaVu Sans");
            EXPECT_EQ(Text(dialog, kKxBarsUIFontStyleWidgetID), styles[1]);
            EXPECT_EQ(Text(dialog, kKxBarsUIBarWidthWidgetID), "85%");
            EXPECT_TRUE(IsChecked(dialog, kKxBarsUIAddOn2WidgetID));
            EXPECT_FALSE(IsChecked(dialog, kKxBarsUIAddOn5WidgetID));
            EXPECT_FALSE(IsChecked(dialog, kKxBarsUIPlaceTextWidgetID));
            // Cancel after changes writes nothing.
            ASSERT_TRUE(Type(dialog, kKxBarsUIBarWidthWidgetID, "40%"));
            ASSERT_TRUE(kx::ui::PressCancel(dialog));
        });
    EXPECT_EQ(OptionsBytes(),
              "DejaVu Sans\r" + styles[1] + "\rkFalse\rkFalse\rkFalse\rkTrue\rkTrue\r85\r");
}

TEST_F(KxBarsOptionsDialogTest, ABarWidthOutsideOneToAHundredRefusesOK)
{
    // Puts the defaults on disk first, so each pass compares with a file written before a bad
    // width was typed.
    WithDialog([&](IDialog&) {});
    // Below the range, above it, a fraction, a word and an empty field: each is refused with the
    // same message.
    for (const char* width : {"0%", "150%", "85.5%", "wide", ""})
    {
        // Alerts add up across passes, and the comparison below expects exactly one.
        kx::ClearRecordedAlerts();
        bool stayedOpen = false;
        WithDialog(
            [&](IDialog& dialog)
            {
                ASSERT_TRUE(Type(dialog, kKxBarsUIBarWidthWidgetID, width));
                // The result is not asserted, as the refusal is read from the dialog itself,
                // inside the callback while the dialog is still at hand.
                kx::ui::PressOK(dialog);
                stayedOpen = dialog.IsOpen() != kFalse;
            });
        EXPECT_TRUE(stayedOpen) << width;
        EXPECT_EQ(AlertMessages(),
                  std::vector<std::string>{"The bar width must be a whole number from 1 to 100 %."})
            << width;
        EXPECT_EQ(OptionsBytes(), kDefaultOptions) << width;
    }
}

TEST_F(KxBarsOptionsDialogTest, AnOptionsFileThatCannotBeWrittenIsReported)
{
    std::filesystem::create_directories(OptionsFile()); // a folder where the file belongs
    WithDialog([&](IDialog& dialog) { ASSERT_TRUE(kx::ui::PressOK(dialog)); });
    // The count covers the opening as well as OK: the blocked path is told once.
    ASSERT_EQ(AlertMessages().size(), 1u);
    EXPECT_EQ(AlertMessages()[0],
              "The barcode options could not be saved to " + OptionsFile().string() + ".");
}

TEST_F(KxBarsOptionsDialogTest, AboutShowsThreeLinesAndTheHelpPagesOpenOnTheMakersSite)
{
    for (ActionID about : {kKxBarsUIAboutActionID, kKxBarsUIAboutMenuActionID})
        ASSERT_TRUE(kx::ui::RunAction(about));
    ASSERT_EQ(kx::RecordedAlerts().size(), 2u);
    for (const kx::AlertRecord& alert : kx::RecordedAlerts())
    {
        EXPECT_EQ(alert.message,
                  "KestrixBarsUI for CS5\nBarcodes by Dorvel\nhttps://www.dorvel.example/");
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    }
    ASSERT_TRUE(kx::ui::ChooseMenuItem("Main:Kestrix:BarCodes:BarCodes FAQ..."));
    ASSERT_TRUE(kx::ui::ChooseMenuItem("Main:Kestrix:BarCodes:BarCodes Manual..."));
    // Copied into a vector so that the count and the order, FAQ then manual, are compared in one
    // step.
    EXPECT_EQ(std::vector<std::string>(kx::RecordedURLs().begin(), kx::RecordedURLs().end()),
              (std::vector<std::string>{
                  "https://www.dorvel.example/faq.php?jobID=KXBC",
                  "https://www.dorvel.example/manual.php?lang=UK&jobID=KXBC&task=LIST"}));
    // Another action of the plug-in's range does nothing.
    EXPECT_FALSE(kx::ui::RunAction(ActionID(0x86F25)));
    EXPECT_EQ(kx::RecordedAlerts().size(), 2u);
}

} // namespace
