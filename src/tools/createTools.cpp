/*
 * Turns a rectangle dragged in a 2D view into a new brush. The base class runs the whole drag: the
 * press stores the snapped start, each move redraws the outline, and the release works out start
 * and size, checks the layer and the sides, and has addNewBrush call build. The derived classes
 * supply the caption, the cursor and build, and the two round shapes also limit the sides.
 * dragView ties the steps together: the press sets it, release or cancel clears it, and moves in
 * another view draw nothing.
 */
#include "tools/createTools.h"

#include "document/entity.h"
#include "document/mapEntity.h"
#include "document/numberText.h"
#include "edit/primitives.h"
#include "platform/userPrompts.h"
#include "tools/tool.h"
#include "tools/toolSet.h"
#include "views/pos.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MIN_SIDES = 3;
constexpr int MAX_SIDES = 30;
// Spheres and hemispheres are built of this many strips.
constexpr int STRIPS = 4;

std::string sizeText(const vec3& d) {
    return formatText("size:(%i %i %i)", truncated(d[0]), truncated(d[1]), truncated(d[2]));
}

} // namespace

// A text of -1 becomes 4294967295 in the unsigned value and so lands in the upper branch; the
// final cast back to int is reached only with 3 to 30.
int sidesSetting(toolHost& host) {
    // Compared without sign, as the field is read: a negative number counts as a very large one;
    // what is no whole number reads as 0.
    const auto value =
        static_cast<uint32_t>(wholeNumberText<int32_t>(host.sidesText()).value_or(0));
    if (value < MIN_SIDES) {
        host.setSidesText("3");
        return MIN_SIDES;
    }
    if (value > MAX_SIDES) {
        host.setSidesText("30");
        return MAX_SIDES;
    }
    return static_cast<int>(value);
}

// ---- createCube ------------------------------------------------------------------------------

createCube::createCube(toolSet& owner, int picture) : plainTool(owner, picture) {}

std::string createCube::caption() const {
    return "Creating Cube";
}

toolCursor createCube::cursor() const {
    return toolCursor::createCube;
}

bool createCube::dragsIn(const pos& view) const {
    return dragView == &view;
}

void createCube::endPoint(const pos& view, int x, int y, int32_t& u, int32_t& v) const {
    u = view.mapU(x);
    v = view.mapV(y);
    // With the start at (0, 0) and the pointer at (100, -30), u is cut to 30 and keeps its
    // direction, giving (30, -30). Snapping comes after this, so the corner still ends on the grid
    // when the cut length is no grid multiple.
    if (host().shiftHeld()) {
        // The longer side is cut to the shorter one, the drag keeping its direction.
        const int32_t du = u - startU;
        const int32_t dv = v - startV;
        if (std::abs(du) > std::abs(dv))
            u = startU + (du >= 0 ? std::abs(dv) : -std::abs(dv));
        else
            v = startV + (dv >= 0 ? std::abs(du) : -std::abs(du));
    }
    if (view.map && (view.map->viewFlags & viewFlag::snap)) {
        u = view.snapU(u);
        v = view.snapV(v);
    }
}

void createCube::mouseDown(pos& view, int x, int y, int button) {
    if (button == 2) {
        cancel(view);
        return;
    }
    lastX = x;
    lastY = y;
    // The start is kept in map units, not pixels, so each move can convert it anew for the view as
    // it is then.
    snappedMapPoint(view, x, y, startU, startV);
    overlay = overlayShape{};
    dragView = &view;
    host().capture(view);
}

void createCube::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    tool::mouseMove(view, x, y, buttons, spaceHeld);
    lastX = x;
    lastY = y;
    if (buttons != 1 || dragView != &view)
        return;
    int32_t u = 0;
    int32_t v = 0;
    endPoint(view, x, y, u, v);
    view.setStatusText(formatText("(%ix%i)", u - startU, v - startV));
    xorRect(overlay, view, view.screenU(static_cast<float>(startU)),
            view.screenV(static_cast<float>(startV)), view.screenU(static_cast<float>(u)),
            view.screenV(static_cast<float>(v)), true);
}

void createCube::mouseUp(pos& view, int x, int y, int) {
    // Capture is given up before the early returns, so a release that belongs to no drag of this
    // view does not leave the mouse held.
    host().release(view);
    if (dragView != &view || !view.map) {
        dragView = nullptr;
        return;
    }
    dragView = nullptr;
    mapEntity& map = *view.map;
    int32_t u = 0;
    int32_t v = 0;
    // Shift is read again here: its state at the release decides, not the one at the last move.
    endPoint(view, x, y, u, v);
    // The view's rectangle on its axes; along the depth axis from the depth centre two grid
    // steps on.
    vec3 s = pointOnView(view, static_cast<float>(startU), static_cast<float>(startV));
    const float extent = static_cast<float>(2 * view.depthGrid());
    // All three sizes start as the depth extent and the two view axes are then overwritten, which
    // leaves the extent on the depth axis whichever way the view looks. With a depth grid of 16
    // that is 32. A drag toward smaller coordinates gives a negative size, which goes to build as
    // it is.
    vec3 d{extent, extent, extent};
    d[view.orienu] = static_cast<float>(u - startU);
    d[view.orienv] = static_cast<float>(v - startV);
    resetOverlay(view);
    // A layer that does not accept the brush ends the tool; a refused side count or a failed build
    // leaves it current for another drag.
    if (!currentLayerAccepts(map)) {
        tools.setTool(&tools.at(toolIndex::brushSelector));
        return;
    }
    if (!sidesAllowed(view))
        return;
    std::string status;
    // build fills status by reference during this call, so the text is read only once a brush was
    // added.
    entity* added = addNewBrush(
        view, caption(), [&](brush& b, texture* tex) { return build(b, s, d, tex, status); });
    if (!added)
        return;
    tools.setTool(&tools.at(toolIndex::brushSelector));
    // The current tool is asked for after the switch, because this class's own select does nothing
    // and would leave the new brush unselected.
    if (tool* now = tools.current())
        now->select(view, added, false);
    view.setStatusText(status);
}

