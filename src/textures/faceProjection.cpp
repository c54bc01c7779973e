#include "textures/faceProjection.h"

#include "textures/texture.h"

#include <array>
#include <cmath>
#include <numbers>

namespace texturing {

namespace {

struct axisRow {
    dvec3 normal;
    axisPair axes;
};

// The game's table: floor, ceiling, then the walls facing x, y.
constexpr std::array<axisRow, 6> AXIS_TABLE{{
    {{0, 0, 1}, {{1, 0, 0}, {0, -1, 0}}},
    {{0, 0, -1}, {{1, 0, 0}, {0, -1, 0}}},
    {{1, 0, 0}, {{0, 1, 0}, {0, 0, -1}}},
    {{-1, 0, 0}, {{0, 1, 0}, {0, 0, -1}}},
    {{0, 1, 0}, {{1, 0, 0}, {0, 0, -1}}},
    {{0, -1, 0}, {{1, 0, 0}, {0, 0, -1}}},
}};

long double dotLong(const vec3& p, const dvec3& a) {
    return static_cast<long double>(p[0]) * a[0] + static_cast<long double>(p[1]) * a[1] +
           static_cast<long double>(p[2]) * a[2];
}

} // namespace

axisPair textureAxes(const dvec3& normal) {
    std::size_t best = 0;
    double bestDot = 0;
    for (std::size_t i = 0; i < AXIS_TABLE.size(); ++i) {
        const double d = dot(normal, AXIS_TABLE[i].normal);
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return AXIS_TABLE[best].axes;
}

std::pair<double, double> projectionSize(const texture* tex) {
    if (!tex || tex->width == 0 || tex->height == 0)
        return {64.0, 64.0};
    return {tex->width, tex->height};
}

namespace {

long double usableScale(double s) {
    return s == 0 ? 1.0L : static_cast<long double>(s);
}

// cos and sin of a rotation in degrees; the right angles (nearly every face) exactly.
void rotationOf(double degrees, long double& cs, long double& sn) {
    const double quarter = degrees / 90.0;
    if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e9) {
        static constexpr int COS[4] = {1, 0, -1, 0};
        static constexpr int SIN[4] = {0, 1, 0, -1};
        const auto k = static_cast<std::size_t>(((static_cast<long long>(quarter) % 4) + 4) % 4);
        cs = COS[k];
        sn = SIN[k];
        return;
    }
    const long double angle =
        static_cast<long double>(degrees) * std::numbers::pi_v<long double> / 180;
    cs = std::cos(angle);
    sn = std::sin(angle);
}

} // namespace

// Everything but the point is folded into two axes and two constants, once per face:
// s = (u' / xscale + xoffset) / width = p . (S' / (xscale width)) + xoffset / width, with the
// rotated axes S' = cs S - sn T and T' = sn S + cs T. A face's points then cost three products
// each, in extended precision.
void projector::fold(const axisPair& axes, long double cs, long double sn, const alignment& a) {
    const long double su = 1 / (usableScale(a.xscale) * a.width);
    const long double tv = 1 / (usableScale(a.yscale) * a.height);
    for (std::size_t i = 0; i < 3; ++i) {
        sAxis[i] = (cs * axes.s[i] - sn * axes.t[i]) * su;
        tAxis[i] = (sn * axes.s[i] + cs * axes.t[i]) * tv;
    }
    sOffset = static_cast<long double>(a.xoffset) / a.width;
    tOffset = static_cast<long double>(a.yoffset) / a.height;
}

projector::projector(const dvec3& normal, const alignment& a) {
    long double cs = 1, sn = 0;
    rotationOf(a.rotation, cs, sn);
    fold(textureAxes(normal), cs, sn, a);
}

projector::projector(const axisPair& ownAxes, const alignment& a) {
    fold(ownAxes, 1, 0, a);
}

coordinates projector::operator()(const vec3& p) const {
    const long double s = sAxis[0] * p[0] + sAxis[1] * p[1] + sAxis[2] * p[2] + sOffset;
    const long double t = tAxis[0] * p[0] + tAxis[1] * p[1] + tAxis[2] * p[2] + tOffset;
    return {static_cast<float>(s), static_cast<float>(t)};
}

std::optional<fitResult> fitTexture(std::span<const vec3> points, const axisPair& axes, int width,
                                    int height) {
    if (points.empty() || width <= 0 || height <= 0)
        return std::nullopt;
    long double lowU = dotLong(points[0], axes.s);
    long double highU = lowU;
    long double lowV = dotLong(points[0], axes.t);
    long double highV = lowV;
    for (const vec3& p : points) {
        const long double u = dotLong(p, axes.s);
        const long double v = dotLong(p, axes.t);
        lowU = std::min(lowU, u);
        highU = std::max(highU, u);
        lowV = std::min(lowV, v);
        highV = std::max(highV, v);
    }
    const long double minU = std::trunc(lowU);
    const long double minV = std::trunc(lowV);
    const long double extentU = std::fabs(std::trunc(highU - minU));
    const long double extentV = std::fabs(std::trunc(highV - minV));
    if (extentU < 1 || extentV < 1)
        return std::nullopt;
    fitResult r;
    r.xscale = static_cast<float>(extentU / width);
    r.yscale = static_cast<float>(extentV / height);
    // fmod keeps the sign of the dividend, as the remainder of an integer division does.
    r.xshift = -static_cast<double>(
        std::fmod(std::trunc(minU / r.xscale), static_cast<long double>(width)));
    r.yshift = -static_cast<double>(
        std::fmod(std::trunc(minV / r.yscale), static_cast<long double>(height)));
    if (r.xshift == 0)
        r.xshift = 0; // no "-0" in the field
    if (r.yshift == 0)
        r.yshift = 0;
    return r;
}

} // namespace texturing
