// The palette's design-file saves: the files written, the chooser's proposal and the lists
// that show the new file afterwards.
#include "KxUIFixture.h"

#include "DorvelFileHandlers.h"
#include "DorvelLayoutHandlers.h"
#include "IKXSQLRemote.h"
#include "ISelectionManager.h"
#include "KXSQLID.h"
#include "KxUIMaintainDropList.h"
#include "KxUISaveDesigns.h"
#include "ui/Responders.h"

#include <algorithm>
#include <cstdlib>

using namespace kxui::test;

namespace
{

class KxUISaveDesignsTest : public KxUITest
{
protected:
    // The parameter names a plug-in to leave out, which the fixture at the end of the file uses.
    // Empty leaves none out.
    explicit KxUISaveDesignsTest(const std::string& leftOut = {}) : KxUITest({}, leftOut) {}
    InterfacePtr<IPanelControlData> panel;
    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        // A fatal failure during set-up keeps the test body from running, so the tests can use the
        // panel without checking it.
        ASSERT_NE(panel, nullptr);
    }
    // Answers every save chooser with its proposal, or with `path` when given.
    static kx::ChooserResponder Confirm(std::string path = {})
    {
        // The path is captured by value, because the responder is still called after Confirm has
        // returned and its parameter is gone.
        return [path](const kx::ChooserRecord& chooser)
        { return std::optional<std::string>(path.empty() ? chooser.defaultPath : path); };
    }
    static PMRect Bounds(const UIDList& items)
    {
        return Utils<IGeometryFacade>()->GetItemsBounds(items, 0, 0);
    }
};

TEST_F(KxUISaveDesignsTest, TheCatalogueOfThePageListByteForByte)
{
    std::string fields;
    // Fills fields 7 to 20 with their own numbers, so the expected text below shows directly which
    // fields were kept.
    for (int n = 7; n <= 20; ++n)
        fields += "f" + std::to_string(n) + "\t";
    // Tests several line ends at once: "\r\n" after the first item, a plain "\r" after the second,
    // then empty lines. "Lost" comes after those and is missing from the catalogue, so reading
    // stops at an empty line.
    WriteBytes(fs::path(designs) / "P1.dkp", "Item1\t10\t20\t30\t40\t2\t" + fields +
                                                 "\r\nItem2\t50\t60\t70\t80\t\t\r\r\rLost\t1\r");
    // Has no extension and no final line end. Its item is still expected in the catalogue, so a
    // last line without "\r" counts.
    WriteBytes(fs::path(designs) / "P2",
               "Skip Item\t0\t0\t100\t100\t1\t\t\t\t\t\t\t\t\t\t\tT.indd\tmore");
    // A decoy: the file named exactly as in the page list has to win over the one with the
    // extension added.
    WriteBytes(fs::path(designs) / "P2.dkp", "Wrong\r");
    // The empty line in the list gives no entry in the catalogue, while "Missing", which has no
    // file, adds its name but no item lines.
    PageList = "P1\rP2\r\rMissing\r";

    kx::ScopedChooserResponder answer(Confirm());
    SaveCatDesign(panel);
    ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
    EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, designs + "Untitled.dkc");
    const std::string empty10(10, '\t');
    // Each item line keeps fields 1 to 6, empties 7 to 16, keeps 17 and 18 and drops the rest. For
    // Item1 that is "2", ten empty fields, then "f17" and "f18", with f19 and f20 gone. The page
    // names follow the last item line, each closed by "***" and without a line end.
    EXPECT_EQ(ReadBytes(fs::path(designs) / "Untitled.dkc"), "Item1\t10\t20\t30\t40\t2\t" +
                                                                 empty10 +
                                                                 "f17\tf18\t\r"
                                                                 "Item2\t50\t60\t70\t80\t\t" +
                                                                 empty10 +
                                                                 "\t\t\r"
                                                                 "Skip Item\t0\t0\t100\t100\t1\t" +
                                                                 empty10 +
                                                                 "T.indd\tmore\t\r"
                                                                 "P1***P2***Missing***");
    // The new catalogue is chosen in the queue list, while the page design list goes back to its
    // first entry.
    EXPECT_EQ(Chosen(panel, kKxUIPageDesignWidgetID), 0);
    EXPECT_EQ(Entries(panel, kKxUIPageQueueWidgetID)[Chosen(panel, kKxUIPageQueueWidgetID)],
              "Untitled.dkc");

    // A cancelled chooser writes nothing.
    kx::ScopedChooserResponder cancel([](const kx::ChooserRecord&)
                                      { return std::optional<std::string>(); });
    // Removed first, since the file of the accepted save would otherwise still be there and hide
    // whether the cancelled one wrote.
    fs::remove(fs::path(designs) / "Untitled.dkc");
    SaveCatDesign(panel);
    EXPECT_FALSE(fs::exists(fs::path(designs) / "Untitled.dkc"));
}

