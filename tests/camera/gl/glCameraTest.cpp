// The OpenGL camera drawn into an offscreen context: what it draws at known pixels and what its
// picks answer.

#include "camera/gl/glCamera.h"
#include "camera/gl/offscreenContext.h"
#include "camera/lightFaces.h"
#include "document/brushBuild.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "textures/faceProjection.h"
#include "textures/texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int WIDTH = 200, HEIGHT = 150;

// Every brush of the map in reading order.
void brushesOf(entity& e, std::vector<entity*>& out) {
    if (e.getNumFaces() > 0)
        out.push_back(&e);
    for (entity* child : e.getEntityList())
        brushesOf(*child, out);
}

struct glBench {
    fakePrompts prompts;
    offscreenContext context{WIDTH, HEIGHT};
    editMap map;
    GLpos3D camera;
    std::vector<entity*> brushes;

    explicit glBench(const std::string& inside)
        : map(worldspawnText(inside)), camera(map.doc.get()) {
        camera.resize(WIDTH, HEIGHT);
        brushesOf(*map.doc, brushes);
    }
    ~glBench() { camera.detach(); }
    bool start() {
        if (!context.ok())
            return false;
        return camera.attach(false);
    }
    std::array<uint8_t, 3> draw(int x, int y) {
        camera.render();
        return context.pixel(x, y);
    }
};

#define START_OR_SKIP(bench)                                                                       \
    if (!(bench).start())                                                                          \
        GTEST_SKIP() << "no OpenGL: " << (bench).context.error();

// A wall facing -x at x = 64, from y, z = -64 to 64, in front of a camera at the origin.
const std::string WALL = cuboidText(64, -64, -64, 128, 64, 64);

face* faceWithNormal(entity& e, const dvec3& normal) {
    for (const auto& f : e.getBrush().getFaces())
        if (f->pl.normal == normal)
            return f.get();
    return nullptr;
}

} // namespace

