// What a 2D view draws: brushes in the four map modes, the grid, layers, point entities (boxes,
// angle indicators, names, light radii, target links), embedded maps, template previews,
// selections and overlays. Drawn through a canvas that records every call.

#include "document/builtinClasses.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/mapWriter.h"
#include "document/templates.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "textures/texture.h"
#include "views/entityDrawing.h"
#include "views/mapDrawing.h"
#include "views/overlay.h"
#include "views/pos.h"
#include "views/recordingCanvas.h"
#include "views/viewTool.h"

#include <gtest/gtest.h>

namespace {

// Paints small maps, built from text, on a recording canvas and compares the recorded shapes with
// expected counts, pens, colours and pixels. drawnMap reads the map with the classes in this
// string and sets up a view on it; paint() clears the record and paints the whole window, while
// other tests call single drawing functions on the same canvas. In its default view a map point
// (u, v) falls on pixel (u + 100, 200 - v), from which most expected coordinates follow. The
// overlay tests first record a shape for a view and then draw it or read its corners.
const char* const QC = "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n~ 2\nA light.\n*/\n"
                       "/*QUAKED info_null (0 0.5 0) (-4 -4 -4) (4 4 4)\n*/\n"
                       "/*QUAKED info_player_start (1 0 0) (-16 -16 -24) (16 16 32)\n*/\n"
                       "/*QUAKED func_door (0 .5 .8) ?\n*/\n"
                       "/*QUAKED trigger_relay (.5 .5 .5) (-8 -8 -8) (8 8 8)\n*/\n";

constexpr rgbColour BLUE{0, 128, 255};
constexpr rgbColour DARK_RED{128, 0, 0};
constexpr rgbColour GREY{128, 128, 128};

// keys is pasted in front of the closing brace, so it has to be whole "key" "value" lines, each
// with its line break.
std::string pointEntity(const std::string& cls, const std::string& origin,
                        const std::string& keys = "") {
    return "{\n\"classname\" \"" + cls + "\"\n\"origin\" \"" + origin + "\"\n" + keys + "}\n";
}

// Brushes inside a func_door belong to an entity, which gives them a colour other than that of
// world brushes.
std::string door(const std::string& brushes) {
    return "{\n\"classname\" \"func_door\"\n" + brushes + "}\n";
}

// state is "0" for a shown layer, "1" for a hidden one and "2" for a disabled one. The colour keys
// are fractions of 255: 0.8 gives 204 and 0.1 gives 25.
std::string colouredLayer(const std::string& state, const std::string& inside) {
    return "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"l\"\n\"XMPstate\" \"" + state +
           "\"\n\"XMPcolourr\" \"0.8\"\n\"XMPcolourg\" \"0.1\"\n\"XMPcolourb\" \"0.1\"\n" + inside +
           "}\n";
}

// A map read with the classes above and a top view of 400 x 300 pixels at scale 1 whose
// top-left corner is map (-100, 200).
struct drawnMap {
    fakePrompts prompts;
    // classes and resources are handed to the reader of doc and are declared before it. Members
    // are destroyed in reverse order, so doc goes first.
    entityClassList classes;
    fakeResources resources;
    std::unique_ptr<mapEntity> doc;
    headlessWindow window{400, 300};
    pos view;
    drawSettings settings;
    recordingCanvas dc;

