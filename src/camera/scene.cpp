/*
 * Keeps a tree of coordinate frames with meshes and lights hung on it, works out the light falling
 * on a point, and finds which meshes lie under a viewport pixel. A frame stores only its transform
 * relative to its parent; world transforms are composed on demand by walking up the tree. Mesh
 * bounds are instead stored in world coordinates by setGroups, and picking uses them to pass over
 * meshes early. The graph owns its objects, and removing a frame or mesh moves the last one into
 * the gap and rewrites its index. Changes to meshes, colours and lights go to the listener, if
 * there is one.
 */
#include "camera/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Unit direction and an up square to it; `fallback` when `up` lies along the direction.
void squareUp(dvec3& direction, dvec3& up, const dvec3& fallback) {
    direction = normalise(direction);
    // Takes out the part of up that runs along the direction: direction (1,0,0) with up (1,0,1)
    // leaves (0,0,1).
    dvec3 u = subtract(up, scale(direction, dot(up, direction)));
    if (length(u) < 1e-9)
        u = subtract(fallback, scale(direction, dot(fallback, direction)));
    // The fallback was parallel too. World z serves unless the direction is within about 26
    // degrees of it (cosine 0.9), so the remainder cannot vanish this time.
    if (length(u) < 1e-9) {
        // Any axis not along the direction.
        const dvec3 other = std::abs(direction[2]) < 0.9 ? dvec3{0, 0, 1} : dvec3{1, 0, 0};
        u = subtract(other, scale(direction, dot(other, direction)));
    }
    up = normalise(u);
}

// Columns are forward, left and up: direction (1,0,0) with up (0,0,1) gives (0,1,0) in the middle,
// the identity. Both inputs must already be unit length and square to each other, as squareUp
// leaves them.
frameTransform rotationOf(const dvec3& direction, const dvec3& up) {
    frameTransform t;
    t.axes = {direction, cross(up, direction), up};
    return t;
}

} // namespace

// ---- transforms --------------------------------------------------------------------------------

dvec3 frameTransform::applyToVector(const dvec3& v) const {
    // The axes are the images of local x, y and z. The origin stays out, so directions turn
    // without shifting.
    return add(add(scale(axes[0], v[0]), scale(axes[1], v[1])), scale(axes[2], v[2]));
}

dvec3 frameTransform::applyToPoint(const dvec3& p) const {
    return add(applyToVector(p), origin);
}

// The inner transform applies first, then this one. With unturned axes, an outer origin of
// (10,0,0) and an inner one of (1,0,0) give (11,0,0).
frameTransform frameTransform::after(const frameTransform& inner) const {
    frameTransform r;
    for (std::size_t k = 0; k < 3; ++k)
        r.axes[k] = applyToVector(inner.axes[k]);
    r.origin = applyToPoint(inner.origin);
    return r;
}

// Holds only while the axes are unit length and mutually square; a scaled frame would come back
// wrong. For a quarter turn about z with origin (5,0,0) the inverse's origin is (0,5,0), which the
// original sends back to zero.
frameTransform frameTransform::inverse() const {
    // The transpose of the rotation, and the origin brought back through it.
    frameTransform r;
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            r.axes[column][row] = axes[row][column];
    r.origin = scale(r.applyToVector(origin), -1);
    return r;
}

// The comparison is exact. A transform that is merely close answers false, which costs its callers
// the multiplication but does not change their result.
bool frameTransform::isIdentity() const {
    return axes[0] == dvec3{1, 0, 0} && axes[1] == dvec3{0, 1, 0} && axes[2] == dvec3{0, 0, 1} &&
           origin == dvec3{0, 0, 0};
}

// ---- frames ------------------------------------------------------------------------------------

frameTransform sceneFrame::world() const {
    frameTransform t = local;
    // Each step carries the result one level up, from parent coordinates to grandparent
    // coordinates, until a frame without a parent is reached.
    for (const sceneFrame* f = up; f; f = f->up)
        t = f->local.after(t);
    return t;
}

namespace {
// A null frame stands for the world itself, so callers can pass no reference or have no parent.
frameTransform worldOf(const sceneFrame* f) {
    return f ? f->world() : frameTransform{};
}
} // namespace

