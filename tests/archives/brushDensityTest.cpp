// Brush density: the three 8 x 8 passes with the strict overlap rule, the ramp, and the figure.

#include "archives/brushDensity.h"
#include "document/entityClass.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

// Builds small maps as text, reads them with readMapText and checks what analyseDensity counts in
// each pass. The world and pointAt helpers supply the text; a far point entity is often used to
// stretch the map's bounds so that the cell size is a round number. Expected counts are worked out
// by hand for the small maps, while the large one is checked against countBrushesInCell, called
// once for each cell.
std::string world(const std::string& brushes, const std::string& after) {
    return "{\n\"classname\" \"worldspawn\"\n" + brushes + "}\n" + after;
}

// The entity's box reaches 8 units beyond the origin on each side, so a point at 504 puts the
// map's upper bound at 512.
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
    // Both brushes end at 64 or below, inside the first cell of 0..126 on each axis. The fullest
    // cell gets the value 255 and empty ones 0, so one cell of the 64 is at full value and 63 are
    // at zero.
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
    // The first index is the row, along the pass's upward axis, and the second the column. The
    // first brush ends at x = 64 and so is only in column 0; the second runs from 64 to 192 and
    // fills columns 1 and 2. The third lies at 448..512 in y and z, which is row 7 in XY and XZ
    // and both row and column 7 in YZ.
    EXPECT_EQ(a.xy.counts[0][0], 1u);
    EXPECT_EQ(a.xy.counts[0][1], 1u);
    EXPECT_EQ(a.xy.counts[0][2], 1u); // across a border: counted in both cells
    EXPECT_EQ(a.xy.counts[7][0], 1u); // row 7 is the largest y
    EXPECT_EQ(a.xz.counts[7][0], 1u);
    EXPECT_EQ(a.yz.counts[7][7], 1u);
    EXPECT_EQ(a.xy.max, 1u);
    // The first brush ends exactly at x = 64 and is not counted. Moving the cell's edge down to
    // 63.9 makes it overlap by a tenth of a unit, and the count rises to 2.
    EXPECT_EQ(countBrushesInCell(*r.document, {64, 0, -10}, {128, 64, 10}), 1u);
    EXPECT_EQ(countBrushesInCell(*r.document, {63.9f, 0, -10}, {128, 64, 10}), 2u);

    // 1 brush * 512 / (1 * 1 * 1999998 / 64): the last XY cell is 64 x 64 and the z range open.
    EXPECT_EQ(a.figureText(), "0.016384 brushes per 64*64*64 units");

    // A locked layer's brushes are not searched.
    r.document->getCurrentLayer()->setKey("XMPstate", "2");
    // The analysis is run again because the earlier result holds the counts from before the lock.
    // With no brush left to count, max is 0 and the passes are not shown.
    const densityAnalysis locked = analyseDensity(*r.document);
    EXPECT_EQ(locked.xy.max, 0u);
    EXPECT_FALSE(locked.xy.shown);
    EXPECT_FALSE(locked.yz.shown);
    EXPECT_EQ(locked.figureText(), "0.000000 brushes per 64*64*64 units");
}

TEST(brushDensity, emptyAndFlatMapsShowZero) {
    fakeResources resources;
    readResult r = readMapText(world("", ""), resources);
    // With nothing to measure the bounds collapse to the origin, so the cells have no size and the
    // figure must still read as zero.
    densityAnalysis a = analyseDensity(*r.document);
    EXPECT_EQ(a.mins, (vec3{0, 0, 0}));
    EXPECT_EQ(a.maxs, (vec3{0, 0, 0}));
    EXPECT_EQ(a.figureText(), "0.000000 brushes per 64*64*64 units");
    EXPECT_FALSE(a.xy.shown);

    // A brush with no thickness along x: every cell is empty along x, so nothing overlaps.
    auto flat = std::make_unique<entity>();
    flat->getBrush().addFace({5, 0, 0}, {5, 1, 0}, {5, 0, 1});
    // The bounds are set by hand, since a single face does not enclose a volume they could be
    // worked out from.
    flat->getBrush().mins = {5, 0, 0};
    flat->getBrush().maxs = {5, 64, 64};
    r.document->addChild(std::move(flat));
    a = analyseDensity(*r.document);
    EXPECT_EQ(a.mins, (vec3{5, 0, 0}));
    // Along x the edges of each XY cell are both 5, and a brush that also ends at 5 cannot reach
    // strictly past them.
    EXPECT_EQ(a.figureText(), "0.000000 brushes per 64*64*64 units");
}

