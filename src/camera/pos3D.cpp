/*
 * Connects the 3D camera to its document, its host and its input devices. Document notifications
 * are turned into per-entity updates and removals for the scene, while clicks become selections,
 * face edits or marked vertices depending on editMode. Keys, mouse and joystick are reduced to six
 * amounts for move, and posedCamera applies those to its pose and refreshes the projection through
 * setPosition. Face edit and touch-up share one savedRenderMode, so one mode has to end before the
 * other begins.
 */
#include "camera/pos3D.h"

#include "document/brushBuild.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"
#include "textures/wadFile.h"
#include "views/windowArrangement.h"

#include <algorithm>
#include <cmath>

namespace {

std::array<int, 4> asArray(const windowRect& r) {
    return {r.x, r.y, r.width, r.height};
}

int clamp16(int v) {
    return std::clamp(v, -32768, 32767);
}

} // namespace

pos3D::pos3D(mapEntity* document) {
    // A null document is allowed: the camera then has no root and no subscription, and the methods
    // below test `map` before using it.
    map = document;
    if (document) {
        setRoot(document);
        subscription =
            document->subscribe([this](const documentChange& change) { documentChanged(change); });
    }
}

pos3D::~pos3D() = default;

face* pos3D::facePick::get() const {
    // The face is looked up by index on each call, so a pick whose brush now has fewer faces gives
    // null. `owner` itself must still exist.
    if (!owner || index < 0 || index >= owner->getNumFaces())
        return nullptr;
    return owner->getBrush().faceAt(index);
}

std::array<int, 4> pos3D::arrangeQuarters(int width, int height) const {
    return asArray(arrangeRect(arrangement::quarters, arrangedWindow::camera, width, height));
}
std::array<int, 4> pos3D::arrangeXYLarge(int width, int height) const {
    return asArray(arrangeRect(arrangement::xyLarge, arrangedWindow::camera, width, height));
}
std::array<int, 4> pos3D::arrange3DLarge(int width, int height) const {
    return asArray(arrangeRect(arrangement::large3D, arrangedWindow::camera, width, height));
}

uint32_t pos3D::drawFlags() const {
    uint32_t flags = 0;
    if (editMode == editModes::touchUp)
        flags |= DRAW_VERTICES;
    if (!settings.renderPointEntities)
        flags |= NO_POINT_ENTITIES;
    return flags;
}

void pos3D::invalidateCamera() {
    if (window)
        window->invalidate(false);
}

void pos3D::updateEntityTree(entity& e, bool flag) {
    // A std::function because the lambda calls itself. The repaint is requested once, after the
    // whole subtree.
    std::function<void(entity&)> walk = [&](entity& x) {
        entityChanged(x, flag);
        for (entity* child : x.getEntityList())
            walk(*child);
    };
    walk(e);
    invalidateCamera();
}

void pos3D::removeEntityTree(entity& e) {
    std::function<void(entity&)> walk = [&](entity& x) {
        entityRemoved(x);
        for (entity* child : x.getEntityList())
            walk(*child);
    };
    walk(e);
    invalidateCamera();
}

void pos3D::documentChanged(const documentChange& change) {
    // A closing document gets no per-entity work and no repaint.
    if (change.closing())
        return;
    for (entity* e : change.removed)
        removeEntityTree(*e);
    for (const auto& r : change.changed) {
        // A change may put another object in an entity's place. The old one is then removed with
        // its subtree before the new one is entered; when both are the same, an update is enough.
        if (r.before && r.before != r.after)
            removeEntityTree(*r.before);
        if (r.after)
            updateEntityTree(*r.after, false);
    }
    for (entity* e : change.added)
        updateEntityTree(*e, false);
    // Comes after the entity updates, so that the selection is handled against a scene that
    // already matches the document.
    if (change.selection)
        afterSelectionChange();
    if (change.layers)
        invalidateCamera();
}

// ---- selection -------------------------------------------------------------------------------

