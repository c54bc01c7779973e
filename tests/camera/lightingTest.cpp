/*
 * Checks the lighting of brush faces, from the value of one sample to the images kept for a whole
 * map. Small maps are written as text and read into a document; their faces are lit either by one
 * light through singleLightFace or all together through lightFaces, which fills the lightingStore
 * that is then asked by entity identity and face index. Shadows rest on a segment test, which is
 * checked by hand-placed rows and by comparing the grid with a search through every brush of a
 * corpus map. Further tests follow what edits, removal and closing the document do to the stored
 * images.
 */
#include "camera/lightBlockers.h"
#include "camera/lightFaces.h"
#include "camera/lightingStore.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/transform.h"
#include "support/editFixtures.h"
#include "support/recordingProgress.h"
#include "textures/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

namespace {

// The flags value 2 is the one isLightEntity accepts, given an origin. The extra text lands just
// before the closing brace, so it has to be whole key lines, each ending in a newline.
std::string lightText(const std::string& origin, const std::string& extra = {}) {
    return "{\n\"classname\" \"light\"\n\"origin\" \"" + origin +
           "\"\n\"XMPcindralflags\" \"2\"\n" + extra + "}\n";
}

// A document of `brushes` in the worldspawn followed by `entities`.
struct litMap {
    // The order matters: the document is read with these resources and the store is built on the
    // document, so destruction runs store, document, resources.
    fakeResources resources;
    std::unique_ptr<mapEntity> doc;
    std::unique_ptr<lightingStore> store;
    litMap(const std::string& brushes, const std::string& entities) {
        doc = readMapText(worldspawnText(brushes) + entities, resources).document;
        store = std::make_unique<lightingStore>(*doc);
    }
    // The i-th brush entity of the map, depth first.
    entity& brushAt(std::size_t i) {
        // Gathered anew on each call, so an index refers to the tree as it is now, also after an
        // edit or a removal. at() throws when i is past the end.
        std::vector<entity*> all;
        std::function<void(entity&)> walk = [&](entity& e) {
            if (e.getNumFaces() > 0)
                all.push_back(&e);
            for (entity* c : e.getEntityList())
                walk(*c);
        };
        walk(*doc);
        return *all.at(i);
    }
    // The face of brush `b` whose normal is `n`.
    int faceFacing(entity& b, const dvec3& n) {
        // A dot product above 0.999 accepts normals within about 2.5 degrees, which leaves room
        // for rounding; the first match wins.
        for (int i = 0; i < b.getNumFaces(); ++i)
            if (dot(b.getBrush().faceAt(i)->pl.normal, n) > 0.999)
                return i;
        // ADD_FAILURE records the failure and carries on, since the ASSERT forms cannot be used in
        // a function that returns a value. The caller then gets -1.
        ADD_FAILURE() << "no face facing that way";
        return -1;
    }
    const litImage* image(entity& b, const dvec3& n) {
        return store->find(b.identity(), faceFacing(b, n));
    }
};

const dvec3 UP{0, 0, 1};

// The lightInfo of one face, ready for lights.
lightInfo prepared(const face& f, uint32_t flags = 0) {
    lightInfo l;
    // Only the address is kept, so the face must outlive the returned lightInfo.
    l.f = &f;
    l.flags = flags;
    // The three steps work on the same lightInfo and build on each other: first the face's
    // vectors, then its extents along them, then the sample points.
    EXPECT_TRUE(calcFaceVectors(l));
    calcFaceExtents(l);
    calcPoints(l);
    return l;
}

} // namespace