dvec3 sceneFrame::getPosition(const sceneFrame* reference) const {
    return worldOf(reference).inverse().applyToPoint(world().origin);
}

void sceneFrame::setPosition(const sceneFrame* reference, const dvec3& p) {
    // The point goes through the world because the reference may sit anywhere in the tree, while
    // the stored origin is relative to the parent. The axes are left alone, and frames below move
    // along.
    const dvec3 inWorld = worldOf(reference).applyToPoint(p);
    local.origin = worldOf(up).inverse().applyToPoint(inWorld);
}

void sceneFrame::getOrientation(const sceneFrame* reference, dvec3& direction,
                                dvec3& upVector) const {
    const frameTransform toReference = worldOf(reference).inverse();
    const frameTransform w = world();
    direction = toReference.applyToVector(w.axes[0]);
    upVector = toReference.applyToVector(w.axes[2]);
}

void sceneFrame::setOrientation(const sceneFrame* reference, const dvec3& direction,
                                const dvec3& upVector) {
    const frameTransform ref = worldOf(reference);
    dvec3 d = ref.applyToVector(direction);
    dvec3 u = ref.applyToVector(upVector);
    // A zero direction cannot be normalised, so the frame keeps its orientation.
    if (length(d) < 1e-12)
        return;
    // The present up vector is read before the axes are overwritten. It becomes the fallback when
    // the requested up lies along the new direction.
    const frameTransform w = world();
    squareUp(d, u, w.axes[2]);
    // The squared vectors are in world coordinates and must be turned into the parent's before
    // they are stored. Only the axes are replaced; the origin stays.
    const frameTransform parentInverse = worldOf(up).inverse();
    const frameTransform turned =
        rotationOf(parentInverse.applyToVector(d), parentInverse.applyToVector(u));
    local.axes = turned.axes;
}

// A frame counts as within itself, which lets destroyFrame collect the root of the subtree by the
// same test. A null ancestor answers false.
bool sceneFrame::isWithin(const sceneFrame* ancestor) const {
    for (const sceneFrame* f = this; f; f = f->up)
        if (f == ancestor)
            return true;
    return false;
}

// ---- lights ------------------------------------------------------------------------------------

double sceneLight::intensity(const dvec3& point, const dvec3& normal) const {
    // Ambient light is answered before the frame is looked up, since neither position nor range
    // matters to it.
    if (type == kind::ambient)
        return 1;
    const frameTransform w = worldOf(at);
    const dvec3 toLight = subtract(w.origin, point);
    const double distance = length(toLight);
    if (distance > range)
        return 0;
    double share = 1;
    // At the light's own position there is no direction to measure, so both the angle to the
    // surface and the spot cone are skipped.
    if (distance > 0) {
        const double nl = dot(normal, scale(toLight, 1 / distance));
        if (nl <= 0)
            return 0;
        share = nl;
    }
    const double attenuation = constant + linear * distance + quadratic * distance * distance;
    // With all three coefficients zero there is no falloff and no division by zero. With constant
    // 1, linear 0.5 and distance 2, a surface facing the light gets 1 / 2 = 0.5.
    if (attenuation > 0)
        share /= attenuation;
    if (type == kind::spot && distance > 0) {
        // Full inside half the umbra angle, nothing beyond half the penumbra angle, linear between.
        const double cosine = std::clamp(dot(w.axes[0], scale(toLight, -1 / distance)), -1.0, 1.0);
        // The cosine was clamped because rounding can push it just past 1, where acos gives NaN.
        // With umbra 0.4 and penumbra 0.8 the half angles are 0.2 and 0.4, so an angle of 0.3 gets
        // half the light.
        const double angle = std::acos(cosine);
        const double inner = umbra / 2, outer = penumbra / 2;
        if (angle >= outer)
            return 0;
        if (angle > inner && outer > inner)
            share *= (outer - angle) / (outer - inner);
    }
    return share;
}

// ---- the graph ---------------------------------------------------------------------------------

sceneGraph::sceneGraph() = default;
sceneGraph::~sceneGraph() = default;

// The vector holds pointers, so the returned address stays good when it grows or is reordered,
// until the frame is destroyed. A null parent makes a root.
sceneFrame* sceneGraph::createFrame(sceneFrame* parent) {
    auto f = std::make_unique<sceneFrame>();
    f->up = parent;
    f->index = frames.size();
    frames.push_back(std::move(f));
    return frames.back().get();
}