TEST(glCamera, aTexturedPixelIsThePaletteColourOfThePredictedTexel) {
    glBench b(WALL);
    START_OR_SKIP(b);
    // 16 x 16 texels, each its own index.
    std::vector<uint8_t> pixels(256);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    texture tex("ramp");
    tex.buildInMemory("ramp", pixels.data(), 16, 16);
    face* wall = faceWithNormal(*b.brushes[0], {-1, 0, 0});
    ASSERT_TRUE(wall);
    for (const auto& f : b.brushes[0]->getBrush().getFaces()) {
        f->tex = &tex;
        f->xscale = f->yscale = 8;
        refreshTextureCoordinates(*f);
    }
    b.camera.placeAt(0, 4.5f, 4.5f, 0);
    b.camera.setRenderMode(renderModes::textured);

    // The centre ray meets the wall at (64, 4.5, 4.5): u = 4.5, v = -4.5 on the -x row.
    const auto axes = texturing::textureAxes(wall->pl.normal);
    const double u = 4.5 * axes.s[1] + 4.5 * axes.s[2];
    const double v = 4.5 * axes.t[1] + 4.5 * axes.t[2];
    const int tx = static_cast<int>(std::floor(u / 8)) & 15;
    const int ty = static_cast<int>(std::floor(v / 8)) & 15;
    const paletteEntry& expected = gamePalette()[static_cast<std::size_t>(ty * 16 + tx)];
    const auto got = b.draw(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(got, (std::array<uint8_t, 3>{expected.red, expected.green, expected.blue}))
        << "texel " << tx << ", " << ty;

    // One texture object, made once however often the faces are drawn.
    b.draw(0, 0);
    EXPECT_EQ(b.camera.texturesMade(), 1);
    EXPECT_EQ(b.camera.textureObjects(), 1u);
}

TEST(glCamera, aLitPixelIsTheNearestColourOfItsDimmedTexelAndUnlitFacesShowTheirTexture) {
    glBench b(WALL);
    START_OR_SKIP(b);
    // A palette of distinct colours, so the nearest colour is not simply a grey level.
    const palette before = gamePalette();
    palette colours;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 7) % 256),
                      static_cast<uint8_t>(255 - i), 1};
    setGamePalette(colours);
    std::vector<uint8_t> pixels(256);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    texture tex("ramp");
    tex.buildInMemory("ramp", pixels.data(), 16, 16);
    face* wall = faceWithNormal(*b.brushes[0], {-1, 0, 0});
    ASSERT_TRUE(wall);
    const int wallIndex = b.brushes[0]->getBrush().indexOfFace(wall);
    for (const auto& f : b.brushes[0]->getBrush().getFaces()) {
        f->tex = &tex;
        refreshTextureCoordinates(*f);
    }
    // The wall's lightmap, 200 everywhere: 0.8 of every texel. It spans S (= y) and T (= -z)
    // from -64 to 64.
    faceLightmap map;
    map.width = map.height = 9;
    map.extentS = map.extentT = 128;
    map.minimumS = map.minimumT = -64;
    map.samples.assign(81, 200);
    const litImage colourImage = buildLitImage(map, *wall, 0, colours);
    const litImage greyImage = buildLitImage(map, *wall, lightingFlag::grayscale, colours);
    const litImage* shown = &colourImage;
    b.camera.litImages = [&](entityId owner, int face) -> const litImage* {
        return owner == b.brushes[0]->identity() && face == wallIndex ? shown : nullptr;
    };
    b.camera.placeAt(0, 4.5f, 4.5f, 0);
    b.camera.setRenderMode(renderModes::textured);

    // The centre meets (64, 4.5, 4.5): s = 4.5, t = -4.5, image texel (8, 7) of 16 x 16, whose
    // texture texel is column 8/16 x 128 = 64 -> 0 and row 7/16 x 128 = 56 -> 8 of the ramp.
    const paletteEntry& texel = colours[8 * 16 + 0];
    const uint8_t lit = colours.nearestColour(static_cast<int>(0.8f * texel.red),
                                              static_cast<int>(0.8f * texel.green),
                                              static_cast<int>(0.8f * texel.blue));
    ASSERT_EQ(colourImage.pixels[7 * 16 + 8], lit);
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2),
              (std::array<uint8_t, 3>{colours[lit].red, colours[lit].green, colours[lit].blue}));

    // Grayscale images show their levels as grey: 0.8 x 255.
    shown = &greyImage;
    b.camera.rebuildScene();
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{204, 204, 204}));

    // Without a lit image the face shows its texture again: texel (4, 11) of the ramp.
    shown = nullptr;
    b.camera.rebuildScene();
    const int tx = static_cast<int>(std::floor(4.5 / 1)) & 15;
    const int ty = static_cast<int>(std::floor(-4.5 / 1)) & 15;
    const paletteEntry& plain = colours[static_cast<std::size_t>(ty * 16 + tx)];
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2),
              (std::array<uint8_t, 3>{plain.red, plain.green, plain.blue}));
    b.camera.detach();
    setGamePalette(before);
}

TEST(glCamera, solidShowsTheBrushColourAndWireframeLeavesTheMiddleBlack) {
    glBench b(WALL);
    START_OR_SKIP(b);
    b.brushes[0]->getBrush().colour = {200, 0, 64};
    b.camera.placeAt(0, 0, 0, 0);
    b.camera.setRenderMode(renderModes::solid);
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{200, 0, 64}));
    b.camera.setRenderMode(renderModes::wireframe);
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{0, 0, 0}));
    // Looking away: nothing but the clear colour.
    b.camera.placeAt(0, 0, 0, 180);
    b.camera.setRenderMode(renderModes::solid);
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST(glCamera, picksTheNearestFaceAtTheCentreAndNothingBesideIt) {
    // The wall, and a second brush behind it.
    glBench b(WALL + cuboidText(200, -64, -64, 260, 64, 64));
    START_OR_SKIP(b);
    b.camera.placeAt(0, 0, 0, 0);
    const auto hit = b.camera.pickFace(WIDTH / 2, HEIGHT / 2);
    ASSERT_EQ(hit.owner, b.brushes[0]);
    EXPECT_EQ(hit.get()->pl.normal, (dvec3{-1, 0, 0}));
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), b.brushes[0]);
    // Turned past its edge, the centre meets nothing.
    b.camera.placeAt(0, 0, 0, 60);
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), nullptr);
    // Beside the wall the centre misses it, and the top-right corner, looking right (-y) and
    // up, still meets it.
    b.camera.placeAt(0, 90, 0, 0);
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), nullptr);
    EXPECT_EQ(b.camera.pickObject(WIDTH - 1, 0, false, false), b.brushes[0]);
    EXPECT_EQ(b.camera.pickObject(0, HEIGHT - 1, false, false), nullptr);
    // The pick leaves the drawn image alone.
    b.camera.placeAt(0, 0, 0, 0);
    b.camera.setRenderMode(renderModes::solid);
    const auto before = b.draw(WIDTH / 2, HEIGHT / 2);
    b.camera.pickFace(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(b.context.pixel(WIDTH / 2, HEIGHT / 2), before);
}

