/*
 * Builds the camera's projection, view and pick matrices and turns and moves its pose. The
 * matrices are computed in double and reach their elements through at(), which alone knows the
 * storage order, apart from the identity's diagonal. cameraPose keeps position, direction and up
 * as float vectors: move() turns them with rotateAbout and then shifts the position, and
 * viewMatrix() hands them to lookAtMatrix. The direction is normalised again after turning so that
 * rounding does not build up in its length.
 */
#include "camera/cameraMath.h"

#include <cmath>
#include <numbers>

namespace {

// Row 0, column 3, the x translation, is element 3 * 4 + 0 = 12.
double& at(mat4& m, int row, int column) {
    return m[static_cast<std::size_t>(column * 4 + row)];
}
double at(const mat4& m, int row, int column) {
    return m[static_cast<std::size_t>(column * 4 + row)];
}

// A vector without length comes back as zero instead of being divided by 0; lookAtMatrix relies on
// that to notice a degenerate view.
std::array<double, 3> normalised(double x, double y, double z) {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0)
        return {0, 0, 0};
    return {x / len, y / len, z / len};
}

} // namespace

mat4 identityMatrix() {
    mat4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

// The result is a separate matrix, so it may be assigned back to one of the operands.
mat4 multiply(const mat4& a, const mat4& b) {
    mat4 r{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(a, row, k) * at(b, k, column);
            at(r, row, column) = sum;
        }
    return r;
}

mat4 perspectiveMatrix(double fovy, double aspect, double nearPlane, double farPlane) {
    // Dividing by 360 halves the angle and converts it to radians in one step: 90 degrees gives
    // tan(45 degrees) = 1 and f = 1.
    const double f = 1.0 / std::tan(fovy * std::numbers::pi / 360.0);
    mat4 m{};
    at(m, 0, 0) = f / aspect;
    at(m, 1, 1) = f;
    // Maps the near plane to depth -1 and the far plane to 1 after the division by w = -z. With
    // planes 1 and 3 the two terms are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, z = -3 gives (6 -
    // 3) / 3 = 1. Equal planes would divide by zero.
    at(m, 2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    at(m, 2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    at(m, 3, 2) = -1;
    return m;
}

mat4 lookAtMatrix(const vec3& eye, const vec3& centre, const vec3& up) {
    const auto forward =
        normalised(static_cast<double>(centre[0]) - eye[0], static_cast<double>(centre[1]) - eye[1],
                   static_cast<double>(centre[2]) - eye[2]);
    // side = forward x up, then the true up = side x forward.
    const auto side =
        normalised(forward[1] * up[2] - forward[2] * up[1], forward[2] * up[0] - forward[0] * up[2],
                   forward[0] * up[1] - forward[1] * up[0]);
    // One test covers both cases: eye on centre makes forward zero, and up along forward makes the
    // cross product zero.
    if (side == std::array<double, 3>{0, 0, 0})
        return identityMatrix();
    // Needs no normalising, since side and forward are unit vectors at right angles.
    const std::array<double, 3> trueUp{side[1] * forward[2] - side[2] * forward[1],
                                       side[2] * forward[0] - side[0] * forward[2],
                                       side[0] * forward[1] - side[1] * forward[0]};
    mat4 m = identityMatrix();
    for (int c = 0; c < 3; ++c) {
        at(m, 0, c) = side[static_cast<std::size_t>(c)];
        at(m, 1, c) = trueUp[static_cast<std::size_t>(c)];
        // Negated because the camera looks along -z in view space, which perspectiveMatrix
        // expects.
        at(m, 2, c) = -forward[static_cast<std::size_t>(c)];
    }
    mat4 translation = identityMatrix();
    at(translation, 0, 3) = -eye[0];
    at(translation, 1, 3) = -eye[1];
    at(translation, 2, 3) = -eye[2];
    // The translation acts first and brings the eye to the origin; only then can the rotation turn
    // the world about it.
    return multiply(m, translation);
}

mat4 pickRegionMatrix(double x, double y, double width, double height,
                      const std::array<int, 4>& viewport) {
    if (width <= 0 || height <= 0)
        return identityMatrix();
    mat4 m = identityMatrix();
    // For a viewport of 800 pixels from 0 and a region 4 wide around x = 600, the scale is 200 and
    // the offset (800 - 1200) / 4 = -100. Pixel 600 lies at 0.5 in device coordinates, and 0.5 *
    // 200 - 100 = 0 puts it in the centre.
    at(m, 0, 0) = viewport[2] / width;
    at(m, 1, 1) = viewport[3] / height;
    at(m, 0, 3) = (viewport[2] - 2 * (x - viewport[0])) / width;
    at(m, 1, 3) = (viewport[3] - 2 * (y - viewport[1])) / height;
    return m;
}

vec3 rotateAbout(const vec3& v, const vec3& axis, double degrees) {
    // The axis must have a length: a zero axis leaves only the cosine on the diagonal, which
    // scales v instead of turning it.
    const auto n = normalised(axis[0], axis[1], axis[2]);
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double x = n[0], y = n[1], z = n[2];
    const double t = 1 - c;
    const double m[3][3] = {{x * x * t + c, x * y * t - z * s, x * z * t + y * s},
                            {y * x * t + z * s, y * y * t + c, y * z * t - x * s},
                            {x * z * t - y * s, y * z * t + x * s, z * z * t + c}};
    vec3 r{};
    for (int row = 0; row < 3; ++row)
        r[static_cast<std::size_t>(row)] =
            static_cast<float>(m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2]);
    return r;
}

std::array<double, 3> transformPoint(const mat4& m, const vec3& p) {
    std::array<double, 4> r{};
    // The point counts as having w = 1, so the translation column is added whole.
    for (int row = 0; row < 4; ++row)
        r[static_cast<std::size_t>(row)] =
            at(m, row, 0) * p[0] + at(m, row, 1) * p[1] + at(m, row, 2) * p[2] + at(m, row, 3);
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

void cameraPose::move(int yaw, int pitch, int roll, int strafe, int rise, int back) {
    // About 0.716 degrees, so a yaw of 100 units turns by roughly 71.6.
    constexpr double degreesPerUnit = RADIANS_PER_UNIT * 180.0 / std::numbers::pi;
    const vec3 side = cross(direction, up);
    // rotateAbout turns counter-clockwise, which is to the left seen from above, hence the minus
    // sign. Looking along +x with up +z, a positive yaw swings the direction towards -y.
    if (yaw != 0)
        direction = rotateAbout(direction, up, -yaw * degreesPerUnit);
    if (pitch != 0) {
        direction = rotateAbout(direction, side, -pitch * degreesPerUnit);
        up = rotateAbout(up, side, -pitch * degreesPerUnit);
    }
    if (roll != 0) {
        direction = normalise(direction);
        up = rotateAbout(up, direction, roll * degreesPerUnit);
    }
    direction = normalise(direction);
    // Taken again after the turns, so strafing follows the new heading.
    const vec3 turnedSide = cross(direction, up);
    position = multiplyAdd(position, static_cast<float>(strafe), turnedSide);
    position = multiplyAdd(position, -static_cast<float>(rise), up);
    position = multiplyAdd(position, -static_cast<float>(back), direction);
}

void cameraPose::placeAt(float x, float y, float z, float yaw) {
    position = {x, y, z};
    up = {0, 0, 1};
    // Starts from +x, so a yaw of 90 looks along +y.
    direction = rotateAbout({1, 0, 0}, {0, 0, 1}, yaw);
}

// The differences replace the old components and are then scaled to unit length: a point 300 and
// 400 away in x and y, with a kept z of 0, gives (0.6, 0.8, 0). A keptAxis outside 0 to 2 keeps
// nothing.
void cameraPose::lookAt(const vec3& point, int keptAxis) {
    constexpr vec3 worldUp{0, 0, 1};
    for (int k = 0; k < 3; ++k) {
        if (k == keptAxis)
            continue;
        const auto i = static_cast<std::size_t>(k);
        direction[i] = point[i] - position[i];
        up[i] = worldUp[i];
    }
    direction = normalise(direction);
}

// The centre is just a point ahead of the eye; its distance does not matter, because lookAtMatrix
// normalises the difference.
mat4 cameraPose::viewMatrix() const {
    return lookAtMatrix(position, add(position, direction), up);
}
