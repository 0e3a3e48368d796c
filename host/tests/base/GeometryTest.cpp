// PMPoint, PMRect, PMMatrix and K2Vector.
#include "K2Vector.h"
#include "PMMatrix.h"

#include <gtest/gtest.h>

namespace
{
// Rotations go through sines and cosines, which floating point does not give exactly (the cosine
// of 90 degrees comes out near 6e-17, not 0), so the coordinates are compared with a small
// tolerance.
void expectNear(const PMPoint& actual, const PMPoint& expected)
{
    EXPECT_NEAR(actual.X(), expected.X(), 1e-9);
    EXPECT_NEAR(actual.Y(), expected.Y(), 1e-9);
}

TEST(PMRect, HoldsLeftTopRightBottom)
{
    // The arguments are two corners, not a corner and a size: the width is 110 - 10 and the height
    // 70 - 20.
    PMRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.GetCenter(), PMPoint(60, 45));
    r.MoveTo(PMPoint(0, 0));
    EXPECT_EQ(r, PMRect(0, 0, 100, 50));
    r.MoveRel(5, -5);
    EXPECT_EQ(r, PMRect(5, -5, 105, 45));
    r.Inset(5, 5);
    EXPECT_EQ(r, PMRect(10, 0, 100, 40));
    // The point is the left bottom corner: the edges belong to the rectangle.
    EXPECT_TRUE(r.PointIn(PMPoint(10, 40)));
    EXPECT_FALSE(r.PointIn(PMPoint(9.9, 20)));
    PMRect flipped(10, 10, 0, 0);
    EXPECT_TRUE(flipped.IsEmpty());
    flipped.Normalize();
    EXPECT_EQ(flipped, PMRect(0, 0, 10, 10));
}

TEST(PMRect, UnionAndIntersection)
{
    const PMRect a(0, 0, 10, 10), b(5, 5, 20, 15), apart(30, 30, 40, 40);
    EXPECT_EQ(a.Union(b), PMRect(0, 0, 20, 15));
    EXPECT_EQ(a.Union(PMRect()), a);
    EXPECT_EQ(a.Intersection(b), PMRect(5, 5, 10, 10));
    // Rectangles that do not meet give the default rectangle, not one with its sides crossed (30
    // to 10).
    EXPECT_EQ(a.Intersection(apart), PMRect());
}

TEST(PMMatrix, TransformsPointsAndComposesInOrder)
{
    PMMatrix m;
    EXPECT_TRUE(m.IsIdentity());
    // Each call applies after the earlier ones: (1, 1) is scaled to (2, 3), then moved to (12,
    // 23). The other order would give (22, 63). A distance takes the scale alone.
    m.Scale(2, 3);
    m.Translate(10, 20);
    expectNear(m.TransformPoint(PMPoint(1, 1)), PMPoint(12, 23));
    expectNear(m.TransformDistance(PMPoint(1, 1)), PMPoint(2, 3));

    PMMatrix rotation;
    rotation.Rotate(90);
    expectNear(rotation.TransformPoint(PMPoint(1, 0)), PMPoint(0, 1));

    PMMatrix about;
    about.RotateAbout(180, PMPoint(5, 5));
    expectNear(about.TransformPoint(PMPoint(0, 0)), PMPoint(10, 10));

    PMMatrix scaled;
    scaled.ScaleAbout(2, 2, PMPoint(10, 10));
    expectNear(scaled.TransformPoint(PMPoint(10, 10)), PMPoint(10, 10));
    // (11, 12) lies (1, 2) from the fixed point (10, 10); doubled, that is (2, 4), hence (12, 14).
    expectNear(scaled.TransformPoint(PMPoint(11, 12)), PMPoint(12, 14));

    PMMatrix skew;
    skew.Skew(45);
    expectNear(skew.TransformPoint(PMPoint(0, 1)), PMPoint(1, 1));
}

TEST(PMMatrix, InverseUndoesTheTransformAndRefusesSingularMatrices)
{
    PMMatrix m;
    m.Rotate(30);
    m.Scale(2, 0.5);
    m.Translate(-7, 3);
    PMMatrix inverse;
    ASSERT_TRUE(m.Invert(inverse));
    expectNear(inverse.TransformPoint(m.TransformPoint(PMPoint(3, -4))), PMPoint(3, -4));
    expectNear((m * inverse).TransformPoint(PMPoint(8, 9)), PMPoint(8, 9));

    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse, and the output argument must
    // keep its old value.
    const PMMatrix singular(1, 2, 2, 4, 0, 0);
    PMMatrix untouched(1, 0, 0, 1, 5, 5);
    EXPECT_FALSE(singular.Invert(untouched));
    EXPECT_EQ(untouched, PMMatrix(1, 0, 0, 1, 5, 5));
}

TEST(PMMatrix, BoundsOfARotatedRectangle)
{
    PMMatrix m;
    m.Rotate(90);
    // The corner (10, 20) turns to (-20, 10), so the bounds have to be taken anew from the turned
    // corners.
    const PMRect bounds = m.TransformBounds(PMRect(0, 0, 10, 20));
    EXPECT_NEAR(bounds.Left(), -20, 1e-9);
    EXPECT_NEAR(bounds.Top(), 0, 1e-9);
    EXPECT_NEAR(bounds.Right(), 0, 1e-9);
    EXPECT_NEAR(bounds.Bottom(), 10, 1e-9);
}

TEST(PMReal, ConversionsRoundHalfAwayFromZeroAndSaturate)
{
    EXPECT_EQ(ToInt32(2.5), 3);
    EXPECT_EQ(ToInt32(-2.5), -3);
    EXPECT_EQ(ToInt32(1e12), kMaxInt32);
    EXPECT_EQ(ToInt32(-1e12), kMinInt32);
    EXPECT_EQ(ToInt32(std::nan("")), 0);
    EXPECT_TRUE(PMRealEqual(1.0, 1.000000001, 0.00000001));
    EXPECT_FALSE(PMRealEqual(1.0, 1.0000001, 0.00000001));
}

TEST(K2Vector, PositionalMethodsIgnoreOutOfRangeIndexes)
{
    K2Vector<int> v{1, 2, 3};
    EXPECT_EQ(v.Length(), 3);
    EXPECT_EQ(v.Location(2), 1);
    EXPECT_EQ(v.Location(9), -1);
    v.Remove(5);
    v.Remove(-1);
    EXPECT_EQ(v, (K2Vector<int>{1, 2, 3}));
    // From {1, 2, 3}: 1 goes, 4 lands at the end as 99 is past it, 0 at the front as -3 is before
    // it, and 7 at index 1. Remove ignores a bad index, while Insert moves it to the nearest end.
    v.Remove(0);
    v.Insert(99, 4);
    v.Insert(-3, 0);
    v.Insert(1, 7);
    EXPECT_EQ(v, (K2Vector<int>{0, 7, 2, 3, 4}));
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
}
} // namespace
