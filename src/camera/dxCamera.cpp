/*
 * Shows the map through a hierarchy of scene frames and retained meshes, and answers mouse picks
 * against those same meshes. A rebuild walks the entity tree and records each entity's meshes,
 * colours and light frame in nodes, keyed by entity identity. Later edits replace just the entry
 * of the entity or face that changed, and selection changes mostly recolour meshes in place.
 * Camera moves turn a chain of nested frames, after which syncPose copies the result back into the
 * pose of the base class. A null wrappedWorld means that no scene is built, so the update and
 * picking methods return early until rebuildScene has run.
 */
#include "camera/dxCamera.h"

#include "camera/entityVisibility.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "textures/faceProjection.h"
#include "textures/palette.h"
#include "textures/texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

constexpr double K = RADIANS_PER_UNIT;
constexpr double DEGREES = 180.0 / std::numbers::pi;

// Display flags of an entity.
constexpr uint32_t IS_LIGHT = 2;
constexpr uint32_t ONLY_TEXTURED = 4;
constexpr uint32_t ONLY_TEXTURED_WIREFRAME = 8;
constexpr uint32_t ONLY_WIREFRAME = 16;

// Indexed by render mode, so the order of the entries must follow the values in renderModes.
constexpr std::array<uint8_t, renderModes::count> BASE_QUALITY{
    quality::wire, quality::solid, quality::solid, quality::solid, quality::wire, quality::solid};

// The mode a display-flagged entity forces, or none.
int forcedMode(const entity& e) {
    if (e.flags & ONLY_WIREFRAME)
        return renderModes::wireframe;
    if (e.flags & ONLY_TEXTURED_WIREFRAME)
        return renderModes::texturedWireframe;
    if (e.flags & ONLY_TEXTURED)
        return renderModes::textured;
    return -1;
}

colour3 fromBytes(uint8_t r, uint8_t g, uint8_t b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

// The class colour is clamped and cut to whole bytes before it becomes a float again, so a
// component of 0.5 becomes 127 and then 127/255, about 0.498. Components outside 0 to 1 are pulled
// to the nearest end, which keeps the cast to a byte defined.
colour3 entityColour(const entity& e) {
    const entityClass* cls = e.getClass();
    if (!cls)
        return fromBytes(CLASSLESS_ENTITY_COLOUR[0], CLASSLESS_ENTITY_COLOUR[1],
                         CLASSLESS_ENTITY_COLOUR[2]);
    std::array<uint8_t, 3> c{};
    for (std::size_t k = 0; k < 3; ++k)
        c[k] = static_cast<uint8_t>(std::clamp(cls->colour[k] * 255.0f, 0.0f, 255.0f));
    return fromBytes(c[0], c[1], c[2]);
}

// The "light" value, 300 when absent or not a number.
double lightRange(const entity& e) {
    const std::string* value = e.getKey("light");
    if (!value)
        return 300;
    int n = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    while (first < last && *first == ' ')
        ++first;
    const auto [end, error] = std::from_chars(first, last, n);
    if (error != std::errc() || end == first)
        return 300;
    return n;
}

// A box from lo to hi as six quadrilaterals, each wound clockwise seen from outside, as face
// windings are.
std::vector<meshVertex> boxVertices(const vec3& lo, const vec3& hi) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    struct side {
        vec3 normal;
        std::array<vec3, 4> points;
    };
    const std::array<side, 6> sides{{
        {{0, 0, -1}, {{{x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z0}}}},
        {{0, 0, 1}, {{{x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}}}},
        {{0, -1, 0}, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}}},
        {{0, 1, 0}, {{{x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}}}},
        {{-1, 0, 0}, {{{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}}}},
        {{1, 0, 0}, {{{x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {x1, y0, z0}}}},
    }};
    std::vector<meshVertex> out;
    out.reserve(24);
    for (const side& s : sides)
        for (const vec3& p : s.points)
            out.push_back({p, s.normal, 0, 0});
    return out;
}

// Takes radians and converts them for rotateAbout, which works in degrees. The vectors pass
// through float on the way, so the result has float precision even though it is returned as
// doubles.
dvec3 turned(const dvec3& v, const dvec3& axis, double radians) {
    return toDouble(rotateAbout(toFloat(v), toFloat(axis), radians * DEGREES));
}

} // namespace

DXpos3D::DXpos3D(mapEntity* document) : posedCamera(document) {
    // The frames exist from the start, so the camera can be placed before its window is up.
    scene = world.createFrame(nullptr);
    // Each camera frame is the child of the one before: camerax carries the position and the
    // heading, cameray the pitch and cameraz the roll. The view is taken from cameraz, so it
    // collects the turns of all three.
    camerax = world.createFrame(scene);
    camerax->setPosition(scene, {0, 0, -4.5});
    cameray = world.createFrame(camerax);
    cameraz = world.createFrame(cameray);
    levelCamera();
}

DXpos3D::~DXpos3D() {
    // The listener is a bare pointer to the drawer, so it is cleared here, before the members are
    // destroyed.
    world.listener = nullptr;
}

// Any light bit at all switches lighting on: phong when entity lights are among the bits, gouraud
// otherwise. A mode past the end of the table uses its last entry instead of reading beyond it.
uint8_t DXpos3D::renderQuality(uint8_t mode) const {
    uint8_t q = BASE_QUALITY[std::min<std::size_t>(mode, BASE_QUALITY.size() - 1)];
    if (lightBits != 0)
        q |= (lightBits & lightBit::entityLights) ? (quality::lit | quality::phong)
                                                  : (quality::lit | quality::gouraud);
    return q;
}