// The floor example: a 64 x 64 floor, a light of 300 100 units above its middle.
TEST(lightFaces, floorUnderALightGetsTheSampleAndTexelOfTheExample) {
    litMap m(cuboidText(0, 0, -16, 64, 64, 0), lightText("32 32 100"));
    entity& floor = m.brushAt(0);
    const face& top = *floor.getBrush().faceAt(m.faceFacing(floor, UP));

    const lightInfo l = prepared(top);
    // Starts empty and is filled only when a light reaches the face; the next test uses
    // has_value() to tell the two cases apart.
    std::optional<faceLightmap> map;
    int cache = -1;
    singleLightFace(makeLightSource(*collectLights(*m.doc, 0).at(0), *m.doc), l, map, nullptr,
                    cache);
    ASSERT_TRUE(map);
    // Samples sit 16 units apart with one on each end: 64 / 16 = 4 steps, so 5 samples.
    EXPECT_EQ(map->width, 5);
    EXPECT_EQ(map->height, 5);
    // Row 2, column 2 of 5 is index 12, two steps of 16 from each edge, which is the point x 32, y
    // 32.
    EXPECT_EQ(map->samples[2 * 5 + 2], 200); // straight below: 1 x (300 - 100)
    EXPECT_EQ(map->extentS, 64);
    EXPECT_EQ(map->minimumS, 0);
    // T runs against y on this face, so y from 0 to 64 becomes T from -64 to 0.
    EXPECT_EQ(map->minimumT, -64);

    const lightingSummary s = lightFaces(*m.doc, lightingFlag::grayscale, *m.store, nullptr);
    EXPECT_EQ(s.lights, 1u);
    EXPECT_EQ(s.lit, 1u); // the light is behind every other face's plane
    EXPECT_EQ(s.unlit, 5u);
    const litImage* image = m.image(floor, UP);
    ASSERT_NE(image, nullptr);
    // The 5 samples are brought up to the next power of two, 8.
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 8);
    EXPECT_TRUE(image->grayscale);
    // Texel 4 of 8 lies halfway across the face and takes the middle sample, 200. Full brightness
    // is reached at 250, and 200 / 250 = 0.8.
    EXPECT_EQ(image->pixels[4 * 8 + 4], 204); // 0.8 x 255
}

