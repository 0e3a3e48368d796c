// The shared turn and slant helpers: they take the item's own angle to undo a turn or a slant.
#include "BarsHost.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "KXSQLRubberBox.h"
#include "Utils.h"

namespace
{

class KXSQLRubberBoxTest : public BarsHost::BarsHostTest
{
protected:
    static PMReal Rotation(const UIDRef& item)
    {
        return InterfacePtr<ITransform>(item, UseDefaultIID())->GetItemRotationAngle();
    }
    static PMReal Skew(const UIDRef& item)
    {
        return InterfacePtr<ITransform>(item, UseDefaultIID())->GetItemSkewAngle();
    }
};

TEST_F(KXSQLRubberBoxTest, TheNegatedAngleTurnsAnItemAndItsOwnAngleTurnsItBack)
{
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(0, 0, 100, 40));
    const PMPoint centre = Bounds(item).GetCenter();
    const int32 steps = UndoSteps();
    // The command's angle has the opposite sign of the item's own: passing -30 leaves the item at
    // 30. That is why the item's own angle, passed unchanged below, brings it back to 0.
    CreateAndProcessRotateItemCmd(item, centre, -30);
    EXPECT_NEAR(Rotation(item), 30, 1e-9);
    EXPECT_NEAR(Bounds(item).GetCenter().X(), centre.X(), 1e-9);
    EXPECT_NEAR(Bounds(item).GetCenter().Y(), centre.Y(), 1e-9);
    CreateAndProcessRotateItemCmd(item, centre, Rotation(item));
    EXPECT_NEAR(Rotation(item), 0, 1e-9);
    EXPECT_EQ(UndoSteps(), steps + 2); // one step each

    // The item stands at 0 again here, so the slant is measured without a turn mixed in. The sign
    // works as for the turn: -20 reads back as 20.
    CreateAndProcessSkewItemCmd(item, centre, -20);
    EXPECT_NEAR(Skew(item), 20, 1e-9);
    CreateAndProcessSkewItemCmd(item, centre, Skew(item));
    EXPECT_NEAR(Skew(item), 0, 1e-9);
}

TEST_F(KXSQLRubberBoxTest, AReferenceWithoutDatabaseIsLeftAlone)
{
    const int32 steps = UndoSteps();
    // A default UIDRef has no database. The unchanged step count shows that neither call recorded
    // anything in the open document.
    CreateAndProcessRotateItemCmd(UIDRef(), PMPoint(0, 0), 30);
    CreateAndProcessSkewItemCmd(UIDRef(), PMPoint(0, 0), 30);
    EXPECT_EQ(UndoSteps(), steps);
}

} // namespace
