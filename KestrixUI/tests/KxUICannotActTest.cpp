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
#include "KxMainBuildReport.h"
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
const std::string kNoLinkedItem =
    "There is no linked page item in the document: nothing was updated.";
const std::string kCardsUpToDate =
    "Nothing was updated: the 2 linked page items of the document are up to date with their "
    "records.";
const std::string kNoPageDesign =
    "The page list names no page design (the Pages button adds pages, the page list's menu gives "
    "them a design): nothing was saved.";
const std::string kListsUnchanged = "The palette's lists were read again: the design, template "
                                    "and script folders hold the same files as before.";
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
                     kKxUICalcButtonWidgetID, kKxUISaveCatWidgetID, kKxUIUpdateButtonWidgetID,
                     kKxUIGridStep1WidgetID});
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
        // First: the cards stand as the build merged them.
        {"Update",
         "palette.click(0xAFE2B)",
         {NoDocument("update its linked items"), kNoLinkedItem, kNoLinkedItem, kCardsUpToDate,
          kCardsUpToDate, kCardsUpToDate}},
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
        {"Grid step", "palette.click(0xAFE0D)", {NoDocument("draw the grid's guides in"), "", "",
                                                 "", "", ""}},
        {"Save Catalogue",
         "palette.click(0xAFE3B)",
         {kNoPageDesign, kNoPageDesign, kNoPageDesign, kNoPageDesign, kNoPageDesign,
          kNoPageDesign}},
        {"Refresh Lists",
         "app.ui.runAction(0xAFE0A)",
         {kListsUnchanged, kListsUnchanged, kListsUnchanged, kListsUnchanged, kListsUnchanged,
          kListsUnchanged}},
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

// Update acts where records changed, changing the cards without a word, and tells when it
// changed nothing.
TEST_F(KxUICannotActTest, UpdateSaysWhenTheCatalogueIsUpToDate)
{
    Enter(kCatalogueNothingSelected);
    EXPECT_EQ(Run("palette.click(0xAFE2B)"), kCardsUpToDate);
    WriteBytes(base, "Code\tName\tDate\rR1\tStool\t2026-07-01 10:00:00\r"
                     "R2\tTable\t2026-01-01 10:00:00\r");
    EXPECT_EQ(Run("palette.click(0xAFE2B)"), "");
    EXPECT_NE(FrameShowing("Stool").GetDataBase(), nullptr);
    EXPECT_EQ(Run("palette.click(0xAFE2B)"), kCardsUpToDate);
}

// Save Catalogue writes no catalogue that would place nothing: a page list without a page
// design, or whose page designs hold no item line (a page design saved from a page without
// preview frames), is told and nothing is written; a page design's item lines are saved.
TEST_F(KxUICannotActTest, SaveCatalogueWritesNoCatalogueThatPlacesNothing)
{
    WriteBytes(fs::path(designs) / "Empty.dkp", "");
    WriteBytes(fs::path(designs) / "P.dkp", "Box\t0\t0\t160\t40\t1\t\r");
    kx::ScopedChooserResponder confirm([](const kx::ChooserRecord& chooser)
                                       { return std::optional<std::string>(chooser.defaultPath); });
    const fs::path saved = fs::path(designs) / "Untitled.dkc";
    // The new page designs are listed: the lists changed, and nothing is said.
    EXPECT_EQ(Run("app.ui.runAction(0xAFE0A);"
                  "palette.click(0xAFE15);"
                  "palette.chooseEntry(0xAFE3A, 'New Catalogue');"
                  "palette.click(0xAFE3B)"),
              kNoPageDesign);
    EXPECT_EQ(Run("palette.selectRows(0xAFE32, [0, 1]);"
                  "palette.chooseEntry(0xAFE3A, 'Empty.dkp');"
                  "palette.click(0xAFE3B)"),
              "The page designs of the page list hold no item line, so the catalogue would place "
              "nothing: nothing was saved.");
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_TRUE(kx::RecordedChoosers().empty());
    EXPECT_EQ(Run("palette.selectRows(0xAFE32, [2]);"
                  "palette.chooseEntry(0xAFE3A, 'P.dkp');"
                  "palette.click(0xAFE3B)"),
              "");
    EXPECT_EQ(ReadBytes(saved).rfind("Box\t0\t0\t160\t40\t1\t", 0), 0u) << ReadBytes(saved);
}

// A design save whose file cannot be written says why and changes nothing: the catalogue, the
// page design of the page's preview frames and the calculation style, each over a read-only file
// of the design folder, which keeps its bytes.
TEST_F(KxUICannotActTest, ADesignSaveThatCannotWriteItsFileSaysWhy)
{
    Enter(kPlainNothingSelected);
    WriteBytes(fs::path(designs) / "P.dkp", "Box\t0\t0\t160\t40\t1\t\r");
    kx::ScopedChooserResponder confirm([](const kx::ChooserRecord& chooser)
                                       { return std::optional<std::string>(chooser.defaultPath); });
    const struct
    {
        const char* file;
        const char* script;
    } saves[] = {
        {"Untitled.dkc", "app.ui.runAction(0xAFE0A);"
                         "palette.click(0xAFE15);"
                         "palette.chooseEntry(0xAFE3A, 'New Catalogue');"
                         "palette.selectRows(0xAFE32, [0]);"
                         "palette.chooseEntry(0xAFE3A, 'P.dkp');"
                         "palette.click(0xAFE3B)"},
        {"New Page Design.dkp", "palette.click(0xAFE13);"
                                "palette.typeText(0xAFE06, '1'); palette.typeText(0xAFE05, '2');"
                                "palette.chooseEntry(0xAFE18, 'New Page Design');"
                                "palette.click(0xAFE3D)"},
        {"Non-Breaking-Vertical.dac", "palette.click(0xAFE14);"
                                      "palette.chooseEntry(0xAFEA4, 'Non-Breaking-Vertical');"
                                      "palette.click(0xAFE31)"},
    };
    for (const auto& save : saves)
    {
        SCOPED_TRACE(save.file);
        const fs::path file = fs::path(designs) / save.file;
        WriteBytes(file, "earlier");
        fs::permissions(file, fs::perms::owner_read);
        EXPECT_EQ(Run(save.script),
                  "The file was not saved: \"" + file.string() + "\" is read-only.");
        EXPECT_EQ(ReadBytes(file), "earlier");
    }
}

