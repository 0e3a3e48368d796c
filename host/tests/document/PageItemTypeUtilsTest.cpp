// Page-item type tests: frames, text frames, groups and guides.

#include "IPageItemTypeUtils.h"
#include "document/LayoutCommandFixture.h"

namespace kx::test {
namespace {

using PageItemTypeUtilsTest = LayoutCommandFixture;

// Makes one item of each kind, asks five type questions about it and compares the answers, packed
// into a string of digits, with a table.
TEST_F(PageItemTypeUtilsTest, EachKindOfItemAnswersItsOwnTest)
{
    const UIDRef graphic = Rectangle(LayerOfSpread(0), PMRect(0, 0, 50, 50), IPathUtils::kGraphicFrame);
    const UIDRef unassigned = Rectangle(LayerOfSpread(0), PMRect(0, 0, 50, 50), IPathUtils::kUnassigned);
    const UIDRef text = Rectangle(LayerOfSpread(0), PMRect(0, 0, 50, 50), IPathUtils::kTextFrame);
    const UIDRef guide = AddGuide(true, 20);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
    // The unassigned frame goes into the group and is still tested on its own below, so being a
    // group member must not change its answers.
    command->SetItemList(UIDList(unassigned));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    const UIDRef group = command->GetItemList()->GetRef(0);

    struct Case {
        const char* name;
        UIDRef item;
        const char* expected; // guide, spline, graphic frame, text frame, group
    };
    // A text frame gives "01010": it is a spline item and a text frame, but not a graphic frame.
    const Case cases[] = {
        {"graphic frame", graphic, "01100"},
        {"unassigned frame", unassigned, "01100"},
        {"text frame", text, "01010"},
        {"guide", guide, "10000"},
        {"group", group, "00001"},
        {"spread", SpreadRef(0), "00000"},
    };
    Utils<IPageItemTypeUtils> types;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answers;
        // The order of these calls must match the digit order given in Case, since only the
        // position tells which test answered.
        for (bool16 answer : {types->IsGuide(c.item), types->IsSplineItem(c.item), types->IsGraphicFrame(c.item),
                 types->IsTextFrame(c.item), types->IsGroup(c.item)})
            answers += answer ? '1' : '0';
        EXPECT_EQ(answers, c.expected);
    }
}

} // namespace
} // namespace kx::test
