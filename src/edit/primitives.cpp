#include "edit/primitives.h"

#include "document/brushBuild.h"
#include "document/entity.h"
#include "document/transform.h"
#include "geometry/degrees.h"
#include "platform/userPrompts.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr float MIN_EXTENT = 0.01f;
// The 16-character name field of a face holds 15 characters.
constexpr std::size_t TEXTURE_NAME_LENGTH = 15;

bool refuse(const std::string& text) {
    prompts().messageBox("Cannot continue", text, promptButtons::ok, promptIcon::stop);
    return false;
}

bool finiteBox(const vec3& s, const vec3& d) {
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(s[axis]) || !std::isfinite(d[axis]))
            return false;
    return true;
}

bool checkSides(int sides, int facesPerSide, int extraFaces, const char* tooMany) {
    if (sides < 3)
        return refuse("Cannot create a primitive with fewer than 3 sides");
    if (static_cast<long long>(sides) * facesPerSide + extraFaces > MAXFACES)
        return refuse(
            formatText(tooMany, static_cast<unsigned>((MAXFACES - extraFaces) / facesPerSide)));
    return true;
}

// Steps shared by every generator: an empty brush and no extent below the minimum.
void startShape(brush& b, vec3& d) {
    b.clearFaces();
    b.resetBox();
    for (float& extent : d)
        if (std::fabs(extent) < MIN_EXTENT)
            extent = extent >= 0 ? 1.0f : -1.0f;
}

// The box from the other corner where an extent is negative, so every extent is positive.
void makeExtentsPositive(vec3& s, vec3& d) {
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] < 0) {
            s[axis] += d[axis];
            d[axis] = -d[axis];
        }
    }
}

face* newFace(brush& b, texture* tex) {
    auto f = std::make_unique<face>();
    f->tex = tex;
    if (tex)
        f->name = tex->name.substr(0, TEXTURE_NAME_LENGTH);
    return b.appendFace(std::move(f));
}

void addPlaneFace(brush& b, texture* tex, const vec3& normal, const vec3& point) {
    if (face* f = newFace(b, tex)) {
        f->pl.normal = normalise(toDouble(normal));
        f->pl.distance = dot(f->pl.normal, toDouble(point));
    }
}

void addWindingFace(brush& b, texture* tex, std::initializer_list<vec3> points) {
    if (face* f = newFace(b, tex)) {
        f->w = std::make_unique<winding>();
        for (const vec3& p : points)
            f->w->points.push_back({p, 0, 0});
    }
}

// A face made from a plane or a winding has no defining points of its own; it takes the first
// three of its winding, which give its plane the way a file's points would.
void pointsFromWindings(brush& b) {
    for (const auto& f : b.getFaces())
        if (f->w && f->w->points.size() >= 3)
            f->points = {toDouble(f->w->points[0].p), toDouble(f->w->points[1].p),
                         toDouble(f->w->points[2].p)};
}

int sideAngle(int i, int sides) {
    return i * 360 / sides;
}

vec3 spherePoint(int theta, int phi) {
    return {cosDeg(phi) * sinDeg(theta), sinDeg(phi) * sinDeg(theta), cosDeg(theta)};
}

// The strips of a sphere whose polar angles run from 0 to `lastTheta` degrees.
void addStrips(brush& b, texture* tex, int sides, int strips, int lastTheta) {
    for (int j = 0; j < strips; ++j) {
        const int theta0 = j * lastTheta / strips;
        const int theta1 = (j + 1) * lastTheta / strips;
        for (int i = 0; i < sides; ++i) {
            const int phi0 = sideAngle(i, sides);
            const int phi1 = sideAngle(i + 1, sides);
            addWindingFace(b, tex,
                           {spherePoint(theta0, phi1), spherePoint(theta1, phi1),
                            spherePoint(theta1, phi0), spherePoint(theta0, phi0)});
        }
    }
}

// The unit shapes are centred on the origin; this puts them into the box.
void placeUnitShape(brush& b, const vec3& scaleBy, const vec3& moveBy) {
    scaleBrush(b, scaleBy, {0, 0, 0});
    translateBrush(b, moveBy);
    pointsFromWindings(b);
}

} // namespace

bool makeCuboid(brush& b, vec3& s, vec3& d, texture* tex) {
    if (!finiteBox(s, d))
        return refuse("The box of a primitive must be given in numbers");
    startShape(b, d);
    addPlaneFace(b, tex, {0, d[1], 0}, {s[0], s[1] + d[1], s[2]});
    addPlaneFace(b, tex, {0, -d[1], 0}, s);
    addPlaneFace(b, tex, {-d[0], 0, 0}, s);
    addPlaneFace(b, tex, {d[0], 0, 0}, {s[0] + d[0], s[1], s[2]});
    addPlaneFace(b, tex, {0, 0, -d[2]}, s);
    addPlaneFace(b, tex, {0, 0, d[2]}, {s[0], s[1], s[2] + d[2]});
    buildBrush(b);
    pointsFromWindings(b);
    return true;
}

