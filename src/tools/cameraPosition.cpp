/*
 * Holds two tools that work by single clicks rather than drags. One places the 3D camera with the
 * first click and aims it with the second; the other collects corners and lays them as a ring of
 * path_corner entities. Between clicks their state rests in positionerState and corners, while an
 * overlay follows the pointer. Both end by giving way to the previous tool, or to a default
 * selector if there is none.
 */
#include "tools/cameraPosition.h"

#include "camera/pos3D.h"
#include "document/edit.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"
#include "tools/selector.h"
#include "tools/tool.h"
#include "tools/toolSet.h"
#include "views/pos.h"

#include <cmath>

namespace {

std::string pointText(const char* what, const vec3& p) {
    return formatText("%s: (%i, %i, %i)", what, truncated(p[0]), truncated(p[1]), truncated(p[2]));
}

} // namespace

// ---- the camera positioner -------------------------------------------------------------------

cameraPosition::cameraPosition(toolSet& owner) : plainTool(owner, toolPicture::cameraPosition) {}

std::string cameraPosition::caption() const {
    return "Camera positioner";
}

void cameraPosition::mouseDown(pos& view, int x, int y, int button) {
    lastX = x;
    lastY = y;
    mapEntity* map = view.map;
    // Any other button gives up the positioning, as does a map without a camera.
    if (button != 1 || !map || !map->camera) {
        cancel(view);
        return;
    }
    const vec3 clicked = pointAtPixel(view, x, y);
    // State 0 waits for the position and state 1 for the look-at point; the second click goes back
    // to 0, ready for the next use.
    if (positionerState == 0) {
        host().onCamera(*map, [&](pos3D& camera) { camera.setPosition(clicked); });
        positionerState = 1;
        view.setStatusText(pointText("Position Camera", clicked));
        // The pixel of the first click is kept as the fixed end of the line that mouseMove draws
        // to the pointer.
        pressX = x;
        pressY = y;
    } else {
        const int u = view.orienu;
        const int v = view.orienv;
        host().onCamera(*map, [&](pos3D& camera) {
            // A look-at point on the camera itself gives no direction: the camera keeps its own.
            const vec3 at = camera.getPosition();
            // Only the two axes of the view are compared, since a click says nothing about depth.
            if (at[u] != clicked[u] || at[v] != clicked[v])
                camera.lookAt(clicked, view.depthAxis());
        });
        finish();
        view.setStatusText(pointText("Looking at", clicked));
        resetOverlay(view);
        positionerState = 0;
    }
    forgetOverlay();
}

void cameraPosition::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    const bool moved = x != lastX || y != lastY;
    tool::mouseMove(view, x, y, buttons, spaceHeld);
    if (positionerState == 1 && moved)
        xorLine(overlay, view, pressX, pressY, x, y, true);
    lastX = x;
    lastY = y;
}

void cameraPosition::viewActivated(pos& view) {
    resetOverlay(view);
}

void cameraPosition::finish() {
    // The check keeps this tool from replacing another one that has become current in the
    // meantime.
    if (tools.current() == this)
        tools.setTool(previousTool ? previousTool : &tools.at(toolIndex::brushSelector));
}

void cameraPosition::cancel(pos& view) {
    resetOverlay(view);
    // The status text is cleared only after a first click, so a message from elsewhere is not
    // wiped.
    if (positionerState != 0)
        view.setStatusText("");
    positionerState = 0;
    finish();
}

// ---- the path layer --------------------------------------------------------------------------

pathLay::pathLay(toolSet& owner) : plainTool(owner, toolPicture::pathLay) {}

std::string pathLay::caption() const {
    return "Path layer";
}

void pathLay::mouseDown(pos& view, int x, int y, int button) {
    lastX = x;
    lastY = y;
    if (button == 1) {
        // A refused click leaves the corners already placed as they are, and another button can
        // still lay the path.
        if (corners.size() >= MAX_PATH_CORNERS) {
            view.setStatusText("A path holds at most 40 corners");
            return;
        }
        lastCornerX = x;
        lastCornerY = y;
        const vec3 corner = pointAtPixel(view, x, y);
        corners.push_back(corner);
        view.setStatusText(pointText("Place corner", corner));
        // Puts the pointer on the new corner, so the open end of the path has no length until the
        // mouse moves.
        pointerX = x;
        pointerY = y;
        showPath(view);
        return;
    }
    // cancel follows in either case, so the corners are dropped even when the name was refused or
    // the layer did not accept the path.
    if (!corners.empty())
        layPath(view);
    cancel(view);
}

void pathLay::layPath(pos& view) {
    mapEntity* map = view.map;
    if (!map)
        return;
    const std::optional<std::string> asked = host().askPathName();
    if (!asked || asked->empty())
        return;
    // The cut comes before the index is added, so a corner's name can be longer: a name of 20
    // characters keeps 15, and corner 12 ends up with 17.
    const std::string name = asked->substr(0, 15);
    // One question for the whole path: a path with corners left out would name missing targets.
    if (!currentLayerAccepts(*map))
        return;
    const std::size_t n = corners.size();
    edit change(*map, "Lay path");
    entity* last = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        auto corner = std::make_unique<entity>();
        const std::string own = name + std::to_string(i);
        corner->setKey("classname", "path_corner");
        corner->setKey("targetname", own);
        corner->setKey("XMPentityname", own);
        // The remainder closes the ring: three corners target 1, 2 and 0 in turn, and a single
        // corner targets itself.
        corner->setKey("target", name + std::to_string((i + 1) % n));
        last = placeEntity(view, change, corners[i], std::move(corner));
    }
    // mouseDown calls this only with corners present, so the loop has run; the last corner placed
    // becomes the selection.
    map->selectOnly(last);
    change.commit();
}

void pathLay::showPath(pos& view) {
    if (corners.empty())
        return;
    // The path through the corners, and on from the last corner to the pointer.
    std::vector<vec3> points = corners;
    // Added to a copy, so the pointer's place never becomes a corner by itself.
    points.push_back(pointAtPixel(view, pointerX, pointerY));
    xorPath(overlay, view, points, true);
}

void pathLay::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    const bool moved = x != pointerX || y != pointerY;
    tool::mouseMove(view, x, y, buttons, spaceHeld);
    pointerX = x;
    pointerY = y;
    if (moved)
        showPath(view);
    lastX = x;
    lastY = y;
}

void pathLay::viewActivated(pos& view) {
    resetOverlay(view);
}

void pathLay::cancel(pos& view) {
    resetOverlay(view);
    if (!corners.empty())
        view.setStatusText("");
    lastCornerX = -1;
    lastCornerY = -1;
    corners.clear();
    // Without a previous tool the entity selector takes over, while the camera positioner falls
    // back to the brush selector.
    if (tools.current() == this)
        tools.setTool(previousTool ? previousTool : &tools.at(toolIndex::entitySelector));
}