// The counts of one walk are those of a walk per cell, on a map that has brushes across cell
// borders, on borders, beyond the open depth and inside a disabled layer, and on a real map.
TEST(brushDensity, oneWalkCountsAsAWalkPerCell) {
    fakePrompts prompts;
    fakeResources resources;
    std::string brushes = cuboidText(-100, -100, -100, 100, 100, 100) +
                          cuboidText(0, 0, 0, 64, 64, 1000064) +          // reaches past the depth
                          cuboidText(0, 0, 1000000, 64, 64, 1000064) +    // beyond it
                          cuboidText(-1000, -1000, -1000, -900, 2000, 5); // across many cells
    // The remainders scatter forty overlapping boxes of 100 x 100 x 64 in the same places on each
    // run. For i = 20 the box spans x 40..140, y -290..-190 and z 220..284.
    for (int i = 0; i < 40; ++i)
        brushes += cuboidText(i * 37 - 700, (i * 53) % 900 - 450, (i * 71) % 300, i * 37 - 600,
                              (i * 53) % 900 - 350, (i * 71) % 300 + 64);
    std::vector<std::unique_ptr<readResult>> maps;
    maps.push_back(std::make_unique<readResult>(readMapText(world(brushes, ""), resources)));
    const std::filesystem::path corpus =
        std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps" / "e1m1.map";
    if (std::filesystem::exists(corpus)) {
        std::ifstream in(corpus, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        maps.push_back(std::make_unique<readResult>(readMapText(text.str(), resources)));
    } else {
        // A missing corpus map is reported but does not skip the test, because the fixture alone
        // covers the border and depth cases.
        std::cout << "corpus map " << corpus << " not found: checked on the fixture only\n";
    }
    for (const auto& m : maps) {
        const mapEntity& document = *m->document;
        const densityAnalysis a = analyseDensity(document);
        const struct {
            const densityPass* pass;
            int across, up;
        } passes[] = {{&a.xy, 0, 1}, {&a.xz, 0, 2}, {&a.yz, 1, 2}};
        for (const auto& p : passes) {
            uint64_t max = 0;
            for (int r = 0; r < DENSITY_CELLS; ++r)
                for (int c = 0; c < DENSITY_CELLS; ++c) {
                    vec3 lo, hi;
                    // The axes 0, 1 and 2 add up to 3, so the one left over is the depth: XZ gives
                    // 3 - 0 - 2 = 1, which is y.
                    const int depth = 3 - p.across - p.up;
                    lo[depth] = -DENSITY_DEPTH;
                    hi[depth] = DENSITY_DEPTH;
                    // Border i lies i eighths of the way through the map's range. Overlap is
                    // strict and some brushes end on borders, so a different order of the float
                    // arithmetic could round an edge to the other side of a brush and change the
                    // count.
                    const auto edge = [&](int axis, int i) {
                        return a.mins[axis] +
                               (a.maxs[axis] - a.mins[axis]) * static_cast<float>(i) * 0.125f;
                    };
                    lo[p.up] = edge(p.up, r);
                    hi[p.up] = edge(p.up, r + 1);
                    lo[p.across] = edge(p.across, c);
                    hi[p.across] = edge(p.across, c + 1);
                    const uint64_t n = countBrushesInCell(document, lo, hi);
                    EXPECT_EQ(p.pass->counts[std::size_t(r)][std::size_t(c)], n)
                        << "pass " << p.across << p.up << " cell " << r << "," << c;
                    // The fullest cell found here must be the pass's own max, which is what the
                    // colour values are scaled by.
                    max = std::max(max, n);
                }
            EXPECT_EQ(p.pass->max, max);
        }
        // Guards against a map too sparse to tell the two ways of counting apart.
        EXPECT_GT(a.xy.max, 1u);
    }
}

TEST(brushDensity, legendRunsFromBlueToRed) {
    // The checked steps follow 8 * i - 1, with 0 for the first: step 16 gives 127 and step 31
    // gives 247. The colour takes the value as red and 255 minus it as blue, so 100 becomes (100,
    // 0, 155).
    const auto legend = densityLegend();
    EXPECT_EQ(legend[0], 0);
    EXPECT_EQ(legend[1], 7);
    EXPECT_EQ(legend[16], 127);
    EXPECT_EQ(legend[31], 247);
    EXPECT_EQ(densityColour(0), (rgbColour{0, 0, 255}));
    EXPECT_EQ(densityColour(100), (rgbColour{100, 0, 155}));
}

} // namespace