void sceneGraph::destroyFrame(sceneFrame* frame) {
    if (!frame)
        return;
    // The subtree is gathered before anything is freed, because isWithin follows the parent
    // pointers.
    std::vector<sceneFrame*> doomed;
    for (const auto& f : frames)
        if (f->isWithin(frame))
            doomed.push_back(f.get());
    // The per-frame counts kept by createMesh and destroyMesh spare the scan of the whole mesh
    // list when nothing hangs here.
    int meshesBelow = 0;
    for (const sceneFrame* f : doomed)
        meshesBelow += f->meshes;
    if (meshesBelow > 0) {
        // From the back, so the swap-removal keeps the indices of the meshes still to visit.
        for (std::size_t i = meshList.size(); i-- > 0;)
            if (i < meshList.size() && meshList[i]->hangs->isWithin(frame))
                destroyMesh(meshList[i].get());
    }
    bool lightsGone = false;
    for (std::size_t i = lightList.size(); i-- > 0;) {
        const sceneLight& l = *lightList[i];
        // A light goes when either the frame it sits on or the frame it is limited to disappears,
        // as it would otherwise keep a dangling pointer.
        if ((l.at && l.at->isWithin(frame)) || (l.scope && l.scope->isWithin(frame))) {
            lightList.erase(lightList.begin() + static_cast<std::ptrdiff_t>(i));
            lightsGone = true;
        }
    }
    for (sceneFrame* f : doomed) {
        // The index is read afresh on each turn, since an earlier swap may have moved this frame.
        // Parent pointers must not be followed in this loop: the parent may already be freed.
        const std::size_t at = f->index;
        if (at + 1 != frames.size()) {
            std::swap(frames[at], frames.back());
            frames[at]->index = at;
        }
        frames.pop_back();
    }
    // Told once, after the frames are gone, however many lights went with them.
    if (lightsGone && listener)
        listener->lightingChanged();
}

sceneMesh* sceneGraph::createMesh(sceneFrame& at) {
    auto m = std::make_unique<sceneMesh>();
    m->hangs = &at;
    m->index = meshList.size();
    ++at.meshes;
    meshList.push_back(std::move(m));
    return meshList.back().get();
}

void sceneGraph::destroyMesh(sceneMesh* mesh) {
    if (!mesh)
        return;
    // The listener hears of it while the mesh and its groups still exist. A mesh without groups
    // was never announced by setGroups, so its removal is not announced either.
    if (listener && !mesh->parts.empty())
        listener->meshRemoved(*mesh);
    --mesh->hangs->meshes;
    const std::size_t at = mesh->index;
    if (at + 1 != meshList.size()) {
        std::swap(meshList[at], meshList.back());
        meshList[at]->index = at;
    }
    meshList.pop_back();
}

