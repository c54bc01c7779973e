#pragma once
// Painting a 2D view onto a canvas: background, grid and axis lines, the map's entities and
// brushes in the view's map mode, the current tool's selection and overlays. Also the shared
// pens and fonts, and the drawing helpers that tools use for faces, selection boxes and handles.

#include "geometry/vec3.h"
#include "platform/canvas.h"

#include <cstdint>

class entity;
class pos;
class viewTool;
struct winding;

// The options that change what a view draws.
struct drawSettings {
    bool blackBack = false;
    bool entityNames = false;
    bool lightRadius = false;
    bool forceLinks = false;
    bool templates = false;
    int largeness = 0;
    // Flat colours of textures: the mean colour, or the most frequent one.
    bool meanFlatColour = true;
};

// The flags a paint passes down the entity tree.
namespace drawFlag {
constexpr uint32_t penLocked = 1; // the caller chose the pen; descendants keep it
constexpr uint32_t heights = 2;
constexpr uint32_t mipMap = 4;
constexpr uint32_t lightRadius = 8;
constexpr uint32_t forceLinks = 16;
constexpr uint32_t names = 32;
constexpr uint32_t blackBack = 64;
constexpr uint32_t layerColour = 128;
constexpr uint32_t templates = 256;
} // namespace drawFlag

uint32_t drawFlagsFor(uint8_t mapMode, const drawSettings& settings);

// The shared pens.
namespace viewPens {
inline constexpr pen normal{{0, 128, 255}};
inline constexpr pen entityBrush{{128, 0, 0}};
inline constexpr pen selectedBrush{{255, 0, 0}};
inline constexpr pen selectedBox{{255, 0, 0}, 1, penStyle::dot};
inline constexpr pen disabledLayer{{128, 128, 128}};
inline constexpr pen box{{128, 128, 128}};
inline constexpr pen templatePreview{{128, 128, 128}, 1, penStyle::dash};
inline constexpr pen lightRadius{{0, 200, 0}};
inline constexpr pen link{{0, 0, 0}, 1, penStyle::dot};
inline constexpr pen arrow{{0, 0, 0}};
inline constexpr pen selection{{100, 100, 100}};
inline constexpr pen vertexBlue{{0, 0, 128}};
inline constexpr pen vertexRed{{255, 0, 0}};
inline constexpr pen rubberBand{{180, 100, 100}, 3, penStyle::dot};
inline constexpr pen embed{{200, 0, 0}};
} // namespace viewPens
pen minorGridPen(bool blackBack);
pen majorGridPen(bool blackBack);
pen markerPen(bool blackBack);
font nameFont(int largeness);
// The two fonts of the view labels.
font labelFont(int largeness);
font labelTitleFont(int largeness);

// A rectangle in map units of the view's axes.
struct mapRect {
    int32_t umin = 0;
    int32_t vmin = 0;
    int32_t umax = 0;
    int32_t vmax = 0;
};
// Where drawing must not be clipped.
inline constexpr mapRect worldRect{-10000, -10000, 10000, 10000};

// One paint's drawing state: the canvas, the pen and fill selected on it, the options and the
// tool asked about entity details.
class drawContext {
  public:
    drawContext(canvas& dc, const drawSettings& settings, viewTool* tool);

    canvas& dc;
    const drawSettings& settings;
    viewTool* tool;

    const pen& currentPen() const { return current; }
    // Selects `p` and answers the pen it replaces.
    pen selectPen(const pen& p);
    void selectFill(const fill& f);
    bool showsEntityDetails(const pos& view) const;
    bool showsHandles() const;

  private:
    pen current;
    fill currentFill;
};

// Draws a face's winding as one closed polygon with the current pen and fill (when `draw`) and
// answers the mean of its points.
vec3 drawFacePolygon(drawContext& ctx, const winding& w, const pos& view, bool draw = true);

// The brush part of an entity as a paint draws it: skipped without faces or when its bounds do
// not overlap `rect`; the pen of the map mode unless locked; centre marker when the tool shows
// handles.
void drawBrush(drawContext& ctx, const entity& e, const pos& view, const mapRect& rect,
               uint32_t flags);

// The dominant texture's flat colour of a brush (texture map mode); black without textures.
rgbColour dominantColour(const entity& e, bool meanFlatColour = true);

// The grid and axis lines across the pixel rectangle.
void drawGrid(drawContext& ctx, const pos& view, int left, int top, int right, int bottom);

// The paint of the pixel rectangle (left, top)-(right, bottom): background, grid and the tree
// from the root. Nothing without a map. `tool` is asked about entity details and handles.
void paintMap(canvas& dc, pos& view, int left, int top, int right, int bottom,
              const drawSettings& settings, viewTool* tool);
// The tool's selection display over a painted map: selecting never draws the map again.
void paintSelection(canvas& dc, pos& view, const drawSettings& settings, viewTool* tool);
// The tool's drag previews over the map and the selection.
void paintOverlay(canvas& dc, pos& view, viewTool* tool);

// A selection box: the box's pixel rectangle grown by 4 with the current pen, and its handles.
// kind 0 scale (diamonds at corners, squares at edge middles), 1 rotate (circles at corners),
// 2 skew and bevel (triangles).
void drawSelectionBox(drawContext& ctx, const vec3& mins, const vec3& maxs, int kind,
                      const pos& view);
// A square of half-size 2 around every winding point of the entity's brush.
void drawVertexHandles(drawContext& ctx, const entity& e, const pos& view);
