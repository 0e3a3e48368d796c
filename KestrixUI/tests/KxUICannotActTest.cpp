// Palette commands pressed where they have nothing to act on (no document, nothing linked,
// nothing selected) tell why in one alert; where they can act they change the document and
// say nothing. Driven through app.ui with the real build engine on a file base, in the six
// contexts a user meets: no document, a plain document with and without a selection, a built
// catalogue with and without a selection and with text selected.
#include "KxUIFixture.h"

#include "DorvelTextHandlers.h"
#include "IKXSQLFacade.h"
#include "IKxMainRemote.h"
#include "ISelectionManager.h"
#include "KXSQLSharedUtils.h"
#include "KxUIMaintainDropList.h"
#include "scripting/ScriptEngine.h"

#include <array>
#include <map>

namespace kxui::test
{
namespace
{

enum Context
{
    kNoDocument,
    kPlainNothingSelected,
    kPlainRectangleSelected,
    kCatalogueNothingSelected,
    kCatalogueCardSelected,
    kCatalogueTextSelected,
    kContexts
};

constexpr std::array<const char*, kContexts> kContextNames = {
    "no document",
    "plain document",
    "plain document, a rectangle selected",
    "built catalogue",
    "built catalogue, a card selected",
    "built catalogue, text selected"};

std::string NoDocument(const std::string& purpose)
{
    return "There is no document open to " + purpose + ".";
}

const std::string kSelectToUpdate = "Select the linked page items to update.";
const std::string kNoneLinked =
    "None of the selected page items is linked to a record: nothing was updated.";
const std::string kListOfAnother = "The update status list was not made for this document: show "
                                   "the Update Status mode again to list its changed records.";
const std::string kSelectPages = "Select the pages to remove in the page list.";
const std::string kClickIntoText = "Click into the text where the sample code goes.";
const std::string kNoCalculationType = "Please select a calculation type!";
const std::string kSelectToScale = "Select the text frame to scale its text.";
const std::string kSelectToFit = "Select the text frame to fit it to its text.";
const std::string kNoTextFrameToScale =
    "The first selected page item is not a text frame: select the text frame to scale its text.";
const std::string kNoTextFrameToFit =
    "The first selected page item is not a text frame: select the text frame to fit it to its "
    "text.";
const std::string kFitHeightOff =
    "The frame is fitted to its text when its frame setting \"Fit height\" is checked.";
std::string EmptyPageList(const std::string& sides)
{
    return "The page list is empty: there are no " + sides + " pages to set.";
}

struct Command
{
    const char* name;
    std::string script; // app.ui calls, the alerts answered
    // Per context: the alert, or "" where the command acts without one.
    std::array<std::string, kContexts> outcome;
};

class KxUICannotActTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;
    fs::path base = folder.Path("base.txt");

    void SetUp() override
    {
        KxUITest::SetUp();
        WriteBytes(base, "Code\tName\tDate\rR1\tChair\t2026-01-01 10:00:00\r"
                         "R2\tTable\t2026-01-01 10:00:00\r");
        WriteFileBaseShop(base, true);
        WriteNameBoxDesign();
        panel = ShowPalette();
        ShowWidgets(panel,
                    {kKxUIScaleTextWidgetID, kKxUIFitFrameWidgetID, kKxUIUpdateListedWidgetID,
                     kKxUIUpdateSelectedWidgetID, kKxUIShowTagsWidgetID, kKxUIHiliteTagsWidgetID,
                     kKxUIRemovePagesWidgetID, kKxUIGridDialogButtonWidgetID,
                     kKxUICalcButtonWidgetID});
    }