// Refresh Lists says nothing when the lists show what changed in the folders, and tells why
// the lists stay as they were: the same files, a design folder that is gone, no palette shown.
TEST_F(KxUICannotActTest, RefreshListsTellsWhyTheListsStayAsTheyWere)
{
    WriteBytes(fs::path(designs) / "New.dkp", "Box\t0\t0\t160\t40\t1\t\r");
    EXPECT_EQ(Run("app.ui.runAction(0xAFE0A)"), "");
    const std::vector<std::string> pages = Entries(panel, kKxUIPageDesignWidgetID);
    EXPECT_NE(std::find(pages.begin(), pages.end(), "New.dkp"), pages.end());
    EXPECT_EQ(Run("app.ui.runAction(0xAFE0A)"), kListsUnchanged);

    // The project's design folder is gone: the palette reads its settings when it is shown.
    WriteSuitePrefs("Shop", designs + "gone/", templates, scripts);
    ASSERT_TRUE(kx::ui::HidePanel(kKxUIPanelWidgetID));
    panel = ShowPalette();
    EXPECT_EQ(Run("app.ui.runAction(0xAFE0A)"),
              "The palette's lists were read again, but the design folder \"" + designs +
                  "gone/\" does not exist.");

    ASSERT_TRUE(kx::ui::HidePanel(kKxUIPanelWidgetID));
    EXPECT_EQ(Run("app.ui.runAction(0xAFE0A)"),
              "The catalogue palette is not shown: its lists are filled from the project's "
              "folders when it is shown.");
}

// Calculate places a card for each record whose item design is in the design folder and names
// the others with their records: a misspelt Item of the data, and the page side's design of a
// calculation that marks it ("Box-1-R") where only "Box-1" is there.
TEST_F(KxUICannotActTest, CalculateNamesTheItemDesignsItCouldNotPlace)
{
    Enter(kPlainNothingSelected);
    fs::copy_file(fs::path(designs) / "Box.inds", fs::path(designs) / "Box-1.inds");
    WriteBytes(base, "Code\tName\tDate\tH\tW\tItem\r"
                     "R1\tChair\t2026-01-01 10:00:00\t1\t1\tBox\r"
                     "R2\tTable\t2026-01-01 10:00:00\t1\t1\tBoxx\r"
                     "R3\tStool\t2026-01-01 10:00:00\t1\t1\tBoxx\r");
    // The templates are typed in the Tags mode, the grid and the type chosen in the Calc mode.
    const auto calculate = [](bool markPageSide)
    {
        return std::string("palette.click(0xAFE16);"
                           "palette.typeText(0xAFE9F, '[H]');"
                           "palette.typeText(0xAFEA0, '[W]');"
                           "palette.typeText(0xAFEA2, '[Item]');"
                           "palette.click(0xAFE14);"
                           "palette.typeText(0xAFE06, '3'); palette.typeText(0xAFE05, '1');"
                           "palette.chooseEntry(0xAFEA4, 'Non-Breaking-Vertical');"
                           "palette.setChecked(0xAFEB4, ") +
               (markPageSide ? "true" : "false") + ");palette.click(0xAFE2C)";
    };
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeCalcWidgetID));
    MaintainAnyDropLists(DesignPath, 0xAFEA4, PMString(), panel);
    EXPECT_EQ(Run(calculate(false)),
              std::string(kxmain::kBuildReportHead) + "\rthe item design \"Boxx\" is not in the "
                  "design folder \"" + designs + "\": 2 records placed no card: R2, R3");
    EXPECT_NE(FrameShowing("Chair").GetDataBase(), nullptr);
    EXPECT_EQ(FrameShowing("Table").GetDataBase(), nullptr);

    // Every record's design "Box-1"; the style marks the page side: page 1 asks for "Box-1-R".
    Enter(kPlainNothingSelected);
    WriteBytes(base, "Code\tName\tDate\tH\tW\tItem\r"
                     "R1\tChair\t2026-01-01 10:00:00\t1\t1\tBox-1\r"
                     "R2\tTable\t2026-01-01 10:00:00\t1\t1\tBox-1\r");
    EXPECT_EQ(Run(calculate(true)),
              std::string(kxmain::kBuildReportHead) +
                  "\rthe item design \"Box-1-R\" is not in the design folder \"" + designs +
                  "\", though \"Box-1\" is: a calculation that marks the page side places the "
                  "design of the left or right page, named with \"-L\" or \"-R\": 2 records "
                  "placed no card: R1, R2");
    EXPECT_EQ(FrameShowing("Chair").GetDataBase(), nullptr);
}

} // namespace
} // namespace kxui::test