uint32_t DXpos3D::drawFlags() const {
    uint32_t flags = pos3D::drawFlags();
    if (lightBits & lightBit::entityLights)
        flags |= DRAW_LIGHTS;
    return flags;
}

// ---- frames and the pose
// -------------------------------------------------------------------------

bool DXpos3D::attach(bool fullScreenWindow) {
    fullScreen = fullScreenWindow;
    // The bit is added to those already set and detach does not take it out again.
    if (hardwareDevice)
        lightBits |= lightBit::whiteAmbient;
    isAttached = true;
    if (drawer) {
        world.listener = drawer.get();
        drawer->setDither(settings.dither);
    }
    if (window) {
        const auto [w, h] = window->clientSize();
        if (w > 0 && h > 0)
            resize(w, h);
    }
    return rebuildScene();
}

void DXpos3D::detach() {
    releaseScene();
    if (drawer)
        drawer->release();
    world.listener = nullptr;
    isAttached = false;
}

// Must run after every change to the camera frames, since the frames hold the true placement and
// pose is a copy for the rest of the program.
void DXpos3D::syncPose() {
    if (!camerax)
        return;
    dvec3 d, u;
    cameraz->getOrientation(scene, d, u);
    pose.direction = toFloat(d);
    pose.up = toFloat(u);
    // The head lamp hangs on cameraz, so moving the camera moves the lamp too.
    if (headLamp)
        world.lightsMoved();
    // The call names the base class on purpose: the override in this class calls syncPose itself
    // and would recurse without end.
    posedCamera::setPosition(toFloat(camerax->getPosition(scene)));
}

// Points all three frames along +x with +z up. Parents come first, because turning a parent
// carries its children along and would undo an orientation already given to a child.
void DXpos3D::levelCamera() {
    if (!camerax)
        return;
    for (sceneFrame* f : {camerax, cameray, cameraz})
        f->setOrientation(scene, {1, 0, 0}, {0, 0, 1});
    syncPose();
}

void DXpos3D::setPosition(const vec3& point) {
    if (!camerax) {
        posedCamera::setPosition(point);
        return;
    }
    camerax->setPosition(scene, toDouble(point));
    syncPose();
}

// Turns the view from a level start, so the former heading has no influence, and sets the position
// last. The yaw is in degrees and is converted to the whole turning units that move takes: 90
// gives -125.66, which is cut to -125, so small fractions of a turn are lost.
void DXpos3D::placeAt(float x, float y, float z, float yaw) {
    if (!camerax) {
        posedCamera::placeAt(x, y, z, yaw);
        return;
    }
    camerax->setPosition(scene, {0, 0, 0});
    levelCamera();
    move(static_cast<int>(std::trunc(-yaw * 80.0 * std::numbers::pi / 180.0)), 0, 0, 0, 0, 0);
    setPosition({x, y, z});
}

// The three turns are counted in units of K radians, the three shifts in map units. The turns are
// applied first and the shift then follows the new view axes. With no frames the base class does
// the work.
void DXpos3D::move(int yaw, int pitch, int roll, int strafe, int rise, int back) {
    if (!camerax) {
        posedCamera::move(yaw, pitch, roll, strafe, rise, back);
        return;
    }
    dvec3 d, u;
    if (settings.moveMethod == 1) {
        // Like Quake: pitch turns cameray about its right axis, roll turns cameraz about its
        // direction, yaw turns camerax about the world's vertical, so the heading stays level.
        if (pitch) {
            cameray->getOrientation(scene, d, u);
            const dvec3 right = cross(d, u);
            cameray->setOrientation(scene, turned(d, right, -pitch * K),
                                    turned(u, right, -pitch * K));
        }
        if (roll) {
            cameraz->getOrientation(scene, d, u);
            cameraz->setOrientation(scene, d, turned(u, d, roll * K));
        }
        if (yaw) {
            camerax->getOrientation(scene, d, u);
            // The axis is camerax's own up vector, which this turn keeps. Levelling and lookAt set
            // it to +z, so turning about it leaves the horizon level whatever the pitch in
            // cameray.
            camerax->setOrientation(scene, turned(d, u, -yaw * K), u);
        }
    } else {
        // Unrestricted: cameraz turns about its own axes, pitch, yaw and roll in that order.
        cameraz->getOrientation(scene, d, u);
        if (pitch) {
            const dvec3 right = cross(d, u);
            d = turned(d, right, -pitch * K);
            u = turned(u, right, -pitch * K);
        }
        if (yaw)
            d = turned(d, u, -yaw * K);
        if (roll)
            u = turned(u, d, roll * K);
        cameraz->setOrientation(scene, d, u);
    }
    cameraz->getOrientation(scene, d, u);
    // For a level camera facing +x, right is (0, -1, 0). A strafe of 10 therefore lowers y by 10,
    // a rise of 10 lowers z by 10 and a back of 10 lowers x by 10. Positive rise thus moves the
    // camera down.
    const dvec3 right = cross(d, u);
    dvec3 p = camerax->getPosition(scene);
    for (std::size_t k = 0; k < 3; ++k)
        p[k] += strafe * right[k] - rise * u[k] - back * d[k];
    camerax->setPosition(scene, p);
    syncPose();
}

