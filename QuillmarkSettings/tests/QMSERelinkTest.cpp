// The relink button: the front document's linked items take the settings the dialog shows,
// whole or one group of values by the modifier keys, after a question, as one undo step.
#include "QMSEFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKXSQLRemote.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "Utils.h"

using namespace qmse::test;
using namespace kx::ui;

namespace
{

// Splits a stored settings string at its semicolons so that each value sits at its own number,
// with an empty filler at index 0. Empty values are kept, and text after the last semicolon is
// dropped: "a;;c;" gives {"", "a", "", "c"}, while "a;b" gives just {"", "a"}.
std::vector<std::string> Values(const std::string& settings)
{
    std::vector<std::string> values{""}; // numbered from 1
    std::size_t start = 0;
    for (std::size_t end; (end = settings.find(';', start)) != std::string::npos; start = end + 1)
        values.push_back(settings.substr(start, end - start));
    return values;
}

// Builds the settings an item holds before a relink, as "old1;3306;old3;;old5;" and so on up to
// "old22;". Nearly every value carries its own number, so a value that was replaced by mistake can
// be told from one that stayed. All 22 values end in a semicolon, so Values() returns 23 entries.
std::string OldSettings()
{
    std::string out;
    for (int n = 1; n <= 22; ++n)
        out += (n == 2 ? std::string("3306") : n == 4 ? std::string() : "old" + std::to_string(n)) + ";";
    return out;
}

// Prepares one selected setting, "R", whose values differ from the "old" markers of OldSettings().
// A test builds a document, clicks the relink button and compares what Stored() reads from the
// items.
class QMSERelinkTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        // The file base has to exist: the dialog alerts on opening when it does not, and these
        // tests look at the recorded alerts.
        folder.Write("items.txt", "Code\tName\tPrice\r1\tPen\t2\r");
        WritePrefs(kSuiteFile,
                   Header("R", "kFalse") +
                       FreshRecord("R", {{"IPNumber", "127.0.0.1"},
                                         {"PortNumber", "3306"},
                                         {"SelectedConnection", "File"},
                                         {"FileBase", folder.Text("items.txt")},
                                         {"ImagePath", "/new/img/"},
                                         {"DesignPath", "/new/designs/"},
                                         {"GroupUsingListField", "Name"},
                                         {"DataQuery", "q"}}));
    }

    // Makes a document with the given number of linked frames and one unlinked frame, and opens
    // its window. The linked frames are appended to items, so a test that calls this more than
    // once has to clear items in between.
    UIDRef NewDocumentWithLinkedItems(int count)
    {
        UIDRef document;
        EXPECT_EQ(Utils<IDocumentCommands>()->New(document, 1), kSuccess);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        // The relink works on the front document, and a document without a layout window does not
        // count as one.
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        for (int i = 0; i < count; ++i)
        {
            // The frames stand in a column without touching: frame 0 spans 36 to 86 from top to
            // bottom, frame 1 spans 96 to 146.
            const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(
                ::GetUIDRef(spreadLayer.get()), PMRect(36, 36 + 60 * i, 136, 86 + 60 * i),
                IPathUtils::kGraphicFrame);
            remote->RemoteSetKXSQLData(frame, "c", ("K" + std::to_string(i)).c_str(),
                                       OldSettings().c_str(), "o", "", "");
            items.push_back(frame);
        }
        // One item that is not linked.
        unlinked = Utils<IPathUtils>()->CreateRectangleSpline(
            ::GetUIDRef(spreadLayer.get()), PMRect(300, 36, 400, 86), IPathUtils::kGraphicFrame);
        return document;
    }
    // Reads back the settings string alone out of the values a link holds. An item that was never
    // linked gives an empty string.
    static std::string Stored(const UIDRef& item)
    {
        PMString c, k, s, o, b, d;
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        remote->RemoteGetKXSQLData(item, c, k, s, o, b, d);
        return s.GetUTF8String();
    }
    // Opens the dialog, clicks the relink button and leaves by Cancel. Whatever changes in the
    // items is therefore the work of the button itself, not of OK.
    static void ClickRelink()
    {
        ShowDialog("Kestrix Suite",
                   [](IDialog& dialog)
                   {
                       EXPECT_TRUE(Click(dialog.GetDialogPanel(), kQMSEChangeBaseButtonWidgetID));
                       PressCancel(dialog);
                   });
    }

    std::vector<UIDRef> items;
    UIDRef unlinked;
};

