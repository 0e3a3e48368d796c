// The palette's widget observer: attached once per showing and detached when hidden, what the
// palette does when shown, and which widget and message start which action.
#include "KxUIFixture.h"

#include "DorvelLayoutHandlers.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IObserver.h"
#include "ISubject.h"
#include "ITreeViewWidgetMgr.h"
#include "KxUIWidgetFunctions.h"
#include "KxUIWidgetObserver.h"
#include "QMSEID.h"
#include "ui/Responders.h"

#include <map>
#include <set>

namespace kxui::test
{
namespace
{

// Counts the changes it is told, outside the object model.
class CountingObserver : public IObserver
{
public:
    int changes = 0;
    // Hands out the object itself for the observer interface and null for all others. The method
    // is const, hence the cast.
    IPMUnknown* QueryInterface(PMIID iid) const override
    {
        return iid == IID_IOBSERVER ? const_cast<CountingObserver*>(this) : nullptr;
    }
    // Counting references does nothing, because the object lives on the test's stack; the test
    // must detach it before it goes out of scope.
    void AddRef() const override {}
    void Release() const override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(const ClassID&, ISubject*, const PMIID&, void*) override { ++changes; }
};

class KxUIWidgetObserverTest : public KxUITest
{
protected:
    // Widget IDs of the dialogs' panels, in the order they opened; table-driven tests clear it
    // between cases.
    std::vector<WidgetID> dialogs;
    // Held by pointer so that TearDown can end the responder before the base class cleans up.
    std::unique_ptr<kx::ScopedDialogResponder> answer;

