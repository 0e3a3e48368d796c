// The create, update and calculate commands against a stand-in of the build engine that writes
// down every call it gets; and without the build engine.
#include "KxUIBuildCommands.h"
#include "HostIDs.h"
#include "ISelectionManager.h"
#include "KxUIBuiltRemote.h"
#include "KxUIDesignFile.h"
#include "KxUIFixture.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "KxUIPrefsFile.h"
#include "KxUISaveDesigns.h"
#include "KxUIWidgetFunctions.h"
#include "scripting/ScriptEngine.h"
#include "ui/Responders.h"

#include <cstdlib>

namespace kxui::test
{
namespace
{

// One element for each recorded call, without its newline. A file that does not exist gives an
// empty list, which is how the tests see that no call was made.
std::vector<std::string> Lines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Shows the palette with a new document, a readable file base and hand-filled design lists. A test
// then sets its choices, runs a command and compares the recorded calls, the alerts and the
// palette's globals with what it expects.
class KxUIBuildCommandsTest : public KxUITest
{
protected:
    KxUIBuildCommandsTest() : KxUITest({KXUI_STAND_IN_PLUGINS_DIR}, "KestrixMain.pln") {}

    InterfacePtr<IPanelControlData> panel;
    // The folder belongs to the base fixture, so it is built before this initialiser uses it.
    fs::path calls = folder.Path("engine-calls.txt");

    void SetUp() override
    {
        KxUITest::SetUp();
        // Set before the palette is shown and before any command runs; the last argument replaces
        // a value that is already in the environment.
        setenv("KXMAIN_STAND_IN_CALLS", calls.c_str(), 1);
        // A file base that can be read, in the palette plug-in's setting and in this program's
        // copy of the palette state.
        WriteBytes(folder.Path("base.tsv"), "Code\tName\rR1\tChair\r");
        WritePrefsFile("Shop", false,
                       {{"Shop",
                         {{"DataID", "Code"},
                          {"SelectedConnection", "File"},
                          {"FileBase", folder.Path("base.tsv").string()},
                          {"DesignPath", designs},
                          {"ImagePath", folder.Folder("images")},
                          {"InDesignTemplatePath", templates},
                          {"ScriptPath", scripts}}}});
        panel = ShowPalette();
        NewDocumentInWindow();
        SelectedConnection = "File";
        FileBase = PMString(folder.Path("base.tsv").string());
        ImagePath = PMString(folder.Folder("images"));
        // Globals outlive a test in the same process, so the choices of an earlier one are cleared
        // here.
        OldPopItemSelection = OldPopPageSelection = "";
        // The lists are filled from plain text, entries separated by \r, so an entry needs no file
        // behind it. Each test writes the design files it wants found.
        FillTextInDropList("Select an Item Design\r-\rSkip Item\rAd\r-\rI\r", 0xAFE02, "", panel);
        FillTextInDropList("Select a Page Design\r-\rNew Page Design\r-\rP\rQ\r", 0xAFE18, "",
                           panel);
        // 2 rows, 4 columns, 1.5 pt between columns and 2.5 pt between rows: they come back as
        // "2|4|1.5|2.5" in the expected grid and new-page calls.
        SetBasicWidgetData(2, 4, 1.5, 2.5, {}, {}, {});
    }
    void TearDown() override
    {
        // The environment belongs to the whole process; left set, the variable would still name
        // this test's file in the next test.
        unsetenv("KXMAIN_STAND_IN_CALLS");
        KxUITest::TearDown();
    }
    // "I.idms": an item design that can be placed (create places it once before the build).
    void WriteDesignI() const
    {
        WriteItemDesign(
            designs + "I.idms",
            [](const UIDRef& layer) {
                return UIDList(
                    Utils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(0, 0, 40, 40)));
            },
            true);
    }
    // Sets a drop-down's choice without telling the palette's observer: these tests watch the
    // build commands alone (choosing a design previews it: KxUIDropDownsTest).
    void Choose(int32 list, const char* entry) const
    {
        // An entry that is not in the list gives a negative index and stops here, before the
        // drop-down is touched. A failed ASSERT leaves only this helper: the test is marked as
        // failed but goes on.
        const int32 index = DropDownIndexOf(panel, WidgetID(list), PMString(entry));
        ASSERT_GE(index, 0) << entry;
        SelectDropDownIndex(panel, WidgetID(list), index, false);
    }
    // Reads the file anew each time. The lines of all runs in a test add up, so a second run's
    // calls come after the first's.
    std::vector<std::string> Calls() const { return Lines(calls); }
    std::string DocumentName() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return doc->GetDocumentName().GetUTF8String();
    }
    // The settings string the engine got: the last field of the call.
    static std::string Settings(const std::string& call)
    {
        // Relies on the settings holding no "|" of their own: "A|b|c" gives "c" here and "A|b" in
        // WithoutSettings. In a call without any "|", npos + 1 wraps round to 0 and the whole line
        // comes back.
        return call.substr(call.rfind('|') + 1);
    }
    static std::string WithoutSettings(const std::string& call)
    {
        return call.substr(0, call.rfind('|'));
    }
};

