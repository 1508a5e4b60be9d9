// A homogeneous point of the dot cloud. Stored points carry w = 1, and w
// takes part in all arithmetic so blends with weights summing to 1 stay points.
#pragma once

class Vector4 {
public:
    Vector4() = default;
    Vector4(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}

    void setXYZ(double new_x, double new_y, double new_z)
    {
        x = new_x;
        y = new_y;
        z = new_z;
    }
    double getZ() const { return z; }
    void getXY(double& out_x, double& out_y) const
    {
        out_x = x;
        out_y = y;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 1.0;
    double w = 1.0;
};

inline Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

inline Vector4 operator*(double s, const Vector4& v)
{
    return Vector4(s * v.x, s * v.y, s * v.z, s * v.w);
}

inline Vector4 operator*(const Vector4& v, double s)
{
    return s * v;
}