    // u and v are the axes shown across and up the window: 0 is X, 1 is Y and 2 is Z. The default,
    // X and Y, is the top view.
    explicit drawnMap(const std::string& inside, int u = 0, int v = 1) {
        classes.loadText(QC, "test.qc");
        doc = readMapText(worldspawnText(inside), resources, &classes).document;
        // With the grid off, the lines recorded come from the entities alone. The grid test turns
        // it on again.
        doc->viewFlags &= static_cast<uint8_t>(~viewFlag::grid);
        view.window = &window;
        view.setAxes(u, v);
        view.map = doc.get();
        view.setRoot(doc.get());
        view.scaleU = 1;
        // Negative, so that a larger v lies higher in the window: v = 64 falls on row (64 - 200) /
        // -1 = 136.
        view.scaleV = -1;
        view.originU = -100;
        view.originV = 200;
    }
    // The i-th entity inside the given layer, both counted from 0.
    entity& at(std::size_t layer, std::size_t i) const {
        return *doc->getEntityList().itemAt(layer)->getEntityList().itemAt(i);
    }
    void paint(uint8_t mode = mapModes::normal, viewTool* tool = nullptr) {
        view.mapMode = mode;
        // The canvas keeps adding to its record, so it is emptied here for each paint to be
        // checked alone. Tests that call a drawing function directly clear it themselves.
        dc.shapes.clear();
        paintMap(dc, view, 0, 0, 400, 300, settings, tool);
    }
};

// Clockwise from the top left, with y growing downwards. Where the order of corners is not part of
// the check, cornerSet() is applied to both sides.
std::vector<canvasPoint> rectCorners(int l, int t, int r, int b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// The corners of a polygon as a sorted set, so the winding's start point does not matter.
std::vector<std::pair<int, int>> cornerSet(const std::vector<canvasPoint>& points) {
    std::vector<std::pair<int, int>> out;
    for (const canvasPoint& p : points)
        out.emplace_back(p.x, p.y);
    std::sort(out.begin(), out.end());
    // unique() drops only neighbours that are equal, so it needs the sort before it. Repeated
    // corners then count once.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

TEST(mapDrawing, normalModeDrawsWorldBrushesBlueAndEntityBrushesDarkRed) {
    drawnMap m(
        layerText("a", cuboidText(0, 0, 0, 64, 64, 64) + door(cuboidText(128, 0, 0, 192, 64, 64))));
    m.paint();
    const auto background = m.dc.of(drawnShape::fillRect);
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0].colour, (rgbColour{255, 255, 255}));
    // In the top view the four sides of a cuboid are edge-on and lie on the edges of its top and
    // bottom faces: two polygons per cuboid cover every edge.
    const auto world = m.dc.of(drawnShape::polygon, BLUE);
    ASSERT_EQ(world.size(), 2u);
    // X 0 to 64 gives columns 100 to 164, and Y 0 to 64 gives rows 200 up to 136.
    EXPECT_EQ(cornerSet(world[0].points), cornerSet(rectCorners(100, 136, 164, 200)));
    EXPECT_TRUE(world[0].f.hollow);
    const auto doorFaces = m.dc.of(drawnShape::polygon, DARK_RED);
    ASSERT_EQ(doorFaces.size(), 2u);
    EXPECT_EQ(cornerSet(doorFaces[0].points), cornerSet(rectCorners(228, 136, 292, 200)));
}

TEST(mapDrawing, brushesOutsideThePaintRectangleAreSkipped) {
    drawnMap m(
        layerText("a", cuboidText(-164, 0, 0, -100, 64, 64) + cuboidText(0, 0, 0, 64, 64, 64)));
    m.paint();
    // The first brush ends exactly at the left edge (u = -100): the overlap test is strict.
    EXPECT_EQ(m.dc.of(drawnShape::polygon).size(), 2u);
    m.dc.shapes.clear();
    // 50 pixels at scale 1 cover u from -100 to -50. The first brush ends at -100 and the second
    // begins at 0, so neither overlaps.
    paintMap(m.dc, m.view, 0, 0, 50, 300, m.settings, nullptr); // a strip left of both
    EXPECT_TRUE(m.dc.of(drawnShape::polygon).empty());
}

TEST(mapDrawing, aViewWithoutMapDrawsNothing) {
    drawnMap m(layerText("a", cuboidText(0, 0, 0, 64, 64, 64)));
    m.view.map = nullptr;
    m.paint();
    // Not even the background is filled.
    EXPECT_TRUE(m.dc.shapes.empty());
}

TEST(mapDrawing, heightsModeShadesByTheBrushCentreOnTheDepthAxis) {
    drawnMap m(layerText("a", cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(0, 0, 128, 64, 64, 192) +
                                  door(cuboidText(128, 0, 0, 192, 64, 64))));
    m.paint(mapModes::heights);
    // The paint itself works out this range from the lowest and highest Z of the brushes and
    // leaves it in the view.
    EXPECT_EQ(m.view.heightMin, 0);
    EXPECT_EQ(m.view.heightMax, 192);
    // Centre 32 of 0..192 gives 32 * 255 / 192 = 42; centre 160 gives 212. Door brushes too.
    EXPECT_EQ(m.dc.of(drawnShape::polygon, rgbColour{0, 0, 42}).size(), 4u);
    // 160 * 255 / 192 is 212.5 and 32 * 255 / 192 is 42.5: both are cut, not rounded. The four
    // polygons above are two of the lower brush and two of the door, whose centre is also at 32.
    EXPECT_EQ(m.dc.of(drawnShape::polygon, rgbColour{0, 0, 212}).size(), 2u);

    drawnMap flat(layerText("a", cuboidText(0, 0, 0, 64, 64, 0)));
    flat.paint(mapModes::heights); // no height range: the middle of the ramp, not a division by 0
    EXPECT_EQ(flat.dc.of(drawnShape::polygon, rgbColour{0, 0, 128}).size(), 2u);
}

TEST(mapDrawing, textureModeUsesTheDominantTexturesFlatColour) {
    drawnMap m(layerText("a", cuboidText(0, 0, 0, 64, 64, 64)));
    entity& b = m.at(0, 0);
    texture first("first");
    texture second("second");
    first.flatColour = {200, 10, 10};
    second.flatColour = {10, 200, 10};
    // Faces in order: first, second, second, first, ... : tied at two each after four faces, the
    // earlier leader keeps the lead; five faces of "second" against one would change it.
    const texture* order[6] = {&first, &second, &second, &first, &first, &second};
    // This order gives each texture three faces. The tie goes to first, the texture of face 0.
    for (int i = 0; i < 6; ++i)
        b.getBrush().faceAt(i)->tex = const_cast<texture*>(order[i]);
    EXPECT_EQ(dominantColour(b), (rgbColour{200, 10, 10}));
    m.paint(mapModes::mipMap);
    const auto faces = m.dc.of(drawnShape::polygon, rgbColour{200, 10, 10});
    ASSERT_EQ(faces.size(), 2u);
    // Texture mode draws its outlines 2 pixels wide with square caps.
    EXPECT_EQ(faces[0].p.width, 2);
    EXPECT_TRUE(faces[0].p.squareCaps);

    const texture* tie[6] = {&first, &second, &second, &first, &second, &first};
    for (int i = 0; i < 6; ++i)
        b.getBrush().faceAt(i)->tex = const_cast<texture*>(tie[i]);
    // Again three against three in a different order, with the same winner.
    EXPECT_EQ(dominantColour(b), (rgbColour{200, 10, 10}));
    // Now second has four faces against two, a real majority, and its colour wins although it does
    // not come first.
    b.getBrush().faceAt(5)->tex = &second;
    EXPECT_EQ(dominantColour(b), (rgbColour{10, 200, 10}));
}

TEST(mapDrawing, layerRules) {
    const std::string content =
        cuboidText(0, 0, 0, 64, 64, 64) + door(cuboidText(128, 0, 0, 192, 64, 64));
    {
        // Layer colour mode: plain brushes in the layer's colour, entity brushes keep theirs.
        drawnMap m(colouredLayer("0", content));
        m.paint(mapModes::layerColour);
        EXPECT_EQ(m.dc.of(drawnShape::polygon, rgbColour{204, 25, 25}).size(), 2u);
        EXPECT_EQ(m.dc.of(drawnShape::polygon, DARK_RED).size(), 2u);
        // The same map in normal mode: the layer's colour keys are then ignored for plain brushes.
        m.paint(mapModes::normal);
        EXPECT_EQ(m.dc.of(drawnShape::polygon, BLUE).size(), 2u);
    }
    {
        // Hidden: nothing of the layer at all.
        drawnMap m(colouredLayer("1", content));
        m.paint(mapModes::layerColour);
        EXPECT_TRUE(m.dc.of(drawnShape::polygon).empty());
    }
    {
        // Disabled: everything grey, even in layer colour mode and for entity brushes.
        drawnMap m(colouredLayer("2", content));
        m.paint(mapModes::layerColour);
        // Two polygons each for the brush and the door. The next check finds four in all, so none
        // is drawn in another colour.
        EXPECT_EQ(m.dc.of(drawnShape::polygon, GREY).size(), 4u);
        EXPECT_EQ(m.dc.of(drawnShape::polygon).size(), 4u);
        // Redrawing one entity of it alone (a selection change) uses the pen a full paint does.
        m.dc.shapes.clear();
        // A new context, as for a redraw outside a full paint. The mode passed is normal, yet the
        // layer's disabled state still has to turn the pen grey.
        drawContext ctx(m.dc, m.settings, nullptr);
        drawTree(ctx, *m.doc, &m.at(0, 1), m.view, worldRect,
                 drawFlagsFor(mapModes::normal, m.settings));
        // Only the two polygons of the door: its neighbour in the layer is not drawn with it.
        const auto faces = m.dc.of(drawnShape::polygon);
        ASSERT_EQ(faces.size(), 2u);
        EXPECT_EQ(faces[0].p.colour, GREY);
        EXPECT_EQ(cornerSet(faces[0].points), cornerSet(rectCorners(228, 136, 292, 200)));
    }
}

TEST(mapDrawing, layerColourKeysAreTruncatedToEightBits) {
    entity layer;
    layer.setKey("XMPcolourr", "1.5"); // 382 -> 126
    layer.setKey("XMPcolourg", "0.1");
    pen p;
    // Red and green are set but blue is missing, so there is no layer pen.
    EXPECT_FALSE(layerPen(layer, p)) << "all three keys are needed";
    layer.setKey("XMPcolourb", "x");
    ASSERT_TRUE(layerPen(layer, p));
    // 1.5 * 255 is 382.5, cut to 382, and 382 - 256 = 126. Blue is 0 because "x" holds no number.
    EXPECT_EQ(p.colour, (rgbColour{126, 25, 0}));
}

TEST(mapDrawing, gridLinesEveryEighthAreMajorNegativesToo) {
    drawnMap m(layerText("a", ""));
    m.doc->viewFlags |= viewFlag::grid;
    // The scale is map units per pixel: 300 rows of 4 units cover 1200 units, from 600 down to
    // -600.
    m.view.scaleU = 4;
    m.view.scaleV = -4;
    m.view.originU = -800;
    m.view.originV = 600; // v runs from 600 down to -600
    m.paint();
    const pen major = majorGridPen(false);
    std::vector<int> majorRows;
    int minorRows = 0;
    for (const auto& s : m.dc.of(drawnShape::line)) {
        // Keeps the horizontal lines, one for each grid row. The vertical ones are left out.
        if (s.points[0].y != s.points[1].y)
            continue;
        if (s.p == major)
            majorRows.push_back(s.points[0].y);
        else if (s.p == minorGridPen(false))
            ++minorRows;
    }
    std::sort(majorRows.begin(), majorRows.end());
    // Rows of v = 512, 0, -512, and the axis line one pixel below v = 0.
    EXPECT_EQ(majorRows, (std::vector<int>{m.view.screenV(512), m.view.screenV(0),
                                           m.view.screenV(0) + 1, m.view.screenV(-512)}));
    // Rows lie 64 units apart, from 576 to -576, which makes 19. Those at 512, 0 and -512 are the
    // major ones, every eighth, and leave 16.
    EXPECT_EQ(minorRows, 19 - 3);
    m.settings.blackBack = true;
    m.paint();
    EXPECT_EQ(m.dc.of(drawnShape::fillRect)[0].colour, (rgbColour{0, 0, 0}));
    // On a black background the grid has to have lines in this grey.
    EXPECT_FALSE(m.dc.of(drawnShape::line, rgbColour{100, 100, 100}).empty());
}

TEST(entityDrawing, pointEntityDetailsOnlyWhenZoomedIn) {
    drawnMap m(layerText("a", pointEntity("light", "32 32 96") + cuboidText(0, 0, 0, 64, 64, 64)));
    m.paint();
    const auto boxes = m.dc.of(drawnShape::rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].p, viewPens::box);
    // Class box -8..8 around the origin: map 24..40.
    EXPECT_EQ(boxes[0].points, (std::vector<canvasPoint>{{124, 176}, {140, 160}}));
    // At 8 units to a pixel the light's box of 16 units would be 2 pixels wide. It is left out,
    // while the brush beside it is still drawn.
    m.view.scaleU = 8;
    m.view.scaleV = -8;
    m.paint();
    EXPECT_TRUE(m.dc.of(drawnShape::rectangle).empty());
    EXPECT_EQ(m.dc.of(drawnShape::polygon).size(), 2u);
}