TEST_F(KxUIBuildCommandsTest, WithoutADesignTheAlertAndNothingElse)
{
    // None of these entries names a page design and "Skip Item" names no item design, so each of
    // the three rounds ends in one alert.
    for (const char* page : {"Select a Page Design", "New Page Design", "-"})
    {
        Choose(0xAFE18, page);
        Choose(0xAFE02, "Skip Item");
        RunCreateCatalogue();
    }
    EXPECT_EQ(Alerts(),
              std::vector<std::string>(3, "Please Select an Item Design or a Page Design"));
    EXPECT_TRUE(Calls().empty()); // no preview deleted either
}

TEST_F(KxUIBuildCommandsTest, APageDesignBuildsFromItsPageFileElseItsCatalogueFile)
{
    // P has only a page file and Q only a catalogue file, so the path in each call tells which of
    // the two kinds was looked up.
    WriteBytes(folder.Path("designs/P.dkp"), "x");
    WriteBytes(folder.Path("designs/Q.dkc"), "x"); // a design whose file is missing is refused
    Choose(0xAFE18, "P");
    Choose(0xAFE02, "I"); // the page design wins
    RunCreateCatalogue();
    Choose(0xAFE18, "Q");
    {
        // Holding the command key adds the path of a debug log to the call; in the run without it
        // that field is empty.
        kx::ScopedModifierKeys command(kx::kCommandKey);
        RunCreateCatalogue();
    }
    const std::vector<std::string> got = Calls();
    // Two runs of two lines each, DeletePreview and then the build, so the builds are at 1 and 3.
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "DeletePreview");
    EXPECT_EQ(WithoutSettings(got[1]), "CreateCatalog|doc|1|" + designs + "P.dkp|1||100|100");
    EXPECT_NE(Settings(got[1]).find(FileBase.GetUTF8String()), std::string::npos);
    EXPECT_EQ(WithoutSettings(got[3]), "CreateCatalog|doc|1|" + designs + "Q.dkc|1|" + designs +
                                           "DEBUGLogCreateCat.txt|100|100");
    // A choice serves one run: afterwards both globals are back at the lists' opening entries.
    EXPECT_EQ(PopPageSelection, PMString("Select a Page Design"));
    EXPECT_EQ(OldPopItemSelection, PMString("Select an Item Design"));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUIBuildCommandsTest, ACatalogueSavedByThePaletteIsBuilt)
{
    WriteBytes(designs + "P1.dkp", "Item1\t10\t20\t30\t40\t2\t\r");
    // Design names without their extension, each ended by \r; P1 matches the page file written
    // just above.
    PageList = "P1\r";
    {
        // Answers the file chooser in place of a user. It ends with this block, so the build below
        // runs without it.
        kx::ScopedChooserResponder answer(
            [&](const kx::ChooserRecord&) -> std::optional<std::string>
            { return designs + "Spring.dkc"; });
        SaveCatDesign(panel);
    }
    // Stops here if nothing was saved, since the build below would then prove nothing about the
    // saved catalogue.
    ASSERT_TRUE(fs::exists(designs + "Spring.dkc"));
    // The page-design list now offers the new catalogue; there is no page file of that name.
    Choose(0xAFE18, "Spring.dkc");
    RunCreateCatalogue();
    const std::vector<std::string> got = Calls();
    ASSERT_EQ(got.size(), 2u);
    // The chosen entry already ends in .dkc, and the path must carry that extension just once.
    EXPECT_EQ(WithoutSettings(got[1]), "CreateCatalog|doc|1|" + designs + "Spring.dkc|1||100|100");
}

