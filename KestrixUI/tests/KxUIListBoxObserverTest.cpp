// Clicks in the palette's list: a row's name becomes a merge tag in the text selection or in
// field 1 of the selected frames (the other fields kept); in the UpdateStatus mode a row shows
// its item's spread and selects the item alone, only for live linked items of the document the
// list was made for.
#include "KxUIFixture.h"

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IControlView.h"
#include "ISelectionManager.h"
#include "ITreeViewController.h"
#include "KxUIDesignBrowser.h"
#include "KxUIListBoxObserver.h"
#include "KxUINodeID.h"

using namespace kxui::test;

namespace
{

// Ends a field rather than standing between two, so data of six fields holds six separators, the
// last one at the very end.
const std::string kSep = "***DelPart***";

// Appends the separator after each field, empty ones included, so later fields keep their place:
// {"[Name]", ""} gives "[Name]***DelPart******DelPart***".
std::string Stored(std::initializer_list<const char*> fields)
{
    std::string data;
    for (const char* field : fields)
        data += std::string(field) + kSep;
    return data;
}

class KxUIListBoxObserverTest : public KxUITest
{
protected:
    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        // A fatal failure during SetUp makes GoogleTest skip the test body, so no test goes on to
        // use a null panel.
        ASSERT_NE(panel, nullptr);
        list = panel->FindWidget(kKxUIListWidgetID, 9999);
        NewDocumentInWindow();
    }
    static ISelectionManager* Selection() { return Utils<ISelectionUtils>()->GetActiveSelection(); }
    static void SetData(const UIDRef& item, const std::string& data)
    {
        InterfacePtr<IKXSQLData> stored(item, UseDefaultIID());
        stored->Set(PMString(data));
    }
    // A selection that offers no layout target, or no concrete selection at all, gives an empty
    // list, so the callers' length checks fail cleanly instead of a null pointer being used.
    UIDList SelectedItems() const
    {
        InterfacePtr<IPMUnknown> concrete(Selection()->QueryConcreteSelection(0));
        InterfacePtr<ILayoutTarget> target(concrete, UseDefaultIID());
        return target != nullptr ? target->GetUIDList() : UIDList();
    }

    InterfacePtr<IPanelControlData> panel;
    // A plain pointer without a reference of its own; it is usable only as long as the palette's
    // widgets exist. Click() reaches the tree controller through it.
    IControlView* list = nullptr;
};

TEST_F(KxUIListBoxObserverTest, ARowClickedWithTextSelectedReplacesItByTheTag)
{
    const UIDRef frame = AddTextFrame(PMRect(10, 10, 300, 60), "Price: 12 EUR");
    CreateStringListData("Price\rName\r");
    // The range end is exclusive: in "Price: 12 EUR" the characters 7 and 8 are "12", so the
    // spaces on both sides must survive the replacement.
    Selection()->SelectTextRange(::GetUIDRef(Story(frame)), 7, 9);
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {0}));
    EXPECT_EQ(Text(frame), "Price: [Price] EUR");
}

TEST_F(KxUIListBoxObserverTest, ARowClickedWithItemsSelectedTagsSuitableItemsKeepingTheirFields)
{
    const UIDRef text = AddTextFrame(PMRect(10, 10, 300, 60), "x");
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(
        SpreadLayer(), PMRect(10, 100, 110, 200), IPathUtils::kGraphicFrame);
    // Left out of the SetData loop below on purpose of the test: it enters the selection with no
    // stored data at all.
    const UIDRef neverLinked = Utils<IPathUtils>()->CreateRectangleSpline(
        SpreadLayer(), PMRect(200, 100, 300, 200), IPathUtils::kGraphicFrame);
    const UIDRef a = AddRectangle(PMRect(10, 300, 50, 340));
    const UIDRef b = AddRectangle(PMRect(60, 300, 100, 340));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
    InterfacePtr<IGroupCmdData> data(command, UseDefaultIID());
    UIDList members(document.GetDataBase());
    members.Append(a.GetUID());
    members.Append(b.GetUID());
    data->Set(members);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    // The new group is known only once the command has run, as the first entry of its item list.
    const UIDRef group = command->GetItemList()->GetRef(0);

    // Field 1 is the old tag. The other five hold distinct values, so a tagged item that lost or
    // shifted one of them would not compare equal.
    const std::string linked = Stored({"[Old]", "K7", "O", "S", "3", "2024-1-1 10:00:00"});
    for (const UIDRef& item : {text, frame, group})
        SetData(item, linked);
    UIDList selected(document.GetDataBase());
    for (const UIDRef& item : {text, frame, neverLinked, group})
        selected.Append(item.GetUID());
    Selection()->SelectPageItems(selected);

    CreateStringListData("Price\rName\r");
    // Two rows: only the first selected one acts.
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {1, 0}));
    // The rows are selected as {1, 0} and the tag comes from row 1, "Name". First therefore means
    // first in the order of selection, not topmost in the list, which would give "[Price]".
    const std::string tagged = Stored({"[Name]", "K7", "O", "S", "3", "2024-1-1 10:00:00"});
    EXPECT_EQ(RawData(text), tagged);
    EXPECT_EQ(RawData(frame), tagged);
    // An item without data receives a full record: the tag in field 1 and five empty fields, each
    // with its separator.
    EXPECT_EQ(RawData(neverLinked), Stored({"[Name]", "", "", "", "", ""}));
    // The group was selected with the others and had the same data, yet keeps "[Old]": a group is
    // not a suitable item for a tag.
    EXPECT_EQ(RawData(group), linked);

    // Clearing the list's selection writes no tag.
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {}));
    EXPECT_EQ(RawData(frame), tagged);
}