namespace {
// Answers three questions the drawing code puts to the current tool: it offers no box pen, asks
// for entity details at every zoom, and asks for handles.
struct classColourTool : viewTool {
    std::optional<pen> entityBoxPen() const override { return std::nullopt; }
    bool showsEntityDetails(const pos&) const override { return true; }
    bool showsHandles() const override { return true; }
};
} // namespace

TEST(entityDrawing, aToolWithoutBoxPenLetsEachClassUseItsColour) {
    drawnMap m(layerText("a", pointEntity("info_player_start", "0 0 0") +
                                  cuboidText(0, 0, 0, 64, 64, 64)));
    m.view.scaleU = 16; // the tool shows details at any zoom
    m.view.scaleV = -16;
    classColourTool tool;
    m.paint(mapModes::normal, &tool);
    const auto boxes = m.dc.of(drawnShape::rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    // The class text gives info_player_start the colour (1 0 0), which is 255, 0, 0.
    EXPECT_EQ(boxes[0].p.colour, (rgbColour{255, 0, 0}));
    // A tool that shows handles gets a centre marker on every brush.
    const auto markers = m.dc.of(drawnShape::ellipse, markerPen(false).colour);
    // Two entities but one marker: the player start has no brush to mark.
    ASSERT_EQ(markers.size(), 1u);
    // Centre (32, 32): pixel (8.25, 10.5) rounds to (8, 11).
    EXPECT_EQ(markers[0].points, (std::vector<canvasPoint>{{6, 9}, {10, 13}}));
}

TEST(entityDrawing, angleIndicators) {
    // u and v are the view's axes as in drawnMap. angle is in degrees in the XY plane, from X
    // towards Y, or -1 for straight up and -2 for straight down. A direction within the view gives
    // an arrow. One along the depth axis gives a circle one way and two lines the other: in the
    // top view -1 is the circle and -2 the lines.
    struct angleCase {
        int u, v;
        int16_t angle;
        drawnShape::kind shape;
        const char* tip; // where the arrow's middle corner lies from the anchor
    } cases[] = {
        {0, 1, 90, drawnShape::polygon, "up"},    {0, 1, 0, drawnShape::polygon, "right"},
        {0, 1, -1, drawnShape::ellipse, ""},      {0, 1, -2, drawnShape::line, ""},
        {1, 2, -1, drawnShape::polygon, "up"},    {0, 2, -2, drawnShape::polygon, "down"},
        {1, 2, 90, drawnShape::polygon, "right"}, {1, 2, 270, drawnShape::polygon, "left"},
        {0, 2, 0, drawnShape::polygon, "right"},  {0, 2, 180, drawnShape::polygon, "left"},
        {1, 2, 0, drawnShape::ellipse, ""},       {1, 2, 180, drawnShape::line, ""},
    };
    for (const angleCase& c : cases) {
        drawnMap m(layerText("a", ""), c.u, c.v);
        // With this origin, map (0, 0) falls on pixel (100, 100), the anchor passed below.
        m.view.originU = -100;
        m.view.originV = 100;
        drawContext ctx(m.dc, m.settings, nullptr);
        drawAngleIndicator(ctx, c.angle, 100, 100, m.view); // anchor: map (0, 0)
        const std::string what =
            std::to_string(c.u) + std::to_string(c.v) + " " + std::to_string(c.angle);
        ASSERT_FALSE(m.dc.shapes.empty()) << what;
        EXPECT_EQ(m.dc.shapes[0].what, c.shape) << what;
        if (c.shape == drawnShape::line) {
            EXPECT_EQ(m.dc.shapes.size(), 2u) << what;
        }
        if (c.shape == drawnShape::ellipse) {
            // A circle of radius 8 around the anchor.
            EXPECT_EQ(m.dc.shapes[0].points, (std::vector<canvasPoint>{{92, 92}, {108, 108}}))
                << what;
        }
        if (c.shape != drawnShape::polygon)
            continue;
        const canvasPoint tip = m.dc.shapes[0].points[1];
        // Left and right are tested first, so up and down are reached only when the tip is
        // straight above or below the anchor.
        const std::string dir = tip.x > 100   ? "right"
                                : tip.x < 100 ? "left"
                                : tip.y < 100 ? "up"
                                              : "down";
        EXPECT_EQ(dir, c.tip) << what;
        // The distances along both axes are added, so a tip 16 pixels away straight along one axis
        // passes, while a slanted one 16 pixels away does not.
        EXPECT_EQ(std::abs(tip.x - 100) + std::abs(tip.y - 100), 16) << what;
    }
}

TEST(entityDrawing, namesSitCentredAboveTheOrigin) {
    drawnMap m(layerText("a", pointEntity("light", "0 0 0")));
    m.settings.entityNames = true;
    m.paint();
    const auto texts = m.dc.of(drawnShape::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].label, "light");
    // Origin pixel (100, 200); 35 x 10 text: left 100 - 17, top 200 - 10 - 8.
    EXPECT_EQ(texts[0].points[0], (canvasPoint{83, 182}));
    EXPECT_EQ(texts[0].colour, (rgbColour{0, 0, 0}));
    EXPECT_EQ(texts[0].typeface, nameFont(0));
    // The names must change to white here, or they would be black on black.
    m.settings.blackBack = true;
    m.paint();
    EXPECT_EQ(m.dc.of(drawnShape::text)[0].colour, (rgbColour{255, 255, 255}));
}