TEST_F(KxUIBuildCommandsTest, AnItemDesignFillsThePaletteGrid)
{
    WriteDesignI();
    Choose(0xAFE02, "I");
    RunCreateCatalogue();
    {
        // Compared with the first run, the option key turns the flag after the design path and
        // page number from true to false, and the command key fills in the debug log path.
        kx::ScopedModifierKeys keys(kx::kOptionAltKey | kx::kCommandKey);
        Choose(0xAFE02, "I");
        RunCreateCatalogue();
    }
    const std::vector<std::string> got = Calls();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(WithoutSettings(got[1]),
              "CreateCatalogWithGrid|doc|1|2|4|1.5|2.5|" + designs + "I.idms|1|true||100|100");
    EXPECT_EQ(WithoutSettings(got[3]), "CreateCatalogWithGrid|doc|1|2|4|1.5|2.5|" + designs +
                                           "I.idms|1|false|" + designs +
                                           "DEBUGLogCreateCatGrid.txt|100|100");
}

// After a build the lists keep what they show (the run's own choices are used up): a second press
// of create reads them again and builds again from them, with no alert.
TEST_F(KxUIBuildCommandsTest, AfterABuildTheListsKeepTheirChoicesAndCreateBuildsAgain)
{
    // Chosen in the list, the design is previewed: one that can be placed.
    WriteDesignI();
    WriteBytes(folder.Path("designs/P.dkp"), "x");
    // The start of the call shows which build ran: an item design goes through the grid build, a
    // page design through the catalogue build.
    const struct
    {
        WidgetID list;
        const char* entry;
        std::string build;
    } cases[] = {
        {kKxUIItemDesignWidgetID, "I", "CreateCatalogWithGrid|"},
        {kKxUIPageDesignWidgetID, "P", "CreateCatalog|"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // Both lists go back to their opening entries, so that the design of the case before
        // cannot decide this build.
        Choose(0xAFE02, "Select an Item Design");
        Choose(0xAFE18, "Select a Page Design");
        // Drops the calls of the case before, so that the count below covers this case alone.
        fs::remove(calls);
        const std::string list = std::to_string(c.list.Get());
        kx::ScriptRunOptions options;
        options.name = "create-twice.jsx";
        // The script chooses the entry, presses create twice and reads the list after each press.
        // Its own alert responder collects the messages, so they come back as the last part of the
        // result.
        const kx::ScriptOutcome outcome = kx::RunJavaScript(
            "var palette = app.ui.panel(0xAFE00);\n"
            "var alerts = [];\n"
            "app.ui.setAlertResponder(function (message) { alerts.push(message); return 1; });\n"
            "palette.chooseEntry(" +
                list + ", '" + c.entry +
                "');\n"
                "palette.click(0xAFE1B);\n"
                "var shown = palette.getText(" +
                list +
                ");\n"
                "palette.click(0xAFE1B);\n"
                "[shown, palette.getText(" +
                list + "), alerts.join('|')].join('~');\n",
            options);
        ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
        // For the item design this is "I~I~": the entry after the first press, the entry after the
        // second, and nothing after the last "~" because no alert came.
        EXPECT_EQ(outcome.value.GetUTF8String(), std::string(c.entry) + "~" + c.entry + "~");
        const std::vector<std::string> got = Calls();
        // rfind with position 0 matches only at the start of the line. Other calls in the file,
        // such as DeletePreview, are not counted, so 2 means one build for each press.
        EXPECT_EQ(std::count_if(got.begin(), got.end(),
                                [&](const std::string& call)
                                { return call.rfind(c.build, 0) == 0; }),
                  2)
            << ::testing::PrintToString(got);
    }
}

// Grid fields typed into the palette that cannot make a grid on the page are refused with a
// sentence naming the field, and nothing is built.
TEST_F(KxUIBuildCommandsTest, GridFieldsThatCannotMakeAGridAreRefusedNamingTheField)
{
    WriteDesignI();
    struct Case
    {
        WidgetID field;
        std::string text;
        std::string alert;
    };
    // A value typed very long is quoted by its beginning and its length.
    const std::string digits(100000, '7');
    // The fields not typed keep 2, 4, 1.5 and 2.5, and the space needed is the count times 1 pt
    // plus one gap fewer than the count. So 4 columns with the huge gap need 4 + 3 * 1000000000
    // pt, 4000 columns need 4000 + 3999 * 1.5 = 9998.5 pt, and 300 rows need 300 + 299 * 2.5 =
    // 1047.5 pt.
    const Case cases[] = {
        {kKxUIRowsWidgetID, digits,
         "The grid field \"Rows\" needs a whole number of 1 or more; \"" + digits.substr(0, 200) +
             "... (100000 characters)\" cannot make a grid."},
        {kKxUIColumnsWidgetID, "0",
         "The grid field \"Cols\" needs a whole number of 1 or more; \"0\" cannot make a grid."},
        {kKxUIRowsWidgetID, "-2",
         "The grid field \"Rows\" needs a whole number of 1 or more; \"-2\" cannot make a grid."},
        {kKxUIColumnsWidgetID, "abc",
         "The grid field \"Cols\" needs a whole number of 1 or more; \"abc\" cannot make a grid."},
        {kKxUIRowsWidgetID, "\xEF\xBC\x93", // full-width 3
         "The grid field \"Rows\" needs a whole number of 1 or more; \"\xEF\xBC\x93\" cannot "
         "make a grid."},
        {kKxUIColumnsWidgetID, "0.5",
         "The grid field \"Cols\" needs a whole number of 1 or more; \"0.5\" cannot make a grid."},
        {kKxUIHorizontalGapWidgetID, "-400",
         "The grid field \"H gap\" needs a number of points, 0 or more; \"-400\" cannot make a "
         "grid."},
        {kKxUIVerticalGapWidgetID, "12pt",
         "The grid field \"V gap\" needs a number of points, 0 or more; \"12pt\" cannot make a "
         "grid."},
        {kKxUIHorizontalGapWidgetID, "1e9",
         "The grid does not fit the page: 4 columns of at least 1 pt with 3 gaps of 1000000000 pt "
         "(\"H gap\") need 3000000004 pt, and the page's margins leave 528 pt across; cards "
         "would fall outside the page."},
        {kKxUIColumnsWidgetID, "4000",
         "The grid does not fit the page: 4000 columns of at least 1 pt with 3999 gaps of 1.5 pt "
         "(\"H gap\") need 9998.5 pt, and the page's margins leave 528 pt across; cards would "
         "fall outside the page."},
        {kKxUIRowsWidgetID, "300",
         "The grid does not fit the page: 300 rows of at least 1 pt with 299 gaps of 2.5 pt "
         "(\"V gap\") need 1047.5 pt, and the page's margins leave 728 pt down; cards would fall "
         "outside the page."},
    };
    for (const Case& c : cases)
    {
        // Cut to 20 characters, because one of the texts is 100,000 characters long.
        SCOPED_TRACE(c.text.substr(0, 20));
        // Without this the alerts of earlier cases would be compared as well.
        kx::ClearRecordedAlerts();
        // Puts back the field that the case before spoiled, so that each alert comes from one bad
        // field only.
        SetBasicWidgetData(2, 4, 1.5, 2.5, {}, {}, {});
        ASSERT_TRUE(kx::ui::TypeText(panel, c.field, PMString(c.text)));
        Choose(0xAFE02, "I");
        ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
    }
    // One check after the loop is enough, since calls add up over the cases. A refused grid does
    // not even delete the preview.
    EXPECT_TRUE(Calls().empty()) << ::testing::PrintToString(Calls());

    // A grid that fits is built.
    SetBasicWidgetData(2, 4, 1.5, 2.5, {}, {}, {});
    Choose(0xAFE02, "I");
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    // DeletePreview and the grid build.
    EXPECT_EQ(Calls().size(), 2u);
}

// Closing the document while the file chooser of a command is open leaves the command holding
// nothing: it tells so and builds in no other document.
TEST_F(KxUIBuildCommandsTest, ADocumentClosedWhileTheFileChooserIsOpenIsToldAndNothingIsBuilt)
{
    WriteDesignI();
    // Another document in a window behind: the command must not build in it instead.
    UIDRef behind;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(behind), kSuccess);
    {
        InterfacePtr<IDocument> doc(behind, UseDefaultIID());
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
    }
    ShowWidgets(panel,
                {kKxUICreateButtonWidgetID, kKxUIUpdateButtonWidgetID, kKxUICalcButtonWidgetID});
    const std::string runBase = folder.Path("run.tsv").string();
    // A base that can be read, so the only thing that stops the command is the closed document.
    WriteBytes(runBase, "Code\tName\rR1\tChair\r");
    struct Case
    {
        WidgetID button;
        const char* outcome;
    };
    const Case cases[] = {{kKxUICreateButtonWidgetID, "nothing was built"},
                          {kKxUIUpdateButtonWidgetID, "nothing was updated"},
                          {kKxUICalcButtonWidgetID, "nothing was calculated"}};
    for (const Case& c : cases)
    {
        kx::ClearRecordedAlerts();
        // Each case loses its document, so each opens a new one in front of the one behind.
        UIDRef front = NewDocumentInWindow();
        InterfacePtr<IDocument> doc(front, UseDefaultIID());
        // Taken while the document is open, as the alert checked below quotes it.
        const std::string name = doc->GetDocumentName().GetUTF8String();
        // Let go before the chooser's answer closes the document, so that the test holds no
        // interface of a closed one.
        doc.reset();
        SCOPED_TRACE(name);
        Choose(0xAFE02, "I");
        kx::ScopedModifierKeys shift(kx::kShiftKey); // asks for this run's file base
        kx::ScopedChooserResponder answer(
            [&](const kx::ChooserRecord&) -> std::optional<std::string>
            {
                // Runs in the middle of the command, while it waits for the chooser. A valid path
                // is then returned, so the command goes on as after a normal choice.
                Utils<IDocumentCommands>()->Close(front);
                return runBase;
            });
        ASSERT_TRUE(kx::ui::Click(panel, c.button));
        // The document is already closed; the empty reference keeps later code from using it.
        document = UIDRef();
        EXPECT_EQ(Alerts(), std::vector<std::string>{"The document \"" + name +
                                                     "\" was closed while the file chooser was "
                                                     "open: " +
                                                     c.outcome + "."});
    }
    EXPECT_TRUE(Calls().empty()) << ::testing::PrintToString(Calls());
    Utils<IDocumentCommands>()->Close(behind);
}