// The keptAxis argument matters only to the unrestricted method and to the base class; the level
// method ignores it and also ignores the height of the point.
void DXpos3D::lookAt(const vec3& point, int keptAxis) {
    if (!camerax) {
        posedCamera::lookAt(point, keptAxis);
        return;
    }
    if (settings.moveMethod == 1) {
        // Level, then the heading turned toward the point (a level camera looking past it
        // would leave the camera positioner's aim undone).
        levelCamera();
        const vec3 at = pose.position;
        const double dx = point[0] - at[0], dy = point[1] - at[1];
        // An offset of (30, 40) has length 50 and gives the heading (0.6, 0.8, 0). When the point
        // lies straight above or below, the length would be zero, so the division is skipped and
        // the camera keeps the +x heading from levelCamera.
        if (dx != 0 || dy != 0) {
            const double len = std::hypot(dx, dy);
            camerax->setOrientation(scene, {dx / len, dy / len, 0}, {0, 0, 1});
        }
        syncPose();
        invalidateCamera();
        return;
    }
    // The aim is worked out on a copy, because pose itself is refilled from the frames by
    // syncPose.
    cameraPose aim = pose;
    aim.lookAt(point, keptAxis);
    vec3 upVector = aim.up;
    if (keptAxis == 2)
        upVector = {0, 0, 1};
    cameraz->setOrientation(scene, toDouble(aim.direction), toDouble(upVector));
    syncPose();
    invalidateCamera();
}

// An empty size is refused before it reaches the base class, so the last usable viewport size
// stays in force.
bool DXpos3D::resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    return posedCamera::resize(width, height);
}

void DXpos3D::setDither(bool on) {
    settings.dither = on;
    if (drawer)
        drawer->setDither(on);
    invalidateCamera();
}

void DXpos3D::setBackClip(int distance) {
    posedCamera::setBackClip(distance);
    // The lamp's range is fixed when the lamp is made, so it has to be brought up to date here to
    // keep reaching as far as the clip plane.
    if (headLamp) {
        headLamp->range = distance;
        world.lightsMoved();
    }
    invalidateCamera();
}

sceneViewport DXpos3D::viewport() const {
    sceneViewport v;
    v.camera = cameraz;
    v.width = viewportWidth;
    v.height = viewportHeight;
    // The far plane is kept at 2 or more, so a clip distance of zero or below still leaves some
    // depth to draw and pick in.
    v.farPlane = std::max(settings.backClip, 2);
    return v;
}

void DXpos3D::render() {
    if (!map || !isAttached || !drawer || !drawer->ready())
        return;
    drawer->draw(world, viewport());
}

// ---- the scene
// -----------------------------------------------------------------------------------

void DXpos3D::releaseScene() {
    if (!wrappedWorld)
        return;
    // The lights of the map go with the frame; so does the head lamp, which lights only it.
    world.destroyFrame(wrappedWorld);
    wrappedWorld = nullptr;
    headLamp = nullptr;
    nodes.clear();
    highlighted.clear();
    editBuilt.clear();
}

// A full rebuild is needed because the light bits decide both which lights exist and the quality
// stored in each mesh.
void DXpos3D::setLightFlags(uint8_t bits) {
    lightBits = bits;
    rebuildScene();
    invalidateCamera();
}

// Starts from nothing: it drops the old scene, refreshes the texture cache if needed, adds the
// lights, builds the meshes and finally paints the selection. Returns false, leaving any existing
// scene alone, when there is no map or no root frame.
bool DXpos3D::rebuildScene() {
    if (!map || !scene)
        return false;
    releaseScene();
    // A palette change (gamma) makes every texture again.
    std::array<std::array<uint8_t, 3>, 256> colours{};
    const palette& game = gamePalette();
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {game.entries[i].red, game.entries[i].green, game.entries[i].blue};
    // Cached textures carry a copy of the palette, so they are thrown away only when its colours
    // differ. An ordinary rebuild keeps them.
    if (colours != texturePalette) {
        texturePalette = colours;
        textures.clear();
    }
    wrappedWorld = world.createFrame(scene);
    // White ambient wins over noAmbient, while dim ambient gives way to it. When white and dim are
    // both set the light exists at level 0.6, since the level depends on the dim bit alone.
    if ((lightBits & lightBit::whiteAmbient) ||
        ((lightBits & lightBit::dimAmbient) && !(lightBits & lightBit::noAmbient))) {
        sceneLight ambient;
        ambient.type = sceneLight::kind::ambient;
        const float level = (lightBits & lightBit::dimAmbient) ? 0.6f : 1.0f;
        ambient.colour = {level, level, level};
        ambient.at = wrappedWorld;
        ambient.scope = wrappedWorld;
        world.createLight(ambient);
    }
    if (lightBits & lightBit::headLamp) {
        sceneLight lamp;
        lamp.type = sceneLight::kind::spot;
        lamp.penumbra = std::numbers::pi / 2;
        lamp.umbra = std::numbers::pi / 3;
        lamp.range = settings.backClip;
        lamp.at = cameraz;
        lamp.scope = wrappedWorld;
        headLamp = world.createLight(lamp);
    }
    // The edit modes build in two passes: the map in the current render mode without its selected
    // entities, then each selected tree textured and solid. A child of a selected open group may
    // be built in the first pass if isSelected is false for it; the second pass drops those nodes
    // and builds them again, so no mesh is doubled.
    if (editMode == editModes::faceEdit || editMode == editModes::touchUp) {
        walk(*map, renderMode, renderQuality(renderMode), true);
        for (std::size_t i = 0; i < map->selectionCount(); ++i)
            if (entity* e = map->selectionItem(i))
                walk(*e, renderModes::textured, quality::solid, false);
        // Filled after the walks, because walk calls dropNodes, which removes the identity from
        // editBuilt.
        for (entityId id : selectedTree())
            editBuilt.insert(id);
        if (editMode == editModes::touchUp) {
            std::function<void(entity&)> markers = [&](entity& e) {
                if (!visible(e))
                    return;
                buildVertexMarkers(e, quality::solid);
                for (entity* child : e.getEntityList())
                    markers(*child);
            };
            for (std::size_t i = 0; i < map->selectionCount(); ++i)
                if (entity* e = map->selectionItem(i))
                    markers(*e);
        }
    } else {
        walk(*map, renderMode, renderQuality(renderMode), false);
    }
    showSelection();
    return true;
}