TEST(entityDrawing, lightRadiusNeedsTheLightFlag) {
    drawnMap m(layerText("a", pointEntity("light", "0 0 0") +
                                  pointEntity("light", "64 0 0", "\"light\" \"100\"\n") +
                                  pointEntity("info_null", "0 64 0", "\"light\" \"200\"\n")));
    m.paint();
    EXPECT_TRUE(m.dc.of(drawnShape::ellipse).empty()) << "the option is off";
    m.settings.lightRadius = true;
    m.paint();
    const auto circles = m.dc.of(drawnShape::ellipse, viewPens::lightRadius.colour);
    // The info_null has a "light" key of 200 but gets no circle: its class decides, not the key.
    ASSERT_EQ(circles.size(), 2u);
    // No "light" key: radius 300. With "light" "100": 100.
    EXPECT_EQ(circles[0].points, (std::vector<canvasPoint>{{-200, -100}, {400, 500}}));
    // The origin (64, 0) is pixel (164, 200), and 100 to each side gives columns 64 to 264 and
    // rows 100 to 300.
    EXPECT_EQ(circles[1].points, (std::vector<canvasPoint>{{64, 100}, {264, 300}}));
}

TEST(entityDrawing, targetLinksFindEveryTargetIgnoringCase) {
    drawnMap m(layerText("a", pointEntity("trigger_relay", "0 0 0", "\"target\" \"t1\"\n") +
                                  pointEntity("info_null", "0 100 0", "\"targetname\" \"T1\"\n") +
                                  pointEntity("info_null", "100 0 0", "\"targetname\" \"t1\"\n") +
                                  pointEntity("info_null", "50 50 0", "\"targetname\" \"t2\"\n")));
    m.paint();
    EXPECT_TRUE(m.dc.of(drawnShape::line, viewPens::link.colour).empty()) << "links are off";
    m.settings.forceLinks = true;
    m.paint();
    std::vector<drawnShape> links, strokes;
    // Links and their arrow strokes are all recorded as lines, so the pen is what tells them
    // apart.
    for (const auto& s : m.dc.of(drawnShape::line))
        (s.p == viewPens::link ? links : strokes).push_back(s);
    // Both t1 targets are linked, also the one spelled "T1". The entity named t2 gets no link.
    ASSERT_EQ(links.size(), 2u);
    // From the source's pixel to the target's: Y = 100 lies at row 200 - 100 = 100.
    EXPECT_EQ(links[0].points, (std::vector<canvasPoint>{{100, 200}, {100, 100}}));
    EXPECT_EQ(links[1].points, (std::vector<canvasPoint>{{100, 200}, {200, 200}}));
    // Two strokes for each of the two links.
    ASSERT_EQ(strokes.size(), 4u);
    // The target above the source: a = 90, both strokes point down toward the source.
    EXPECT_GT(strokes[0].points[1].y, 100);
    EXPECT_GT(strokes[1].points[1].y, 100);
    EXPECT_EQ(strokes[0].p, viewPens::arrow);
}