TEST_F(KxUIBuildCommandsTest, APromptedFileBaseIsAskedEachRunAndRestored)
{
    FileBase = "PROMPT";
    ImagePath = "PROMPT";
    const std::string run1 = folder.Path("run1.tsv").string();
    WriteBytes(run1, "Code\tName\rR1\tChair\r");
    WriteBytes(folder.Path("designs/P.dkp"), "x");
    // The first run takes two answers, the file base and then the image path. The second run is
    // cancelled at its first question, so three are asked in all; a fourth would make at() throw
    // and fail the test.
    std::vector<std::optional<std::string>> answers = {run1, "/img/", std::nullopt};
    size_t asked = 0;
    kx::ScopedChooserResponder answer([&](const kx::ChooserRecord&)
                                      { return answers.at(asked++); });
    Choose(0xAFE18, "P");
    RunCreateCatalogue();
    // The chosen paths reach the engine in the settings, but the globals hold "PROMPT" again
    // afterwards, which is why the next run asks anew.
    EXPECT_EQ(FileBase, PMString("PROMPT"));
    EXPECT_EQ(ImagePath, PMString("PROMPT"));
    const std::vector<std::string> first = Calls();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(Settings(first[1]).find(run1), std::string::npos);
    EXPECT_NE(Settings(first[1]).find("/img/"), std::string::npos);

    // Cancelled: nothing is built and the previews stay.
    Choose(0xAFE18, "P");
    RunCreateCatalogue();
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(FileBase, PMString("PROMPT"));
}

