/*
 * Builds and combines affine transformations, starting from the identity that the constructor
 * sets. The set methods overwrite the whole matrix, while the others multiply onto what is there,
 * so the order of calls matters: a factor added on the left acts after the existing
 * transformation, one added on the right acts before it. transform applies the result to a point.
 */
#include "geometry/matrix4x4.h"

#include <cmath>

namespace {

// pi / 180 as a double.
constexpr double kDegreesToRadians = 0.017453292519943295;

}  // namespace

void Matrix4x4::setIdentity()
{
    for (double& entry : m) {
        entry = 0.0;
    }
    at(0, 0) = 1.0;
    at(1, 1) = 1.0;
    at(2, 2) = 1.0;
    at(3, 3) = 1.0;
}

void Matrix4x4::setScale(double sx, double sy, double sz)
{
    setIdentity();
    at(0, 0) = sx;
    at(1, 1) = sy;
    at(2, 2) = sz;
}

void Matrix4x4::setTranslation(double tx, double ty, double tz)
{
    setIdentity();
    at(0, 3) = tx;
    at(1, 3) = ty;
    at(2, 3) = tz;
}

// M = A * M, formed apart from M so that A may be M itself.
void Matrix4x4::preMultiply(const Matrix4x4& a)
{
    Matrix4x4 product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += a.at(i, k) * at(k, j);
            }
            product.at(i, j) = sum;
        }
    }
    *this = product;
}

void Matrix4x4::translate(double tx, double ty, double tz)
{
    // Multiplying on the left shifts the already transformed point: while the bottom row is 0, 0,
    // 0, 1, this just adds tx, ty and tz to column 3.
    Matrix4x4 shift;
    shift.setTranslation(tx, ty, tz);
    preMultiply(shift);
}

// M = M * Rx: only columns 1 and 2 change.
void Matrix4x4::rotateX(double degrees)
{
    const double theta = degrees * kDegreesToRadians;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double column1[4];
    double column2[4];
    for (int r = 0; r < 4; ++r) {
        const double a = at(r, 1);
        const double b = at(r, 2);
        column1[r] = a * c + b * s;
        column2[r] = (-s) * a + b * c;
    }
    for (int r = 0; r < 4; ++r) {
        at(r, 1) = column1[r];
        at(r, 2) = column2[r];
    }
}

// M = M * Ry: only columns 0 and 2 change.
void Matrix4x4::rotateY(double degrees)
{
    const double theta = degrees * kDegreesToRadians;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double column0[4];
    double column2[4];
    for (int r = 0; r < 4; ++r) {
        const double a = at(r, 0);
        const double b = at(r, 2);
        column0[r] = a * c + (-s) * b;
        column2[r] = a * s + b * c;
    }
    for (int r = 0; r < 4; ++r) {
        at(r, 0) = column0[r];
        at(r, 2) = column2[r];
    }
}

// M = Rz * M; Rz turns clockwise by the right-hand rule.
void Matrix4x4::rotateZ(double degrees)
{
    const double theta = degrees * kDegreesToRadians;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    Matrix4x4 rz;
    rz.at(0, 0) = c;
    rz.at(1, 1) = c;
    rz.at(0, 1) = s;
    // At 90 degrees s is 1 and c is 0, so the point (1, 0) goes to (0, -1).
    rz.at(1, 0) = -s;
    preMultiply(rz);
}

void Matrix4x4::rotate(double ax, double ay, double az)
{
    // The result is Rz * M * Rx * Ry, so a point is turned about y first, then about x, then goes
    // through M, and is turned about z last. The x and y turns leave column 3 alone, but the z
    // turn also swings a translation already in M.
    rotateX(ax);
    rotateY(ay);
    rotateZ(az);
}

Vector4 transform(const Matrix4x4& matrix, const Vector4& v)
{
    double result[4];
    for (int i = 0; i < 4; ++i) {
        result[i] = matrix.at(i, 0) * v.x + matrix.at(i, 1) * v.y + matrix.at(i, 2) * v.z +
                    matrix.at(i, 3) * v.w;
    }
    return Vector4(result[0], result[1], result[2], result[3]);
}