    void SetUp() override
    {
        KxUITest::SetUp();
        // Cancels each dialog as soon as it opens: nothing waits for a person, and the test learns
        // only which dialog it was. The lambda keeps this, so it must not outlive the fixture.
        answer = std::make_unique<kx::ScopedDialogResponder>(
            [this](IDialog& dialog)
            {
                dialogs.push_back(dialog.GetDialogPanel()->GetWidgetID());
                kx::ui::PressCancel(dialog);
            });
    }
    void TearDown() override
    {
        answer.reset();
        KxUITest::TearDown();
    }
    // Tells the widget's observers `change` on `protocol`, as the widget itself would.
    static void Notify(IPanelControlData* panel, WidgetID widget, ClassID change, PMIID protocol)
    {
        // Only the message is sent, without a click on the widget. That lets a test send a
        // released message, or one to a hidden palette.
        InterfacePtr<ISubject> subject(panel->FindWidget(widget, 9999), UseDefaultIID());
        // A failed assertion leaves this helper alone, not the test that called it.
        ASSERT_NE(subject, nullptr);
        subject->Change(change, protocol);
    }
    static int32 RowStyle(IPanelControlData* panel)
    {
        InterfacePtr<ITreeViewWidgetMgr> rows(panel->FindWidget(kKxUIListWidgetID, 9999),
                                              UseDefaultIID());
        return rows->GetStyle();
    }
    // Tests put in 0 first, so that a style applied again by the palette shows up as a different
    // number.
    static void SetRowStyle(IPanelControlData* panel, int32 style)
    {
        InterfacePtr<ITreeViewWidgetMgr> rows(panel->FindWidget(kKxUIListWidgetID, 9999),
                                              UseDefaultIID());
        rows->SetStyle(style);
    }
};

TEST(KxUIObservedWidgets, SeventySevenWidgetsEachOnceOnTheDataTheyOffer)
{
    std::set<uint32> ids;
    std::map<uint32, int> byProtocol;
    for (const ObservedPaletteWidget& watched : ObservedPaletteWidgets())
    {
        ids.insert(watched.widget.Get());
        ++byProtocol[watched.protocol.Get()];
    }
    // The set drops duplicates, so 77 entries and 77 different IDs together mean that no widget is
    // listed twice. The counts by protocol add up to the same number: 16 + 54 + 7 = 77. One more
    // watched widget changes all three expectations.
    EXPECT_EQ(ObservedPaletteWidgets().size(), 77u);
    EXPECT_EQ(ids.size(), 77u);
    EXPECT_EQ(byProtocol, (std::map<uint32, int>{{0x603, 16}, {0x62B, 54}, {0x637, 7}}));
}

TEST_F(KxUIWidgetObserverTest, AttachedOncePerShowingAndDetachedWhileHidden)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_TRUE(kx::ui::HidePanel(kKxUIPanelWidgetID));
    // Showing the palette again before the first click is the point: an observer attached a second
    // time would open two dialogs for one click.
    panel = ShowPalette();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIGridDialogButtonWidgetID));
    EXPECT_EQ(dialogs.size(), 1u);

    ASSERT_TRUE(kx::ui::HidePanel(kKxUIPanelWidgetID));
    // The message goes straight to the hidden button through the pointer kept from the last
    // showing; the count stays at 1 because the palette's observer no longer listens.
    Notify(panel, kKxUIGridDialogButtonWidgetID, kTrueStateMessage, IID_ITRISTATECONTROLDATA);
    EXPECT_EQ(dialogs.size(), 1u);

    panel = ShowPalette();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIGridDialogButtonWidgetID));
    EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(KxUIWidgetObserverTest, ShowingStartsInBasicAndFillsTheListsEvenAfterTheFolderAlert)
{
    WriteBytes(fs::path(templates) / "T.indd", "x");
    WriteSuitePrefs("Shop", "", templates, scripts);
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_TRUE(kx::ui::HidePanel(kKxUIPanelWidgetID));
    panel = ShowPalette();
    EXPECT_EQ(Alerts(), std::vector<std::string>(2, "Item Folder Does Not Exist! \rPlease Choose "
                                                    "you Root Folder for Item Design and Page "
                                                    "Design"));
    // T.indd was written before the palette opened, and its presence shows that filling the lists
    // goes on after the alert.
    EXPECT_EQ(Entries(panel, kKxUITemplateWidgetID).back(), "T.indd");
    EXPECT_EQ(Entries(panel, kKxUIScriptWidgetID), (std::vector<std::string>{"None", "-"}));
    EXPECT_EQ(GetWidgetIcon(panel, kKxUIModeBasicWidgetID), kKxUIIconBasicPressed);
    for (const WidgetID shown :
         {kKxUIItemDesignWidgetID, kKxUIColumnsWidgetID, kKxUIModeFrameSettingWidgetID})
        EXPECT_TRUE(panel->FindWidget(shown, 9999)->IsVisible()) << std::hex << shown.Get();
    // One widget from each of four other modes: Calc, PageQ, Tags and UpdateStatus.
    for (const WidgetID hidden : {kKxUICalcTypeWidgetID, kKxUIPageQueueWidgetID,
                                  kKxUIMergeTag1WidgetID, kKxUIUpdateListedWidgetID})
        EXPECT_FALSE(panel->FindWidget(hidden, 9999)->IsVisible()) << std::hex << hidden.Get();
}

TEST_F(KxUIWidgetObserverTest, ButtonsActOnThePressedMessageOnly)
{
    struct Case
    {
        uint32 widget;
        ClassID message;
        std::vector<WidgetID> opened;
    };
    // The first three buttons appear with both messages, so an action bound to the wrong one fails
    // twice: once for the missing dialog and once for the extra one.
    const Case cases[] = {
        {0xAFE40, kTrueStateMessage, {kKxUIPagesDialogWidgetID}},
        {0xAFE40, kFalseStateMessage, {}},
        {0xAFEF3, kTrueStateMessage, {kKxUIGridDialogWidgetID}},
        {0xAFEF3, kFalseStateMessage, {}},
        {0xAFEA7, kTrueStateMessage, {kQMSEDialogWidgetID}},
        {0xAFEA7, kFalseStateMessage, {}},
        {0xAFECC, kTrueStateMessage, {}}, // observed, no action of its own
    };
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    for (const Case& c : cases)
    {
        dialogs.clear();
        Notify(panel, WidgetID(c.widget), c.message, IID_ITRISTATECONTROLDATA);
        EXPECT_EQ(dialogs, c.opened) << std::hex << c.widget << " " << c.message.Get();
    }
    // With Shift held the grid button opens nothing.
    dialogs.clear();
    // Held until the end of the test, so a check added below would also run with Shift down.
    kx::ScopedModifierKeys shift(kx::kShiftKey);
    Notify(panel, kKxUIGridDialogButtonWidgetID, kTrueStateMessage, IID_ITRISTATECONTROLDATA);
    EXPECT_TRUE(dialogs.empty());
}