// The results run from 0 up to 360 and are not negative, as (10, -10) giving 315 shows. A source
// and target at the same point have no direction and get 90.
TEST(entityDrawing, linkAngleRunsFromTheTargetBackToTheSource) {
    const struct {
        int dx, dy, a;
    } cases[] = {{0, 5, 90},   {0, -5, 270},   {0, 0, 90},     {10, 0, 0},     {-10, 0, 180},
                 {10, 10, 45}, {-10, 10, 135}, {10, -10, 315}, {-10, -10, 225}};
    for (const auto& c : cases)
        EXPECT_EQ(linkAngle(c.dx, c.dy), c.a) << c.dx << "," << c.dy;
}

TEST(entityDrawing, subtreeCentreAveragesTheBrushes) {
    drawnMap m(
        layerText("a", door(cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(128, 0, 0, 192, 64, 64))));
    // The brush centres lie at X 32 and 160, and their average is 96.
    EXPECT_EQ(subtreeCentre(m.at(0, 0)), (vec3{96, 32, 32}));
    // An entity without brushes gives the origin instead of a division by 0.
    EXPECT_EQ(subtreeCentre(entity()), (vec3{0, 0, 0}));
}

TEST(entityDrawing, embeddedMapsAreTheirBox) {
    drawnMap m(layerText(
        "a", "{\n\"classname\" \"embed\"\n\"origin\" \"0 0 0\"\n\"XMPminx\" \"-16\"\n"
             "\"XMPminy\" \"-16\"\n\"XMPminz\" \"0\"\n\"XMPmaxx\" \"16\"\n\"XMPmaxy\" \"32\"\n"
             "\"XMPmaxz\" \"8\"\n" +
                 cuboidText(0, 0, 0, 64, 64, 64) + "}\n"));
    m.paint();
    const auto boxes = m.dc.of(drawnShape::rectangle);
    // The box comes from the XMPmin and XMPmax keys.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].p.colour, (rgbColour{0, 127, 0}));
    EXPECT_TRUE(m.dc.of(drawnShape::polygon).empty()) << "the embedded content is not drawn";
    m.dc.shapes.clear();
    drawContext ctx(m.dc, m.settings, nullptr);
    drawSelected(ctx, m.at(0, 0), m.view, 0);
    ASSERT_EQ(m.dc.of(drawnShape::rectangle).size(), 1u);
    EXPECT_EQ(m.dc.of(drawnShape::rectangle)[0].p.colour, (rgbColour{200, 0, 0}));
    // Selecting changes the colour of the box but not its corners.
    EXPECT_EQ(m.dc.of(drawnShape::rectangle)[0].points, boxes[0].points);
}