    // The document of the context in front, its selection made.
    void Enter(Context context)
    {
        if (document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(document);
        document = UIDRef();
        if (context == kNoDocument)
            return;
        NewDocumentInWindow();
        ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
        if (context == kPlainRectangleSelected)
            selection->SelectPageItems(UIDList(AddRectangle(PMRect(40, 50, 140, 90))));
        if (context < kCatalogueNothingSelected)
            return;
        ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
        ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
        ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
        ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
        const UIDRef card = FrameShowing("Chair");
        ASSERT_NE(card.GetDataBase(), nullptr);
        selection->DeselectAll();
        if (context == kCatalogueCardSelected)
            selection->SelectPageItems(UIDList(card));
        if (context == kCatalogueTextSelected)
            selection->SelectTextRange(::GetUIDRef(Story(card)), 1, 3);
    }

    // Runs the command's app.ui calls; the alerts it showed, joined by "|".
    static std::string Run(const std::string& script)
    {
        const kx::ScriptOutcome outcome = kx::RunJavaScript(
            "var alerts = [];\n"
            "app.ui.setAlertResponder(function (message) { alerts.push(message); return 1; });\n"
            "app.ui.setDialogResponder(function (dialog) { dialog.pressOK(); });\n"
            "var palette = app.ui.panel(0xAFE00);\n" +
                script +
                ";\n"
                "app.ui.setDialogResponder(null);\n"
                "alerts.join('|');\n",
            kx::ScriptRunOptions());
        EXPECT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
        return outcome.value.GetUTF8String();
    }
};

TEST_F(KxUICannotActTest, EachCommandTellsWhyItCannotActOrActsInSilence)
{
    const std::string noTags = NoDocument("show the data tags of");
    const std::string noHilite = NoDocument("highlight the data tags of");
    const std::string noUpdate = NoDocument("update linked page items in");
    const std::string noSample = NoDocument("insert the sample code in");
    const std::string noScale = NoDocument("scale text in");
    const std::string noFit = NoDocument("fit a text frame in");
    const std::string even = EmptyPageList("even"), odd = EmptyPageList("odd");
    // Contexts: no document | plain | plain, rectangle | catalogue | card | text selected.
    const Command commands[] = {
        {"Show Tags", "palette.click(0xAFEF4)", {noTags, "", "", "", "", ""}},
        {"Highlight Tags", "palette.click(0xAFEF5)", {noHilite, "", "", "", "", ""}},
        {"Scale Text",
         "palette.click(0xAFE53)",
         {noScale, kSelectToScale, kNoTextFrameToScale, kSelectToScale, "", kSelectToScale}},
        {"Fit Frame",
         "palette.click(0xAFE55)",
         {noFit, kSelectToFit, kNoTextFrameToFit, kSelectToFit, kFitHeightOff, kSelectToFit}},
        {"Update Listed",
         "palette.click(0xAFEEF)",
         {noUpdate, kListOfAnother, kListOfAnother, kListOfAnother, kListOfAnother,
          kListOfAnother}},
        {"Update Selected",
         "palette.click(0xAFEF0)",
         {noUpdate, kSelectToUpdate, kNoneLinked, kSelectToUpdate, "", kSelectToUpdate}},
        {"Remove Pages",
         "palette.click(0xAFE2F)",
         {kSelectPages, kSelectPages, kSelectPages, kSelectPages, kSelectPages, kSelectPages}},
        {"Even Pages", "app.ui.runAction(0xAFEA5)", {even, even, even, even, even, even}},
        {"Odd Pages", "app.ui.runAction(0xAFEA6)", {odd, odd, odd, odd, odd, odd}},
        {"Grid dialog OK",
         "palette.click(0xAFEF3)",
         {NoDocument("fit the grid into"), "", "", "", "", ""}},
        {"Calculate",
         "palette.click(0xAFE2C)",
         {NoDocument("calculate the catalogue in"), kNoCalculationType, kNoCalculationType,
          kNoCalculationType, kNoCalculationType, kNoCalculationType}},
        // Last: where it acts, the sample replaces the text selected.
        {"Sample Code",
         "app.ui.runAction(0xAFE1C)",
         {noSample, kClickIntoText, kClickIntoText, kClickIntoText, kClickIntoText, ""}},
    };
    for (int context = 0; context < kContexts; ++context)
    {
        SCOPED_TRACE(kContextNames[context]);
        Enter(Context(context));
        for (const Command& command : commands)
        {
            SCOPED_TRACE(command.name);
            EXPECT_EQ(Run(command.script), command.outcome[context]);
        }
    }
}

// Where the commands act, the document shows it.
TEST_F(KxUICannotActTest, WhereTheyCanActTheCommandsChangeTheDocument)
{
    Enter(kCatalogueTextSelected);
    Utils<IKXSQLFacade> facade;
    ASSERT_TRUE(facade != nullptr);
    const int16 displayed = facade->GetTagDisplayed(document);
    const int16 hilited = facade->GetTagHilited(document);
    EXPECT_EQ(Run("palette.click(0xAFEF4); palette.click(0xAFEF5)"), "");
    EXPECT_EQ(facade->GetTagDisplayed(document), displayed == 0 ? 1 : 0);
    EXPECT_EQ(facade->GetTagHilited(document), hilited == 0 ? 1 : 0);
    // The built card shows its field text in place of "Chair" until Show Tags is pressed again.
    EXPECT_EQ(displayed, 1);
    EXPECT_EQ(FrameShowing("Chair").GetDataBase(), nullptr);
    EXPECT_EQ(Run("palette.click(0xAFEF4)"), "");
    EXPECT_EQ(facade->GetTagDisplayed(document), displayed);

    const UIDRef card = FrameShowing("Chair");
    ASSERT_NE(card.GetDataBase(), nullptr);
    EXPECT_EQ(Run("app.ui.runAction(0xAFE1C)"), "");
    EXPECT_EQ(Text(card), "C<KXIF>'test'=='test2','right','wrong'</KXIF>ir");

    // A changed record is merged into the card selected.
    Enter(kCatalogueCardSelected);
    WriteBytes(base, "Code\tName\tDate\rR1\tStool\t2026-07-01 10:00:00\r"
                     "R2\tTable\t2026-01-01 10:00:00\r");
    EXPECT_EQ(Run("palette.click(0xAFEF0)"), "");
    EXPECT_NE(FrameShowing("Stool").GetDataBase(), nullptr);

    // The grid dialog's OK fits cards of the size typed into the page: the palette's grid.
    EXPECT_EQ(Run("app.ui.setDialogResponder(function (dialog) {"
                  "  dialog.typeText(0xAFE96, '100'); dialog.typeText(0xAFE97, '100');"
                  "  dialog.pressOK(); });"
                  "palette.click(0xAFEF3)"),
              "");
    EXPECT_NE(kx::ui::GetText(panel, kKxUIColumnsWidgetID), PMString("2"));
}

// Update Selected counts an item as linked as the update reads it: a record's key and the
// settings of its data source. A key without settings names a record of no source.
TEST_F(KxUICannotActTest, UpdateSelectedOfAnItemWithAKeyButNoSourceSaysNothingIsLinked)
{
    Enter(kCatalogueCardSelected);
    const UIDRef card = FrameShowing("Chair");
    ASSERT_NE(card.GetDataBase(), nullptr);
    PMString carried, key, settings, objectSettings, buildOrder, stamp;
    GetKXSQLData(card, carried, key, settings, objectSettings, buildOrder, stamp);
    ASSERT_FALSE(key.empty());
    SetKXSQLData(card, carried, key, PMString(), objectSettings, buildOrder, stamp);
    EXPECT_EQ(Run("palette.click(0xAFEF0)"), kNoneLinked);
    EXPECT_EQ(Text(card), "Chair");
}

const std::string kNotFound = "Height, Width or Item name where not found in the Text link panel "
                              "or data file\rPlease check spelling and/or upper/lower case letters";

// Calculate in Calc mode tells why nothing was calculated: no calculation type chosen, or a
// type whose templates find no height, width or item name in the data.
TEST_F(KxUICannotActTest, CalculateTellsWhyNothingWasCalculated)
{
    Enter(kPlainNothingSelected);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeCalcWidgetID));
    MaintainAnyDropLists(DesignPath, 0xAFEA4, PMString(), panel);
    EXPECT_EQ(Run("palette.click(0xAFE2C)"), kNoCalculationType);
    EXPECT_EQ(Run("palette.chooseEntry(0xAFEA4, 'Non-Breaking-Vertical');"
                  "palette.click(0xAFE2C)"),
              kNotFound);
    // A measure placement flows the records through the text frame selected first.
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(
        UIDList(AddRectangle(PMRect(40, 50, 140, 90))));
    EXPECT_EQ(Run("palette.chooseEntry(0xAFEA4, 'Measure Placement');"
                  "palette.click(0xAFE2C)"),
              "The first selected page item is not a text frame: the Measure Placement flows the "
              "records through the story of a text frame.");
    EXPECT_EQ(FrameShowing("Chair").GetDataBase(), nullptr);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    EXPECT_EQ(spreads->GetSpreadCount(), 1);
}