TEST(lightFaces, lightBehindOrBeyondAndSpotConesReachOnlyWhatTheyShould) {
    // A spot aimed straight down from height h with "angle" 60 lights 30 degrees around its
    // axis: the sample 16 units aside is 29 or 31 degrees off it.
    const double h29 = 16 / std::tan(29 * std::numbers::pi / 180);
    // The lower the light, the wider the angle to the same sample: about 28.9 units up gives 29
    // degrees, about 26.6 units gives 31.
    const double h31 = 16 / std::tan(31 * std::numbers::pi / 180);
    struct row {
        const char* name;
        std::string light;
        bool reaches;    // the face gets a lightmap
        bool asideIsLit; // the sample 16 units along S from the one below the light
    };
    // The target names the info_null far below the floor at the same x and y, which makes the
    // spot's axis vertical.
    const auto spot = [](double h) {
        return lightText("32 32 " + std::to_string(h), "\"target\" \"down\"\n\"angle\" \"60\"\n");
    };
    // Light loses one per unit of distance, so an intensity of 90 is used up before 100 units. A
    // light lying in the face's plane counts like one behind it, and a target that names no entity
    // does not switch the light off.
    const std::vector<row> rows = {
        {"point light above", lightText("32 32 100"), true, true},
        {"behind the plane", lightText("32 32 -40"), false, false},
        {"on the plane", lightText("32 32 0"), false, false},
        {"beyond its intensity", lightText("32 32 100", "\"light\" \"90\"\n"), false, false},
        {"spot 29 degrees", spot(h29), true, true},
        {"spot 31 degrees", spot(h31), true, false},
        {"target naming nothing", lightText("32 32 30", "\"target\" \"nowhere\"\n"), true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        litMap m(cuboidText(0, 0, -16, 64, 64, 0),
                 r.light + "{\n\"classname\" \"info_null\"\n\"targetname\" \"down\"\n\"origin\" "
                           "\"32 32 -500\"\n}\n");
        entity& floor = m.brushAt(0);
        const lightInfo l = prepared(*floor.getBrush().faceAt(m.faceFacing(floor, UP)));
        std::optional<faceLightmap> map;
        int cache = -1;
        const auto lights = collectLights(*m.doc, 0);
        // The info_null is present in every row but is not collected, as it carries no light flag.
        ASSERT_EQ(lights.size(), 1u);
        singleLightFace(makeLightSource(*lights[0], *m.doc), l, map, nullptr, cache);
        ASSERT_EQ(map.has_value(), r.reaches);
        if (!map)
            continue;
        EXPECT_GT(map->samples[2 * 5 + 2], 0);
        // Column 3 is one step of 16 units along S from the middle column.
        EXPECT_EQ(map->samples[2 * 5 + 3] > 0, r.asideIsLit);
    }
}

TEST(lightFaces, lightValuesAndLightEntities) {
    struct row {
        const char* value; // none: no key
        int intensity;
    };
    // A leading blank is skipped, text that is no number gives the same 300 as a missing key, and
    // a negative number is kept as it is.
    for (const row& r : std::vector<row>{{nullptr, 300},
                                         {"200", 200},
                                         {" 150", 150},
                                         {"bright", 300},
                                         {"", 300},
                                         {"-20", -20}}) {
        entity e;
        if (r.value)
            e.setKey("light", r.value);
        EXPECT_EQ(lightIntensity(e), r.intensity) << (r.value ? r.value : "(none)");
    }
    entity e;
    e.setFlags(2);
    EXPECT_FALSE(isLightEntity(e)); // no origin
    e.setKey("origin", "0 0 0");
    EXPECT_TRUE(isLightEntity(e));
    // The origin is still set, but the value 1 lacks bit 2, so an origin alone does not make a
    // light.
    e.setFlags(1);
    EXPECT_FALSE(isLightEntity(e));
}

TEST(lightFaces, shippedLightClassesAreLightsByDefault) {
    entityClassList list;
    ASSERT_TRUE(list.load(std::string(CINDRAL_ASSETS_DIR) + "/ents.qc"));
    int lights = 0;
    for (const char* name : {"light", "light_fluoro", "light_fluorospark", "light_globe",
                             "light_torch_small_walltorch", "light_flame_large_yellow",
                             "light_flame_small_yellow", "light_flame_small_white"}) {
        const entityClass* cls = list.lookup(name);
        ASSERT_NE(cls, nullptr) << name;
        // The name is compared as well, so an entry returned for some other class would not pass.
        EXPECT_EQ(cls->getName(), name);
        EXPECT_EQ(cls->defaultFlags & 2u, 2u) << name;
        ++lights;
    }
    EXPECT_EQ(lights, 8);
    // The counterexample: without it, a loader that set the bit on every class would pass.
    EXPECT_EQ(list.lookup("info_player_start")->defaultFlags & 2u, 0u);
}

TEST(lightFaces, liquidFacesStayUnlitAndTheRestOfTheirBrushIsLit) {
    // The light lies beyond the +x, +y and top faces and behind the planes of the other three, so
    // three faces could be lit.
    litMap m(cuboidText(0, 0, 0, 64, 64, 64), lightText("100 100 100"));
    entity& cube = m.brushAt(0);
    // The name alone makes this face a liquid: it is counted apart and gets no image, although the
    // light is in front of it.
    cube.getBrush().faceAt(m.faceFacing(cube, {1, 0, 0}))->name = "*slime";
    const lightingSummary s = lightFaces(*m.doc, 0, *m.store, nullptr);
    EXPECT_EQ(s.liquids, 1u);
    EXPECT_EQ(s.lit, 2u); // top and +y
    EXPECT_EQ(m.image(cube, {1, 0, 0}), nullptr);
    EXPECT_NE(m.image(cube, {0, 1, 0}), nullptr);
    EXPECT_NE(m.image(cube, UP), nullptr);
}

TEST(lightFaces, aBrushBetweenLightAndFloorCastsAShadowOnlyWithShadowsOn) {
    // Floor 256 long; a slab hangs between the light at x 32 and the floor's far end.
    litMap m(cuboidText(0, 0, -16, 256, 64, 0) + cuboidText(100, -32, 40, 140, 96, 60),
             lightText("32 32 100"));
    entity& floor = m.brushAt(0);
    entity& slab = m.brushAt(1);
    // 256 units give 17 samples and so 32 columns; x 225 falls in column 28, as 225 / 256 x 32 is
    // 28.1.
    const auto sampleAt = [&](const litImage& image, double x) {
        // Columns span the face's S extent (x 0..256), rows its T extent: the middle row is y 32.
        return image.pixels[static_cast<std::size_t>(image.height / 2 * image.width) +
                            static_cast<std::size_t>(x / 256 * image.width)];
    };
    lightFaces(*m.doc, lightingFlag::grayscale, *m.store, nullptr);
    const litImage* open = m.image(floor, UP);
    ASSERT_NE(open, nullptr);
    // The distance from the light to x 225 is about 217, below 300, so this end is lit as long as
    // the slab is ignored.
    EXPECT_GT(sampleAt(*open, 225), 0);
    // Kept as a plain number, because the next run stores new images for the same faces.
    const uint8_t nearOpen = sampleAt(*open, 33);

    lightFaces(*m.doc, lightingFlag::grayscale | lightingFlag::shadows, *m.store, nullptr);
    const litImage* shaded = m.image(floor, UP);
    ASSERT_NE(shaded, nullptr);
    // On the way from (32, z 100) to (225, z 0) the ray is down to z 60 at about x 109 and to z 44
    // at x 140, so it passes through the slab. The ray to x 33 stays far from it.
    EXPECT_EQ(sampleAt(*shaded, 225), 0);
    EXPECT_EQ(sampleAt(*shaded, 33), nearOpen);
    // The slab's own top is not shadowed by the slab.
    const litImage* slabTop = m.image(slab, UP);
    ASSERT_NE(slabTop, nullptr);
    // Rays to the slab's top end on its own surface, and touching a surface does not block. The
    // brightest pixel is enough, since the position of the light on the slab does not matter.
    EXPECT_GT(*std::max_element(slabTop->pixels.begin(), slabTop->pixels.end()), 0);
}

TEST(lightBlockers, aSegmentIsBlockedOnlyWhenItRunsInsideTheBrush) {
    // The cube 0..64 as planes with outward normals.
    const std::vector<plane> cube = {{{1, 0, 0}, 64}, {{-1, 0, 0}, 0}, {{0, 1, 0}, 64},
                                     {{0, -1, 0}, 0}, {{0, 0, 1}, 64}, {{0, 0, -1}, 0}};
    struct row {
        const char* name;
        dvec3 from, to;
        bool blocked;
    };
    // Touching is not enough: a segment that stops on the top at z 64 or slides along the face y 0
    // stays open, while one that ends half a unit lower, at z 63.5, is blocked.
    for (const row& r : std::vector<row>{
             {"through the middle", {-10, 32, 32}, {100, 32, 32}, true},
             {"ending on the surface", {32, 32, 100}, {32, 32, 64}, false},
             {"along a face", {-10, 0, 32}, {100, 0, 32}, false},
             {"beside", {-10, 80, 32}, {100, 80, 32}, false},
             {"a corner cut shorter than the tolerance", {-1, 0.15, 32}, {0.15, -1, 32}, false},
             {"ending just inside", {32, 32, 100}, {32, 32, 63.5}, true},
         }) {
        EXPECT_EQ(lightBlockers::segmentBlockedBy(cube, r.from, r.to), r.blocked) << r.name;
    }
    // The grid finds the same brushes, with or without the last blocker's hint.
    litMap m(cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(500, 0, 0, 564, 64, 64), "");
    lightBlockers grid(*m.doc);
    EXPECT_EQ(grid.brushCount(), 2u);
    int cache = -1;
    EXPECT_TRUE(grid.blocked({-100, 32, 32}, {1000, 32, 32}, cache));
    EXPECT_EQ(cache, 0);
    // The hint still names brush 0, which this segment misses. It has to be tested rather than
    // believed, and the search then moves it on to brush 1.
    EXPECT_TRUE(grid.blocked({400, 32, 32}, {700, 32, 32}, cache));
    EXPECT_EQ(cache, 1);
    // Runs through the gap between the cubes with brush 1 as the hint; a stale hint must not turn
    // into a hit.
    EXPECT_FALSE(grid.blocked({100, 32, 32}, {400, 32, 32}, cache));
    EXPECT_FALSE(grid.blocked({-100, 32, 200}, {1000, 32, 200}, cache));
}

TEST(lightFaces, aLongThinFaceOf257By2SamplesIsLitIntoA512By4Image) {
    // Top face 4096 x 16: S from 0 to 4096 is 257 grid lines, T two.
    litMap m(cuboidText(0, 0, -16, 4096, 16, 0), lightText("2048 8 100", "\"light\" \"5000\"\n"));
    entity& strip = m.brushAt(0);
    const lightInfo l = prepared(*strip.getBrush().faceAt(m.faceFacing(strip, UP)));
    // texSize counts steps, one fewer than samples: 4096 / 16 = 256 and 16 / 16 = 1.
    EXPECT_EQ(l.texSize[0], 256);
    EXPECT_EQ(l.texSize[1], 1);
    EXPECT_TRUE(fitsSampleLimit(l));
    lightFaces(*m.doc, lightingFlag::grayscale, *m.store, nullptr);
    const litImage* image = m.image(strip, UP);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 512);
    // Two samples become 4 rows, not 2, while 257 samples become 512 columns.
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(image->extentS, 4096);
    EXPECT_EQ(image->extentT, 16);

    // 4096 x 4096 would need 257 x 257 samples: skipped and counted.
    litMap big(cuboidText(0, 0, -16, 4096, 4096, 0), lightText("2048 2048 100"));
    const lightingSummary s = lightFaces(*big.doc, 0, *big.store, nullptr);
    // At least one, because the bottom face is just as large and the test leaves open whether it
    // is counted too.
    EXPECT_GE(s.tooLarge, 1u);
    EXPECT_EQ(big.image(big.brushAt(0), UP), nullptr);
}

