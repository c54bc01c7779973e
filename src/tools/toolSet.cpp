/*
 * Owns the editor's tools and carries out the switches between them. Commands from the menus and
 * picks in the tool selector first cancel the current tool in the active view, then all end in
 * `setTool`. That switch takes the 3D cameras out of conflicting edit modes, changes the shared
 * slot, tells the host and has the views redrawn. Which tool is current is kept only in the views'
 * shared slot, so `current` looks it up there every time. A cancel may itself change that slot,
 * which is why the commands read `current` again after it.
 */
#include "tools/toolSet.h"

#include "camera/pos3D.h"
#include "document/mapEntity.h"
#include "tools/areaSelectors.h"
#include "tools/brushSelector.h"
#include "tools/cameraPosition.h"
#include "tools/createTools.h"
#include "tools/entitySelector.h"
#include "tools/vertexSelector.h"
#include "views/pos.h"
#include "views/viewContext.h"
#include "views/viewList.h"

#include <algorithm>

namespace {

// Looked up by position, so the order must stay that of `toolIndex`: entry 8, for instance, is the
// caption of `cameraPosition`.
constexpr std::string_view CAPTIONS[TOOL_COUNT] = {
    "Entity Selector",   "Brush Selector",
    "Creating Cube",     "Creating Wedge",
    "Creating Column",   "Creating Pyramid",
    "Creating Sphere",   "Creating Hemiphere",
    "Camera positioner", "Partial selector",
    "Full selector",     "Multiple Entity selector",
    "Touch-up tool",     "Multiple vertice selector",
    "Brush Handle tool", "Multi handle selector",
    "Path layer",
};

// Area selectors are temporary: they take note of the tool they were chosen from in
// `previousTool`, and are never noted there themselves by the code below.
bool isAreaSelector(int index) {
    switch (static_cast<toolIndex>(index)) {
    case toolIndex::partialSelector:
    case toolIndex::fullSelector:
    case toolIndex::entityFullSelector:
    case toolIndex::multiVerticeSelector:
    case toolIndex::multiHandleSelector:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string_view toolCaption(int index) {
    return index >= 0 && index < TOOL_COUNT ? CAPTIONS[index] : std::string_view();
}

toolSet::toolSet(viewContext& views, toolHost& host) : shared(views), windowSide(host) {
    auto put = [this](toolIndex i, std::unique_ptr<tool> t) {
        list[static_cast<std::size_t>(i)] = std::move(t);
    };
    // Each tool receives this set while the list is still being filled, so a tool's constructor
    // must not reach for the others through it.
    put(toolIndex::entitySelector, std::make_unique<entitySelector>(*this));
    put(toolIndex::brushSelector, std::make_unique<brushSelector>(*this));
    put(toolIndex::createCube, std::make_unique<createCube>(*this));
    put(toolIndex::createWedge, std::make_unique<createWedge>(*this));
    put(toolIndex::createColumn, std::make_unique<createColumn>(*this));
    put(toolIndex::createPyramid, std::make_unique<createPyramid>(*this));
    put(toolIndex::createSphere, std::make_unique<createSphere>(*this));
    put(toolIndex::createHemisphere, std::make_unique<createHemisphere>(*this));
    put(toolIndex::cameraPosition, std::make_unique<cameraPosition>(*this));
    put(toolIndex::partialSelector, std::make_unique<partialSelector>(*this));
    put(toolIndex::fullSelector, std::make_unique<fullSelector>(*this));
    put(toolIndex::entityFullSelector, std::make_unique<entityFullSelector>(*this));
    put(toolIndex::vertexSelector, std::make_unique<vertexSelector>(*this));
    put(toolIndex::multiVerticeSelector, std::make_unique<multiVerticeSelector>(*this));
    put(toolIndex::handleTool, std::make_unique<handleTool>(*this));
    put(toolIndex::multiHandleSelector, std::make_unique<multiHandleSelector>(*this));
    put(toolIndex::pathLay, std::make_unique<pathLay>(*this));
    // The positioner returns to the tool current when it was chosen (the brush selector until
    // then); the path layer always to the entity selector.
    at(toolIndex::cameraPosition).previousTool = &at(toolIndex::brushSelector);
    at(toolIndex::pathLay).previousTool = &at(toolIndex::entitySelector);
}

// The list is destroyed after this body runs; the shared slot must not keep pointing at a tool
// that is about to go.
toolSet::~toolSet() {
    stop();
}

void toolSet::start() {
    // With the slot emptied first, `setTool` finds no old tool, so every open view with a map only
    // gets its selection display invalidated.
    shared.setCurrentTool(nullptr);
    setTool(&at(toolIndex::brushSelector), true);
}

void toolSet::stop() {
    // The slot belongs to the views and can hold a `viewTool` that is not in this list; such a
    // tool is left in place.
    if (shared.currentTool() && indexOf(current()) >= 0)
        shared.setCurrentTool(nullptr);
}

// Searching the list turns the slot's `viewTool` into a `tool` without a cast. An empty slot, or a
// tool from elsewhere, gives null.
tool* toolSet::current() const {
    viewTool* now = shared.currentTool();
    for (const auto& t : list)
        if (t.get() == now)
            return t.get();
    return nullptr;
}

tool& toolSet::at(toolIndex index) const {
    return *list[static_cast<std::size_t>(index)];
}

// There is no range check here; an index from outside has to pass `available` first, as in
// `choose`.
tool& toolSet::at(int index) const {
    return *list[static_cast<std::size_t>(index)];
}

int toolSet::indexOf(const tool* t) const {
    for (int i = 0; i < TOOL_COUNT; ++i)
        if (list[static_cast<std::size_t>(i)].get() == t)
            return i;
    return -1;
}

bool toolSet::available(int index) const {
    return index >= 0 && index < TOOL_COUNT;
}

void toolSet::setTool(tool* t, bool quiet) {
    if (!t)
        return;
    // Read before anything changes, since the repaint decision at the end compares the new tool
    // with this one.
    tool* old = current();
    // A camera mode ends here without choosing a tool of its own: this switch chooses.
    const bool wasSwitching = changing;
    // The earlier value is put back afterwards instead of plain false, so a switch nested in
    // another does not clear the flag while the outer one is still ending camera modes.
    changing = true;
    endCameraModesFor(t->worksOnVertices());
    windowSide.cameraModesFor(t->worksOnVertices());
    changing = wasSwitching;
    // A button still down belongs to the old tool: its release must not reach the new one.
    if (!quiet && windowSide.anyButtonHeld())
        shared.setIgnoreNextButtonUp(true);
    shared.setCurrentTool(t);
    t->forgetOverlay();
    windowSide.toolChanged(indexOf(t));
    windowSide.updateModeMenus();
    // The old tool's selection display goes; the new one's is drawn over the map, unless the map
    // itself looks different under the new tool (brush centres, entity boxes).
    for (pos* view : shared.views().all()) {
        if (!view->map || !view->window)
            continue;
        // `old` is tested first because `needsRepaintAfter` is asked about it; without an old tool
        // the lighter selection update is enough.
        if (!old || !t->needsRepaintAfter(old, *view))
            view->window->invalidateSelection();
        else
            view->window->invalidate(true);
    }
}

void toolSet::endCameraModesFor(bool vertices) {
    // Several views can show one map, so the maps are gathered without duplicates and each camera
    // is asked to leave its mode once. The modes are ended only after the walk over the views is
    // finished.
    std::vector<mapEntity*> maps;
    for (pos* view : shared.views().all())
        if (view->map && view->map->camera &&
            std::find(maps.begin(), maps.end(), view->map) == maps.end())
            maps.push_back(view->map);
    for (mapEntity* map : maps) {
        const uint8_t mode = map->camera->editMode;
        // The two modes exclude each other by kind of tool: touch-up ends for a tool that does not
        // work on vertices, face edit for one that does. Any other mode is left alone.
        if (!vertices && mode == editModes::touchUp)
            windowSide.onCamera(*map, [](pos3D& camera) { camera.endTouchUp(); });
        else if (vertices && mode == editModes::faceEdit)
            windowSide.onCamera(*map, [](pos3D& camera) { camera.endFaceEdit(); });
    }
}

// Goes through every view that has a map, not just the active one, and uses the current tool's own
// `select` with no object. It therefore has to run before the switch, while the old tool is still
// current.
void toolSet::clearSelections(pos*) {
    tool* now = current();
    if (!now)
        return;
    for (pos* view : shared.views().all())
        if (view->map)
            now->select(*view, nullptr, false);
}

// True means the id was recognised, not that the tool changed: choosing the current selector
// again, or the camera positioner without a camera, also returns true.
bool toolSet::command(uint16_t id, pos* active) {
    auto selectorCommand = [&](toolIndex target) {
        // Choosing the tool that is current changes nothing at all.
        if (current() == &at(target))
            return;
        if (tool* now = current(); now && active)
            now->cancel(*active);
        clearSelections(active);
        setTool(&at(target));
    };
    auto temporary = [&](toolIndex target) {
        tool* now = current();
        if (now && active)
            now->cancel(*active);
        // Read again because the cancel may have put another tool back. If an area selector's
        // cancel restores the brush selector, the brush selector is what gets noted as the tool to
        // return to.
        now = current();
        tool& area = at(target);
        if (now && !isAreaSelector(indexOf(now)))
            area.previousTool = now;
        setTool(&area);
    };
    // Unlike `selectorCommand`, this keeps the selections and also goes through the whole switch
    // when the target is already current.
    auto plain = [&](toolIndex target) {
        if (tool* now = current(); now && active)
            now->cancel(*active);
        setTool(&at(target));
    };
    switch (id) {
    case toolCommand::entity:
        selectorCommand(toolIndex::entitySelector);
        break;
    case toolCommand::brush:
        selectorCommand(toolIndex::brushSelector);
        break;
    case toolCommand::brushHandles:
        selectorCommand(toolIndex::handleTool);
        break;
    case toolCommand::selectPartial:
        temporary(toolIndex::partialSelector);
        break;
    case toolCommand::selectFull:
        temporary(toolIndex::fullSelector);
        break;
    case toolCommand::selectMultipleEntities:
        temporary(toolIndex::entityFullSelector);
        break;
    case toolCommand::next: {
        // The tool current at the command decides, not the one its cancel may have put back.
        const int now = indexOf(current());
        if (tool* t = current(); t && active)
            t->cancel(*active);
        // The round is entity selector, brush selector, vertex selector, then entity selector
        // again; from any other tool it starts at the entity selector.
        toolIndex to = toolIndex::entitySelector;
        if (now == static_cast<int>(toolIndex::entitySelector))
            to = toolIndex::brushSelector;
        else if (now == static_cast<int>(toolIndex::brushSelector))
            to = toolIndex::vertexSelector;
        setTool(&at(to));
        break;
    }
    case toolCommand::layPath: {
        if (tool* now = current(); now && active)
            now->cancel(*active);
        // Only the active view's selection is dropped here, where the selector commands clear it
        // in all views with a map.
        if (active && active->map) {
            if (tool* now = current())
                now->select(*active, nullptr, false);
        }
        setTool(&at(toolIndex::pathLay));
        break;
    }
    case toolCommand::cameraPositioner: {
        if (!active || !active->map || !active->map->camera)
            break;
        if (tool* now = current())
            now->cancel(*active);
        tool& positioner = at(toolIndex::cameraPosition);
        // The positioner must not become its own previous tool, or leaving it would lead back to
        // itself.
        if (tool* now = current(); now && now != &positioner)
            positioner.previousTool = now;
        setTool(&positioner);
        break;
    }
    case toolCommand::createCube:
        plain(toolIndex::createCube);
        break;
    case toolCommand::createWedge:
        plain(toolIndex::createWedge);
        break;
    case toolCommand::createColumn:
        plain(toolIndex::createColumn);
        break;
    case toolCommand::createPyramid:
        plain(toolIndex::createPyramid);
        break;
    case toolCommand::createSphere:
        plain(toolIndex::createSphere);
        break;
    case toolCommand::createHemisphere:
        plain(toolIndex::createHemisphere);
        break;
    default:
        return false;
    }
    return true;
}

// An index outside the list is ignored. Choosing the current tool again still cancels and
// switches, and selections are not cleared, unlike with the selector commands.
void toolSet::choose(int index, pos* active) {
    if (!available(index))
        return;
    tool* now = current();
    if (now && active)
        now->cancel(*active);
    now = current();
    tool& chosen = at(index);
    // Going from one area selector to another keeps the `previousTool` already stored, so the way
    // back never leads to an area selector.
    if (isAreaSelector(index) && now && !isAreaSelector(indexOf(now)))
        chosen.previousTool = now;
    setTool(&chosen);
}

void toolSet::viewClosing(pos& view) {
    // A drag in another view goes on undisturbed, since only the tool's drag in the closing view
    // counts.
    if (tool* now = current(); now && now->dragsIn(view))
        now->cancel(view);
}