// Without a design folder a save's proposal would be a bare name, which a save accepted writes
// into the process's working folder: each save from the design folder tells it, as the template
// save does, and asks nothing.
TEST_F(KxUISaveDesignsTest, WithoutADesignFolderTheDesignSavesSaySo)
{
    NewDocumentInWindow();
    // A selected item is needed so that the item design save gets as far as the folder check
    // instead of ending for want of a selection.
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(
        UIDList(AddRectangle(PMRect(40, 50, 140, 90))));
    DesignPath = PMString();
    // Should a save open a chooser after all, the cancel keeps it from writing, and the record
    // still shows that it asked.
    kx::ScopedChooserResponder cancel([](const kx::ChooserRecord&)
                                      { return std::optional<std::string>(); });
    const struct
    {
        void (*save)(IPanelControlData*);
        const char* what;
    } saves[] = {{SaveItemDesign, "item designs"},
                 {SaveCatDesign, "catalogues"},
                 {SavePageDesign, "page designs"}};
    for (const auto& save : saves)
    {
        SCOPED_TRACE(save.what);
        // Both records are emptied for each save, so an alert or chooser of the one before cannot
        // count for the next.
        kx::ClearRecordedAlerts();
        kx::ClearRecordedChoosers();
        save.save(panel);
        EXPECT_TRUE(kx::RecordedChoosers().empty());
        // Exactly one alert is expected, and its text differs between the saves just in the kind
        // of design, such as "catalogues".
        EXPECT_EQ(Alerts(), std::vector<std::string>{
                                std::string("The project settings name no design folder: set one "
                                            "to save ") +
                                save.what + " there."});
    }
    // A relative path, so this looks in the working folder of the process, where a bare name would
    // have ended up.
    EXPECT_FALSE(fs::exists("Untitled.dkp"));
}

TEST_F(KxUISaveDesignsTest, TheItemDesignIsAWellFormedSnippetThatImportsAtItsPosition)
{
    NewDocumentInWindow();
    const UIDRef a = AddRectangle(PMRect(40, 50, 140, 90));
    const UIDRef b = AddTextFrame(PMRect(40, 100, 240, 160), "Name");
    UIDList both(a);
    both.Append(b.GetUID());
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(both);

    struct Case
    {
        // The modifier keys held during the save pick the format: Shift gives ".inds", none gives
        // ".idms".
        uint32 keys;
        std::string file;
        std::string root;
        std::string proposal;
    };
    // The chooser's kind adds the extension to the name given.
    const Case cases[] = {
        {kx::kShiftKey, "Box.inds", "</Document>", "Untitled.inds"},
        {0, "Box.idms", "</Document>", "Untitled.idms"},
    };
    for (const Case& c : cases)
    {
        kx::ClearRecordedChoosers();
        kx::ScopedModifierKeys keys(c.keys);
        // The answer has no extension, so "Box" must become "Box.inds" in the first case and
        // "Box.idms" in the second.
        kx::ScopedChooserResponder answer(Confirm(designs + "Box"));
        SaveItemDesign(panel);
        ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
        // Nothing chosen in the list: a new design's name, not the prompt's.
        EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, designs + c.proposal);
        const std::string path = designs + c.file;
        const std::string snippet = ReadBytes(path);
        ASSERT_FALSE(snippet.empty());
        // The position block stands before the root's end.
        const std::size_t block = snippet.rfind("<DorvelInfo>");
        ASSERT_NE(block, std::string::npos)
            << snippet.substr(snippet.size() > 300 ? snippet.size() - 300 : 0);
        EXPECT_LT(block, snippet.rfind(c.root));
        const std::string check = "xmllint --noout '" + path + "'";
        // Needs xmllint on the search path of the shell. The quotes keep a folder name with spaces
        // in one piece, and an exit code of 0 means that the file parsed as well-formed XML.
        EXPECT_EQ(std::system(check.c_str()), 0) << check;
        EXPECT_EQ(Entries(panel, kKxUIItemDesignWidgetID)[Chosen(panel, kKxUIItemDesignWidgetID)],
                  c.file);
    }

    // Placed again at its stored position, the design covers the same place.
    PMReal left = 0, top = 0;
    // Fills left and top from the position block of the snippet; the import below passes them on
    // as the place to put the items.
    DorvelFindInfoInSnippet(PMString(designs + "Box.inds"), left, top);
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    ASSERT_NE(remote, nullptr);
    UIDList placed;
    remote->RemoteImportToElement(SpreadLayer(), PMString(designs + "Box.inds"), placed, left, top,
                                  0);
    ASSERT_EQ(placed.Length(), 2);
    // The original items are still in the document, so both bounds are measured now and in the
    // same way. The tolerance allows for rounding when the position is written as text and read
    // again.
    EXPECT_NEAR(Bounds(placed).Left(), Bounds(both).Left(), 1e-6);
    EXPECT_NEAR(Bounds(placed).Top(), Bounds(both).Top(), 1e-6);
}

