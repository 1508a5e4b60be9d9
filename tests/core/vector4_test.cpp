/*
 * Checks the arithmetic of a four-component vector in which w is scaled and added like the other
 * components. Comparisons are exact, not within a tolerance, so a change in the order of
 * floating-point operations can make these tests fail.
 */
#include <gtest/gtest.h>

#include "geometry/vector4.h"

namespace {

void expectVector(const Vector4& v, double x, double y, double z, double w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

TEST(Vector4, DefaultIsOriginWithZAndWOne)
{
    Vector4 v;
    expectVector(v, 0, 0, 1, 1);
    EXPECT_EQ(v.getZ(), 1.0);
}

TEST(Vector4, SetXYZKeepsW)
{
    Vector4 fresh;
    fresh.setXYZ(3, -2, 0.5);
    expectVector(fresh, 3, -2, 0.5, 1);

    // A w of 5 differs from the default 1, so a setXYZ that reset w would be noticed.
    Vector4 v(1, 2, 3, 5);
    v.setXYZ(7, 8, 9);
    expectVector(v, 7, 8, 9, 5);
}

TEST(Vector4, ReadersReturnTheComponents)
{
    const Vector4 v(1.5, -2.5, 3.25, 1);
    double x = 0;
    double y = 0;
    v.getXY(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
    EXPECT_EQ(v.getZ(), 3.25);
}

TEST(Vector4, ArithmeticIncludesW)
{
    expectVector(2 * Vector4(1, 2, 3, 1), 2, 4, 6, 2);
    expectVector(Vector4(1, 2, 3, 1) * 2, 2, 4, 6, 2);
    expectVector(Vector4(1, 2, 3, 1) + Vector4(1, 1, 1, 1), 2, 3, 4, 2);
    // The weights add up to 1, so w stays 1, while x becomes 0.75 * 0 + 0.25 * 4 = 1.
    expectVector(0.75 * Vector4(0, 0, 0, 1) + 0.25 * Vector4(4, 8, -4, 1), 1, 2, -1, 1);
}

TEST(Vector4, ScalarSidesAgreeBitForBit)
{
    // Values such as 0.1 and 1/3 have no exact binary form, so the two operand orders must round
    // alike to pass.
    const Vector4 v(0.1, -1.0 / 3.0, 7e-300, 1);
    for (double s : {0.3, -1.7, 1e300, 1.0 / 7.0}) {
        const Vector4 left = s * v;
        const Vector4 right = v * s;
        expectVector(right, left.x, left.y, left.z, left.w);
    }
}

TEST(Vector4, BlendOfPointsIsAPoint)
{
    const Vector4 a(0.3, -0.7, 0.1, 1);
    const Vector4 b(-0.9, 0.2, 0.55, 1);
    for (int steps : {1, 2, 3, 7, 30, 100}) {
        for (int k = 0; k <= steps; ++k) {
            const double f = static_cast<double>(k) / steps;
            const Vector4 blend = (1 - f) * a + f * b;
            EXPECT_EQ(blend.w, 1.0) << k << "/" << steps;
            // At the last step f is exactly 1 and the weight of a is exactly 0, so the blend must
            // land on b without any rounding error.
            if (k == steps) {
                expectVector(blend, b.x, b.y, b.z, 1);
            }
            if (k == 0) {
                expectVector(blend, a.x, a.y, a.z, 1);
            }
        }
    }
}

}  // namespace
