/*
 * Supplies the default behaviour of the tools and the helpers they share for placing things in a
 * map. An inserted entity passes from pixel to point on the view's depth centre, then through the
 * layer question, and is snapped, added and resolved within one `edit`; after the commit it
 * becomes the selection. New brushes take a similar path, but are built by a callback before the
 * edit opens. The remaining helpers convert coordinates, find the views of a map and wrap the
 * host's dialogs.
 */
#include "tools/tool.h"

#include "camera/pos3D.h"
#include "document/bounds.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/transform.h"
#include "platform/userPrompts.h"
#include "textures/wadFile.h"
#include "tools/toolSet.h"
#include "views/mapDrawing.h"
#include "views/pos.h"
#include "views/viewContext.h"
#include "views/viewList.h"

#include <algorithm>
#include <cmath>

tool::tool(toolSet& owner, int picture) : tools(owner), bitmap(picture) {}

tool::~tool() = default;

toolHost& tool::host() const {
    return tools.host();
}

void tool::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    if (x != lastX || y != lastY)
        host().setCursor(view, cursor());
    viewTool::mouseMove(view, x, y, buttons, spaceHeld);
}

std::string tool::caption() const {
    return "Possible error! Integrity lost! Save now!";
}

bool tool::showsEntityDetails(const pos& view) const {
    return viewTool::showsEntityDetails(view);
}

std::optional<pen> tool::entityBoxPen() const {
    return viewTool::entityBoxPen();
}

void tool::drawOverlay(pos& view, canvas& dc) {
    drawOverlayShape(dc, view, overlay);
}

toolCursor tool::cursor() const {
    return toolCursor::arrow;
}

bool tool::allowsMatrix() const {
    return true;
}

bool tool::acceptsBindings() const {
    return false;
}

void tool::insertEntityAtPixel(pos& view, int x, int y, const entity& proto) {
    insertEntityAt(view, pointAtPixel(view, x, y), proto.copy());
}

entity* tool::insertEntityAt(pos& view, const vec3& at, std::unique_ptr<entity> e) {
    mapEntity* map = view.map;
    // The layer question stands last, so the user is not asked when there is nothing to insert. A
    // refusal returns before the edit opens, and the entity is destroyed with the parameter that
    // owns it.
    if (!map || !e || !currentLayerAccepts(*map))
        return nullptr;
    edit change(*map, "Insert entity");
    entity* added = placeEntity(view, change, at, std::move(e));
    change.commit();
    // Selecting waits until the commit has closed the edit, because a selection change made during
    // an open edit leaves telling the views to that edit.
    select(view, added, false);
    return added;
}

entity* placeEntity(pos& view, edit& change, const vec3& at, std::unique_ptr<entity> e) {
    mapEntity& map = change.document();
    // The entity takes the target map's class of its name, whatever list it was made with.
    const std::string* name = e->getKey("classname");
    const entityClass* cls = classListOf(map).lookup(name ? *name : std::string_view("brush"));
    vec3 point = at;
    if ((map.viewFlags & viewFlag::snap) && cls->hasBoundingBox()) {
        // The class box's minimum corner lands on the grid, not the origin.
        const int u = view.orienu;
        const int v = view.orienv;
        const float minU = static_cast<float>(cls->min(u));
        const float minV = static_cast<float>(cls->min(v));
        // Shifts to the box corner, snaps that, and shifts back. With a box minimum of -16 and a
        // point at 37 the corner is 21; if that snaps to 16, the origin becomes 32 and the box
        // starts at 16. The depth axis keeps the value it came with.
        point[u] = static_cast<float>(view.snapU(static_cast<int32_t>(point[u] + minU))) - minU;
        point[v] = static_cast<float>(view.snapV(static_cast<int32_t>(point[v] + minV))) - minV;
    }
    e->setOrigin(truncatedCoordinate(point[0]), truncatedCoordinate(point[1]),
                 truncatedCoordinate(point[2]));
    e->setFlags(cls->defaultFlags);
    entity* added = addToRoot(view, change, std::move(e));
    added->resolveClasses(classListOf(map));
    added->resolveTextures(map.getWads());
    return added;
}

bool tool::worksOnVertices() const {
    return false;
}

void tool::selectAllVertices(pos&) {}

void tool::invertVertices(pos&) {}

bool tool::showsHandles() const {
    return false;
}

bool tool::needsRepaintAfter(const tool*, const pos&) const {
    return false;
}

bool tool::dragsIn(const pos&) const {
    return false;
}

void tool::resetOverlay(pos& view) {
    // Erasing needs the recorded shape, so the record is reset afterwards.
    if (overlay.kind != overlayKind::none)
        xorRect(overlay, view, 0, 0, 0, 0, false);
    overlay = overlayShape{};
}

// ---- helpers ---------------------------------------------------------------------------------

std::vector<pos*> viewsOfMap(const pos& view) {
    if (view.list())
        return view.list()->viewsOf(view.map);
    // The cast lets the lone view fit a list of changeable views; writing through it is valid only
    // if the caller's object is not itself const.
    return {const_cast<pos*>(&view)};
}