// The mode and quality are passed by value, so a display flag changes them for the entity and
// everything below it but not for its siblings. With leaveOutSelected, a selected entity gets no
// nodes; its children are still walked unless it is a closed group.
void DXpos3D::walk(entity& e, uint8_t mode, uint8_t q, bool leaveOutSelected) {
    if (leaveOutSelected && isSelected(*map, e)) {
        if (isClosedGroup(e))
            return;
    } else {
        dropNodes(e.identity());
        if (!(drawFlags() & IGNORE_DISPLAY_FLAGS)) {
            const int forced = forcedMode(e);
            if (forced >= 0) {
                mode = static_cast<uint8_t>(forced);
                q = renderQuality(mode);
            }
        }
        if (visible(e))
            buildEntityVisuals(e, mode, q);
        else if (isClosedGroup(e))
            return;
    }
    for (entity* child : e.getEntityList())
        walk(*child, mode, q, leaveOutSelected);
}

// The caller must have called dropNodes for the entity first, as walk and entityChanged do: the
// assignments below overwrite the mesh pointers without destroying what they point to.
void DXpos3D::buildEntityVisuals(entity& e, uint8_t mode, uint8_t q) {
    entityNodes& n = nodes[e.identity()];
    const int count = e.getNumFaces();
    // faces and faceColours run parallel to the brush's face indices. A null entry stands for a
    // face without a mesh, so every reader has to test for it.
    n.faces.assign(static_cast<std::size_t>(count), nullptr);
    n.faceColours.assign(static_cast<std::size_t>(count), colour3{1, 1, 1});
    for (int i = 0; i < count; ++i)
        buildFaceMesh(e, i, mode, q, n);
    const uint32_t flags = drawFlags();
    if (e.hasOrigin() && !(flags & NO_POINT_ENTITIES)) {
        const entityClass* cls = e.getClass();
        // The box is given relative to the origin. Without a class box, an entity at (64, 0, 24)
        // gets one from (56, -8, 16) to (72, 8, 32).
        vec3 lo{-8, -8, -8}, hi{8, 8, 8};
        if (cls && cls->hasBoundingBox())
            for (int k = 0; k < 3; ++k) {
                lo[static_cast<std::size_t>(k)] = static_cast<float>(cls->min(k));
                hi[static_cast<std::size_t>(k)] = static_cast<float>(cls->max(k));
            }
        meshGroup g;
        g.vertices = boxVertices(add(lo, e.origin), add(hi, e.origin));
        g.polygonSize = 4;
        g.colour = n.boxColour = entityColour(e);
        g.quality = q;
        n.box = world.createMesh(*wrappedWorld);
        n.box->owner = e.identity();
        // The part number tells picking what was hit: 0 and up is a face index, -1 the entity's
        // box, and -2 and below a vertex marker.
        n.box->part = -1;
        std::vector<meshGroup> groups;
        groups.push_back(std::move(g));
        world.setGroups(*n.box, std::move(groups));
    }
    if ((flags & DRAW_LIGHTS) && (e.flags & IS_LIGHT) && e.hasOrigin()) {
        // The light gets a frame of its own so that dropNodes can remove it by destroying that
        // frame, without touching the other lights.
        n.lightFrame = world.createFrame(wrappedWorld);
        n.lightFrame->setPosition(wrappedWorld, toDouble(e.origin));
        sceneLight l;
        l.type = sceneLight::kind::point;
        l.range = lightRange(e);
        l.constant = 2.0;
        l.at = n.lightFrame;
        l.scope = wrappedWorld;
        world.createLight(l);
    }
}