TEST_F(KxUIBuildCommandsTest, TheUpdateNamesTheActiveLayerAndTheFileBaseOfThisRun)
{
    RunUpdateCatalogue();
    {
        // Shift brings up the chooser, whose answer takes the place of the file base in this run;
        // the command key adds the debug log path.
        kx::ScopedModifierKeys keys(kx::kShiftKey | kx::kCommandKey);
        kx::ScopedChooserResponder answer([](const kx::ChooserRecord&) -> std::optional<std::string>
                                          { return "/data/b.tsv"; });
        RunUpdateCatalogue();
    }
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    const std::string name = layer->GetName().GetUTF8String();
    // The whole list is compared, which also shows that an update does not delete the preview
    // first: two runs, two lines.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "UpdateCatalog|doc||" + name + "|false|" + FileBase.GetUTF8String(),
                           "UpdateCatalog|doc|" + designs + "DEBUGLogUpdate.txt|" + name +
                               "|true|/data/b.tsv"}));
}

TEST_F(KxUIBuildCommandsTest, NoUpdateWhenTheFirstSpreadHoldsNoActiveLayer)
{
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    // The next line takes the UID of this node, so a missing one has to end the test here.
    ASSERT_NE(spreadLayer, nullptr);
    // Only the first spread's node for the layer goes. The layer stays in the document's layer
    // list, so there is still a layer to be active, but the spread no longer holds it.
    InterfacePtr<IHierarchy>(spread, UseDefaultIID())->RemoveChild(::GetUID(spreadLayer.get()));
    RunUpdateCatalogue();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(KxUIBuildCommandsTest, MeasurePlacementHandsOverTheSelectedFramesStory)
{
    const UIDRef frame = AddTextFrame(PMRect(10, 10, 200, 100), "twelve chars");
    const UIDRef picture = AddRectangle(PMRect(300, 10, 400, 100));
    // The palette fills the calculation list when it is shown; its choice is what counts.
    Choose(0xAFEA4, "Measure Placement");
    CalcSelection = "Measure Placement";
    ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
    // The order in the list matters: the text frame comes first here and the picture first in the
    // second run, with the same two items selected.
    UIDList both(frame);
    both.Append(picture.GetUID());
    selection->SelectPageItems(both);
    RunCalculation();
    UIDList pictureFirst(picture);
    pictureFirst.Append(frame.GetUID());
    selection->SelectPageItems(pictureFirst);
    RunCalculation(); // a picture frame first: nothing is built
    Choose(0xAFEA4, "Breaking");
    CalcSelection = "Breaking";
    RunCalculation(); // the selection is not looked at
    const std::vector<std::string> got = Calls();
    // Three runs but two lines, as the run with the picture first sends nothing. A calculation
    // does not delete the preview either.
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    EXPECT_NE(got[0].find("\tMeasure Placement\t"), std::string::npos);
    // The twelve characters of the text plus the paragraph end that closes a story.
    EXPECT_NE(got[0].find("|story 13|"), std::string::npos);
    EXPECT_NE(got[1].find("\tBreaking\t"), std::string::npos);
    EXPECT_NE(got[1].find("|no story|"), std::string::npos);
    EXPECT_EQ(FileBase.GetUTF8String(), folder.Path("base.tsv").string());
}

TEST_F(KxUIBuildCommandsTest, PreviewsAreLabelledAndDeletedFirst)
{
    CreateNewPageCmd();
    {
        // The option key turns the last field of the call from true to false; the rest stays the
        // same.
        kx::ScopedModifierKeys alt(kx::kOptionAltKey);
        CreateNewPageCmd();
    }
    // The path is handed on as it is given, and the document's name goes along as the last field.
    CreatePagePreviewCmd("/d/P.dkp");
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "DeletePreview", "CreateNewPage|1|doc|2|4|1.5|2.5|true", "DeletePreview",
                           "CreateNewPage|1|doc|2|4|1.5|2.5|false", "DeletePreview",
                           "CreatePagePreview|1|doc|1|/d/P.dkp|" + DocumentName()}));
}