TEST_F(KxUISaveDesignsTest, NoLayoutSelectionOrATextSelectionSavesNoItemDesign)
{
    NewDocumentInWindow();
    const UIDRef frame = AddTextFrame(PMRect(40, 100, 240, 160), "Name");
    kx::ScopedChooserResponder answer(Confirm());
    // First save: a document is in front, but no page item has been selected.
    SaveItemDesign(panel);
    // Second save: two characters of the story are selected, which is a selection but not one of
    // page items.
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(Story(frame)), 0,
                                                                    2);
    SaveItemDesign(panel);
    // Checked once for both saves, since a chooser opened by either would still be in the record.
    EXPECT_TRUE(kx::RecordedChoosers().empty());
}

// The document closed while a save chooser is open: the save tells so and writes nothing, and
// never another document in its place.
TEST_F(KxUISaveDesignsTest, ADocumentClosedWhileTheSaveChooserIsOpenIsToldAndNothingIsWritten)
{
    // The test presses the buttons instead of calling the save functions, so they have to be shown
    // first.
    ShowWidgets(panel, {kKxUISaveItemWidgetID, kKxUISaveTemplateWidgetID});
    // Another document in a window behind, which would come to the front.
    UIDRef behind;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(behind), kSuccess);
    {
        InterfacePtr<IDocument> doc(behind, UseDefaultIID());
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
    }
    // The answer and the file to look for differ for the item design, whose answer "Box" would be
    // written as "Box.idms". The template's answer already has its extension.
    struct Case
    {
        WidgetID button;
        std::string answer;
        std::string written;
    };
    const Case cases[] = {
        {kKxUISaveItemWidgetID, designs + "Box", designs + "Box.idms"},
        {kKxUISaveTemplateWidgetID, templates + "Shop.indd", templates + "Shop.indd"},
    };
    for (const Case& c : cases)
    {
        kx::ClearRecordedAlerts();
        // Each case needs a new document, as the responder closes the one of the case before.
        const UIDRef front = NewDocumentInWindow();
        const UIDRef a = AddRectangle(PMRect(40, 50, 140, 90));
        const UIDRef b = AddRectangle(PMRect(40, 150, 140, 190));
        UIDList both(a);
        both.Append(b.GetUID());
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(both);
        InterfacePtr<IDocument> doc(front, UseDefaultIID());
        // Read now, because the name cannot be asked for once the responder has closed the
        // document, and the expected alert needs it.
        const std::string name = doc->GetDocumentName().GetUTF8String();
        // Gives up this reference before the save, so that the test itself does not hold on to a
        // document about to be closed.
        doc.reset();
        kx::ScopedChooserResponder answer(
            [&](const kx::ChooserRecord&)
            {
                // Closes the document from inside the chooser and then still confirms, so the save
                // goes on with a path but without its document.
                Utils<IDocumentCommands>()->Close(front);
                return std::optional<std::string>(c.answer);
            });
        ASSERT_TRUE(kx::ui::Click(panel, c.button));
        // The fixture's variable still names the closed document, so it is cleared before anything
        // uses it again.
        document = UIDRef();
        EXPECT_FALSE(fs::exists(c.written)) << c.written;
        // The alert names the closed document, although the one behind is open and could have been
        // taken for it.
        EXPECT_EQ(Alerts(), std::vector<std::string>{"The document \"" + name +
                                                     "\" was closed while the save dialog was "
                                                     "open: nothing was saved."});
    }
    // Kept open until here, so that in both cases there was another document to fall back on.
    Utils<IDocumentCommands>()->Close(behind);
}