// Runs one round for each combination of the three modifier keys, with a new document each time,
// and checks both the wording of the question and samples from each group of values.
TEST_F(QMSERelinkTest, ModifierKeysChooseWhichValuesTheLinkedItemsTake)
{
    const std::string fileBase = folder.Text("items.txt");
    struct Case
    {
        uint32 keys;
        int mode;
        std::string moves; // the question's line on what moves; empty: the whole setting
    };
    // The pre-script is named here and in the styling text as well, so the two groups overlap. A
    // change to either group's values has to be matched in its sentence.
    const std::string connection =
        "Shift is held: only their connection moves (server, port, user, password, database, "
        "table, ID field, connection type, ODBC data source, file base, data query and "
        "pre-script).";
    const std::string grouping =
        "Option is held: only their grouping moves (grouping field and group contents).";
    const std::string styling = "Command is held: only their word-styling file, design and "
                                "script folders, pre-script and post-script move.";
    const std::string stylingAndDate =
        "Command and Shift are held: only their word-styling file and date field move.";
    // The eight rows are all the combinations of Shift, Option and Command. Option wins over Shift
    // when Command is up, and adds nothing when Command is down: Shift with Option is mode 2, and
    // Command with Shift and Option is mode 4.
    const Case cases[] = {
        {kx::kNoModifierKeys, 0, ""},
        {kx::kShiftKey, 1, connection},
        {kx::kOptionAltKey, 2, grouping},
        {kx::kShiftKey | kx::kOptionAltKey, 2, grouping},
        {kx::kCommandKey, 3, styling},
        {kx::kCommandKey | kx::kOptionAltKey, 3, styling},
        {kx::kCommandKey | kx::kShiftKey, 4, stylingAndDate},
        {kx::kCommandKey | kx::kShiftKey | kx::kOptionAltKey, 4, stylingAndDate},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        NewDocumentWithLinkedItems(2);
        {
            // Both scoped objects have to live through the click: the button looks at the keys
            // held, and the question is answered by button number, 1 for yes.
            kx::ScopedModifierKeys keys(c.keys);
            kx::ScopedAlertResponder yes([](const kx::AlertRecord&) { return int16(1); });
            ClickRelink();
        }
        // The question has to be the last alert of the round, so a notice shown after a successful
        // relink would fail the checks on its text.
        ASSERT_FALSE(kx::RecordedAlerts().empty());
        const std::string question = kx::RecordedAlerts().back().message;
        EXPECT_TRUE(question.starts_with("Move the 2 linked items of \"")) << question;
        EXPECT_TRUE(question.ends_with("\" to the settings shown?" +
                                       (c.moves.empty() ? "" : "\r" + c.moves)))
            << question;
        for (const UIDRef& item : items)
        {
            const std::vector<std::string> v = Values(Stored(item));
            // This stops the test on a wrong count, since the lines below index up to 22.
            ASSERT_EQ(v.size(), 23u);
            // In mode 1, for example, values 12 and 10 take the file base and "File", while 9, 13,
            // 14, 17 and 22 keep their markers.
            const bool connection = c.mode == 0 || c.mode == 1;
            EXPECT_EQ(v[12], connection ? fileBase : "old12");
            EXPECT_EQ(v[10], connection ? "File" : "old10");
            EXPECT_EQ(v[9], c.mode == 0 ? "/new/img/" : "old9");
            EXPECT_EQ(v[14], c.mode == 0 || c.mode == 2 ? "Name" : "old14");
            EXPECT_EQ(v[17], c.mode == 0 || c.mode == 3 ? "/new/designs/" : "old17");
            // Both Command modes move this value. Setting "R" holds nothing for it, so a moved
            // value shows as "old13" replaced by an empty string: emptiness is carried over too.
            EXPECT_EQ(v[13], c.mode == 0 || c.mode >= 3 ? "" : "old13");
            // The setting has no date field: the dialog shows none, and relinks none.
            EXPECT_EQ(v[22], c.mode == 0 || c.mode == 4 ? "" : "old22");
            // This value is empty in OldSettings() already, so it has to be empty whichever group
            // moved.
            EXPECT_EQ(v[4], "");
        }
        EXPECT_EQ(Stored(unlinked), "");
        // Without this the next round would also check the frames of this round's document, which
        // took another mode's values.
        items.clear();
    }
}

// Goes through three states of one document in order: the question refused, the relink done and
// undone, and the window closed. The items have to hold their old settings at the end of each.
TEST_F(QMSERelinkTest, OneUndoRestoresTheItemsAndNoOrNoDocumentChangesNothing)
{
    const UIDRef document = NewDocumentWithLinkedItems(3);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    {
        // Button 2 is the refusal.
        kx::ScopedAlertResponder no([](const kx::AlertRecord&) { return int16(2); });
        ClickRelink();
    }
    for (const UIDRef& item : items)
        EXPECT_EQ(Stored(item), OldSettings());

    // Counted after the document was built and the refused click was made, so the one extra step
    // below stands for the relink of all three items together.
    const int32 steps = CmdUtils::UndoStepCount(doc);
    {
        kx::ScopedAlertResponder yes([](const kx::AlertRecord&) { return int16(1); });
        ClickRelink();
    }
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    for (const UIDRef& item : items)
        EXPECT_NE(Stored(item), OldSettings());
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    for (const UIDRef& item : items)
        EXPECT_EQ(Stored(item), OldSettings());

    // Without a layout window there is no front document: no question, no change, and the
    // user is told.
    Utils<ILayoutUIUtils>()->CloseLayoutWindows(doc);
    // The questions of the two earlier clicks are still recorded, and the comparison below expects
    // the notice alone.
    kx::ClearRecordedAlerts();
    ClickRelink();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"There is no document open to relink."});
    for (const UIDRef& item : items)
        EXPECT_EQ(Stored(item), OldSettings());
}

// The document closed while the relink's question is open: nothing is relinked, and the user
// is told.
TEST_F(QMSERelinkTest, ADocumentClosedWhileTheQuestionIsOpenIsNotRelinked)
{
    const UIDRef document = NewDocumentWithLinkedItems(2);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // The name is read now because the document is gone by the time the alert is compared.
    const std::string name = doc->GetDocumentName().GetUTF8String();
    // Gives up the test's own reference before the responder closes the document; the UIDRef is
    // enough to name it there.
    doc.reset();
    {
        // Closes the document on the question alone. The notice that follows passes through the
        // same responder, and must not close the document a second time.
        kx::ScopedAlertResponder closeThenYes(
            [&](const kx::AlertRecord& alert)
            {
                if (alert.message.rfind("Move the ", 0) == 0)
                    Utils<IDocumentCommands>()->Close(document);
                return int16(1);
            });
        ClickRelink();
    }
    const std::vector<std::string> alerts = Alerts();
    // The question comes first and the notice second; the index below relies on there being two.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1], "The document \"" + name +
                             "\" was closed while the question was open: nothing was relinked.");
}

} // namespace