TEST(lightFaces, samplesSaturateInsteadOfWrapping) {
    litMap m(cuboidText(0, 0, -16, 64, 64, 0), lightText("32 32 100"));
    entity& floor = m.brushAt(0);
    const lightInfo l = prepared(*floor.getBrush().faceAt(m.faceFacing(floor, UP)));
    const lightSource light = makeLightSource(*collectLights(*m.doc, 0).at(0), *m.doc);
    std::optional<faceLightmap> map;
    int cache = -1;
    // Each call adds to the same map, since the optional is passed back in filled.
    for (int i = 0; i < 400; ++i) // 400 x 200 = 80000
        singleLightFace(light, l, map, nullptr, cache);
    ASSERT_TRUE(map);
    // 65535 is the largest 16-bit value; wrapping would have left 80000 - 65536 = 14464.
    EXPECT_EQ(map->samples[2 * 5 + 2], 65535);

    // Past 250 the image shows the texture at full brightness; 0 is black.
    faceLightmap sat = *map;
    // Works on a copy with one dark sample, so a single image shows both ends of the brightness
    // range.
    sat.samples.assign(sat.samples.size(), 65535);
    sat.samples[0] = 0;
    const litImage image =
        buildLitImage(sat, *floor.getBrush().faceAt(0), lightingFlag::grayscale, gamePalette());
    EXPECT_EQ(image.pixels[image.width * image.height - 1], 255);
    EXPECT_EQ(image.pixels[0], 0);
}