void pos3D::selectPicked(entity* picked, bool add) {
    // Only normal mode changes the selection; the edit modes handle their clicks themselves in
    // leftButtonDown.
    if (editMode != editModes::normal || !host)
        return;
    beforeSelectionChange();
    host->select(*this, picked, add);
    // Only a plain click reports a new selected entity; a click that adds to the selection does
    // not.
    if (picked && !add)
        host->selectedEntityChanged(*this, *picked);
    invalidateCamera();
}

void pos3D::selectPickedVertex(const vertexHit& hit, bool add) {
    if (!map || !hit.owner)
        return;
    auto& marked = map->markedVertices;
    if (!add) {
        marked.clear();
    } else {
        // Adding a vertex that is already marked changes nothing: it is neither listed twice nor
        // unmarked.
        for (const markedVertex& m : marked)
            if (m.owner == hit.owner && m.p == hit.point)
                return;
    }
    marked.push_back({hit.point, hit.owner});
    if (!map->activeEdit())
        map->selectionChanged();
}

// ---- keys and mouse ----------------------------------------------------------------------------

bool pos3D::actionHeld(cameraAction action, const keyProbe& down) const {
    const auto& pair = settings.keys[static_cast<std::size_t>(action)];
    // An action has two key slots, 0 meaning unassigned. The second is probed only when it differs
    // from the first.
    return (pair[0] != 0 && down(pair[0])) || (pair[1] != 0 && pair[1] != pair[0] && down(pair[1]));
}

bool pos3D::isCameraKey(uint8_t virtualKey) const {
    // Without this test, key 0 would match the unassigned slots.
    if (virtualKey == 0)
        return false;
    for (const auto& pair : settings.keys)
        if (pair[0] == virtualKey || pair[1] == virtualKey)
            return true;
    return false;
}

bool pos3D::keyDown(const keyProbe& down) {
    // Running multiplies the travelling steps by 4 (40 becomes 160) but leaves the turning and
    // rolling steps alone.
    const int f = actionHeld(cameraAction::run, down) ? 4 : 1;
    bool moved = false;
    // Takes its amounts in the order move expects. Actions are tried one after another, so keys
    // held together combine, and opposite ones cancel out in their amounts.
    auto apply = [&](cameraAction a, int yaw, int pitch, int roll, int strafe, int rise, int back) {
        if (!actionHeld(a, down))
            return;
        move(yaw, pitch, roll, strafe, rise, back);
        invalidateCamera();
        moved = true;
    };
    apply(cameraAction::forward, 0, 0, 0, 0, 0, -40 * f);
    apply(cameraAction::backtrack, 0, 0, 0, 0, 0, 40 * f);
    apply(cameraAction::lookLeft, -10, 0, 0, 0, 0, 0);
    apply(cameraAction::lookRight, 10, 0, 0, 0, 0, 0);
    apply(cameraAction::moveUp, 0, 0, 0, 0, -40 * f, 0);
    apply(cameraAction::moveDown, 0, 0, 0, 0, 40 * f, 0);
    apply(cameraAction::strafeLeft, 0, 0, 0, -40 * f, 0, 0);
    apply(cameraAction::strafeRight, 0, 0, 0, 40 * f, 0, 0);
    apply(cameraAction::rollLeft, 0, 0, 20, 0, 0, 0);
    apply(cameraAction::rollRight, 0, 0, -20, 0, 0, 0);
    apply(cameraAction::lookUp, 0, -10, 0, 0, 0, 0);
    apply(cameraAction::lookDown, 0, 10, 0, 0, 0, 0);
    return moved;
}