// Replaces the mesh in one slot, so it serves both a full build and the change of a single face.
// The slot must exist already, which means n.faces has to be sized beforehand.
void DXpos3D::buildFaceMesh(entity& owner, int index, uint8_t mode, uint8_t q, entityNodes& n) {
    const face* f = owner.getBrush().faceAt(index);
    const std::size_t slot = static_cast<std::size_t>(index);
    if (n.faces[slot]) {
        world.destroyMesh(n.faces[slot]);
        n.faces[slot] = nullptr;
    }
    // A face with no winding, or with fewer than three points, has no area to draw; its slot stays
    // null.
    if (!f || !f->w || f->w->points.size() < 3)
        return;
    meshGroup g;
    const auto& pts = f->w->points;
    g.polygonSize = static_cast<int>(pts.size());
    g.vertices.reserve(pts.size());
    const vec3 normal = toFloat(f->pl.normal);
    for (const windingPoint& p : pts)
        g.vertices.push_back({p.p, normal, p.s, p.t});
    g.quality = q;
    const auto& bc = owner.getBrush().colour;
    const colour3 brushColour = fromBytes(bc[0], bc[1], bc[2]);
    const bool texturedMode = mode == renderModes::textured ||
                              mode == renderModes::texturedWireframe ||
                              mode == renderModes::uncorrectedTextured;
    g.colour = brushColour;
    if (texturedMode) {
        // A lit image is asked for in the corrected textured mode alone. If it is absent, empty or
        // holds fewer pixels than its size calls for, the face falls back to its ordinary texture.
        const litImage* lit = mode == renderModes::textured && litImages
                                  ? litImages(owner.identity(), index)
                                  : nullptr;
        if (lit && lit->width > 0 && lit->height > 0 &&
            lit->pixels.size() >= static_cast<std::size_t>(lit->width * lit->height)) {
            auto made = std::make_shared<sceneTexture>();
            made->width = lit->width;
            made->height = lit->height;
            // The pixels are copied, so the texture does not depend on how long the lit image
            // lives.
            made->pixels = std::make_shared<const std::vector<uint8_t>>(lit->pixels);
            const palette& colours = lit->grayscale ? greyPalette() : gamePalette();
            for (std::size_t i = 0; i < 256; ++i)
                made->palette[i] = {colours.entries[i].red, colours.entries[i].green,
                                    colours.entries[i].blue};
            g.texture = std::move(made);
            // The lit image lies on the unrotated texture axes, offsets included.
            const texturing::axisPair axes = f->axes ? texturing::axisPair{f->axes->s, f->axes->t}
                                                     : texturing::textureAxes(f->pl.normal);
            for (meshVertex& v : g.vertices) {
                const dvec3 p = toDouble(v.position);
                // The position along the axis is scaled so that the image's minimum maps to 0 and
                // its far end to 1: at 96 with no offset, a minimum of 64 and an extent of 128, u
                // is 0.25. The extent is raised to at least 1 to avoid dividing by zero.
                v.u = static_cast<float>((dot(p, axes.s) + f->xoffset - lit->minimumS) /
                                         std::max(lit->extentS, 1));
                v.v = static_cast<float>((dot(p, axes.t) + f->yoffset - lit->minimumT) /
                                         std::max(lit->extentT, 1));
            }
        } else {
            g.texture = sceneTextureFor(f->tex);
        }
        // A textured face is coloured white so that the brush colour does not apply; a face whose
        // texture could not be made keeps the brush colour.
        if (g.texture)
            g.colour = {1, 1, 1};
        g.perspective = mode == renderModes::textured;
    } else if (mode == renderModes::mipmap1x1 && f->tex) {
        // The flat colour is computed on first use and kept in the texture, so later faces with
        // the same texture reuse it.
        if (!f->tex->flatColourKnown)
            f->tex->computeFlatColour(false);
        g.colour =
            fromBytes(f->tex->flatColour.red, f->tex->flatColour.green, f->tex->flatColour.blue);
    }
    // Remembers the unselected colour, which paintEntity puts back when the highlight is removed.
    n.faceColours[slot] = g.colour;
    sceneMesh* mesh = world.createMesh(*wrappedWorld);
    mesh->owner = owner.identity();
    mesh->part = index;
    std::vector<meshGroup> groups;
    groups.push_back(std::move(g));
    world.setGroups(*mesh, std::move(groups));
    n.faces[slot] = mesh;
}

// Returns null when the pixels are missing or too few for the render size, for example fewer than
// 4096 for 64 by 64. Otherwise faces with the same texture share one sceneTexture.
std::shared_ptr<const sceneTexture> DXpos3D::sceneTextureFor(texture* tex) {
    if (!tex)
        return nullptr;
    pixelBuffer pixels = tex->pixels();
    if (!pixels || tex->renderWidth == 0 || tex->renderHeight == 0 ||
        pixels->size() < static_cast<std::size_t>(tex->renderWidth) * tex->renderHeight)
        return nullptr;
    cachedTexture& c = textures[tex];
    // A cached entry holds only while the texture still hands out the same pixels; once they are
    // replaced, a new sceneTexture is made.
    if (c.made && c.source == pixels)
        return c.made;
    auto made = std::make_shared<sceneTexture>();
    made->width = tex->renderWidth;
    made->height = tex->renderHeight;
    made->pixels = pixels;
    made->palette = texturePalette;
    c.source = std::move(pixels);
    c.made = std::move(made);
    return c.made;
}

// Removes the old markers before testing whether any are wanted, so calling it with vertices
// switched off clears them. It needs a built scene, since the markers are made in wrappedWorld.
void DXpos3D::buildVertexMarkers(entity& e, uint8_t q) {
    entityNodes& n = nodes[e.identity()];
    for (sceneMesh* m : n.markers)
        world.destroyMesh(m);
    n.markers.clear();
    n.markerPoints.clear();
    if (!(drawFlags() & DRAW_VERTICES) || e.getNumFaces() == 0)
        return;
    for (const auto& f : e.getBrush().getFaces()) {
        if (!f->w)
            continue;
        for (const windingPoint& wp : f->w->points)
            if (std::none_of(n.markerPoints.begin(), n.markerPoints.end(),
                             [&](const vec3& d) { return pointsEqual(d, wp.p); }))
                n.markerPoints.push_back(wp.p);
    }
    for (std::size_t i = 0; i < n.markerPoints.size(); ++i) {
        const vec3& v = n.markerPoints[i];
        meshGroup g;
        g.vertices = boxVertices({v[0] - 5, v[1] - 5, v[2] - 5}, {v[0] + 5, v[1] + 5, v[2] + 5});
        g.polygonSize = 4;
        g.colour = VERTEX_MARKER_COLOUR;
        g.quality = q;
        sceneMesh* m = world.createMesh(*wrappedWorld);
        m->owner = e.identity();
        // Marker 0 gets part -2, marker 1 gets -3 and so on. pickVertex reverses this, so markers
        // and markerPoints must keep the same order.
        m->part = -2 - static_cast<int>(i);
        std::vector<meshGroup> groups;
        groups.push_back(std::move(g));
        world.setGroups(*m, std::move(groups));
        n.markers.push_back(m);
    }
}

