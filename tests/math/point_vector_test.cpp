// Vector and point arithmetic, the point's copy rules and the vector's text form.
#include <vector>

#include <gtest/gtest.h>

#include "expect_point.h"

#include "math/point4.h"
#include "math/vector3.h"

TEST(Point4, ConstructionAndCopyRules)
{
    expectPoint(Point4(), 0, 0, 0, 1);
    Point4 source(3, 4, 5, 0);
    expectPoint(source, 3, 4, 5, 0);

    Point4 copied(source);
    expectPoint(copied, 3, 4, 5, 0);

    Point4 assigned(7, 7, 7, 9);
    assigned = source;
    expectPoint(assigned, 3, 4, 5, 1);
}

TEST(Point4, VectorGrowthKeepsWButOverwritingInPlaceSetsIt)
{
    // Reallocation copy-constructs the elements, so their w survives however often it grows.
    std::vector<Point4> points;
    for (int i = 0; i < 100; ++i) points.push_back(Point4(static_cast<float>(i), 0, 0, 0));
    for (const Point4& p : points) ASSERT_EQ(p.w, 0.0f);

    // Erasing at the front shifts the rest by assignment: they end with w 1.
    points.erase(points.begin());
    expectPoint(points[0], 1, 0, 0, 1);
    expectPoint(points.back(), 99, 0, 0, 1);
}

TEST(Point4, AddSumsAllFourComponentsAndLeavesTheReceiver)
{
    Point4 a(1, 2, 3, 1);
    Point4 sum = a.add(Point4(4, 5, 6, 1));
    expectPoint(sum, 5, 7, 9, 2);
    expectPoint(a, 1, 2, 3, 1);
}

TEST(Point4, AddInPlaceIgnoresTheOtherWAndSetsW)
{
    Point4 a(1, 2, 3, 0);
    a.addInPlace(Point4(4, 5, 6, 7));
    expectPoint(a, 5, 7, 9, 1);
}

TEST(Vector3, ArithmeticAndText)
{
    Vector3 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);

    Vector3 a(1, 2, 3);
    Vector3 sum = a.add(Vector3(0.5f, -2, 10));
    EXPECT_EQ(sum.x, 1.5f);
    EXPECT_EQ(sum.y, 0.0f);
    EXPECT_EQ(sum.z, 13.0f);
    EXPECT_EQ(a.x, 1.0f);

    a.addInPlace(Vector3(1, 1, 1));
    EXPECT_EQ(a.toString("v"), "v<2.000000,3.000000,4.000000>");
    EXPECT_EQ(Vector3(1, 2, 3).toString("v"), "v<1.000000,2.000000,3.000000>");
    EXPECT_EQ(Vector3(-0.5f, 0, 1e6f).toString(""), "<-0.500000,0.000000,1000000.000000>");
    // Nothing is cut short: a long label, then 39-digit components.
    std::string wide = Vector3(-3e38f, 3e38f, 0).toString(std::string(300, 'L'));
    EXPECT_EQ(wide.size(), 405u);  // label, "<", 47, ",", 46, ",", 8, ">"
    EXPECT_EQ(wide.substr(wide.size() - 10), ",0.000000>");
}