TEST(entityDrawing, selectedEntitiesAreDrawnInFullInRed) {
    drawnMap m(layerText("a", door(cuboidText(0, 0, 0, 64, 64, 64)) +
                                  pointEntity("light", "300 0 0", "\"angle\" \"90\"\n")));
    drawContext ctx(m.dc, m.settings, nullptr);
    drawSelected(ctx, m.at(0, 0), m.view, 0);
    // Every face, edge-on ones too, and the closed group's brush with the group's rules.
    EXPECT_EQ(m.dc.of(drawnShape::polygon, viewPens::selectedBrush.colour).size(), 6u);
    m.dc.shapes.clear();
    drawSelected(ctx, m.at(0, 1), m.view, 0);
    const auto boxes = m.dc.of(drawnShape::rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].p, viewPens::selectedBox);
    EXPECT_EQ(m.dc.of(drawnShape::polygon).size(), 1u) << "the angle arrow";
    EXPECT_EQ(ctx.currentPen(), viewPens::normal) << "the pen is given back";
}

TEST(entityDrawing, templatePreviewsAreDashedGrey) {
    // The template functions are global, so the destructor empties them again for the tests that
    // follow. Being declared before the map, this object is destroyed after it.
    struct hooks {
        hooks() { installTemplateHooks(); }
        ~hooks() {
            setTemplateBoxFunction({});
            setTemplatePlacementFunction({});
        }
    } installed;
    drawnMap m(layerText("a", "{\n\"classname\" \"templateClass\"\n\"XMPentityname\" \"pillar\"\n" +
                                  cuboidText(0, 0, 0, 16, 16, 64) + "}\n" +
                                  "{\n\"classname\" \"templateInstance\"\n\"XMPclass\" \"pillar\"\n"
                                  "\"origin\" \"100 0 0\"\n}\n"));
    m.paint();
    EXPECT_TRUE(m.dc.of(drawnShape::polygon).empty())
        << "a closed template is not drawn, previews are off";
    m.settings.templates = true;
    m.paint();
    const auto faces = m.dc.of(drawnShape::polygon);
    // Both belong to the placed instance. The template's own brushes stay undrawn even with
    // previews on.
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].p, viewPens::templatePreview);
    // The template's square of 16 by 16 units, moved by the instance's origin of 100, begins at
    // column 100 + 100 = 200.
    EXPECT_EQ(cornerSet(faces[0].points), cornerSet(rectCorners(200, 184, 216, 200)));
}