// Takes the identity by value and erases it from nodes, highlighted and editBuilt. A caller must
// therefore not be looping over one of those containers, and any reference to the entry is invalid
// afterwards. An unknown identity is ignored.
void DXpos3D::dropNodes(entityId id) {
    const auto at = nodes.find(id);
    if (at == nodes.end())
        return;
    entityNodes& n = at->second;
    for (sceneMesh* m : n.faces)
        world.destroyMesh(m);
    world.destroyMesh(n.box);
    for (sceneMesh* m : n.markers)
        world.destroyMesh(m);
    if (n.lightFrame)
        world.destroyFrame(n.lightFrame);
    nodes.erase(at);
    highlighted.erase(id);
    editBuilt.erase(id);
}

// ---- incremental updates ---------------------------------------------------------------------

bool DXpos3D::inEditAppearance(const entity& e) const {
    return (editMode == editModes::faceEdit || editMode == editModes::touchUp) &&
           withinSelection(*map, e);
}

// Works out for a single entity what walk would have handed down to it, by climbing towards the
// root instead of descending. A plain child of an ONLY_WIREFRAME group comes out as wireframe.
std::pair<uint8_t, uint8_t> DXpos3D::appearanceOf(const entity& e, bool editAppearance) const {
    uint8_t mode = editAppearance ? renderModes::textured : renderMode;
    uint8_t q = editAppearance ? quality::solid : renderQuality(renderMode);
    if (drawFlags() & IGNORE_DISPLAY_FLAGS)
        return {mode, q};
    // The nearest flagged entity at or above `e` decides; the edit appearance starts at the
    // selected entity, as the rebuild's second walk does.
    for (const entity* x = &e; x; x = x->parentEntity()) {
        const int forced = forcedMode(*x);
        if (forced >= 0)
            return {static_cast<uint8_t>(forced), renderQuality(static_cast<uint8_t>(forced))};
        // Tested after the flag, so the selected entity's own display flag still counts while
        // those of the groups above it do not.
        if (editAppearance && isSelected(*map, *x))
            break;
    }
    return {mode, q};
}

void DXpos3D::entityRemoved(entity& e) {
    if (!wrappedWorld)
        return;
    dropNodes(e.identity());
}

// Rebuilds this one entity; its children keep their nodes. Passing true for flag builds it in its
// ordinary appearance even in an edit mode, which afterSelectionChange uses for entities that
// leave the selection.
void DXpos3D::entityChanged(entity& e, bool flag) {
    if (!wrappedWorld || !map)
        return;
    // Comes before the visibility test, so an entity that has just been hidden loses its nodes and
    // is then left out.
    dropNodes(e.identity());
    // Only what the rebuild's walk reaches: an entity of the map with everything above visible.
    const entity* top = &e;
    for (const entity* x = &e; x; x = x->parentEntity()) {
        if (!visible(*x))
            return;
        top = x;
    }
    // The climb has to end at the map itself. An entity not linked into the tree gets no nodes.
    if (top != map)
        return;
    const bool edit = !flag && inEditAppearance(e);
    const auto [mode, q] = appearanceOf(e, edit);
    buildEntityVisuals(e, mode, q);
    if (edit) {
        editBuilt.insert(e.identity());
        if (editMode == editModes::touchUp)
            buildVertexMarkers(e, quality::solid);
    }
    // The new meshes carry their ordinary colours and dropNodes has cleared the highlight, so a
    // selected entity must be painted again.
    if (editMode == editModes::normal && withinSelection(*map, e))
        paintEntity(e.identity(), true);
    if (editMode == editModes::faceEdit && edit && host) {
        for (const face* f : host->editedFaces(*this))
            if (f && f->owner && f->owner->getEntity() == &e)
                if (auto n = nodes.find(e.identity()); n != nodes.end()) {
                    const int i = e.getBrush().indexOfFace(f);
                    if (i >= 0 && n->second.faces[static_cast<std::size_t>(i)])
                        world.setColour(*n->second.faces[static_cast<std::size_t>(i)], 0,
                                        SELECTION_COLOUR);
                }
    }
    invalidateCamera();
}

// Falls back to rebuilding the whole entity when it has no nodes yet, or when the face's index
// lies outside the slots made at the last build, as with a face added since then.
void DXpos3D::faceChanged(face& f) {
    if (!wrappedWorld || !f.owner || !f.owner->getEntity())
        return;
    // The face's own mesh is remade; the entity keeps its other nodes.
    entity& owner = *f.owner->getEntity();
    const auto at = nodes.find(owner.identity());
    const int index = owner.getBrush().indexOfFace(&f);
    if (at == nodes.end() || index < 0 ||
        static_cast<std::size_t>(index) >= at->second.faces.size()) {
        entityChanged(owner, false);
        return;
    }
    const bool edit = inEditAppearance(owner);
    const auto [mode, q] = appearanceOf(owner, edit);
    buildFaceMesh(owner, index, mode, q, at->second);
    if (editMode == editModes::normal) {
        // The remade mesh has its ordinary colour, so the highlight is put back on this one face.
        if (highlighted.count(owner.identity()) &&
            at->second.faces[static_cast<std::size_t>(index)])
            world.setColour(*at->second.faces[static_cast<std::size_t>(index)], 0,
                            SELECTION_COLOUR);
        invalidateCamera();
    } else {
        showSelection();
    }
}

