#pragma once
// The editing tools of the 2D views: every mouse action in a view, most editing commands and the
// selection display go through the current tool. One object of each of the seventeen tools lives
// as long as the editor (toolSet); switching tools only changes which is current.
//
// The operations are declared in the order of the tool interface; those without a base
// behaviour are supplied by every family (an empty body where a tool has nothing to do). A tool
// keeps its drag state, and the view the drag started in, only from button-down to button-up;
// it holds entities by reference and changes the map only through one `edit` per step, so the
// views repaint because the document tells them, never by hand.

#include "document/entityRef.h"
#include "edit/selectionTransform.h"
#include "geometry/vec3.h"
#include "tools/toolHost.h"
#include "views/overlay.h"
#include "views/viewTool.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class brush;
class edit;
class entityClassList;
class mapEntity;
class texture;
class toolSet;

// The tool pictures of the tray, the tool selector and the primitive popup (our own artwork,
// drawn by the window side; the numbers are the resource numbers of the tool table).
namespace toolPicture {
constexpr int none = 0;
constexpr int createCube = 2003;
constexpr int createWedge = 2004;
constexpr int createPyramid = 2005;
constexpr int createColumn = 2006;
constexpr int createSphere = 2007;
constexpr int brushSelector = 2009;
constexpr int areaSelector = 2010;
constexpr int entityFullSelector = 2011;
constexpr int multiVerticeSelector = 2012;
constexpr int vertexSelector = 2013;
constexpr int pathLay = 2014;
constexpr int cameraPosition = 2015;
constexpr int entitySelector = 2016;
constexpr int createHemisphere = 2017;
} // namespace toolPicture

class tool : public viewTool {
  public:
    tool(toolSet& owner, int picture);
    ~tool() override;
    tool(const tool&) = delete;
    tool& operator=(const tool&) = delete;

    // 0-3: the mouse in a 2D view. mouseMove's base sets the pointer shape when the pointer
    // moved and auto-scrolls while a button is held.
    void mouseDown(pos& view, int x, int y, int button) override = 0;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void mouseUp(pos& view, int x, int y, int button) override = 0;
    void doubleClick(pos& view, int x, int y, int button) override = 0;
    // 4: a map window or camera window became active.
    virtual void viewActivated(pos& view) = 0;
    // 5: every selection change: none and not toggle clears; toggle adds or removes.
    virtual void select(pos& view, entity* e, bool toggle) = 0;
    // 6: the name in the tool selector and the menus.
    virtual std::string caption() const;
    // 7, 8
    bool showsEntityDetails(const pos& view) const override;
    std::optional<pen> entityBoxPen() const override;
    // 9: back to idle from any state: overlays erased, capture released, status cleared.
    void cancel(pos& view) override = 0;
    // 10, 11
    void drawOverlay(pos& view, canvas& dc) override;
    void drawSelection(pos& view, drawContext& ctx) override = 0;
    // 12: the Insert key.
    void insertPrimitive(pos& view, int x, int y) override = 0;
    // 13-23: the editing commands. A view is needed only for its map (and, for paste, its
    // centre).
    virtual void deleteSelection(pos& view) = 0;
    virtual void group(pos& view) = 0;
    virtual void ungroup(pos& view) = 0;
    virtual void undrawSelection(pos& view, entity* e, bool toggle) = 0;
    virtual void copy(pos& view) = 0;
    virtual void paste(pos& view) = 0;
    virtual void cut(pos& view) = 0;
    virtual void selectNone(pos& view) = 0;
    virtual void csgSubtract(pos& view) = 0;
    virtual void csgIntersect(pos& view) = 0;
    virtual void hollow(pos& view) = 0;
    // 24
    virtual toolCursor cursor() const;
    // 25: class `index` of the map's class list chosen from the class menu.
    virtual void classChosen(pos& view, int index) = 0;
    // 26: Scale/Flip, Matrix and Multi Dupe proceed.
    virtual bool allowsMatrix() const;
    // 27
    bool acceptsBindings() const override;
    // 28: a copy of `proto` at pixel (x, y) on the view axes and the depth centre.
    void insertEntityAtPixel(pos& view, int x, int y, const entity& proto) override;
    // 29: `e` into the map at `point` (its class box snapped to the grid when snap is on), as one
    // step; it becomes the only selection. Answers it, none when the layer question said No.
    virtual entity* insertEntityAt(pos& view, const vec3& point, std::unique_ptr<entity> e);
    // 30-32
    virtual bool worksOnVertices() const;
    virtual void selectAllVertices(pos& view);
    virtual void invertVertices(pos& view);
    // 33
    bool showsHandles() const override;
    // 34: after switching from `old`, the view is drawn again (not only its selection display).
    virtual bool needsRepaintAfter(const tool* old, const pos& view) const;