bool pos3D::mouseMoved(int screenX, int screenY, bool leftButton, bool rightButton,
                       const keyProbe& down) {
    // Looking needs both the left button and the mlook key, and it wins over dragging when the
    // right button is down too.
    const bool look = leftButton && actionHeld(cameraAction::mlook, down);
    const bool drag = rightButton;
    if (!look && !drag)
        return false;
    const int f = actionHeld(cameraAction::run, down) ? 4 : 1;
    const int dx = clamp16(screenX - lastMouse.first);
    const int dy = clamp16(screenY - lastMouse.second);
    // Looking ignores the run factor. Dragging applies it and clamps again, since 20000 x 4 would
    // leave the 16-bit range. A downward drag gives a positive rise, the same sign as the moveDown
    // key.
    if (look)
        move(dx, dy, 0, 0, 0, 0);
    else
        move(0, 0, 0, clamp16(dx * f), clamp16(dy * f), 0);
    invalidateCamera();
    lastMouse = {screenX, screenY};
    return true;
}

bool pos3D::leftButtonDown(int x, int y, int screenX, int screenY, clickKeys keys,
                           const keyProbe& down) {
    // Recorded before any return, so that a look starting with this press measures its first
    // movement from here.
    lastMouse = {screenX, screenY};
    // With the mlook key held the press begins a look and picks nothing, unless Control is down.
    if (!keys.control && actionHeld(cameraAction::mlook, down))
        return false;
    if (editMode == editModes::faceEdit) {
        const facePick picked = pickFace(x, y);
        if (face* f = picked.get()) {
            if (keys.alt) {
                texture* current = host && map ? host->currentTexture(*map) : nullptr;
                if (current && map) {
                    edit change(*map, "Apply texture");
                    // The texture goes to the brush that modify returns, not to the picked face,
                    // so the face is found again there by its index.
                    entity* owner = change.modify(picked.owner);
                    if (face* copy = owner ? owner->getBrush().faceAt(picked.index) : nullptr) {
                        copy->tex = current;
                        copy->name = current->name;
                        // Must follow the assignment of the texture, so that the coordinates are
                        // worked out with the new one.
                        refreshTextureCoordinates(*copy);
                        change.commit();
                    }
                }
            } else if (host) {
                host->editFace(*this, *picked.owner, picked.index, keys.control);
            }
            (void)f;
        }
    } else if (editMode == editModes::touchUp) {
        const vertexHit hit = pickVertex(x, y);
        if (hit.owner)
            selectPickedVertex(hit, keys.control);
    } else {
        // Two passes: the second runs only when the first finds nothing, and a hit in it is
        // treated as a point entity.
        entity* picked = pickObject(x, y, keys.shift && keys.control, false);
        bool pointEntity = false;
        if (!picked) {
            picked = pickObject(x, y, false, true);
            pointEntity = picked != nullptr;
        }
        // A click on nothing is handled but leaves the selection as it was.
        if (!picked)
            return true;
        if (host) {
            // Stays true for a hit of the first pass. For a point entity it is true only if
            // something with faces is already selected, which is why this is settled before
            // selectPicked changes the selection.
            bool brushSelector = true;
            if (pointEntity) {
                brushSelector = false;
                for (std::size_t i = 0; map && i < map->selectionCount(); ++i)
                    if (map->selectionItem(i)->getNumFaces() > 0)
                        brushSelector = true;
            }
            host->useSelector(*this, brushSelector);
        }
        selectPicked(picked, keys.control);
    }
    showSelection();
    return true;
}

void pos3D::pickCurrentTexture(int x, int y) {
    const facePick picked = pickFace(x, y);
    const face* f = picked.get();
    wadFile* archive = map ? mainArchive(map->getWads()) : nullptr;
    // Needs a face with a texture as well as a main archive; otherwise the current texture stays.
    if (!f || !f->tex || !archive)
        return;
    archive->setCurrentTexture(f->tex);
    archive->addRecent(f->tex);
    if (host)
        host->currentTextureChanged(*this);
}

// ---- modes -----------------------------------------------------------------------------------

void pos3D::setRenderMode(uint8_t mode) {
    if (mode >= renderModes::count)
        return;
    // savedRenderMode is not touched, so a render mode chosen during face edit or touch-up is lost
    // when that mode ends.
    renderMode = mode;
    rebuildScene();
    invalidateCamera();
    if (host)
        host->modesChanged(*this);
}

