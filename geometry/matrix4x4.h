// A 4x4 affine transformation acting on column vectors, stored row by row.
// Angles are in degrees. rotateX and rotateY multiply on the right;
// rotateZ, translate and preMultiply on the left.
#pragma once

#include "geometry/vector4.h"

class Matrix4x4 {
public:
    Matrix4x4() { setIdentity(); }

    void setIdentity();
    void setScale(double sx, double sy, double sz);
    void setTranslation(double tx, double ty, double tz);
    void preMultiply(const Matrix4x4& a);
    void translate(double tx, double ty, double tz);
    void rotateX(double degrees);
    void rotateY(double degrees);
    void rotateZ(double degrees);
    void rotate(double ax, double ay, double az);

    double at(int row, int column) const { return m[4 * row + column]; }
    double& at(int row, int column) { return m[4 * row + column]; }

    double m[16];
};

Vector4 transform(const Matrix4x4& matrix, const Vector4& v);
