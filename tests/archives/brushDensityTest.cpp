// Brush density: the three 8 x 8 passes with the strict overlap rule, the ramp, and the figure.

#include "archives/brushDensity.h"
#include "document/entityClass.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <gtest/gtest.h>

namespace {

std::string world(const std::string& brushes, const std::string& after) {
    return "{\n\"classname\" \"worldspawn\"\n" + brushes + "}\n" + after;
}

std::string pointAt(int x, int y, int z) {
    return "{\n\"classname\" \"light\"\n\"origin\" \"" + std::to_string(x) + " " +
           std::to_string(y) + " " + std::to_string(z) + "\"\n}\n";
}

std::size_t cellsWithValue(const densityPass& pass, uint8_t v) {
    std::size_t n = 0;
    for (int r = 0; r < DENSITY_CELLS; ++r)
        for (int c = 0; c < DENSITY_CELLS; ++c)
            n += pass.value(r, c) == v ? 1 : 0;
    return n;
}

TEST(brushDensity, brushesInOneCellGiveOneRedCellAndSixtyThreeBlue) {
    fakePrompts prompts;
    fakeResources resources;
    // The far point entity (box +-8) stretches the map to 0..1008 on every axis: cells of 126.
    const readResult r =
        readMapText(world(cuboidText(0, 0, 0, 32, 32, 32) + cuboidText(32, 0, 0, 64, 64, 64),
                          pointAt(1000, 1000, 1000)),
                    resources);
    const densityAnalysis a = analyseDensity(*r.document);
    EXPECT_EQ(a.mins, (vec3{0, 0, 0}));
    EXPECT_EQ(a.maxs, (vec3{1008, 1008, 1008}));
    for (const densityPass* pass : {&a.xy, &a.xz, &a.yz}) {
        EXPECT_EQ(pass->max, 2u);
        EXPECT_EQ(pass->counts[0][0], 2u);
        EXPECT_EQ(pass->value(0, 0), 255);
        EXPECT_EQ(cellsWithValue(*pass, 0), 63u);
        EXPECT_TRUE(pass->shown);
    }
    EXPECT_EQ(densityColour(a.xy.value(0, 0)), (rgbColour{255, 0, 0}));
    EXPECT_EQ(densityColour(a.xy.value(7, 7)), (rgbColour{0, 0, 255}));
}

TEST(brushDensity, aBrushTouchingACellBorderIsNotInThatCell) {
    fakeResources resources;
    // Box 0..512 on every axis: cells of 64.
    const readResult r =
        readMapText(world(cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(64, 0, 0, 192, 64, 64) +
                              cuboidText(0, 448, 448, 64, 512, 512),
                          pointAt(504, 504, 504)),
                    resources);
    const densityAnalysis a = analyseDensity(*r.document);
    EXPECT_EQ(a.xy.counts[0][0], 1u);
    EXPECT_EQ(a.xy.counts[0][1], 1u);
    EXPECT_EQ(a.xy.counts[0][2], 1u); // across a border: counted in both cells
    EXPECT_EQ(a.xy.counts[7][0], 1u); // row 7 is the largest y
    EXPECT_EQ(a.xz.counts[7][0], 1u);
    EXPECT_EQ(a.yz.counts[7][7], 1u);
    EXPECT_EQ(a.xy.max, 1u);
    EXPECT_EQ(countBrushesInCell(*r.document, {64, 0, -10}, {128, 64, 10}), 1u);
    EXPECT_EQ(countBrushesInCell(*r.document, {63.9f, 0, -10}, {128, 64, 10}), 2u);

    // 1 brush * 512 / (1 * 1 * 1999998 / 64): the last XY cell is 64 x 64 and the z range open.
    EXPECT_EQ(a.figureText(), "0.016384 brushes per 64*64*64 units");

    // A locked layer's brushes are not searched.
    r.document->getCurrentLayer()->setKey("XMPstate", "2");
    const densityAnalysis locked = analyseDensity(*r.document);
    EXPECT_EQ(locked.xy.max, 0u);
    EXPECT_FALSE(locked.xy.shown);
    EXPECT_FALSE(locked.yz.shown);
    EXPECT_EQ(locked.figureText(), "0.000000 brushes per 64*64*64 units");
}

TEST(brushDensity, emptyAndFlatMapsShowZero) {
    fakeResources resources;
    readResult r = readMapText(world("", ""), resources);
    densityAnalysis a = analyseDensity(*r.document);
    EXPECT_EQ(a.mins, (vec3{0, 0, 0}));
    EXPECT_EQ(a.maxs, (vec3{0, 0, 0}));
    EXPECT_EQ(a.figureText(), "0.000000 brushes per 64*64*64 units");
    EXPECT_FALSE(a.xy.shown);

    // A brush with no thickness along x: every cell is empty along x, so nothing overlaps.
    auto flat = std::make_unique<entity>();
    flat->getBrush().addFace({5, 0, 0}, {5, 1, 0}, {5, 0, 1});
    flat->getBrush().mins = {5, 0, 0};
    flat->getBrush().maxs = {5, 64, 64};
    r.document->addChild(std::move(flat));
    a = analyseDensity(*r.document);
    EXPECT_EQ(a.mins, (vec3{5, 0, 0}));
    EXPECT_EQ(a.figureText(), "0.000000 brushes per 64*64*64 units");
}

TEST(brushDensity, legendRunsFromBlueToRed) {
    const auto legend = densityLegend();
    EXPECT_EQ(legend[0], 0);
    EXPECT_EQ(legend[1], 7);
    EXPECT_EQ(legend[16], 127);
    EXPECT_EQ(legend[31], 247);
    EXPECT_EQ(densityColour(0), (rgbColour{0, 0, 255}));
    EXPECT_EQ(densityColour(100), (rgbColour{100, 0, 155}));
}

} // namespace