bool pos3D::startFaceEdit() {
    if (editMode == editModes::faceEdit)
        return true;
    if (!map || map->selectionCount() == 0) {
        prompts().messageBox("Cannot continue", "Select a brush first", promptButtons::ok,
                             promptIcon::stop);
        return false;
    }
    // Ending touch-up first restores the user's render mode. Otherwise enterEditMode would save
    // touch-up's wireframe as the mode to return to.
    if (editMode == editModes::touchUp)
        endTouchUp();
    enterEditMode(editModes::faceEdit);
    editModeSwitched();
    return true;
}

void pos3D::endFaceEdit() {
    if (editMode != editModes::faceEdit)
        return;
    // Left before the host is told, so a call back into endFaceEdit returns at once.
    editMode = editModes::normal;
    if (host)
        host->faceEditEnded(*this);
    renderMode = savedRenderMode;
    editModeSwitched();
}

void pos3D::startTouchUp() {
    if (editMode == editModes::touchUp)
        return;
    if (editMode == editModes::faceEdit)
        endFaceEdit();
    enterEditMode(editModes::touchUp);
    // Marks are cleared on entering as well as on leaving, so none outlive or predate the mode.
    if (map)
        map->markedVertices.clear();
    editModeSwitched();
}

void pos3D::endTouchUp() {
    if (editMode != editModes::touchUp)
        return;
    editMode = editModes::normal;
    if (host)
        host->touchUpEnded(*this);
    renderMode = savedRenderMode;
    if (map)
        map->markedVertices.clear();
    editModeSwitched();
}

// Expects that no edit mode is active, because it overwrites savedRenderMode with the current
// render mode.
void pos3D::enterEditMode(uint8_t mode) {
    savedRenderMode = renderMode;
    renderMode = renderModes::wireframe;
    editMode = mode;
}

void pos3D::editModeSwitched() {
    rebuildScene();
    if (host)
        host->modesChanged(*this);
    invalidateCamera();
}

void pos3D::applySettings(const cameraSettings& changed) {
    // Stored first because the calls below work on the new settings. setBackClip stores the same
    // distance again but also marks the projection as changed.
    settings = changed;
    levelCamera();
    setDither(settings.dither);
    setBackClip(settings.backClip);
    invalidateCamera();
}

// ---- joystick --------------------------------------------------------------------------------

std::array<int, 6> joystickMove(const joystickReading& reading, const joystickReading& centre,
                                int axisCount, int speed, bool swapPitch) {
    // The speed is a divisor below, so zero and negative values become 1.
    if (speed <= 0)
        speed = 1;
    std::array<int, 6> d{};
    for (std::size_t i = 0; i < 6; ++i) {
        const int delta = reading.axes[i] - centre.axes[i];
        // The dead zone grows with the divisor: at speed 10 a deflection of 159 counts as 0, while
        // 160 survives and ends up as 16.
        d[i] = std::abs(delta) < 16 * speed ? 0 : delta;
    }
    enum { X, Y, Z, R, U, V };
    int yaw = 0, pitch = 0, roll = 0, strafe = 0, rise = 0, back = 0;
    // With six axes each has its own motion. With fewer, button bit 0 switches the stick between
    // travelling and turning, and a third axis, if there is one, serves as back or roll.
    if (axisCount == 6) {
        yaw = -d[U];
        pitch = d[R];
        roll = d[V];
        strafe = d[X];
        rise = d[Y];
        back = d[Z];
    } else if (reading.buttons & 1) {
        strafe = d[X];
        rise = d[Y];
        if (axisCount >= 3)
            back = d[Z];
    } else {
        yaw = d[X];
        pitch = d[Y];
        if (axisCount >= 3)
            roll = d[Z];
    }
    if (swapPitch)
        pitch = -pitch;
    return {yaw / speed, pitch / speed, roll / speed, strafe / speed, rise / speed, back / speed};
}