bool createCube::build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) {
    if (!makeCuboid(b, s, d, tex))
        return false;
    // The text is made after the generator, which may have changed d, so it gives the size built.
    status = "Cube created - " + sizeText(d);
    return true;
}

bool createCube::sidesAllowed(pos&) {
    return true;
}

void createCube::cancel(pos& view) {
    resetOverlay(view);
    host().release(view);
    dragView = nullptr;
    tools.setTool(&tools.at(toolIndex::brushSelector));
}

// A creation tool leaves the selection alone while it is current.
void createCube::select(pos&, entity*, bool) {}

// ---- the other shapes ------------------------------------------------------------------------

createWedge::createWedge(toolSet& owner) : createCube(owner, toolPicture::createWedge) {}
std::string createWedge::caption() const {
    return "Creating Wedge";
}
toolCursor createWedge::cursor() const {
    return toolCursor::createWedge;
}
bool createWedge::build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) {
    if (!makeWedge(b, s, d, tex))
        return false;
    status = "Wedge created - " + sizeText(d);
    return true;
}

createColumn::createColumn(toolSet& owner) : createCube(owner, toolPicture::createColumn) {}
std::string createColumn::caption() const {
    return "Creating Column";
}
toolCursor createColumn::cursor() const {
    return toolCursor::createColumn;
}
bool createColumn::build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) {
    // The sides are read when the brush is built, so a change in the tray counts from the next
    // one. Columns and pyramids keep the base sidesAllowed, which leaves the range of 3 to 30 as
    // their only limit here.
    const int sides = sidesSetting(host());
    if (!makeColumn(b, s, d, tex, sides))
        return false;
    status = "Column created - " + sizeText(d) + formatText(", %i sides", sides);
    return true;
}

createPyramid::createPyramid(toolSet& owner) : createCube(owner, toolPicture::createPyramid) {}
std::string createPyramid::caption() const {
    return "Creating Pyramid";
}
toolCursor createPyramid::cursor() const {
    return toolCursor::createPyramid;
}
bool createPyramid::build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) {
    const int sides = sidesSetting(host());
    if (!makePyramid(b, s, d, tex, sides))
        return false;
    status = "Pyramid created - " + sizeText(d) + formatText(", %i sides", sides);
    return true;
}

createSphere::createSphere(toolSet& owner) : createCube(owner, toolPicture::createSphere) {}
std::string createSphere::caption() const {
    return "Creating Sphere";
}
toolCursor createSphere::cursor() const {
    return toolCursor::createSphere;
}
// Asked before the brush is made: 8 sides give 8 x 4 = 32 faces and pass, 9 give 36 and are
// refused.
bool createSphere::sidesAllowed(pos&) {
    // A sphere has sides x 4 faces, and a brush holds at most 32.
    if (sidesSetting(host()) * STRIPS <= MAXFACES)
        return true;
    prompts().messageBox("Cannot continue",
                         formatText("Cannot create spheres with more than %u faces", 8u),
                         promptButtons::ok, promptIcon::stop);
    return false;
}
bool createSphere::build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) {
    const int sides = sidesSetting(host());
    if (!makeSphere(b, s, d, tex, sides, STRIPS))
        return false;
    status = "Sphere created - " + sizeText(d) + formatText(", %i sides, %i strips", sides, STRIPS);
    return true;
}

createHemisphere::createHemisphere(toolSet& owner)
    : createCube(owner, toolPicture::createHemisphere) {}
std::string createHemisphere::caption() const {
    return "Creating Hemiphere";
}
toolCursor createHemisphere::cursor() const {
    return toolCursor::createHemisphere;
}
// The one extra face costs a whole side: 7 x 4 + 1 = 29 passes, 8 x 4 + 1 = 33 does not.
bool createHemisphere::sidesAllowed(pos&) {
    // sides x 4 faces and the base.
    if (sidesSetting(host()) * STRIPS + 1 <= MAXFACES)
        return true;
    prompts().messageBox("Cannot continue",
                         formatText("Cannot create hemispheres with more than %u faces", 7u),
                         promptButtons::ok, promptIcon::stop);
    return false;
}
bool createHemisphere::build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) {
    const int sides = sidesSetting(host());
    if (!makeHemisphere(b, s, d, tex, sides, STRIPS))
        return false;
    status =
        "Hemisphere created - " + sizeText(d) + formatText(", %i sides, %i strips", sides, STRIPS);
    return true;
}