// Adds what the UpdateStatus mode needs: a linked item on a second spread and an unlinked one to
// be selected beforehand. The mode and the list's database are state outside the fixture, set here
// and put back in TearDown.
class KxUIUpdateStatusClickTest : public KxUIListBoxObserverTest
{
protected:
    void SetUp() override
    {
        KxUIListBoxObserverTest::SetUp();
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(document.GetDataBase(), 1, -1, 1);
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        // Both tests select this item before they click, so that a changed selection can be told
        // from an untouched one.
        other = AddRectangle(PMRect(10, 10, 50, 50));
        // An item on the second spread, linked to record K1.
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        // Spreads count from 0, so index 1 is the spread just added.
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(1));
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        // The parent given here decides the spread: the item goes into the second spread's own
        // layer, not into the one the fixture's helpers use.
        item = Utils<IPathUtils>()->CreateRectangleSpline(::GetUIDRef(spreadLayer),
                                                          PMRect(0, 900, 80, 960));
        SetData(item, Stored({"[Price]", "K1", "O", "S", "1", "2024-1-1 10:00:00"}));
        secondSpread = spreads->GetNthSpreadUID(1);
        CurrentPanelView = "UpdateStatus";
        // Marks the list as made for this document. The last case of the second test clears this
        // to show that the click then does nothing.
        SetUpdateStatusDataBase(document.GetDataBase());
    }
    // The mode and the database are reset before the base class tears down, so neither carries
    // over into a later test.
    void TearDown() override
    {
        CurrentPanelView = "Basic";
        SetUpdateStatusDataBase(nullptr);
        KxUIListBoxObserverTest::TearDown();
    }
    // The row as the update-status report gives it, clicked (this program's copy of the
    // observer's work, in the UpdateStatus mode).
    void Click(const std::string& key, UID uid)
    {
        // Tab-separated fields: the record key comes first and the item's UID, in decimal, fourth.
        // The tests vary just these two.
        const std::string row = key + "\t2024-1-2 10:00:00\t2024-1-1 10:00:00\t" +
                                std::to_string(uid.Get()) + "\tx\tShirt";
        CreateStringListData(PMString(row + "\r"));
        InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
        // A node is named by the row's text, a tab and its number counted from 1. The list holds a
        // single row, hence "\t1".
        controller->Select(NodeID(new KxUINodeID(PMString(row + "\t1"))), kFalse);
        HandleListBoxSelection();
    }
    UID ShownSpread() const
    {
        InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
        return layout->GetSpread();
    }

    UIDRef item, other;
    UID secondSpread;
};

TEST_F(KxUIUpdateStatusClickTest, ARowShowsItsItemsSpreadAndSelectsItAlone)
{
    Selection()->SelectPageItems(UIDList(other));
    Click("K1", item.GetUID());
    EXPECT_EQ(ShownSpread(), secondSpread);
    // A length of 1 proves that the earlier selection of the other item was replaced and not
    // extended.
    const UIDList selected = SelectedItems();
    ASSERT_EQ(selected.Length(), 1);
    EXPECT_EQ(selected[0], item.GetUID());
}

TEST_F(KxUIUpdateStatusClickTest, RowsOfGoneUnlinkedOrOtherDocumentsItemsChangeNothing)
{
    Selection()->SelectPageItems(UIDList(other));
    const UID shown = ShownSpread();
    // The text names the failing case. An ASSERT inside the lambda returns from the lambda alone,
    // so the remaining cases still run.
    auto unchanged = [&](const char* what)
    {
        EXPECT_EQ(ShownSpread(), shown) << what;
        const UIDList selected = SelectedItems();
        ASSERT_EQ(selected.Length(), 1) << what;
        EXPECT_EQ(selected[0], other.GetUID()) << what;
    };
    // The UID is live, but the item stores K1 in field 2, so a row with key K2 does not belong to
    // it.
    Click("K2", item.GetUID());
    unchanged("another record's row");
    Click("K1", UID(999999));
    unchanged("a UID that does not exist");
    // This UID exists in the document, unlike the one before, but belongs to a spread, which has
    // no link data.
    Click("K1", secondSpread);
    unchanged("a UID that is no linked page item");
    // Comes last because the cases above need the database set. The click that follows is the very
    // one that succeeds in the previous test, so the missing database alone makes the difference.
    SetUpdateStatusDataBase(nullptr);
    Click("K1", item.GetUID());
    unchanged("a list made for another document");
}

} // namespace