// What the running palette does for a watched widget and a message: the dialogs it opens, the
// choosers it asks, the guides on the spread, the pressed mode icon, the alerts.
TEST_F(KxUIWidgetObserverTest, EachWidgetAndMessageStartsItsAction)
{
    struct Case
    {
        uint32 widget;
        ClassID message;
        PMIID protocol;
        const char* effect;
    };
    const PMIID S = IID_ITRISTATECONTROLDATA, T = IID_ITEXTCONTROLDATA;
    const ClassID pressed = kTrueStateMessage, released = kFalseStateMessage;
    // The cases run in order on one palette and build on each other: Calc stays in the expected
    // text from the pressed Calc icon onwards. Moving or adding a case can change what the later
    // ones expect.
    const Case cases[] = {
        {0xAFE0D, released, S, "guides 7, Basic"}, // grid step button
        {0xAFE0D, pressed, S, "guides 7, Basic"},  // 3 columns, 3 rows, the user's own
        {0xAFE06, kTextChangeStateMessage, T, "guides 7, Basic"}, // rows field: redrawn
        {0xAFE5C, released, S, "chooser, guides 7, Basic"},       // calculation image
        {0xAFE5C, pressed, S, "chooser, guides 7, Basic"},
        {0xAFE14, released, S, "guides 7, Basic"}, // Calc icon
        {0xAFE14, pressed, S, "guides 7, Calc"},
        {0xAFEF3, released, S, "guides 7, Calc"}, // grid dialog
        {0xAFEF3, pressed, S, "dialog, guides 7, Calc"},
        {0xAFEF6, released, S, "guides 7, Calc"}, // text frames to the next layer
        {0xAFEF6, pressed, S,
         "alert Please Create a New Layer to Move Text Frames to!, guides 7, Calc"},
        {0xAFEA1, kTextChangeStateMessage, T, "guides 7, Calc"}, // no action of its own
        {0xAFED4, kTextChangeStateMessage, T, "guides 7, Calc"},
    };
    // Answers that no file was picked; the chooser is still recorded, which is how effect() sees
    // it.
    kx::ScopedChooserResponder noFile([](const kx::ChooserRecord&) -> std::optional<std::string>
                                      { return std::nullopt; });
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    NewDocumentInWindow();
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // Counted with the palette's own guides, 3 + 3 + 1 = 7. That the number holds from case to
    // case also shows that a redraw replaces the palette's guides: added to the old ones, they
    // would make 13.
    CreateSingleGuide(SpreadLayer(), 0, 333, pages->GetNthPageUID(0)); // the user's guide
    // Puts what can be seen into one string in a fixed order: dialog, chooser, alerts, guides,
    // mode. The expected texts must follow the same order.
    auto effect = [&]
    {
        std::string seen;
        if (!dialogs.empty())
            seen += "dialog, ";
        if (!kx::RecordedChoosers().empty())
            seen += "chooser, ";
        for (const std::string& alert : Alerts())
            seen += "alert " + alert + ", ";
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList guides(document.GetDataBase());
        spread->GetItemsOnPage(0, &guides, kFalse, kTrue, kTrue);
        seen += "guides " + std::to_string(guides.Length());
        const std::pair<WidgetID, const char*> modes[] = {{kKxUIModeBasicWidgetID, "Basic"},
                                                          {kKxUIModeCalcWidgetID, "Calc"}};
        // Adds a name for each icon drawn as pressed, so two pressed icons at once would give both
        // names and fail the comparison.
        for (const auto& [icon, mode] : modes)
            if (panel->FindWidget(icon, 9999)->GetRsrcID() ==
                (icon == kKxUIModeBasicWidgetID ? kKxUIIconBasicPressed : kKxUIIconCalcPressed))
                seen += std::string(", ") + mode;
        return seen;
    };
    for (const Case& c : cases)
    {
        // The records pile up over the whole test; without clearing, a case would be blamed for
        // what an earlier one did.
        dialogs.clear();
        kx::ClearRecordedChoosers();
        kx::ClearRecordedAlerts();
        Notify(panel, WidgetID(c.widget), c.message, c.protocol);
        EXPECT_EQ(effect(), c.effect) << std::hex << c.widget << " " << c.message.Get();
    }
}

