/*
 * Checks which side of a matrix each operation multiplies on and, where results must agree bit for
 * bit, how its sums are rounded. Matrices act on column vectors, with the translation in column 3:
 * rotateX and rotateY multiply on the right, while translate, rotateZ and preMultiply multiply on
 * the left. The tests start from the identity or from general() and compare entries or transformed
 * vectors. Tolerances serve where sines and cosines leave residues.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/matrix4x4.h"

namespace {

// Turns degrees into the radians that std::sin and std::cos take. Exact comparisons below rebuild
// the same products, so a value differing in its last bit would break them.
constexpr double kDegree = 0.017453292519943295;
// Residues such as cos(90 degrees) are about 6e-17; the C runtimes of the
// two platforms differ in their last bits near multiples of 90 degrees.
constexpr double kResidue = 1e-15;

// Compares with ==, so one wrong bit fails, though -0.0 passes for 0.0.
void expectVector(const Vector4& v, double x, double y, double z, double w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

void expectNear(const Vector4& v, double x, double y, double z, double w)
{
    EXPECT_NEAR(v.x, x, kResidue);
    EXPECT_NEAR(v.y, y, kResidue);
    EXPECT_NEAR(v.z, z, kResidue);
    EXPECT_NEAR(v.w, w, kResidue);
}

// A matrix with sixteen different entries.
Matrix4x4 general()
{
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) {
        // Multiples of 0.25 are exact in binary and no entry comes out as 0, so one left behind
        // where a setter should write 0 shows up. Entry 0 is 0.25 - 2 = -1.75, entry 1 is 0.5.
        m.m[i] = 0.25 * (i + 1) - (i % 3 == 0 ? 2.0 : 0.0);
    }
    return m;
}

TEST(Matrix4x4, DefaultIsIdentity)
{
    const Matrix4x4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(m.at(r, c), r == c ? 1.0 : 0.0);
        }
    }
    expectVector(transform(m, Vector4(0.1, -2.5, 3e10, 0.7)), 0.1, -2.5, 3e10, 0.7);
}

TEST(Matrix4x4, SetScaleAndSetIdentityDiscardTheOldEntries)
{
    Matrix4x4 m = general();
    m.setScale(2, 3, 4);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double diagonal[4] = {2, 3, 4, 1};
            EXPECT_EQ(m.at(r, c), r == c ? diagonal[r] : 0.0);
        }
    }
    m = general();
    m.setIdentity();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0 : 0.0);
    }
}

TEST(Matrix4x4, TranslationMovesPointsNotDirections)
{
    Matrix4x4 m = general();
    m.setTranslation(5, 6, 7);
    expectVector(transform(m, Vector4(1, 1, 1, 1)), 6, 7, 8, 1);
    expectVector(transform(m, Vector4(1, 1, 1, 0)), 1, 1, 1, 0);
}

TEST(Matrix4x4, TranslateActsAfterTheMatrix)
{
    Matrix4x4 view;
    view.setScale(75, 75, 75);
    view.translate(150, 150, 0);
    // The scale comes first: 75 * 1 + 150 = 225 and 75 * -1 + 150 = 75. Multiplied on the right,
    // the shift itself would be scaled, to 11250.
    expectVector(transform(view, Vector4(1, -1, 0.5, 1)), 225, 75, 37.5, 1);

    // Left side: the rotation part stays, the shift lands in column 3 as is.
    Matrix4x4 m;
    m.rotateX(30);
    const Matrix4x4 rotated = m;
    m.translate(1, 2, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.at(r, c), rotated.at(r, c));
        }
    }
    EXPECT_EQ(m.at(0, 3), 1);
    EXPECT_EQ(m.at(1, 3), 2);
    EXPECT_EQ(m.at(2, 3), 3);
}

TEST(Matrix4x4, PreMultiplyPutsTheArgumentOnTheLeft)
{
    Matrix4x4 m;
    m.setScale(2, 3, 4);
    Matrix4x4 shift;
    shift.setTranslation(1, 1, 1);
    m.preMultiply(shift);  // shift * scale: the shift is not scaled
    EXPECT_EQ(m.at(0, 3), 1);
    EXPECT_EQ(m.at(1, 3), 1);
    EXPECT_EQ(m.at(2, 3), 1);
    EXPECT_EQ(m.at(0, 0), 2);

    Matrix4x4 square;
    square.setTranslation(1, 2, 3);
    // Target and argument are one object here, so the product must not read entries it has already
    // overwritten. Two shifts by (1, 2, 3) add up to (2, 4, 6).
    square.preMultiply(square);
    Matrix4x4 expected;
    expected.setTranslation(2, 4, 6);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(square.m[i], expected.m[i]);
    }
}

// Sums of the form 1 + 2^53 + 1 - 2^53 come to 0 only when added from left
// to right, one term at a time.
constexpr double kBig = 9007199254740992.0;  // 2^53

TEST(Matrix4x4, TransformAddsFromLeftToRight)
{
    Matrix4x4 m;
    for (int c = 0; c < 4; ++c) {
        m.at(0, c) = 1;
    }
    // From 2^53 on doubles are 2 apart, so 1 + 2^53 rounds back to 2^53, the second 1 is lost as
    // well, and taking away 2^53 leaves 0.
    const Vector4 v(1, kBig, 1, -kBig);
    EXPECT_EQ(transform(m, v).x, 0.0);  // pairwise gives 1, right to left 2
}

TEST(Matrix4x4, PreMultiplyAddsFromLeftToRight)
{
    // Row 0 of the left factor is all ones, so entry (0, 0) of the product is the plain sum of
    // column 0 of m.
    Matrix4x4 a;
    for (int k = 0; k < 4; ++k) {
        a.at(0, k) = 1;
    }
    Matrix4x4 m;
    m.at(0, 0) = 1;
    m.at(1, 0) = kBig;
    m.at(2, 0) = 1;
    m.at(3, 0) = -kBig;
    m.preMultiply(a);
    EXPECT_EQ(m.at(0, 0), 0.0);
}

TEST(Matrix4x4, ProductsRoundBeforeTheyAreAdded)
{
    // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60 rounds to 1 + 2^-29; a fused
    // multiply-add would keep the 2^-60.
    const double a = 1.0 + std::ldexp(1.0, -30);
    Matrix4x4 m;
    m.at(0, 0) = a;
    m.at(0, 1) = 1;
    // The second term cancels the rounded square exactly, so what remains is the rounding error: 0
    // with separate rounding, 2^-60 when fused.
    const Vector4 v(a, -(1.0 + std::ldexp(1.0, -29)), 0, 0);
    EXPECT_EQ(transform(m, v).x, 0.0);
}

TEST(Matrix4x4, AnglesUseTheDegreeConstant)
{
    Matrix4x4 m;
    m.rotateZ(1);
    EXPECT_EQ(m.at(0, 0), std::cos(1 * kDegree));
    EXPECT_EQ(m.at(0, 1), std::sin(1 * kDegree));
    EXPECT_EQ(m.at(1, 0), -std::sin(1 * kDegree));
    Matrix4x4 big;
    big.rotateX(1000.5);  // not reduced first
    EXPECT_EQ(big.at(1, 1), std::cos(1000.5 * kDegree));
    Matrix4x4 ninety;
    ninety.rotateX(90);  // a residue, not 0
    EXPECT_NE(ninety.at(1, 1), 0.0);
    EXPECT_NEAR(ninety.at(1, 1), 6.123233995736766e-17, 1e-20);
}

// The new columns come from the old entries only, on the right-hand side.
TEST(Matrix4x4, RotateXAndRotateYMultiplyOnTheRight)
{
    const double s = std::sin(30 * kDegree);
    const double c = std::cos(30 * kDegree);
    const Matrix4x4 before = general();

    Matrix4x4 x = before;
    x.rotateX(30);
    Matrix4x4 y = before;
    y.rotateY(30);
    for (int r = 0; r < 4; ++r) {
        const double a1 = before.at(r, 1);
        const double b2 = before.at(r, 2);
        EXPECT_EQ(x.at(r, 0), before.at(r, 0));
        // The comparison is exact, so another formula with the same mathematical value could fail
        // here in the last bit.
        EXPECT_EQ(x.at(r, 1), a1 * c + b2 * s);
        EXPECT_EQ(x.at(r, 2), (-s) * a1 + b2 * c);
        EXPECT_EQ(x.at(r, 3), before.at(r, 3));

        const double a0 = before.at(r, 0);
        EXPECT_EQ(y.at(r, 0), a0 * c + (-s) * b2);
        EXPECT_EQ(y.at(r, 1), before.at(r, 1));
        EXPECT_EQ(y.at(r, 2), a0 * s + b2 * c);
        EXPECT_EQ(y.at(r, 3), before.at(r, 3));
    }
}

TEST(Matrix4x4, RotateZMultipliesOnTheLeft)
{
    const double s = std::sin(30 * kDegree);
    const double c = std::cos(30 * kDegree);
    const Matrix4x4 before = general();
    Matrix4x4 z = before;
    z.rotateZ(30);
    for (int col = 0; col < 4; ++col) {
        const double top = before.at(0, col);
        const double next = before.at(1, col);
        // Written as the full row-by-column sum, from 0.0 through the two zero terms, in the order
        // of a general matrix product. Only rows 0 and 1 are mixed, so rows 2 and 3 stay as they
        // were.
        EXPECT_EQ(z.at(0, col), ((0.0 + c * top) + s * next) + 0 * before.at(2, col) +
                                    0 * before.at(3, col));
        EXPECT_EQ(z.at(1, col), ((0.0 + (-s) * top) + c * next) + 0 * before.at(2, col) +
                                    0 * before.at(3, col));
        EXPECT_EQ(z.at(2, col), before.at(2, col));
        EXPECT_EQ(z.at(3, col), before.at(3, col));
    }
}

TEST(Matrix4x4, ElementaryRotationsOnTheIdentity)
{
    struct Case {
        char axis;
        Vector4 from;
        Vector4 to;
    };
    // Rotations about x and y turn y to z and z to x; the one about z runs the other way, taking x
    // to -y.
    const Case cases[] = {
        {'x', Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1)},
        {'y', Vector4(0, 0, 1, 1), Vector4(1, 0, 0, 1)},
        {'y', Vector4(1, 0, 0, 1), Vector4(0, 0, -1, 1)},
        {'z', Vector4(1, 0, 0, 1), Vector4(0, -1, 0, 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.axis);
        Matrix4x4 m;
        if (test.axis == 'x') {
            m.rotateX(90);
        } else if (test.axis == 'y') {
            m.rotateY(90);
        } else {
            m.rotateZ(90);
        }
        const Vector4 v = transform(m, test.from);
        expectNear(v, test.to.x, test.to.y, test.to.z, test.to.w);
        // No rotation touches the last row, so w stays exact even where x, y and z carry residues.
        EXPECT_EQ(v.w, 1.0);
    }
}

TEST(Matrix4x4, RotateTurnsAboutYThenXThenZ)
{
    Matrix4x4 xy;
    xy.rotate(90, 90, 0);
    expectNear(transform(xy, Vector4(0, 0, 1, 1)), 1, 0, 0, 1);  // x before y: (0, -1, 0)

    Matrix4x4 yz;
    yz.rotate(0, 90, 90);
    // y takes (0, 0, 1) to (1, 0, 0), then z takes that to (0, -1, 0). With z first the point
    // would end at (1, 0, 0).
    expectNear(transform(yz, Vector4(0, 0, 1, 1)), 0, -1, 0, 1);

    // Sines and cosines of 30, 45 and 60 degrees agree to the bit on both
    // platforms, so this one is exact.
    Matrix4x4 m;
    m.rotate(30, 45, 60);
    const Vector4 v = transform(m, Vector4(1, 2, 3, 1));
    expectVector(v, 0x1.26a2bae3d559cp+1, -0x1.efe064d85eafap+0, 0x1.1cc470a049097p+1, 1);
    EXPECT_NEAR(v.x, 2.301841, 1e-6);
    EXPECT_NEAR(v.y, -1.937018, 1e-6);
    EXPECT_NEAR(v.z, 2.224745, 1e-6);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), std::sqrt(14.0), 1e-14);
}

TEST(Matrix4x4, RotateMatchesTheWrittenOutProduct)
{
    const double ax = 17;
    const double ay = -40;
    const double az = 123;
    Matrix4x4 m;
    m.rotate(ax, ay, az);
    const double sa = std::sin(ax * kDegree);
    const double ca = std::cos(ax * kDegree);
    const double sb = std::sin(ay * kDegree);
    const double cb = std::cos(ay * kDegree);
    const double sg = std::sin(az * kDegree);
    const double cg = std::cos(az * kDegree);
    // The product Z * X * Y, with y acting first on a column vector. The angles differ in size and
    // one is negative, so a swapped axis or sign shows up.
    const double expected[4][4] = {
        {cg * cb + sg * sa * sb, sg * ca, cg * sb - sg * sa * cb, 0},
        {-sg * cb + cg * sa * sb, cg * ca, -sg * sb - cg * sa * cb, 0},
        {-ca * sb, sa, ca * cb, 0},
        {0, 0, 0, 1},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(m.at(r, c), expected[r][c], 1e-15) << r << "," << c;
        }
    }
}

TEST(Matrix4x4, FullTurnIsNearlyTheIdentity)
{
    Matrix4x4 m;
    m.rotateX(360);
    const Matrix4x4 identity;
    for (int i = 0; i < 16; ++i) {
        // 360 degrees in radians misses two pi slightly, so the sine comes to about -2.45e-16,
        // just within the tolerance.
        EXPECT_NEAR(m.m[i], identity.m[i], 2.5e-16);
    }
}

}  // namespace