TEST(lightFaces, aColourTexelIsTheNearestPaletteColourOfItsDimmedColour) {
    palette colours;
    // Red differs in every entry, so no two palette colours are equal and a wrong index shows up.
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 7) % 256),
                      static_cast<uint8_t>(255 - i), 1};
    texture tex;
    std::vector<uint8_t> pixels(16 * 16);
    // Every row holds 40 to 55 from left to right, so a pixel's value tells its column.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(40 + i % 16);
    tex.buildInMemory("tiles", pixels.data(), 16, 16);
    face f;
    f.tex = &tex;
    faceLightmap map;
    map.width = map.height = 4;
    // Four texels over 16 units: image column x reads texture column 4x.
    map.extentS = map.extentT = 16;
    map.samples.assign(16, 200);
    const litImage image = buildLitImage(map, f, 0, colours);
    ASSERT_EQ(image.width, 4);
    EXPECT_FALSE(image.grayscale);
    for (int x = 0; x < 4; ++x) {
        const paletteEntry& c = colours[pixels[static_cast<std::size_t>(x * 4)]]; // row 0, col 4x
        // For x = 1 the index is 44 with colour (44, 52, 211). Times 200 / 250 and cut to whole
        // numbers, that asks for the palette colour nearest to (35, 41, 168).
        EXPECT_EQ(image.pixels[static_cast<std::size_t>(x)],
                  colours.nearestColour(static_cast<int>(0.8f * c.red),
                                        static_cast<int>(0.8f * c.green),
                                        static_cast<int>(0.8f * c.blue)))
            << "column " << x;
    }
}