bool makeWedge(brush& b, vec3& s, vec3& d, texture* tex) {
    if (!finiteBox(s, d))
        return refuse("The box of a primitive must be given in numbers");
    startShape(b, d);
    makeExtentsPositive(s, d);
    vec3 down{0, -d[1], d[2]};
    vec3 across{d[0], 0, 0};
    vec3 slope = cross(down, across);
    if (slope[0] < 0 || slope[1] < 0 || slope[2] < 0)
        slope = cross(across, down);
    addPlaneFace(b, tex, slope, {s[0], s[1] + d[1], s[2]});
    addPlaneFace(b, tex, {0, -1, 0}, s);
    addPlaneFace(b, tex, {-1, 0, 0}, s);
    addPlaneFace(b, tex, {1, 0, 0}, {s[0] + d[0], s[1], s[2]});
    addPlaneFace(b, tex, {0, 0, -1}, s);
    buildBrush(b);
    pointsFromWindings(b);
    return true;
}

bool makeColumn(brush& b, vec3& s, vec3& d, texture* tex, int sides) {
    if (!finiteBox(s, d))
        return refuse("The box of a primitive must be given in numbers");
    if (!checkSides(sides, 1, 2, "Cannot create columns with more than %u sides"))
        return false;
    startShape(b, d);
    addPlaneFace(b, tex, {0, 0, d[2]}, {s[0], s[1], s[2] + d[2]});
    addPlaneFace(b, tex, {0, 0, -d[2]}, s);
    // The sides are the tangent planes of the ellipse inscribed in the box's x-y rectangle: the
    // tangents of the unit circle (normal (cos a, sin a), distance 1) stretched by the half
    // sizes. They are made at their final size: built on the unit circle first, the short edges
    // of a many-sided column would fall within the clipping tolerance and lose their faces.
    const double rx = std::fabs(d[0] / 2);
    const double ry = std::fabs(d[1] / 2);
    const double cx = s[0] + d[0] / 2;
    const double cy = s[1] + d[1] / 2;
    for (int i = 0; i < sides; ++i) {
        if (face* f = newFace(b, tex)) {
            const int a = sideAngle(i, sides);
            const double nx = cosDeg(a) / rx;
            const double ny = sinDeg(a) / ry;
            const double length = std::sqrt(nx * nx + ny * ny);
            f->pl.normal = {nx / length, ny / length, 0};
            f->pl.distance = (1 + nx * cx + ny * cy) / length;
        }
    }
    buildBrush(b);
    pointsFromWindings(b);
    return true;
}

bool makePyramid(brush& b, vec3& s, vec3& d, texture* tex, int sides) {
    if (!finiteBox(s, d))
        return refuse("The box of a primitive must be given in numbers");
    if (!checkSides(sides, 1, 1, "Cannot create pyramids with more than %u sides"))
        return false;
    startShape(b, d);
    makeExtentsPositive(s, d);
    auto corner = [sides](int i) {
        const int a = sideAngle(i % sides, sides);
        return vec3{cosDeg(a), sinDeg(a), 0};
    };
    if (face* base = newFace(b, tex)) {
        base->w = std::make_unique<winding>();
        for (int i = 0; i < sides; ++i)
            base->w->points.push_back({corner(i), 0, 0});
    }
    for (int i = 0; i < sides; ++i)
        addWindingFace(b, tex, {corner(i), {0, 0, 1}, corner(i + 1)});
    rebuildFaces(b);
    placeUnitShape(b, {d[0] / 2, d[1] / 2, d[2]}, {s[0] + d[0] / 2, s[1] + d[1] / 2, s[2]});
    return true;
}

bool makeSphere(brush& b, vec3& s, vec3& d, texture* tex, int sides, int strips) {
    if (!finiteBox(s, d))
        return refuse("The box of a primitive must be given in numbers");
    if (strips < 2)
        return refuse("Cannot create spheres with fewer than 2 strips");
    if (!checkSides(sides, strips, 0, "Cannot create spheres with more than %u faces"))
        return false;
    startShape(b, d);
    makeExtentsPositive(s, d);
    addStrips(b, tex, sides, strips, 180);
    rebuildFaces(b);
    placeUnitShape(b, scale(d, 0.5f), add(s, scale(d, 0.5f)));
    return true;
}

bool makeHemisphere(brush& b, vec3& s, vec3& d, texture* tex, int sides, int strips) {
    if (!finiteBox(s, d))
        return refuse("The box of a primitive must be given in numbers");
    if (strips < 1)
        return refuse("Cannot create hemispheres with fewer than 1 strip");
    if (!checkSides(sides, strips, 1, "Cannot create hemispheres with more than %u faces"))
        return false;
    startShape(b, d);
    makeExtentsPositive(s, d);
    addStrips(b, tex, sides, strips, 90);
    if (face* base = newFace(b, tex)) {
        base->w = std::make_unique<winding>();
        for (int i = 0; i < sides; ++i) {
            const int phi = sideAngle(i, sides);
            base->w->points.push_back({{cosDeg(phi), sinDeg(phi), 0}, 0, 0});
        }
    }
    rebuildFaces(b);
    placeUnitShape(b, scale(d, 0.5f), add(s, scale(d, 0.5f)));
    return true;
}