TEST(overlay, shapesAreRecordedAndDrawnOverTheMap) {
    drawnMap m(layerText("a", ""));
    overlayShape band;
    // Stores the shape in band and asks the window to repaint its overlay. Nothing reaches the
    // canvas until drawOverlayShape().
    xorRect(band, m.view, 10, 10, 110, 60, true);
    EXPECT_EQ(m.window.overlayInvalidations, 1);
    EXPECT_EQ(m.window.invalidations, 0) << "the map is not drawn again";
    drawOverlayShape(m.dc, m.view, band);
    const auto outline = m.dc.of(drawnShape::polygon);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].p, viewPens::rubberBand);
    // Compared without cornerSet(), so the order of the corners counts here.
    EXPECT_EQ(outline[0].points, rectCorners(10, 10, 110, 60));
    const auto label = m.dc.of(drawnShape::text);
    ASSERT_EQ(label.size(), 1u);
    // The label is the size of the rectangle: 110 - 10 by 60 - 10.
    EXPECT_EQ(label[0].label, "100x50");
    EXPECT_EQ(label[0].mode, drawMode::exclusiveOr);

    // Too small for its label: the rectangle alone. Degenerate: nothing.
    m.dc.shapes.clear();
    // Only 30 by 5 pixels.
    xorRect(band, m.view, 10, 10, 40, 15, true);
    drawOverlayShape(m.dc, m.view, band);
    EXPECT_EQ(m.dc.of(drawnShape::polygon).size(), 1u);
    EXPECT_TRUE(m.dc.of(drawnShape::text).empty());
    m.dc.shapes.clear();
    // Left and right are both 10, so the width is 0.
    xorRect(band, m.view, 10, 10, 10, 50, true);
    drawOverlayShape(m.dc, m.view, band);
    EXPECT_TRUE(m.dc.shapes.empty());
    // With false as the last argument the shape is taken away, whatever the coordinates are.
    xorRect(band, m.view, 0, 0, 0, 0, false);
    EXPECT_FALSE(band.shown());
}

