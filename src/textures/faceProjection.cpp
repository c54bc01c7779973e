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
} // namespace

projector::projector(const dvec3& normal, const alignment& a) {
    const axisPair axes = textureAxes(normal);
    const long double angle =
        static_cast<long double>(a.rotation) * std::numbers::pi_v<long double> / 180;
    const long double cs = std::cos(angle);
    const long double sn = std::sin(angle);
    const long double xs = usableScale(a.xscale);
    const long double ys = usableScale(a.yscale);
    // u' = cs.u - sn.v and v' = sn.u + cs.v, folded into two axes.
    sx = (cs * axes.s[0] - sn * axes.t[0]) / xs;
    sy = (cs * axes.s[1] - sn * axes.t[1]) / xs;
    sz = (cs * axes.s[2] - sn * axes.t[2]) / xs;
    tx = (sn * axes.s[0] + cs * axes.t[0]) / ys;
    ty = (sn * axes.s[1] + cs * axes.t[1]) / ys;
    tz = (sn * axes.s[2] + cs * axes.t[2]) / ys;
    xoffset = a.xoffset;
    yoffset = a.yoffset;
    width = a.width;
    height = a.height;
}

projector::projector(const axisPair& ownAxes, const alignment& a) {
    const long double xs = usableScale(a.xscale);
    const long double ys = usableScale(a.yscale);
    sx = ownAxes.s[0] / xs;
    sy = ownAxes.s[1] / xs;
    sz = ownAxes.s[2] / xs;
    tx = ownAxes.t[0] / ys;
    ty = ownAxes.t[1] / ys;
    tz = ownAxes.t[2] / ys;
    xoffset = a.xoffset;
    yoffset = a.yoffset;
    width = a.width;
    height = a.height;
}

coordinates projector::operator()(const vec3& p) const {
    const long double u = sx * p[0] + sy * p[1] + sz * p[2];
    const long double v = tx * p[0] + ty * p[1] + tz * p[2];
    return {static_cast<float>((u + xoffset) / width), static_cast<float>((v + yoffset) / height)};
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