// Collects the identities of the selected entities and everything below them. Being a set, it
// holds an entity once even when both it and its parent are selected.
std::unordered_set<entityId> DXpos3D::selectedTree() const {
    std::unordered_set<entityId> ids;
    if (!map)
        return ids;
    std::function<void(const entity&)> add = [&](const entity& e) {
        ids.insert(e.identity());
        for (const entity* child : e.getEntityList())
            add(*child);
    };
    for (std::size_t i = 0; i < map->selectionCount(); ++i)
        if (const entity* e = map->selectionItem(i))
            add(*e);
    return ids;
}

void DXpos3D::beforeSelectionChange() {
    // The entities that leave the edit appearance are found in afterSelectionChange.
}

// In the edit modes a selection change alters how entities are built, not just their colour: those
// that left are rebuilt in the ordinary appearance and those now selected in the edit appearance.
// In normal mode repainting is enough.
void DXpos3D::afterSelectionChange() {
    invalidateCamera();
    if (!wrappedWorld || !map)
        return;
    if (editMode == editModes::faceEdit || editMode == editModes::touchUp) {
        const std::unordered_set<entityId> now = selectedTree();
        // Gathered into a separate list first, because entityChanged and dropNodes erase from
        // editBuilt and would disturb a loop over it.
        std::vector<entityId> leaving;
        for (entityId id : editBuilt)
            if (!now.count(id))
                leaving.push_back(id);
        // Identities are turned back into entities through one index of the whole map. An identity
        // that is no longer in the tree has its nodes dropped.
        std::unordered_map<entityId, entity*> byId;
        std::function<void(entity&)> index = [&](entity& e) {
            byId[e.identity()] = &e;
            for (entity* child : e.getEntityList())
                index(*child);
        };
        index(*map);
        for (entityId id : leaving) {
            editBuilt.erase(id);
            if (auto e = byId.find(id); e != byId.end())
                entityChanged(*e->second, true);
            else
                dropNodes(id);
        }
        for (entityId id : now)
            if (auto e = byId.find(id); e != byId.end())
                entityChanged(*e->second, false);
    }
    showSelection();
}

// Colours group 0, the one group each of these meshes is given. Face and box colours are restored
// from the values saved at build time; markers are left alone.
void DXpos3D::paintEntity(entityId id, bool selected) {
    const auto at = nodes.find(id);
    if (at == nodes.end())
        return;
    entityNodes& n = at->second;
    for (std::size_t i = 0; i < n.faces.size(); ++i)
        if (n.faces[i])
            world.setColour(*n.faces[i], 0, selected ? SELECTION_COLOUR : n.faceColours[i]);
    if (n.box)
        world.setColour(*n.box, 0, selected ? SELECTION_COLOUR : n.boxColour);
    if (selected)
        highlighted.insert(id);
    else
        highlighted.erase(id);
}

// In normal mode whole entities take the selection colour. In the edit modes the selected entities
// stay textured and just the edited faces or marked vertices are coloured.
void DXpos3D::showSelection() {
    if (!wrappedWorld || !map) {
        invalidateCamera();
        return;
    }
    const std::unordered_set<entityId> now = selectedTree();
    if (editMode == editModes::normal) {
        // Only the entities whose state changed are painted again; the result is the same as
        // painting every entity.
        std::vector<entityId> leaving;
        // paintEntity erases from highlighted, so the identities to clear are listed before any is
        // painted.
        for (entityId id : highlighted)
            if (!now.count(id))
                leaving.push_back(id);
        for (entityId id : leaving)
            paintEntity(id, false);
        for (entityId id : now)
            paintEntity(id, true);
    } else {
        for (entityId id : now) {
            const auto at = nodes.find(id);
            if (at == nodes.end())
                continue;
            // Every selected face is reset to white before the edited ones are coloured, which
            // clears the colour from faces no longer being edited.
            for (sceneMesh* m : at->second.faces)
                if (m)
                    world.setColour(*m, 0, {1, 1, 1});
        }
        if (editMode == editModes::faceEdit && host) {
            for (const face* f : host->editedFaces(*this)) {
                if (!f || !f->owner || !f->owner->getEntity())
                    continue;
                const entity& owner = *f->owner->getEntity();
                const auto at = nodes.find(owner.identity());
                const int i = owner.getBrush().indexOfFace(f);
                if (at != nodes.end() && i >= 0 &&
                    static_cast<std::size_t>(i) < at->second.faces.size() &&
                    at->second.faces[static_cast<std::size_t>(i)])
                    world.setColour(*at->second.faces[static_cast<std::size_t>(i)], 0,
                                    SELECTION_COLOUR);
            }
        }
        if (editMode == editModes::touchUp) {
            // All markers are reset first for the same reason; then each marked vertex is matched
            // to the marker of its owner that has exactly the same position.
            for (auto& [id, n] : nodes)
                for (sceneMesh* m : n.markers)
                    world.setColour(*m, 0, VERTEX_MARKER_COLOUR);
            for (const markedVertex& v : map->markedVertices) {
                if (!v.owner)
                    continue;
                const auto at = nodes.find(v.owner->identity());
                if (at == nodes.end())
                    continue;
                const auto& points = at->second.markerPoints;
                for (std::size_t i = 0; i < points.size(); ++i)
                    if (points[i] == v.p) {
                        world.setColour(*at->second.markers[i], 0, SELECTION_COLOUR);
                        break;
                    }
            }
        }
    }
    invalidateCamera();
}