void pos3D::joystickTick(joystickDevice& device) {
    // Starts from the centre position, so an axis that the device leaves unwritten shows no
    // deflection.
    joystickReading reading = device.centre();
    if (!device.read(reading))
        return;
    const auto m = joystickMove(reading, device.centre(), device.axisCount(),
                                settings.joystickSpeed, settings.swapJoyPitch);
    // Deflections inside the dead zone are 0; one that survives it is at least 16 after the
    // division, so "nothing moves" is the same as "all six are 0".
    if (std::all_of(m.begin(), m.end(), [](int v) { return v == 0; }))
        return;
    move(m[0], m[1], m[2], m[3], m[4], m[5]);
    invalidateCamera();
}

// ---- posedCamera -----------------------------------------------------------------------------

bool posedCamera::resize(int width, int height) {
    // Sizes of at least 1 keep the aspect ratio finite for a collapsed window. Setting the
    // unchanged position again refreshes the projection and requests a repaint.
    viewportWidth = std::max(width, 1);
    viewportHeight = std::max(height, 1);
    setPosition(pose.position);
    return true;
}

double posedCamera::aspect() const {
    return static_cast<double>(viewportWidth) / std::max(viewportHeight, 1);
}

mat4 posedCamera::projection() const {
    // The back clip is held at 2 or more so that it stays beyond the near distance of 1.
    return multiply(perspectiveMatrix(60.0, aspect(), 1.0, std::max(settings.backClip, 2)),
                    pose.viewMatrix());
}

// The common last step of the pose changes here; altering `pose` without it would leave the
// projection out of date.
void posedCamera::setPosition(const vec3& point) {
    pose.position = point;
    projectionChanged();
    invalidateCamera();
}

void posedCamera::lookAt(const vec3& point, int keptAxis) {
    pose.lookAt(point, keptAxis);
    setPosition(pose.position);
}

void posedCamera::placeAt(float x, float y, float z, float yaw) {
    pose.placeAt(x, y, z, yaw);
    setPosition(pose.position);
}

void posedCamera::move(int yaw, int pitch, int roll, int strafe, int rise, int back) {
    pose.move(yaw, pitch, roll, strafe, rise, back);
    setPosition(pose.position);
}

void posedCamera::setBackClip(int distance) {
    settings.backClip = distance;
    // Requests no repaint of its own; applySettings does that after calling it.
    projectionChanged();
}

// ---- 3D camera to start ----------------------------------------------------------------------

const entity* playerStart(mapEntity& map) {
    entity* start = map.findByKeyValue(nullptr, "classname", "info_player_start");
    // Starts without an origin are passed over, each search continuing from the one before, until
    // one has a place or none is left.
    while (start && !start->hasOrigin())
        start = map.findByKeyValue(start, "classname", "info_player_start");
    return start;
}

void cameraToPlayerStart(pos3D& camera, const entity& start) {
    const entityClass* cls = start.getClass();
    // Lifts the camera by twice the class's max(1): a value of 16 raises it by 32. Without a class
    // it stays at the origin's height.
    const float lift = cls ? 2.0f * static_cast<float>(cls->max(1)) : 0.0f;
    const float yaw = start.angle == NO_ANGLE ? 0.0f : static_cast<float>(start.angle);
    camera.placeAt(start.origin[0], start.origin[1], start.origin[2] + lift, yaw);
}

bool cameraToStart(pos3D& camera) {
    // A camera without a document fails silently; only a missing start is reported to the user.
    if (!camera.map)
        return false;
    const entity* start = playerStart(*camera.map);
    if (!start) {
        prompts().messageBox("Cannot continue", "No info_player_start entity!", promptButtons::ok,
                             promptIcon::stop);
        return false;
    }
    cameraToPlayerStart(camera, *start);
    return true;
}