// A calculation that the palette runs (its alerts quiet) and that stops at a record after
// packing others tells why it stopped, and keeps what it packed.
TEST_F(KxUICannotActTest, ACalculationStoppedByARecordTellsWhy)
{
    Enter(kPlainNothingSelected);
    WriteBytes(base, "Code\tHeight\tWidth\tKey\tItem\rC1\t1\t1\t-\tBox\rC2\t\t1\t-\tBox\r");
    const std::string style = "/ads/Ad-1.inds\tBox\tinds\t1\t1\t0\t0\tkTrue\tkFalse\tkFalse\t0\t0\t"
                              "Non-Breaking-Vertical\t[Height]\t[Width]\t[Key]\t[Item]";
    const std::string settings =
        ";0;;;;;Code;;;File;;" + base.string() + ";;;;;" + designs + ";;;;;;";
    InterfacePtr<IKxMainRemote> engine(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    ASSERT_NE(engine, nullptr);
    kx::ClearRecordedAlerts();
    engine->CalcCatalog(Utils<ILayoutUIUtils>()->GetFrontDocument(), 1, 1, PMString(style.c_str()),
                        PMString(), 100, 100, nullptr, PMString(settings.c_str()));
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNotFound});
    const std::string pageFile = ReadBytes(fs::path(designs) / "-1.dkp");
    EXPECT_EQ(myGetLine(PMString(pageFile.c_str()), '\t', 1), PMString("Box"));
}

} // namespace
} // namespace kxui::test