TEST(glCamera, coplanarFacesGoToTheFirstDrawn) {
    glBench b(cuboidText(64, -64, -64, 128, 0, 64) + cuboidText(64, -64, -64, 96, 64, 64));
    START_OR_SKIP(b);
    b.camera.placeAt(0, -20, 0, 0);
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), b.brushes[0]);
}

TEST(glCamera, aPickOverMoreFacesThanTheBufferHoldsStillFindsTheNearest) {
    // 1,300 slabs in a row along the view: 1,300 front faces under the pick region, more than
    // the 1,250 records of 5,000 words.
    std::string slabs;
    for (int i = 0; i < 1300; ++i)
        slabs += cuboidText(100 + 2 * i, -32, -32, 101 + 2 * i, 32, 32);
    glBench b(slabs);
    START_OR_SKIP(b);
    b.camera.settings.backClip = 8000;
    b.camera.placeAt(0, 0, 0, 0);
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), b.brushes[0]);
    EXPECT_GT(b.camera.selectionBufferSize(), 5000u);
}

TEST(glCamera, pointEntitiesArePickedUnlessLeftOut) {
    glBench b("{\n\"classname\" \"light\"\n\"origin\" \"64 0 0\"\n}\n");
    START_OR_SKIP(b);
    b.camera.placeAt(0, 0, 0, 0);
    entity* light = b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, true);
    ASSERT_TRUE(light);
    EXPECT_EQ(*light->getKey("classname"), "light");
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), nullptr);
    b.camera.settings.renderPointEntities = false;
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, true), nullptr);
}

TEST(glCamera, aMemberOfAClosedGroupPicksTheGroupUnlessOverridden) {
    glBench b("{\n\"classname\" \"func_door\"\n" + WALL + "}\n");
    START_OR_SKIP(b);
    b.camera.placeAt(0, 0, 0, 0);
    entity* picked = b.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false);
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked->getKey("classname"), "func_door");
    EXPECT_EQ(b.camera.pickObject(WIDTH / 2, HEIGHT / 2, true, false), b.brushes[0]);
}

TEST(glCamera, touchUpMarkersArePickedAsVertices) {
    glBench b(WALL);
    START_OR_SKIP(b);
    b.map.doc->selectOnly(b.brushes[0]);
    b.camera.startTouchUp();
    // Looking at the corner (64, -64, -64) from in front of it.
    b.camera.placeAt(0, -64, -64, 0);
    const vertexHit hit = b.camera.pickVertex(WIDTH / 2, HEIGHT / 2);
    ASSERT_EQ(hit.owner, b.brushes[0]);
    EXPECT_EQ(hit.point, (vec3{64, -64, -64}));
}

TEST(glCamera, faceEditPicksTheSelectedBrushsFaces) {
    glBench b(WALL);
    START_OR_SKIP(b);
    b.map.doc->selectOnly(b.brushes[0]);
    ASSERT_TRUE(b.camera.startFaceEdit());
    b.camera.placeAt(0, 0, 0, 0);
    const auto hit = b.camera.pickFace(WIDTH / 2, HEIGHT / 2);
    ASSERT_EQ(hit.owner, b.brushes[0]);
    EXPECT_EQ(hit.get()->pl.normal, (dvec3{-1, 0, 0}));
}