    bool dragsIn(const pos& view) const override;

    int picture() const { return bitmap; }
    const overlayShape& overlayShown() const { return overlay; }
    // A tool made current starts without an overlay.
    void forgetOverlay() { overlay = overlayShape{}; }

    // The tool to return to when a temporary tool finishes or is cancelled.
    tool* previousTool = nullptr;
    int lastX = 0;
    int lastY = 0;

  protected:
    toolSet& tools;
    toolHost& host() const;
    // Erases the overlay (nothing is recorded any more).
    void resetOverlay(pos& view);

    // The drag preview last drawn; shown() when one is on screen.
    overlayShape overlay;

  private:
    int bitmap;
};

// ---- helpers the tools share ---------------------------------------------------------------

// A map coordinate toward zero as a whole number; one beyond the 32-bit range stops near its end
// (a brush can be dragged far off), and not-a-number gives 0.
int32_t truncated(float value);

// The views of the view's map, in list order (the view alone when it is in no list).
std::vector<pos*> viewsOfMap(const pos& view);
// Every view of the map draws its selection display again (a handle kind changed).
void redrawSelectionInViews(const pos& view);
// The point at (u, v) on the view's axes, on its depth centre: where the view puts what it inserts
// at a pixel or at its centre.
vec3 pointOnView(const pos& view, float u, float v);
// pointOnView at the map point under pixel (x, y).
vec3 pointAtPixel(const pos& view, int x, int y);
// The map point under pixel (x, y) on the view's axes, on the grid when the map snaps.
void snappedMapPoint(const pos& view, int x, int y, int32_t& u, int32_t& v);
// Entities are added where the view's root says: the map's current layer, or the opened group.
entity* addToRoot(pos& view, edit& change, std::unique_ptr<entity> e);
// The entity put into the map within `change` at `at` as insertEntityAt does it (class box
// snapped, origin truncated, display flags of its class), without the layer question or the
// selection.
entity* placeEntity(pos& view, edit& change, const vec3& at, std::unique_ptr<entity> e);
// The layer question before anything is added to a hidden or disabled current layer: true when
// the layer may take it (no question, or Yes).
bool currentLayerAccepts(mapEntity& map);
// A new brush into the view's map as one step named `caption`: `build` fills it with the texture
// new brushes get, the current texture of the map's first archive, else the archives' placeholder,
// whose faces are then named "BADTEXT". Answers the brush, none when `build` refused.
entity* addNewBrush(pos& view, const std::string& caption,
                    const std::function<bool(brush&, texture*)>& build);
// An entity's name for status texts: its "XMPentityname", else "Unnamed".
std::string entityName(const entity& e);
// The class list of the map (the default list when the map names none).
entityClassList& classListOf(const mapEntity& map);
// The planarity and convexity checks' questions put through the host's "Illegal vertex" dialogs;
// a closed dialog (or an unknown button) counts as "Ignore".
planarityQuestion askPlanarity(toolHost& host);
convexityQuestion askConvexity(toolHost& host);