void sceneGraph::setGroups(sceneMesh& mesh, std::vector<meshGroup> groups) {
    // The old groups are withdrawn before they are replaced, then the new ones announced below.
    // Setting an empty list therefore only withdraws.
    if (listener && !mesh.parts.empty())
        listener->meshRemoved(mesh);
    mesh.parts = std::move(groups);
    const frameTransform w = mesh.hangs->world();
    const bool identity = w.isIdentity();
    const double inf = std::numeric_limits<double>::infinity();
    // The bounds start inside out so that the first vertex sets both ends. Without vertices they
    // stay that way. They reflect the frame's world transform at the time of this call.
    dvec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (const meshGroup& g : mesh.parts)
        for (const meshVertex& v : g.vertices) {
            const dvec3 p = identity ? toDouble(v.position) : w.applyToPoint(toDouble(v.position));
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    mesh.boundsMin = lo;
    mesh.boundsMax = hi;
    if (listener && !mesh.parts.empty())
        listener->meshChanged(mesh);
}

void sceneGraph::setColour(sceneMesh& mesh, int group, const colour3& colour) {
    // The group must be a valid index into the mesh's groups; it is not checked.
    meshGroup& g = mesh.parts[static_cast<std::size_t>(group)];
    if (g.colour == colour)
        return;
    g.colour = colour;
    if (listener)
        listener->groupRecoloured(mesh, group);
}

sceneLight* sceneGraph::createLight(const sceneLight& light) {
    lightList.push_back(std::make_unique<sceneLight>(light));
    if (listener)
        listener->lightingChanged();
    return lightList.back().get();
}

void sceneGraph::destroyLight(sceneLight* light) {
    // Lights carry no index, so they are found by address. Null or a light not in this graph
    // changes nothing.
    const auto at = std::find_if(lightList.begin(), lightList.end(),
                                 [&](const auto& l) { return l.get() == light; });
    if (at == lightList.end())
        return;
    lightList.erase(at);
    if (listener)
        listener->lightingChanged();
}

// Moving a frame notifies nobody, so this is how a caller reports that lights on moved frames now
// shine differently.
void sceneGraph::lightsMoved() {
    if (listener && !lightList.empty())
        listener->lightingChanged();
}

colour3 sceneGraph::litColour(const sceneMesh& mesh, const colour3& base, const vec3& point,
                              const vec3& normal) const {
    // Point and normal arrive in the mesh frame's coordinates and are lit in the world's.
    const frameTransform w = mesh.hangs->world();
    const dvec3 p = w.applyToPoint(toDouble(point));
    const dvec3 n = normalise(w.applyToVector(toDouble(normal)));
    dvec3 sum{0, 0, 0};
    for (const auto& l : lightList) {
        if (l->scope && !mesh.hangs->isWithin(l->scope))
            continue;
        const double share = l->intensity(p, n);
        if (share <= 0)
            continue;
        for (std::size_t k = 0; k < 3; ++k)
            sum[k] += share * l->colour[k];
    }
    colour3 out;
    // The cap comes after the multiplication, so a light sum above 1 can brighten a dark base: 0.5
    // x 1.2 gives 0.6, while 0.9 x 1.2 stops at 1. With no light reaching the point the result is
    // black.
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = static_cast<float>(std::min(1.0, base[k] * sum[k]));
    return out;
}

// ---- the viewport ------------------------------------------------------------------------------

mat4 sceneViewport::projection() const {
    const frameTransform w = worldOf(camera);
    const vec3 eye = toFloat(w.origin);
    // The look-at target is one unit ahead of the camera; only its direction matters.
    const vec3 centre = toFloat(add(w.origin, w.axes[0]));
    const vec3 upVector = toFloat(w.axes[2]);
    const double aspect = static_cast<double>(std::max(width, 1)) / std::max(height, 1);
    return multiply(perspectiveMatrix(fieldOfView, aspect, nearPlane, farPlane),
                    lookAtMatrix(eye, centre, upVector));
}

namespace {

// Where the ray enters the box, or infinity when it misses.
bool rayMeetsBox(const dvec3& origin, const dvec3& inverseDirection, const dvec3& lo,
                 const dvec3& hi, double limit) {
    // Narrows the stretch of the ray that lies between the box's planes, axis by axis. Starting at
    // 0 rules out boxes behind the origin.
    double near = 0, far = limit;
    for (std::size_t k = 0; k < 3; ++k) {
        double t1 = (lo[k] - origin[k]) * inverseDirection[k];
        double t2 = (hi[k] - origin[k]) * inverseDirection[k];
        // NaN comes from zero times infinity: the ray is parallel to these planes and starts
        // exactly on one of them. Parallel rays elsewhere give infinities, which the ordinary
        // comparison handles.
        if (std::isnan(t1) || std::isnan(t2)) {
            // The ray runs in the box's plane on this axis.
            if (origin[k] < lo[k] || origin[k] > hi[k])
                return false;
            continue;
        }
        if (t1 > t2)
            std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        // The tolerance keeps flat boxes, such as that of a single floor polygon, where entry and
        // exit coincide.
        if (near > far + 1e-6)
            return false;
    }
    return true;
}

} // namespace

std::vector<sceneViewport::hit> sceneViewport::pick(const sceneGraph& graph, int x, int y) const {
    std::vector<hit> hits;
    const frameTransform w = worldOf(camera);
    const double aspect = static_cast<double>(std::max(width, 1)) / std::max(height, 1);
    // Half the vertical angle, in radians: degrees x pi / 360. A field of 90 degrees gives 1.
    const double half = std::tan(fieldOfView * std::numbers::pi / 360.0);
    // Pixels become -1 to 1: in a width of 800, x = 400 gives 0. Below, nx is negated because the
    // camera's second axis points left, and ny is flipped because window y grows downwards.
    const double nx = 2.0 * x / std::max(width, 1) - 1.0;
    const double ny = 1.0 - 2.0 * y / std::max(height, 1);
    // Along the view axis this ray advances 1 per unit of depth, so its parameter is the depth.
    const dvec3 ray =
        add(add(w.axes[0], scale(w.axes[2], ny * half)), scale(w.axes[1], -nx * half * aspect));
    const dvec3 origin = w.origin;
    // A zero component gives infinity here, which rayMeetsBox relies on.
    const dvec3 inverse{1 / ray[0], 1 / ray[1], 1 / ray[2]};
    for (const auto& m : graph.meshes()) {
        if (m->groups().empty() ||
            !rayMeetsBox(origin, inverse, m->boundsMin, m->boundsMax, farPlane))
            continue;
        const frameTransform mw = m->frame()->world();
        const bool identity = mw.isIdentity();
        // Kept per mesh, so each mesh yields at most one hit, from its nearest polygon.
        double best = std::numeric_limits<double>::infinity();
        int bestGroup = -1;
        for (std::size_t g = 0; g < m->groups().size(); ++g) {
            const meshGroup& group = m->groups()[g];
            const int n = group.polygonSize;
            for (int p = 0; p < group.polygonCount(); ++p) {
                const meshVertex* v = &group.vertices[static_cast<std::size_t>(p * n)];
                auto at = [&](int i) {
                    const dvec3 q = toDouble(v[i].position);
                    return identity ? q : mw.applyToPoint(q);
                };
                // The polygon's plane from its points (Newell), so either winding is understood.
                dvec3 normal{0, 0, 0};
                dvec3 first = at(0);
                for (int i = 0; i < n; ++i) {
                    const dvec3 a = at(i), b = at((i + 1) % n);
                    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
                    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
                    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
                }
                // Polygons without area have no plane to meet.
                if (length(normal) < 1e-12)
                    continue;
                normal = normalise(normal);
                // Facing the camera: the stored normal looks back along the ray.
                const dvec3 facing =
                    identity ? toDouble(v[0].normal) : mw.applyToVector(toDouble(v[0].normal));
                // The stored normal, not the winding, decides which side is visible. Polygons seen
                // from behind or edge-on are passed over.
                if (dot(facing, ray) >= 0)
                    continue;
                const double denominator = dot(normal, ray);
                if (std::abs(denominator) < 1e-12)
                    continue;
                // The depth at which the ray meets the polygon's plane. On a tie the polygon found
                // first stays.
                const double t = dot(normal, subtract(first, origin)) / denominator;
                if (t < nearPlane || t > farPlane || t >= best)
                    continue;
                const dvec3 q = add(origin, scale(ray, t));
                bool inside = true;
                int sign = 0;
                for (int i = 0; i < n && inside; ++i) {
                    const dvec3 a = at(i), b = at((i + 1) % n);
                    // Inside a convex polygon the point lies on the same side of every edge;
                    // near-zero sides count as on the edge and do not decide. For the square
                    // (0,0), (2,0), (2,2), (0,2), point (3,1) gives +2 at the first edge and -2 at
                    // the second, so it is outside.
                    const double side = dot(normal, cross(subtract(b, a), subtract(q, a)));
                    if (std::abs(side) < 1e-9)
                        continue;
                    const int s = side > 0 ? 1 : -1;
                    if (sign == 0)
                        sign = s;
                    else if (s != sign)
                        inside = false;
                }
                if (inside) {
                    best = t;
                    bestGroup = static_cast<int>(g);
                }
            }
        }
        // Depth becomes true distance through the ray's length: depth 100 with length 1.25 gives
        // 125.
        if (bestGroup >= 0)
            hits.push_back({m.get(), bestGroup, best * length(ray)});
    }
    // Nearest first; meshes at equal distance keep their order in the graph's list.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const hit& a, const hit& b) { return a.distance < b.distance; });
    return hits;
}