TEST(lightFaces, onlySelectedBrushesAndLightsAndTheProgressOfTheFaces) {
    litMap m(cuboidText(0, 0, -16, 64, 64, 0) + cuboidText(128, 0, -16, 192, 64, 0),
             lightText("32 32 100") + lightText("160 32 100", "\"light\" \"50\"\n"));
    entity& first = m.brushAt(0);
    entity& second = m.brushAt(1);
    std::vector<entity*> lights;
    // The lights come back as const pointers, while the selection takes entities that can be
    // changed.
    for (const entity* e : collectLights(*m.doc, 0))
        lights.push_back(const_cast<entity*>(e));
    ASSERT_EQ(lights.size(), 2u);

    recordingProgress report;
    m.doc->getSelection().add(&second);
    m.doc->getSelection().add(lights[0]);
    lightingSummary s = lightFaces(*m.doc, lightingFlag::selectedBrushes, *m.store, &report);
    EXPECT_EQ(s.brushes, 1u);
    // A light is selected too, but without the selectedLights flag both lights still take part.
    EXPECT_EQ(s.lights, 2u);
    EXPECT_EQ(m.image(first, UP), nullptr);
    // The second light's 50 falls short of the 100 units down to its floor, so this image comes
    // from the first light, about 139 units from the floor's near edge.
    EXPECT_NE(m.image(second, UP), nullptr);
    // One selected brush has six faces, hence the total of 6; the unselected brush does not enter
    // the count.
    EXPECT_EQ(report.calls,
              (std::vector<std::string>{"begin  4", "advance 0/6 0", "advance 6/6 6", "end"}));

    // Only the first light (300 at x 32) is used; it reaches the second floor too.
    s = lightFaces(*m.doc, lightingFlag::selectedLights, *m.store, nullptr);
    EXPECT_EQ(s.lights, 1u);
    EXPECT_EQ(s.brushes, 2u);
    EXPECT_NE(m.image(first, UP), nullptr);

    // With nothing selected every brush and every light counts.
    m.doc->getSelection().clear();
    s = lightFaces(*m.doc, lightingFlag::selectedBrushes | lightingFlag::selectedLights, *m.store,
                   nullptr);
    EXPECT_EQ(s.brushes, 2u);
    EXPECT_EQ(s.lights, 2u);
}

TEST(lightingStore, anEditedOrRemovedEntityDropsItsImagesAndClosingEmptiesTheStore) {
    litMap m(cuboidText(0, 0, -16, 64, 64, 0) + cuboidText(128, 0, -16, 192, 64, 0),
             lightText("96 32 100"));
    entity& first = m.brushAt(0);
    // The identity is kept as a value, so the store can be asked for this brush without holding a
    // pointer to it.
    const entityId secondId = m.brushAt(1).identity();
    lightFaces(*m.doc, 0, *m.store, nullptr);
    ASSERT_NE(m.image(first, UP), nullptr);
    ASSERT_NE(m.image(m.brushAt(1), UP), nullptr);
    int changes = 0;
    // Installed after the first lighting run, so only changes caused by the edits are counted.
    m.store->onChange = [&] { ++changes; };

    {
        edit e(*m.doc);
        entity* moved = e.modify(&first);
        translateEntity(*moved, {0, 0, 8});
        e.commit();
    }
    EXPECT_EQ(m.store->find(first.identity(), 0), nullptr);
    EXPECT_EQ(m.image(m.brushAt(0), UP), nullptr);
    // Dropping images goes by entity: the brush that was not edited keeps its own.
    EXPECT_NE(m.store->find(secondId, m.faceFacing(m.brushAt(1), UP)), nullptr);
    EXPECT_EQ(changes, 1);

    {
        edit e(*m.doc);
        e.remove(&m.brushAt(1));
        e.commit();
    }
    // The first brush's images went with the earlier edit, so removing the second brush leaves
    // nothing.
    EXPECT_TRUE(m.store->empty());
    // The store is filled again first; otherwise its being empty after the closing would prove
    // nothing.
    lightFaces(*m.doc, 0, *m.store, nullptr);
    EXPECT_FALSE(m.store->empty());
    m.doc->announceClosing();
    EXPECT_TRUE(m.store->empty());
}