TEST(overlay, skewBevelAndPathShapes) {
    drawnMap m(layerText("a", ""));
    overlayShape s;
    // The right side slides down by 5 while the left stays, so the corner (10, 0) becomes (10, 5)
    // and (10, 20) becomes (10, 25).
    xorSkewV(s, m.view, 0, 0, 10, 20, 5, true);
    EXPECT_EQ(overlayCorners(s, m.view),
              (std::vector<canvasPoint>{{0, 0}, {10, 5}, {10, 25}, {0, 20}}));
    // Here the top edge slides to the right by 5 and the bottom edge stays.
    xorSkewU(s, m.view, 0, 0, 10, 20, 5, true);
    EXPECT_EQ(overlayCorners(s, m.view),
              (std::vector<canvasPoint>{{0, 20}, {5, 0}, {15, 0}, {10, 20}}));
    // Only that one coordinate moves, from 20 to 20 + 3 = 23.
    xorBevel(s, m.view, 0, 0, 10, 20, 3, 6, true); // corner index 6: corner 2's y
    EXPECT_EQ(overlayCorners(s, m.view),
              (std::vector<canvasPoint>{{0, 0}, {10, 0}, {10, 23}, {0, 20}}));
    m.view.snap = {-100, 200}; // the anchor at the window's top-left corner
    xorRotated(s, m.view, 0, 0, 10, 0, 90, true);
    // The corner (10, 0) turned by 90 degrees about the anchor at pixel (0, 0) ends 10 pixels
    // above it, since y grows downwards.
    EXPECT_EQ(overlayCorners(s, m.view)[1], (canvasPoint{0, -10}));
    xorPath(s, m.view, {{0, 0, 0}, {10.9f, 0, 0}}, true);
    // 10.9 + 100 is 110.9, which is cut to 110 rather than rounded to 111.
    EXPECT_EQ(s.points, (std::vector<canvasPoint>{{100, 200}, {110, 200}}));
    m.dc.shapes.clear();
    drawOverlayShape(m.dc, m.view, s);
    EXPECT_EQ(m.dc.of(drawnShape::polyline).size(), 1u);
    // One small box for each of the two path points, besides the line joining them.
    EXPECT_EQ(m.dc.of(drawnShape::rectangle).size(), 2u);
}

TEST(mapDrawing, selectionBoxHandles) {
    drawnMap m(layerText("a", ""));
    drawContext ctx(m.dc, m.settings, nullptr);
    // Each kind has its own handles, and the rectangle count includes the outline: kind 0 has 4
    // polygons and 4 rectangles, kind 1 has 4 ellipses, and kind 2 has 8 polygons.
    const struct {
        int kind;
        std::size_t polygons, rectangles, ellipses;
    } cases[] = {{0, 4, 5, 0}, {1, 0, 1, 4}, {2, 8, 1, 0}};
    for (const auto& c : cases) {
        m.dc.shapes.clear();
        drawSelectionBox(ctx, {0, 0, 0}, {64, 64, 64}, c.kind, m.view);
        EXPECT_EQ(m.dc.of(drawnShape::polygon).size(), c.polygons) << c.kind;
        EXPECT_EQ(m.dc.of(drawnShape::rectangle).size(), c.rectangles) << c.kind;
        EXPECT_EQ(m.dc.of(drawnShape::ellipse).size(), c.ellipses) << c.kind;
        // The outline: the box grown by 4 pixels, hollow.
        EXPECT_EQ(m.dc.of(drawnShape::rectangle)[0].points,
                  (std::vector<canvasPoint>{{96, 132}, {168, 204}}));
        EXPECT_TRUE(m.dc.of(drawnShape::rectangle)[0].f.hollow);
    }
}