// Nothing is rebuilt while the document is closing, or when no scene has been built yet.
void DXpos3D::documentChanged(const documentChange& change) {
    posedCamera::documentChanged(change);
    // Layers shown, hidden or locked change what the walk reaches.
    if (!change.closing() && change.layers && wrappedWorld)
        rebuildScene();
}

// ---- picking
// ---------------------------------------------------------------------------------------

entity* DXpos3D::findPickable(entityId id) const {
    if (!map)
        return nullptr;
    std::function<entity*(entity&)> search = [&](entity& e) -> entity* {
        const entityClass* cls = e.getClass();
        if (cls && !cls->isEnabled(e))
            return nullptr;
        if (e.identity() == id)
            return &e;
        for (entity* child : e.getEntityList())
            if (entity* found = search(*child))
                return found;
        return nullptr;
    };
    return search(*map);
}

// Looks at the first hit alone: if that is not the wanted kind, a box for pointEntities or a face
// otherwise, the result is null and nothing behind it is tried. With wholeGroupOverride the entity
// itself is returned, without it the outermost group around it.
entity* DXpos3D::pickObject(int x, int y, bool wholeGroupOverride, bool pointEntities) {
    if (!wrappedWorld)
        return nullptr;
    const auto hits = viewport().pick(world, x, y);
    if (hits.empty())
        return nullptr;
    const sceneMesh& m = *hits.front().mesh;
    if (pointEntities ? m.part != -1 : m.part < 0)
        return nullptr;
    entity* e = findPickable(m.owner);
    if (!e || wholeGroupOverride)
        return e;
    return outermostGroup(*e);
}

// Unlike pickObject, it goes on past the first hit until it reaches a face of a selected entity,
// so unselected geometry in front does not block the pick. The mesh's part is returned as the face
// index.
pos3D::facePick DXpos3D::pickFace(int x, int y) {
    if (!wrappedWorld)
        return {};
    const std::unordered_set<entityId> selected = selectedTree();
    for (const sceneViewport::hit& h : viewport().pick(world, x, y)) {
        if (h.mesh->part < 0 || !selected.count(h.mesh->owner))
            continue;
        if (entity* e = findPickable(h.mesh->owner))
            return {e, h.mesh->part};
    }
    return {};
}

vertexHit DXpos3D::pickVertex(int x, int y) {
    if (!wrappedWorld)
        return {};
    for (const sceneViewport::hit& h : viewport().pick(world, x, y)) {
        if (h.mesh->part > -2)
            continue;
        const auto at = nodes.find(h.mesh->owner);
        // Part -4 gives index 2. Boxes and faces have parts above -2 and were skipped before this
        // point, so the cast cannot receive a negative number.
        const std::size_t i = static_cast<std::size_t>(-2 - h.mesh->part);
        if (at == nodes.end() || i >= at->second.markerPoints.size())
            continue;
        if (entity* e = findPickable(h.mesh->owner))
            return {at->second.markerPoints[i], e};
    }
    return {};
}

// ---- description
// -----------------------------------------------------------------------------------

std::vector<std::string> DXpos3D::describeScene() const {
    std::vector<std::string> lines;
    char buffer[160];
    for (const auto& m : world.meshes()) {
        std::string line;
        std::snprintf(buffer, sizeof buffer, "mesh %llu %d",
                      static_cast<unsigned long long>(m->owner), m->part);
        line += buffer;
        for (const meshGroup& g : m->groups()) {
            std::size_t textureKey = 0;
            if (g.texture && g.texture->pixels) {
                const auto& px = *g.texture->pixels;
                // The key is a hash of the pixel bytes, so equal images match wherever they are
                // stored. The palette and the size are not part of it, so a change to the palette
                // alone does not show.
                textureKey = std::hash<std::string_view>()(
                    std::string_view(reinterpret_cast<const char*>(px.data()), px.size()));
            }
            std::snprintf(buffer, sizeof buffer, " | q%02x c%.3f,%.3f,%.3f t%zx p%d n%d", g.quality,
                          g.colour[0], g.colour[1], g.colour[2], textureKey, g.perspective ? 1 : 0,
                          g.polygonSize);
            line += buffer;
            for (const meshVertex& v : g.vertices) {
                std::snprintf(buffer, sizeof buffer, " (%.2f %.2f %.2f ; %.4f %.4f)", v.position[0],
                              v.position[1], v.position[2], v.u, v.v);
                line += buffer;
            }
        }
        lines.push_back(std::move(line));
    }
    for (const auto& l : world.lights()) {
        const dvec3 p = l->at ? l->at->getPosition(nullptr) : dvec3{0, 0, 0};
        std::snprintf(buffer, sizeof buffer, "light %d %.2f %.2f %.2f r%.1f",
                      static_cast<int>(l->type), p[0], p[1], p[2], l->range);
        lines.emplace_back(buffer);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}
