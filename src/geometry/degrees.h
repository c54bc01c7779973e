#pragma once
// Sine and cosine of whole-degree angles. Shapes, rotations and drawing all work in whole degrees;
// the right angles are exact so that a square rotated by 90 degrees stays on the grid.

#include <cmath>

// The angle reduced into 0..359.
inline int reduceDegrees(int a) {
    a %= 360;
    return a < 0 ? a + 360 : a;
}

inline float cosDeg(int a) {
    switch (reduceDegrees(a)) {
    case 0:
        return 1;
    case 90:
    case 270:
        return 0;
    case 180:
        return -1;
    default:
        return static_cast<float>(std::cos(reduceDegrees(a) * 0.017453292519943295));
    }
}

inline float sinDeg(int a) {
    switch (reduceDegrees(a)) {
    case 0:
    case 180:
        return 0;
    case 90:
        return 1;
    case 270:
        return -1;
    default:
        return static_cast<float>(std::sin(reduceDegrees(a) * 0.017453292519943295));
    }
}