// Items deleted while the chooser is open are not saved; the others are.
TEST_F(KxUISaveDesignsTest, ItemsDeletedWhileTheSaveChooserIsOpenAreLeftOut)
{
    ShowWidgets(panel, {kKxUISaveItemWidgetID});
    NewDocumentInWindow();
    const UIDRef a = AddRectangle(PMRect(40, 50, 140, 90));
    const UIDRef b = AddRectangle(PMRect(40, 150, 140, 190));
    UIDList both(a);
    both.Append(b.GetUID());
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(both);
    // The responder captures this list and the name by reference. Changing them between the two
    // clicks lets one responder serve both.
    std::vector<UIDRef> deleted = {a};
    std::string name = designs + "One";
    kx::ScopedChooserResponder answer(
        [&](const kx::ChooserRecord&)
        {
            for (const UIDRef& item : deleted)
                DeletePageItems(UIDList(item));
            return std::optional<std::string>(name);
        });
    ASSERT_TRUE(kx::ui::Click(panel, kKxUISaveItemWidgetID));
    EXPECT_TRUE(Alerts().empty());
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    UIDList placed;
    // The number of items in the file is found by importing it: two were selected and one was
    // deleted, so one comes back.
    remote->RemoteImportToElement(SpreadLayer(), PMString(designs + "One.idms"), placed, 0, 0, 0);
    EXPECT_EQ(placed.Length(), 1);

    deleted = {b};
    name = designs + "None";
    // The second save starts with b alone selected, and the responder deletes it. That leaves
    // nothing to write, unlike the first save.
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(UIDList(b));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUISaveItemWidgetID));
    EXPECT_FALSE(fs::exists(designs + "None.idms"));
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // The first save was checked to give no alert, so this single one belongs to the second.
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"The items of \"" + doc->GetDocumentName().GetUTF8String() +
                                       "\" were deleted while the save dialog was "
                                       "open: nothing was saved."});
}

