// The expectation that a homogeneous point holds exactly the given coordinates.
#pragma once

#include <gtest/gtest.h>

#include "math/point4.h"

inline void expectPoint(const Point4& p, float x, float y, float z, float w)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
    EXPECT_EQ(p.w, w);
}