void redrawSelectionInViews(const pos& view) {
    for (pos* v : viewsOfMap(view))
        if (v->window)
            v->window->invalidateSelection();
}

vec3 pointOnView(const pos& view, float u, float v) {
    const float depth = static_cast<float>(view.depthCentre());
    // Fills every axis with the depth so that the one left after u and v are written holds it,
    // whichever way the view faces. With u on axis 0, v on axis 2 and depth 64, (10, 20) gives
    // (10, 64, 20).
    vec3 point{depth, depth, depth};
    point[view.orienu] = u;
    point[view.orienv] = v;
    return point;
}

int32_t truncated(float value) {
    // Only not-a-number differs from itself. It has to be caught before the cast, whose result
    // would be undefined for it.
    if (!(value == value))
        return 0;
    // The limit is the largest float below 2^31; 2147483647 would round up to 2^31 as a float and
    // no longer fit. So 3e9 gives 2147483520, and -7.9 gives -7.
    return static_cast<int32_t>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

vec3 pointAtPixel(const pos& view, int x, int y) {
    return pointOnView(view, static_cast<float>(view.mapU(x)), static_cast<float>(view.mapV(y)));
}

void snappedMapPoint(const pos& view, int x, int y, int32_t& u, int32_t& v) {
    u = view.mapU(x);
    v = view.mapV(y);
    if (view.map && (view.map->viewFlags & viewFlag::snap)) {
        u = view.snapU(u);
        v = view.snapV(v);
    }
}

entity* addToRoot(pos& view, edit& change, std::unique_ptr<entity> e) {
    entity* root = view.rootEntity();
    // With no root, or the map itself as root, the edit chooses the parent; any other root
    // receives the entity directly.
    if (!root || root == view.map)
        return change.add(std::move(e));
    return change.addTo(*root, std::move(e));
}

bool currentLayerAccepts(mapEntity& map) {
    entity* layer = map.childContainer();
    if (!layer || layer == &map)
        return true;
    const entityClass* cls = layer->getClass();
    // A layer without a class raises no question; otherwise being either hidden or disabled is
    // enough to ask.
    if (!cls || (cls->isVisible(*layer) && cls->isEnabled(*layer)))
        return true;
    return prompts().messageBox(
               "Continue?", "Attempting to add an entity to a disabled or hidden layer. Continue?",
               promptButtons::yesNo, promptIcon::question) == promptAnswer::yes;
}

entity* addNewBrush(pos& view, const std::string& caption,
                    const std::function<bool(brush&, texture*)>& build) {
    // The caller must make sure that the view has a map.
    mapEntity& map = *view.map;
    const wadList& wads = map.getWads();
    texture* tex = nullptr;
    if (const wadFile* archive = mainArchive(wads))
        tex = archive->currentTexture();
    // Has to be noted before the placeholder is looked up, since `tex` no longer tells the two
    // cases apart afterwards. It also covers an archive that has no current texture.
    const bool named = !tex;
    if (named)
        tex = resolveTexture(wads, "BADTEXT");
    auto made = std::make_unique<entity>();
    // Runs before the edit opens, so a refusal leaves the map untouched and the unfinished entity
    // is simply destroyed.
    if (!build(made->getBrush(), tex))
        return nullptr;
    if (named)
        for (const auto& f : made->getBrush().getFaces())
            f->name = "BADTEXT";
    edit change(map, caption);
    entity* added = addToRoot(view, change, std::move(made));
    added->resolveClasses(classListOf(map));
    change.commit();
    return added;
}

std::string entityName(const entity& e) {
    const std::string* name = e.getKey("XMPentityname");
    return name ? *name : std::string("Unnamed");
}

entityClassList& classListOf(const mapEntity& map) {
    entityClassList* list = map.getClassList();
    return list ? *list : defaultClassList();
}

planarityQuestion askPlanarity(toolHost& host) {
    // The host is captured by reference and must outlive the returned question.
    return [&host] {
        const int id = host.askIllegalVertex(illegalVertexDialog::pointOffPlane);
        switch (id) {
        // These button numbers are used directly as values of the answer type, so the two must
        // stay in step.
        case 103:
        case 151:
        case 152:
            return static_cast<planarityAnswer>(id);
        default:
            return planarityAnswer::ignore;
        }
    };
}

convexityQuestion askConvexity(toolHost& host) {
    return [&host] {
        const int id = host.askIllegalVertex(illegalVertexDialog::nonConvex);
        // Accepts a different set of buttons than the planarity question: 101 is an answer here
        // and 151 counts as ignore, while there it is the reverse.
        return id == 101 || id == 103 ? static_cast<convexityAnswer>(id) : convexityAnswer::ignore;
    };
}

void toolHost::onCamera(mapEntity& map, const std::function<void(pos3D&)>& f) {
    // Without a camera the callback is not called, and the caller gets no sign of it.
    if (map.camera)
        f(*map.camera);
}