// A page without preview frames saves a page design without item lines, offered in the save
// dialog as any other, written when the user confirms and told, since it places nothing. With
// the preview frames of a new page design, the save proposes "New Page Design" in the design
// folder, and says nothing.
TEST_F(KxUISaveDesignsTest, APageDesignIsSavedFromPreviewFramesUnderANameInTheDesignFolder)
{
    ShowWidgets(panel, {kKxUISavePageWidgetID});
    NewDocumentInWindow();
    // A plain rectangle, which does not count as a preview frame.
    AddRectangle(PMRect(40, 50, 140, 90));
    kx::ScopedChooserResponder answer(Confirm());
    ASSERT_TRUE(kx::ui::Click(panel, kKxUISavePageWidgetID));
    ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
    const fs::path untitled = fs::path(designs) / "Untitled.dkp";
    EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, untitled.string());
    ASSERT_TRUE(fs::exists(untitled));
    const std::string none = ReadBytes(untitled);
    // Each item line ends in "\r", so the count of that character is the number of item lines,
    // here none in a file that does exist.
    EXPECT_EQ(std::count(none.begin(), none.end(), '\r'), 0) << none;
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "The page design \"Untitled.dkp\" was saved without item lines: the "
                            "page holds no preview frame, so it places nothing."});
    // Both records are emptied, so the checks at the end speak for the second save alone.
    kx::ClearRecordedAlerts();

    kx::ClearRecordedChoosers();
    // One row and two columns with no gaps: the new page design gets 1 x 2 = 2 preview frames,
    // which is where the two item lines expected below come from.
    SetBasicWidgetData(1, 2, 0.0, 0.0, {}, {}, {});
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIPageDesignWidgetID, PMString("New Page Design")));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUISavePageWidgetID));
    ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
    EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, designs + "New Page Design.dkp");
    const std::string saved = ReadBytes(fs::path(designs) / "New Page Design.dkp");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\r'), 2) << saved;
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUISaveDesignsTest, TheTemplateIsSavedUnderTheChoiceWithoutItsLastExtension)
{
    // The choice goes in, "kept" is what the save leaves in PopTemplateSelection, and "file" is
    // the name proposed and then chosen in the list.
    struct Case
    {
        const char* choice;
        const char* kept;
        const char* file;
    };
    const Case cases[] = {
        {"Catalogue.indd", "Catalogue", "Catalogue.indd"},
        {"Spring.v2.indd", "Spring.v2", "Spring.v2.indd"},
        {"", "Untitled", "Untitled.indd"},
        // The list's head entries are no names: the prompt, and "None".
        {"Select an InDesign Template", "Untitled", "Untitled.indd"},
        {"None", "Untitled", "Untitled.indd"},
    };
    NewDocumentInWindow();
    AddRectangle(PMRect(40, 50, 140, 90));
    kx::ScopedChooserResponder answer(Confirm());
    for (const Case& c : cases)
    {
        kx::ClearRecordedChoosers();
        PopTemplateSelection = c.choice;
        SaveTemplateDesign(panel);
        // Just the last extension is cut: "Spring.v2.indd" becomes "Spring.v2", and the proposal
        // adds ".indd" again. A cut at the first dot would give "Spring".
        EXPECT_EQ(PopTemplateSelection, PMString(c.kept));
        ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
        EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, templates + c.file);
        EXPECT_EQ(Entries(panel, kKxUITemplateWidgetID)[Chosen(panel, kKxUITemplateWidgetID)],
                  c.file);
    }
    // The saved template opens again as a document.
    UIDRef reopened;
    // The name with two dots is the one opened, and it shows that the save wrote a complete
    // document and not just a file of the right name.
    ASSERT_EQ(
        Utils<IDocumentCommands>()->Open(&reopened, IDFile(PMString(templates + "Spring.v2.indd"))),
        kSuccess);
    Utils<IDocumentCommands>()->Close(reopened);

    // Without a template folder a bare name would land in the working folder: it is told.
    kx::ClearRecordedChoosers();
    // The loop's saves left records behind, and the checks below expect no chooser and exactly one
    // alert.
    kx::ClearRecordedAlerts();
    InDesignTemplatePath = PMString();
    PopTemplateSelection = "Select an InDesign Template";
    SaveTemplateDesign(panel);
    EXPECT_TRUE(kx::RecordedChoosers().empty());
    EXPECT_EQ(Alerts(), std::vector<std::string>{"The project settings name no template folder: "
                                                 "set one to save templates there."});
    // Put back so that the last save can fail for one reason alone, the lack of a front document.
    InDesignTemplatePath = PMString(templates);

    // Without a front document nothing is asked.
    Utils<IDocumentCommands>()->Close(document);
    document = UIDRef();
    kx::ClearRecordedChoosers();
    SaveTemplateDesign(panel);
    EXPECT_TRUE(kx::RecordedChoosers().empty());
}

TEST_F(KxUISaveDesignsTest, AFailedTemplateSaveIsReportedOnceAndTheListStaysAsItWas)
{
    // A document saved before and changed since gets the host's second save with its
    // interface, which tells the user why: the palette adds no alert of its own.
    struct Case
    {
        // Decides which way the save fails: a new document goes through the first save, one saved
        // before goes through the second.
        bool savedBefore;
        const char* alert;
    };
    const Case cases[] = {
        {false, "Template Save failed"},
        {true, "The document could not be saved."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.savedBefore ? "saved before" : "never saved");
        NewDocumentInWindow();
        if (c.savedBefore)
        {
            ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(
                          document, IDFile(PMString(templates + "Before.indd"))),
                      kSuccess);
        }
        // Comes after the earlier save, so that the document counts as changed since then.
        AddRectangle(PMRect(40, 50, 140, 90));
        // Gives the list known entries and a known choice before the save. Both are copied below
        // and compared afterwards.
        FillTextInDropList("Select a Template\r-\rShop.indd\r", 0xAFE23, "Shop.indd", panel);
        const std::vector<std::string> entries = Entries(panel, kKxUITemplateWidgetID);
        const int32 chosen = Chosen(panel, kKxUITemplateWidgetID);
        // The folder "no" is never made, so the save cannot create its file and has to fail.
        kx::ScopedChooserResponder answer(
            [&](const kx::ChooserRecord&)
            { return std::optional<std::string>(templates + "no/T.indd"); });
        kx::ClearRecordedAlerts();
        PopTemplateSelection = "T";
        SaveTemplateDesign(panel);
        EXPECT_FALSE(fs::exists(templates + "no/T.indd"));
        const std::vector<std::string> alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        // Compares just the beginning, so the alert may go on with details such as a reason. The
        // full text is printed when it does not match.
        EXPECT_EQ(alerts[0].rfind(c.alert, 0), 0u) << alerts[0];
        // A failed save must not refill the list: neither its entries nor the choice of
        // "Shop.indd" may change.
        EXPECT_EQ(Entries(panel, kKxUITemplateWidgetID), entries);
        EXPECT_EQ(Chosen(panel, kKxUITemplateWidgetID), chosen);
        Utils<IDocumentCommands>()->Close(document);
        document = UIDRef();
    }
}

