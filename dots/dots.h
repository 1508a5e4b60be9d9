// A set of coloured points in storage of fixed capacity, allocated once.
// A set of capacity n holds at most n - 1 dots.
#pragma once

#include <cstdint>

#include "geometry/matrix4x4.h"
#include "geometry/vector4.h"

class Surface;

struct Dot {
    Vector4 position;
    bool active = false;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

class Dots {
public:
    explicit Dots(std::int32_t capacity);
    ~Dots();
    Dots(const Dots&) = delete;
    Dots& operator=(const Dots&) = delete;

    void add(const Vector4& position, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void clear() { dots_size = 0; }
    std::int32_t size() const { return dots_size; }
    std::int32_t capacity() const { return dots_max; }
    void deactivate(std::int32_t index);
    void compact();
    Dots& copyFrom(const Dots& dots);
    void getColour(std::int32_t index, std::uint8_t& red, std::uint8_t& green,
                   std::uint8_t& blue) const;
    Vector4 getPosition(std::int32_t index) const;
    bool isActive(std::int32_t index) const;

    // Paints every active dot as a depth-shaded 3x3 block, farthest first.
    // The rotation is applied before the view.
    void draw(Surface& surface, const Matrix4x4& view, const Matrix4x4& rotation) const;

private:
    Dot* storage;
    std::int32_t dots_max;
    std::int32_t dots_size;
};