// Needs no palette or document, hence no fixture. Both kinds of slash are refused wherever they
// stand, as are the empty name and the two dot names; a space and digits are accepted.
TEST(KxUITemplateNames, OnlyPlainNamesOfTheTemplateFolder)
{
    EXPECT_TRUE(IsPlainTemplateName("Catalogue 2026"));
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b"})
        EXPECT_FALSE(IsPlainTemplateName(bad)) << bad;
}

// Without the build engine the buttons run to the end, without an alert.
class KxUIBuildWithoutEngineTest : public KxUITest
{
protected:
    // No extra plug-in folder is given, which is the difference from the fixture above.
    KxUIBuildWithoutEngineTest() : KxUITest({}, "KestrixMain.pln") {}
};

TEST_F(KxUIBuildWithoutEngineTest, NothingHappensAndNothingIsShown)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    NewDocumentInWindow();
    // P is handed over as the list's choice, so create gets past the alert for a missing design.
    FillTextInDropList("Select a Page Design\r-\rNew Page Design\r-\rP\r", 0xAFE18, "P", panel);
    RunCreateCatalogue();
    RunUpdateCatalogue();
    RunCalculation();
    EXPECT_TRUE(Alerts().empty());
    // The choice is used up just as after a real build, which shows that the command ran to its
    // end.
    EXPECT_EQ(PopPageSelection, PMString("Select a Page Design"));
}

} // namespace
} // namespace kxui::test