TEST(lightFaces, aFaceWithItsOwnTextureAxesIsSampledAlongThem) {
    // The floor's top in the Valve 220 form with S along y and T along x: the light's brightest
    // sample moves from (column 1, row 2) of the table axes to (column 2, row 1).
    std::string valve = cuboidText(0, 0, -16, 64, 64, 0);
    const std::string top = "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) wall 0 0 0 1 1";
    // The replacement depends on this exact text from cuboidText. Without a match, find gives npos
    // and replace would throw.
    ASSERT_NE(valve.find(top), std::string::npos);
    valve.replace(valve.find(top), top.size(),
                  "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) wall [ 0 1 0 0 ] [ 1 0 0 0 ] 0 1 1");
    // The light is at x 16, y 32. With S along x that is column 1, row 2, index 11; with the axes
    // exchanged it is column 2, row 1, index 7.
    for (const auto& [text, brightest] : std::vector<std::pair<std::string, int>>{
             {cuboidText(0, 0, -16, 64, 64, 0), 2 * 5 + 1}, {valve, 1 * 5 + 2}}) {
        litMap m(text, lightText("16 32 100"));
        entity& floor = m.brushAt(0);
        const face& f = *floor.getBrush().faceAt(m.faceFacing(floor, UP));
        const std::optional<faceLightmap> map = lightOneFace(*m.doc, 0, f);
        ASSERT_TRUE(map);
        ASSERT_EQ(map->samples.size(), 25u);
        EXPECT_EQ(std::max_element(map->samples.begin(), map->samples.end()) - map->samples.begin(),
                  brightest)
            << (f.axes ? "own axes" : "table axes");
        EXPECT_EQ(map->samples[static_cast<std::size_t>(brightest)], 200);
    }
}

TEST(lightBlockers, theGridFindsWhatTestingEveryBrushFindsOnARealMap) {
    const std::filesystem::path path = std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps/e1m1.map";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not here";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    fakeResources resources;
    const auto doc = readMapText(text.str(), resources).document;

    std::vector<std::vector<plane>> solids;
    // Starts inside out, so the first brush sets both corners of the box.
    dvec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    std::function<void(const entity&)> walk = [&](const entity& e) {
        if (e.getNumFaces() > 0) {
            std::vector<plane> planes;
            for (const auto& f : e.getBrush().getFaces())
                planes.push_back(f->pl);
            solids.push_back(planes);
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], static_cast<double>(e.getBrush().mins[k]));
                hi[k] = std::max(hi[k], static_cast<double>(e.getBrush().maxs[k]));
            }
        }
        for (const entity* c : e.getEntityList())
            walk(*c);
    };
    walk(*doc);
    lightBlockers grid(*doc);
    // The comparison below only means something if the grid and the list hold the same number of
    // brushes.
    ASSERT_EQ(grid.brushCount(), solids.size());

    // Segments between random points of the map's box, some short and some across the map.
    std::mt19937 random(7);
    // The generator's seed is fixed, so runs with the same standard library test the same
    // segments.
    const auto point = [&] {
        dvec3 p;
        for (std::size_t k = 0; k < 3; ++k)
            p[k] = std::uniform_real_distribution<double>(lo[k], hi[k])(random);
        return p;
    };
    // The hint is carried from one segment to the next, so outdated hints are exercised as well.
    int blocked = 0, cache = -1;
    for (int i = 0; i < 3000; ++i) {
        const dvec3 a = point();
        dvec3 b = point();
        // Every odd segment is cut to a sixteenth of its length, keeping its start.
        if (i % 2)
            for (std::size_t k = 0; k < 3; ++k)
                b[k] = a[k] + (b[k] - a[k]) / 16;
        // The reference answer: the brushes are tried in turn, without the grid, until one blocks.
        bool anyBrush = false;
        for (const auto& planes : solids)
            anyBrush = anyBrush || lightBlockers::segmentBlockedBy(planes, a, b);
        ASSERT_EQ(grid.blocked(a, b, cache), anyBrush) << "segment " << i;
        blocked += anyBrush;
    }
    // Both answers must make up more than a tenth of the 3000 segments, so a grid that nearly
    // always said the same could not pass unnoticed.
    EXPECT_GT(blocked, 300);
    EXPECT_LT(blocked, 2700);
}