TEST_F(KxUIWidgetObserverTest, ModeIconsSwitchWhenPressed)
{
    struct Case
    {
        WidgetID icon;
        int32 pressedIcon;
        WidgetID shown;
    };
    // Basic comes last because the palette opens in it: as the first case its widget would already
    // be visible, and the check after the released message would fail.
    const Case cases[] = {
        {kKxUIModeCalcWidgetID, kKxUIIconCalcPressed, kKxUICalcTypeWidgetID},
        {kKxUIModePageQWidgetID, kKxUIIconPageQPressed, kKxUIPageQueueWidgetID},
        {kKxUIModeTagsWidgetID, kKxUIIconTagsPressed, kKxUIMergeTag1WidgetID},
        {kKxUIModeAdvancedWidgetID, kKxUIIconAdvancedPressed, kKxUICopyToNextLayerWidgetID},
        {kKxUIModeUpdateStatusWidgetID, kKxUIIconUpdateStatusPressed, kKxUIUpdateListedWidgetID},
        {kKxUIModeBasicWidgetID, kKxUIIconBasicPressed, kKxUIItemDesignWidgetID},
    };
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    for (const Case& c : cases)
    {
        // The released message comes first and must leave the previous mode in place; only the
        // click that follows switches.
        Notify(panel, c.icon, kFalseStateMessage, IID_ITRISTATECONTROLDATA);
        EXPECT_FALSE(panel->FindWidget(c.shown, 9999)->IsVisible()) << std::hex << c.icon.Get();
        ASSERT_TRUE(kx::ui::Click(panel, c.icon));
        EXPECT_TRUE(panel->FindWidget(c.shown, 9999)->IsVisible()) << std::hex << c.icon.Get();
        EXPECT_EQ(GetWidgetIcon(panel, c.icon), c.pressedIcon);
    }
}

TEST_F(KxUIWidgetObserverTest, AMergeTemplateChangeOnlyReappliesTheListStyleOfTheMode)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeTagsWidgetID));
    SetRowStyle(panel, 0);
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUICalcTemplate3WidgetID, "[Name]"));
    // The 0 set just before has become 3, so the change of text alone applied the style again.
    EXPECT_EQ(RowStyle(panel), 3); // "List"
    // The merge-tag button writes that field with notification: the palette runs again inside.
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {1}));
    SetRowStyle(panel, 0);
    CountingObserver counter;
    InterfacePtr<ISubject> field(panel->FindWidget(kKxUICalcTemplate3WidgetID, 9999),
                                 UseDefaultIID());
    field->AttachObserver(&counter, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIMergeTag4WidgetID));
    field->DetachObserver(&counter, IID_ITEXTCONTROLDATA);
    // Exactly one: the palette's own reaction to the notification does not notify the field's
    // observers again.
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(kx::ui::GetText(panel, kKxUICalcTemplate3WidgetID), PMString("[LOOP]"));
    EXPECT_EQ(RowStyle(panel), 3);
    // In Basic mode the list style is left alone.
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeBasicWidgetID));
    SetRowStyle(panel, 0);
    Notify(panel, kKxUICalcTemplate3WidgetID, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    // The same kind of change that gave 3 in the Tags mode leaves 0 here.
    EXPECT_EQ(RowStyle(panel), 0);
    EXPECT_TRUE(Alerts().empty());
}

} // namespace
} // namespace kxui::test