// With the build engine's stand-in in place of the engine: the page design is written by the
// engine's save.
class KxUISavePageDesignTest : public KxUITest
{
protected:
    KxUISavePageDesignTest() : KxUITest({KXUI_STAND_IN_PLUGINS_DIR}, "KestrixMain.pln") {}
};

TEST_F(KxUISavePageDesignTest, TheEngineSavesThePageDesignAndBothPageListsChooseIt)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    // An existing design for the third case. Its content "x" makes it visible that the save
    // replaces the file.
    WriteBytes(fs::path(designs) / "A.dkp", "x");
    NewDocumentInWindow();
    // Not used as a file here: it is the template name expected in field 17 of each saved page
    // design.
    PopTemplateSelection = "Catalogue.indd";
    struct Case
    {
        const char* choice;
        std::string proposal;
        std::string answer;
        std::string file;
    };
    // The prompt is no name and leads to "Untitled", while the answer "Spread" gets its extension
    // added. "New Page Design" is taken as a name, and "A" is proposed with ".dkp" added.
    const Case cases[] = {
        {"Select a Page Design", designs + "Untitled.dkp", designs + "Spread", "Spread.dkp"},
        {"New Page Design", designs + "New Page Design.dkp", designs + "New Page Design.dkp",
         "New Page Design.dkp"},
        {"A", designs + "A.dkp", designs + "A.dkp", "A.dkp"},
    };
    for (const Case& c : cases)
    {
        kx::ClearRecordedChoosers();
        PopPageSelection = c.choice;
        kx::ScopedChooserResponder answer([&](const kx::ChooserRecord&)
                                          { return std::optional<std::string>(c.answer); });
        SavePageDesign(panel);
        ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
        EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, c.proposal);
        // The bytes are the same in each case, because they depend on the chosen template and not
        // on the name of the design.
        EXPECT_EQ(ReadBytes(fs::path(designs) / c.file),
                  "Preview\t1\t0\t100\t100\t1\t\t\t\t\t\t\t\t\t\t\tCatalogue.indd\t\t\r");
        EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID)[Chosen(panel, kKxUIPageDesignWidgetID)],
                  c.file);
        // The new file has to be chosen in both lists, the one of page designs and the page queue.
        EXPECT_EQ(Entries(panel, kKxUIPageQueueWidgetID)[Chosen(panel, kKxUIPageQueueWidgetID)],
                  c.file);
    }

    // A cancelled save leaves the lists as they were.
    kx::ScopedChooserResponder cancel([](const kx::ChooserRecord&)
                                      { return std::optional<std::string>(); });
    // "A.dkp" is the choice left by the last case, so finding it again shows that the cancelled
    // save did not touch the list.
    SavePageDesign(panel);
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID)[Chosen(panel, kKxUIPageDesignWidgetID)],
              "A.dkp");
}

class KxUIWithoutBuildEngineTest : public KxUISaveDesignsTest
{
protected:
    KxUIWithoutBuildEngineTest() : KxUISaveDesignsTest("KestrixMain.pln") {}
};

TEST_F(KxUIWithoutBuildEngineTest, NoPageDesignIsAsked)
{
    NewDocumentInWindow();
    // Would accept a proposal, so if the save did ask, it would show in the record.
    kx::ScopedChooserResponder answer(Confirm());
    SavePageDesign(panel);
    EXPECT_TRUE(kx::RecordedChoosers().empty());
    // Without an engine the save ends silently: no chooser and no alert either.
    EXPECT_TRUE(Alerts().empty());
}

} // namespace
