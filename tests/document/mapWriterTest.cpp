// The map text writers: the exact .map and .xmp text, the face line, how each class comes out in a
// .map file, and the refusals that keep a saved map from reading back differently.

#include "document/mapWriter.h"
#include "document/brushBuild.h"
#include "document/transform.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Each test gets its own class list, prompt recorder and resources, so a message or a registered
// list cannot leak from one test into the next. The helpers go from the inside out: cuboid()
// builds a brush, add() hangs it in a tree, mapText() and xmpText() turn the tree into text.
class mapWriterFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The first definition carries a bounding box and so describes a point entity; the second
        // has "?" in its place and takes its size from its brushes. The list name "quake.qc"
        // matters too: it comes out as the "XMPqc" value in the extended format, and the reading
        // tests look the list up by it.
        classes.loadText("/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n*/\n"
                         "/*QUAKED func_door (0 .5 .8) ?\n*/\n",
                         "quake.qc");
        // Starting with no messages keeps the later counts exact, such as the test that expects a
        // single assertion prompt.
        ASSERT_TRUE(prompts.messages.empty());
    }

    // A new map, as File/New makes it.
    std::unique_ptr<mapEntity> newMap() {
        // The document keeps working with the fixture's class list through this pointer, so it
        // must not outlive the fixture. It already has a current layer, "layer1", without one
        // being added here.
        auto doc = std::make_unique<mapEntity>(&classes);
        doc->setKey("classname", "worldspawn");
        return doc;
    }

    // A built cuboid brush with every face textured `tex`.
    static std::unique_ptr<entity> cuboid(int x0, int y0, int z0, int x1, int y1, int z1,
                                          const std::string& tex = "wall") {
        // The bounds must be ordered, x0 < x1 and likewise for y and z, because the winding order
        // below fixes which side of each plane is outside.
        auto e = std::make_unique<entity>();
        brush& b = e->getBrush();
        const auto f = [](int x, int y, int z) {
            return dvec3{static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
        };
        // Three points only span a plane, so the other two coordinates are plain 0 and 1 and not
        // corners. For x0 the rule (first - second) x (third - second) gives (0,-1,0) x (0,-1,1) =
        // (-1,0,0), which points out of the low side.
        b.addFace(f(x0, 0, 0), f(x0, 1, 0), f(x0, 0, 1));
        // The opposite side swaps the second and third points, which turns the normal round:
        // (0,0,-1) x (0,1,-1) = (1,0,0). The y and z pairs below follow the same pattern; a wrong
        // order would put the solid on the other side of that plane.
        b.addFace(f(x1, 0, 0), f(x1, 0, 1), f(x1, 1, 0));
        b.addFace(f(0, y0, 0), f(0, y0, 1), f(1, y0, 0));
        b.addFace(f(0, y1, 0), f(1, y1, 0), f(0, y1, 1));
        b.addFace(f(0, 0, z0), f(1, 0, z0), f(0, 1, z0));
        b.addFace(f(0, 0, z1), f(0, 1, z1), f(1, 0, z1));
        for (const auto& face : b.getFaces())
            face->name = tex;
        // Building cuts the planes against each other and gives the faces their polygons. The
        // expected texts rely on it: they show real corners such as ( 0 64 32 ), not the 0 and 1
        // points given above.
        buildBrush(b);
        return e;
    }

    // The parent takes ownership and the returned pointer only borrows, so it is good as long as
    // the tree is. The class name is set once the child is in the tree. A child added to the
    // document itself lands in its current layer, as the expected texts show.
    entity* add(entity& parent, std::unique_ptr<entity> child, const char* className = nullptr) {
        entity* e = parent.addChild(std::move(child));
        if (className)
            e->setKey("classname", className);
        return e;
    }

    // The check is EXPECT and not ASSERT because a function that returns a value cannot use
    // ASSERT; after a failed write the caller still gets whatever text there is. The document is
    // not const, since writing refreshes keys on it. Flags of 0 leave nothing out for being
    // hidden.
    std::string mapText(mapEntity& doc, uint32_t flags = 0, const mapWriteSettings& s = {}) {
        std::string text, error;
        EXPECT_TRUE(writeMap(doc, s, flags, text, error)) << error;
        return text;
    }
    // Writing this format also stores its bookkeeping keys, such as "XMPversion", on the document,
    // so a test that compares texts before and after a call has to allow for that.
    std::string xmpText(mapEntity& doc, const mapWriteSettings& s = {}) {
        std::string text, error;
        EXPECT_TRUE(writeXmp(doc, s, text, error)) << error;
        return text;
    }

    // The face line of `f`, written on its own.
    std::string lineOf(const face& f) {
        // The document is only the context the writer needs; the face does not belong to it. The
        // writer appends to the text and keeps any error to itself, hence the question to ok()
        // after the call.
        auto doc = newMap();
        std::string text;
        mapWriter w(*doc, 0, text);
        w.faceLine(f);
        EXPECT_TRUE(w.ok()) << w.error();
        return text;
    }

    // Records prompts in place of showing them, so a test can ask for those with a given caption.
    fakePrompts prompts;
    fakeResources resources;
    // The documents made by newMap() point to this list. They are locals of the test bodies and so
    // are gone before the fixture is.
    entityClassList classes;
};

// Counts overlapping matches as well, because the search goes on one character after the last hit:
// "aa" is found twice in "aaa". Callers put blanks around a texture name so that it matches only
// as a whole word, and since a face line names its texture once, six hits mean one complete
// cuboid.
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// ---- The exact text ---------------------------------------------------------------------------

TEST_F(mapWriterFixture, newMapWithOneCuboidAndALightGivesTheHandCheckedMapText) {
    auto doc = newMap();
    // The "wad" key is not set by hand anywhere in this test: its value in the expected text comes
    // from the archive attached here.
    placeholderArchive wad("gfx/base.wad");
    doc->addWad(&wad);
    add(*doc, cuboid(0, 0, 0, 128, 64, 32, "Wall_1"));
    entity* light = add(*doc, std::make_unique<entity>(), "light");
    // setOrigin formats the numbers itself, which is why the expected text has "64.000000
    // 32.000000 72.000000". A value given through setKey, such as the "300" below, is written just
    // as it was given.
    light->setOrigin(64, 32, 72);
    light->setKey("light", "300");
    // Set explicitly so that the check after the writing has a known starting state and would
    // notice a writer that clears the flag.
    doc->setModified();

    // Every face line starts at the face's lowest corner and keeps its outward orientation:
    // (first - second) x (third - second) points out of the cuboid.
    EXPECT_EQ(mapText(*doc),
              "//////////////////////////////\n"
              "//     --- Map created with //\n"
              "//                  Cindral //\n"
              "{\n"
              "\t\"classname\" \"worldspawn\"\n"
              "\t\"wad\" \"gfx/base.wad\"\n"
              "\t\"worldtype\" \"0\"\n"
              "\t\"sounds\" \"0\"\n"
              "\t\"message\" \"Cindral-generated map!\"\n"
              "//layer1\n"
              "\t{\n"
              "\t\t( 0 0 0 ) ( 0 64 0 ) ( 0 64 32 ) wall_1 0 0 0 1.000000 1.000000\n"
              "\t\t( 128 0 0 ) ( 128 0 32 ) ( 128 64 32 ) wall_1 0 0 0 1.000000 "
              "1.000000\n"
              "\t\t( 0 0 0 ) ( 0 0 32 ) ( 128 0 32 ) wall_1 0 0 0 1.000000 1.000000\n"
              "\t\t( 0 64 0 ) ( 128 64 0 ) ( 128 64 32 ) wall_1 0 0 0 1.000000 "
              "1.000000\n"
              "\t\t( 0 0 0 ) ( 128 0 0 ) ( 128 64 0 ) wall_1 0 0 0 1.000000 1.000000\n"
              "\t\t( 0 0 32 ) ( 0 64 32 ) ( 128 64 32 ) wall_1 0 0 0 1.000000 "
              "1.000000\n"
              "\t}\n"
              "}\n"
              "{\n"
              "\t\"classname\" \"light\"\n"
              "\t\"origin\" \"64.000000 32.000000 72.000000\"\n"
              "\t\"light\" \"300\"\n"
              "}\n");
    EXPECT_TRUE(doc->isModified()) << "writing is no save: the flag is the saver's";
    // The comparison above ties these literals to the writer's output; this loop checks that they
    // are equally long, so that the closing slashes of the banner line up.
    for (const std::string_view line :
         {"//////////////////////////////", "//     --- Map created with //",
          "//                  Cindral //"})
        EXPECT_EQ(line.size(), 30u);
}

// Here a layer and a brush are entities with their own keys, nested in the block of their parent.
// The three closing braces at the end therefore belong to the light, the layer and the world,
// whereas the .map text closes the world before the light begins.
TEST_F(mapWriterFixture, extendedFormatNestsTheWholeTreeWithEveryKey) {
    auto doc = newMap();
    add(*doc, cuboid(0, 0, 0, 16, 16, 16));
    entity* light = add(*doc, std::make_unique<entity>(), "light");
    light->setKey("origin", "8 8 40");
    EXPECT_EQ(xmpText(*doc),
              "{\n"
              "\t\"XMPcindralflags\" \"0\"\n"
              "\t\"XMPentityname\" \"worldspawn\"\n"
              "\t\"classname\" \"worldspawn\"\n"
              "\t\"wad\" \"\"\n"
              "\t\"XMPqc\" \"quake.qc\"\n"
              "\t\"XMPversion\" \"1.01\"\n"
              "\t\"worldtype\" \"0\"\n"
              "\t\"sounds\" \"0\"\n"
              "\t\"message\" \"Cindral-generated map!\"\n"
              "{\n"
              "\t\"XMPcindralflags\" \"0\"\n"
              "\t\"classname\" \"layer\"\n"
              "\t\"XMPentityname\" \"layer1\"\n"
              "\t\"XMPstate\" \"0\"\n"
              "\t\"XMPcolourr\" \"0.8\"\n"
              "\t\"XMPcolourg\" \"0.1\"\n"
              "\t\"XMPcolourb\" \"0.1\"\n"
              "{\n"
              "\t\"classname\" \"brush\"\n"
              "\t\"XMPcindralflags\" \"0\"\n"
              "\t\t( 0 0 0 ) ( 0 16 0 ) ( 0 16 16 ) wall 0 0 0 1.000000 1.000000\n"
              "\t\t( 16 0 0 ) ( 16 0 16 ) ( 16 16 16 ) wall 0 0 0 1.000000 1.000000\n"
              "\t\t( 0 0 0 ) ( 0 0 16 ) ( 16 0 16 ) wall 0 0 0 1.000000 1.000000\n"
              "\t\t( 0 16 0 ) ( 16 16 0 ) ( 16 16 16 ) wall 0 0 0 1.000000 1.000000\n"
              "\t\t( 0 0 0 ) ( 16 0 0 ) ( 16 16 0 ) wall 0 0 0 1.000000 1.000000\n"
              "\t\t( 0 0 16 ) ( 0 16 16 ) ( 16 16 16 ) wall 0 0 0 1.000000 1.000000\n"
              "}\n"
              "{\n"
              "\t\"XMPcindralflags\" \"0\"\n"
              "\t\"classname\" \"light\"\n"
              "\t\"origin\" \"8 8 40\"\n"
              "}\n"
              "}\n"
              "}\n");
}

TEST_F(mapWriterFixture, newMapSavedAsXmpReadsBackAsTheSameTreeAndText) {
    auto doc = newMap();
    entity* layer = doc->getCurrentLayer();
    add(*layer, cuboid(0, 0, 0, 64, 64, 16, "FLOOR"));
    entity* door = add(*layer, std::make_unique<entity>(), "func_door");
    add(*door, cuboid(0, 0, 16, 8, 64, 96, "door"));
    // Appended to the document's own list, because add() would put it inside the current layer. An
    // empty second layer also shows that a layer without content survives the round trip.
    doc->getEntityList().append(makeLayer("second"));
    const std::string first = xmpText(*doc);
    // The text names its class list through "XMPqc"; registering the list under that name lets the
    // reader find it.
    resources.classLists["quake.qc"] = &classes;

    const auto back = readMapText(first, resources, &classes).document;
    EXPECT_EQ(xmpText(*back), first);
    ASSERT_EQ(back->getEntityList().count(), 2u);
    // Index 1 is the door, since the floor brush was added to the layer before it. This also
    // checks that the order of children is kept.
    const entity* backDoor = back->getEntityList().first()->getEntityList().itemAt(1);
    EXPECT_EQ(backDoor->getClass()->getName(), "func_door");
    ASSERT_EQ(backDoor->getEntityList().count(), 1u);
    // An ASSERT, because the loop below uses one index for both entities. Comparing names by
    // position checks the order of the keys as well as their presence.
    ASSERT_EQ(door->numKeys(), backDoor->numKeys());
    for (int i = 0; i < door->numKeys(); ++i)
        EXPECT_EQ(door->keyName(i), backDoor->keyName(i));
    // The face points read back are points of the winding that was written.
    const brush& written = door->getEntityList().first()->getBrush();
    const brush& read = backDoor->getEntityList().first()->getBrush();
    ASSERT_EQ(read.getNumFaces(), written.getNumFaces());
    for (int i = 0; i < read.getNumFaces(); ++i)
        for (const dvec3& p : read.faceAt(i)->points) {
            // The points may be any corners of the polygon, so each is looked for among them all.
            // Exact comparison works because the corners of this door are whole numbers and
            // rounding changes nothing.
            bool onWinding = false;
            for (const windingPoint& wp : written.faceAt(i)->w->points)
                onWinding = onWinding || toDouble(wp.p) == p;
            EXPECT_TRUE(onWinding) << "face " << i;
        }
    EXPECT_EQ(read.faceAt(0)->name, "door");
}

// ---- Face lines -------------------------------------------------------------------------------

TEST_F(mapWriterFixture, faceLineRoundsHalfAwayFromZeroAndLowersTheTextureName) {
    // The values sit on both sides of a half: -0.5 becomes -1 and 0.5 becomes 1, while 0.49, 10.49
    // and 20.49 go down to 0, 10 and 20. A plain floor(v + 0.5) would turn -0.5 into 0 and fail
    // here.
    face f;
    f.name = "MiXed+0";
    f.xoffset = -0.5f;
    f.yoffset = 0.5f;
    f.rotation = 0.49f;
    f.xscale = 0.5f;
    f.yscale = -1;
    f.w = newWinding(3);
    f.w->points[0].p = {-0.5f, -0.5f, 0};
    f.w->points[1].p = {0.5f, 10.49f, 0};
    f.w->points[2].p = {20.49f, 0.5f, 0};
    f.setPoints({0.3f, 0, 0}, {0, 0.3f, 0}, {0, 0, 0.3f}); // not whole: the winding decides
    // The polygon lies in z = 0 and so do its rounded points ( -1 -1 0 ), ( 1 10 0 ) and ( 20 1 0
    // ), with the same orientation. The first triple therefore still gives the face's plane and is
    // the one written.
    f.pl = planeFromPoints(f.w->points[0].p, f.w->points[1].p, f.w->points[2].p);
    EXPECT_EQ(lineOf(f), "\t\t( -1 -1 0 ) ( 1 10 0 ) ( 20 1 0 ) mixed+0 -1 1 0 0.500000 "
                         "-1.000000\n");
}

TEST_F(mapWriterFixture, scalesAreWrittenAsPrintfWritesSixDecimals) {
    // The list covers the awkward cases: -0.0 keeps its sign, 1e-7 disappears into 0.000000, and
    // 3.4e38 has 39 digits before the point.
    for (const float v : {1.0f, 0.707107f, -0.0f, 0.1f, 1e10f, -3.25f, 3.4e38f, 1e-7f, 123.456f}) {
        face f;
        f.name = "t";
        f.xscale = v;
        f.yscale = v;
        f.w = newWinding(3);
        f.w->points[1].p = {0, 64, 0};
        f.w->points[2].p = {64, 64, 0};
        f.pl = planeFromPoints(f.w->points[0].p, f.w->points[1].p, f.w->points[2].p);
        // Two scales of the largest size take 2 * (1 + 39 + 1 + 6) = 94 characters, and the line
        // break and terminator make 96, so the buffer is large enough.
        char expected[128];
        std::snprintf(expected, sizeof expected, " %f %f\n", static_cast<double>(v),
                      static_cast<double>(v));
        const std::string line = lineOf(f);
        // Only the tail of the line is compared, because the points and the texture name are not
        // the subject here.
        EXPECT_EQ(line.substr(line.size() - std::string(expected).size()), expected) << v;
    }
}

// Rounding can leave the first points of a winding collinear; the writer then takes a later
// triple that gives the face's plane, so the face never loses its plane in the file.
TEST_F(mapWriterFixture, collinearRoundedPointsGiveWayToATripleWithTheFacesPlane) {
    // Rounded, the corners are ( 0 0 0 ), ( 10 0 0 ), ( 20 0 0 ) and ( 20 20 0 ). The first three
    // lie on one line and span no plane, so the writer has to go on to the first, second and
    // fourth.
    face f;
    f.name = "t";
    f.w = newWinding(4);
    f.w->points[0].p = {0.2f, 0.2f, 0};
    f.w->points[1].p = {10.3f, 0.4f, 0};
    f.w->points[2].p = {20.2f, 0.2f, 0};
    f.w->points[3].p = {20.2f, 20.3f, 0};
    // The plane is given by hand because the unrounded corners mislead: (first - second) x (third
    // - second) has z = (-10.1)(-0.2) - (-0.2)(9.9) = +4, facing up. The rounded triple that is
    // expected has z = (-10)(20) - 0 = -200 and faces down, as this plane does.
    f.pl = {{0, 0, -1}, 0};
    EXPECT_EQ(lineOf(f), "\t\t( 0 0 0 ) ( 10 0 0 ) ( 20 20 0 ) t 0 0 0 1.000000 1.000000\n");
}

// A missing polygon counts as a broken assertion but not as a write error: lineOf() still expects
// the writer to be ok, and the line is complete. So a save reports the trouble once and loses no
// face.
TEST_F(mapWriterFixture, faceWithoutWindingRaisesTheAssertionAndKeepsItsOwnPoints) {
    face f;
    f.name = "t";
    f.setPoints({0, 0, 0}, {0, 64, 0}, {64, 64, 0});
    EXPECT_EQ(lineOf(f), "\t\t( 0 0 0 ) ( 0 64 0 ) ( 64 64 0 ) t 0 0 0 1.000000 1.000000\n");
    const auto asserts = prompts.textsWithCaption("ASSERTION FAILURE");
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].find("w->numpoints>0"), std::string::npos);
}

// A slanted face whose corners are not whole numbers: rounding its first winding points would
// tilt the plane. The face is written with points that give its own plane, and writing what was
// read back gives the same text.
TEST_F(mapWriterFixture, slantedFaceKeepsItsPlaneThroughARoundTrip) {
    // The cut rises 3 in z for 7 in x, so from z = 50 it meets the top of the cube at x = 14 * 7 /
    // 3 = 32.67. Rounding that corner to 33 would change the slope from 3/7 = 0.4286 to 14/33 =
    // 0.4242, which is the tilt this test guards against.
    const std::string text = "{\n\"classname\" \"worldspawn\"\n{\n"
                             "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n"
                             "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
                             "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n"
                             "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
                             "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n"
                             "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n"
                             "( 0 0 50 ) ( 0 64 50 ) ( 7 0 53 ) cut 0 0 0 1 1\n"
                             "}\n}\n";
    const auto original = readMapText(text, resources).document;
    const std::string c = mapText(*original);
    EXPECT_NE(c.find("( 0 0 50 ) ( 0 64 50 ) ( 7 0 53 ) cut"), std::string::npos) << c;
    const auto back = readMapText(c, resources).document;
    EXPECT_EQ(mapText(*back), c);
    const brush& before = original->getCurrentLayer()->getEntityList().first()->getBrush();
    const brush& after = back->getCurrentLayer()->getEntityList().first()->getBrush();
    // Must stop the test on a mismatch, since the loop indexes both brushes with the same number.
    ASSERT_EQ(before.getNumFaces(), after.getNumFaces());
    for (int i = 0; i < before.getNumFaces(); ++i) {
        EXPECT_NEAR(before.faceAt(i)->pl.distance, after.faceAt(i)->pl.distance, 0.1f) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(before.faceAt(i)->pl.normal[k], after.faceAt(i)->pl.normal[k], 0.01f);
    }
}

// Faces read from a file are written with the points they were read with, exactly: a whole
// number as an integer, a decimal as the shortest text that reads back to the same double. So a
// decimal map keeps its brushes, and the compiler gets the planes the mapper wrote. Once an edit
// gives a face another plane, it is written with whole points from its polygon again.
TEST_F(mapWriterFixture, facesAreWrittenWithThePointsTheyWereReadWithUntilAnEditMovesThem) {
    // The numbers exercise the formatting: "50.250" loses its trailing zero, "-0" becomes 0
    // because a whole number is written as an integer, and 53.0000001 and 32.5147186257614 must
    // keep all their digits.
    const std::string text = "{\n\"classname\" \"worldspawn\"\n{\n"
                             "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n"
                             "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
                             "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n"
                             "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
                             "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n"
                             "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n"
                             "( 0 0 50.250 ) ( 0 64 50.25 ) ( 7.125 -0 53.0000001 ) cut 0 0 0 1 1\n"
                             "( 32.5147186257614 0 64 ) ( 32.5147186257614 1 64 ) "
                             "( 64 0 32.5147186257614 ) cut 0 0 0 1 1\n"
                             "}\n}\n";
    const auto original = readMapText(text, resources).document;
    const std::string c = mapText(*original);
    EXPECT_NE(c.find("( 0 0 50.25 ) ( 0 64 50.25 ) ( 7.125 0 53.0000001 ) cut"), std::string::npos)
        << c;
    EXPECT_NE(
        c.find("( 32.5147186257614 0 64 ) ( 32.5147186257614 1 64 ) ( 64 0 32.5147186257614 )"),
        std::string::npos)
        << c;
    // A face with whole numbers keeps its read points too: ( 64 0 1 ) and ( 64 1 0 ) are no
    // corners of this brush, so a writer that took them from the polygon would fail here.
    EXPECT_NE(c.find("( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t"), std::string::npos) << c;
    const auto back = readMapText(c, resources).document;
    EXPECT_EQ(mapText(*back), c);
    const brush& before = original->getCurrentLayer()->getEntityList().first()->getBrush();
    const brush& after = back->getCurrentLayer()->getEntityList().first()->getBrush();
    // Eight planes go in and seven faces remain. The two cuts meet at about x = 33.4, z = 63.1,
    // which is the highest the solid reaches, so the plane z = 64 touches nothing.
    ASSERT_EQ(after.getNumFaces(), 7); // the top lies wholly above the two cuts
    // Exact equality is asked for, not closeness: the same doubles are read from both texts, so
    // the planes computed from them must agree to the last bit.
    for (int i = 0; i < before.getNumFaces(); ++i) {
        EXPECT_EQ(before.faceAt(i)->pl.normal, after.faceAt(i)->pl.normal) << i;
        EXPECT_EQ(before.faceAt(i)->pl.distance, after.faceAt(i)->pl.distance) << i;
    }

    // This is the same brush that the reference "before" names, so the comparisons above have to
    // be finished before it is moved.
    brush& moved = original->getCurrentLayer()->getEntityList().first()->getBrush();
    translateBrush(moved, {16, 0, 0});
    const std::string m = mapText(*original);
    for (std::size_t at = m.find("\t\t("); at != std::string::npos; at = m.find("\t\t(", at + 1)) {
        const std::string points =
            m.substr(at, m.find(") ", m.find(") (", m.find(") (", at) + 1)) - at);
        EXPECT_EQ(points.find('.'), std::string::npos) << "whole points only: " << points;
    }
    // The side that stood at x = 0 now stands at 16, which shows that the points follow the move
    // and the old read points are no longer used.
    EXPECT_NE(m.find("( 16 0 0 )"), std::string::npos) << m;
}

// A map read in the Valve 220 form is written back in it, "mapversion" and all, in both
// formats; a classic face in the same brush stays classic. No save loses an alignment.
TEST_F(mapWriterFixture, valveFacesAreWrittenBackInTheirOwnForm) {
    // The axis numbers follow other rules than the points: "-0" keeps its sign here, and
    // 0.70710678118654757 becomes 0.7071067811865476, the shortest text for the same double. The
    // texture name is lowered as in a classic line.
    const std::string valve = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) V [ 0 -1 -0 16.5 ] [ "
                              "0.70710678118654757 0 -1 -8 ] 45 0.1 -2";
    const std::string classic = "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) c 1 2 3 0.5 0.25";
    const std::string text = "{\n\"mapversion\" \"220\"\n\"classname\" \"worldspawn\"\n{\n" +
                             valve + "\n" + classic + "\n" +
                             "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) v [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
                             "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) v [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
                             "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) v [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
                             "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) v [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
                             "}\n}\n";
    const auto original = readMapText(text, resources).document;
    const std::string expectedValve = "\t\t( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 -1 -0 16.5 ] "
                                      "[ 0.7071067811865476 0 -1 -8 ] 45 0.1 -2\n";
    // The classic face keeps its six decimals for the scales, while the Valve line before it
    // writes 0.1 and -2 in their shortest form.
    const std::string expectedClassic =
        "\t\t( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) c 1 2 3 0.500000 0.250000\n";
    for (const bool mapFormat : {true, false}) {
        SCOPED_TRACE(mapFormat ? ".map" : ".xmp");
        const std::string out = mapFormat ? mapText(*original) : xmpText(*original);
        EXPECT_NE(out.find("\t\"mapversion\" \"220\"\n"), std::string::npos) << out;
        // Searching for both lines joined together also checks that they stay neighbours in the
        // order in which they were read.
        EXPECT_NE(out.find(expectedValve + expectedClassic), std::string::npos) << out;
        const auto back = readMapText(out, resources).document;
        const brush& a = original->getCurrentLayer()->getEntityList().first()->getBrush();
        const brush& b = back->getCurrentLayer()->getEntityList().first()->getBrush();
        ASSERT_EQ(a.getNumFaces(), b.getNumFaces());
        for (int i = 0; i < a.getNumFaces(); ++i) {
            // The negations compare only whether axes are present. Because a mismatch stops the
            // test here, looking at one side is enough before both are dereferenced below.
            ASSERT_EQ(!a.faceAt(i)->axes, !b.faceAt(i)->axes) << i;
            if (a.faceAt(i)->axes) {
                EXPECT_EQ(*a.faceAt(i)->axes, *b.faceAt(i)->axes) << i;
            }
        }
        EXPECT_EQ(mapFormat ? mapText(*back) : xmpText(*back), out);
    }
}

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(mapWriterFixture, editorKeysInAnyCaseAreLeftOutOfTheMapFormatOnly) {
    // The two keys mark the border of the rule: "xMpNote" begins with the editor's prefix in mixed
    // case, while "xmas" shares only its first two letters and must reach the game.
    auto doc = newMap();
    entity* light = add(*doc, std::make_unique<entity>(), "light");
    light->setKey("xMpNote", "kept in xmp");
    light->setKey("xmas", "a game key");
    const std::string map = mapText(*doc);
    EXPECT_EQ(map.find("xMpNote"), std::string::npos);
    // This also covers the keys that the editor adds by itself, such as "XMPentityname" on the
    // layer.
    EXPECT_EQ(map.find("XMP"), std::string::npos);
    EXPECT_NE(map.find("\t\"xmas\" \"a game key\"\n"), std::string::npos);
    EXPECT_NE(xmpText(*doc).find("\t\"xMpNote\" \"kept in xmp\"\n"), std::string::npos);
}

TEST_F(mapWriterFixture, worldspawnKeysAreRefreshedInPlaceAndDefaultsOnlyFillGaps) {
    auto doc = newMap();
    // The old value is replaced by the attached archives but keeps its place directly after
    // "classname". The position matters because the expected text below is one unbroken run of
    // keys.
    doc->setKey("wad", "old.wad");
    doc->setKey("message", "My level");
    doc->setKey("sounds", "4");
    doc->setKey("_sunlight", "200");
    placeholderArchive a("a.wad"), b("b.wad");
    doc->addWad(&a);
    doc->addWad(&b);
    // Of the defaults only the world type of 2 is used, and it goes to the end because the key was
    // missing; "sounds" stays 4 against the default of 3. The one-archive setting shortens the
    // list in the .map text only, and the extended format still names both.
    mapWriteSettings settings;
    settings.defaultWorldType = 2;
    settings.defaultSounds = 3;
    settings.exportOnlyOneWad = true;

    const std::string map = mapText(*doc, 0, settings);
    EXPECT_NE(map.find("\t\"classname\" \"worldspawn\"\n\t\"wad\" \"a.wad\"\n\t\"message\" \"My "
                       "level\"\n\t\"sounds\" \"4\"\n\t\"_sunlight\" \"200\"\n\t\"worldtype\" "
                       "\"2\"\n"),
              std::string::npos)
        << map;
    const std::string xmp = xmpText(*doc, settings);
    EXPECT_NE(xmp.find("\t\"wad\" \"a.wad;b.wad\"\n"), std::string::npos);
    // The keys stay on the document, and saving again changes nothing.
    EXPECT_EQ(*doc->getKey("XMPversion"), "1.01");
    // A second save finds the keys that the first one stored and updates them where they stand, so
    // none is added twice.
    EXPECT_EQ(xmpText(*doc, settings), xmp);
}

TEST_F(mapWriterFixture, longKeysAndLongWadListsAreWrittenWhole) {
    auto doc = newMap();
    // Held through pointers so that the addresses handed to addWad() stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<placeholderArchive>> wads;
    std::string expectedWad;
    for (int i = 0; i < 40; ++i) {
        wads.push_back(std::make_unique<placeholderArchive>(
            "/quake/some/rather/long/folder/name/textures" + std::to_string(i) + ".wad"));
        doc->addWad(wads.back().get());
        expectedWad += (i ? ";" : "") + wads.back()->fileName();
    }
    // Makes sure the test really tests a long list: 40 names of 49 or 50 characters and 39
    // semicolons come to 2029 characters.
    ASSERT_GT(expectedWad.size(), 1024u);
    entity* light = add(*doc, std::make_unique<entity>(), "light");
    const std::string longName(1500, 'k');
    const std::string longValue(3000, 'v');
    light->setKey(longName, longValue);

    const std::string map = mapText(*doc);
    EXPECT_NE(map.find("\t\"wad\" \"" + expectedWad + "\"\n"), std::string::npos);
    EXPECT_NE(map.find("\t\"" + longName + "\" \"" + longValue + "\"\n"), std::string::npos);
    const auto back = readMapText(xmpText(*doc), resources, &classes).document;
    EXPECT_EQ(*back->getKey("wad"), expectedWad);
}

// Only a double quote cannot be held: the reader ends a name or value there. (Such text comes
// from no file; typing it is refused where it is typed.)
TEST_F(mapWriterFixture, textThatCannotBeReadBackIsRefusedWithAClearMessage) {
    struct refusal {
        const char* name;
        const char* value;
        bool inMapFormat; // the key is written (and so refused) in the .map format too
    };
    for (const refusal& r : {refusal{"message", "say \"hi\"", true}, refusal{"a\"b", "x", true},
                             refusal{"XMPnote", "a \"quoted\" note", false}}) {
        SCOPED_TRACE(r.name);
        // A new document for each case, so that a refused key from one round cannot cause the
        // refusal in the next.
        auto doc = newMap();
        add(*doc, std::make_unique<entity>(), "light")->setKey(r.name, r.value);
        doc->setModified();
        std::string text, error;
        EXPECT_FALSE(writeXmp(*doc, {}, text, error));
        EXPECT_NE(error.find("holds a double quote"), std::string::npos) << error;
        EXPECT_NE(error.find("\"light\""), std::string::npos) << error;
        EXPECT_TRUE(doc->isModified());
        // The expected result is the opposite of the flag: "XMPnote" is dropped from the .map text
        // before its quotes can do harm, so that write succeeds, while the other two cases are
        // refused.
        EXPECT_EQ(writeMap(*doc, {}, 0, text, error), !r.inMapFormat) << error;
    }
    auto doc = newMap();
    // The words of a face line are separated by blanks, so this texture would read back as "two",
    // with "words" standing where the first offset belongs. The message has to quote the name so
    // that the user can find the face.
    add(*doc, cuboid(0, 0, 0, 8, 8, 8, "two words"));
    std::string text, error;
    EXPECT_FALSE(writeMap(*doc, {}, 0, text, error));
    EXPECT_NE(error.find("\"two words\""), std::string::npos) << error;
}

// Every value the reader accepts is written: a value with line breaks (a "message" of several
// lines) made the map unsaveable in both formats, and now reads back exactly.
TEST_F(mapWriterFixture, valuesWithLineBreaksAreWrittenAndReadBackExactly) {
    // Mixes the three kinds of line break and ends with one, so that a reader or writer that
    // converts or trims them is noticed.
    const std::string message = "Welcome\r\nto the\nfortress\rof lines\n";
    const std::string text =
        "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + message +
        "\"\n}\n{\n\"classname\" \"light\"\n\"XMPentityname\" \"lamp\non two lines\"\n"
        "\"two\nlines\" \"a\rb\"\n}\n";
    const auto doc = readMapText(text, resources).document;
    ASSERT_EQ(*doc->getKey("message"), message);
    for (const bool mapFormat : {true, false}) {
        SCOPED_TRACE(mapFormat ? ".map" : ".xmp");
        const std::string out = mapFormat ? mapText(*doc) : xmpText(*doc);
        const auto back = readMapText(out, resources).document;
        EXPECT_EQ(*back->getKey("message"), message);
        const entity& light = *back->getCurrentLayer()->getEntityList().last();
        ASSERT_NE(light.getKey("two\nlines"), nullptr) << out;
        EXPECT_EQ(*light.getKey("two\nlines"), "a\rb");
        // The name comment of the .map format stays one comment line.
        if (mapFormat) {
            // Left in, the line break would put "on two lines" outside the comment, as stray text
            // between two entities.
            EXPECT_NE(out.find("//lamp on two lines\n"), std::string::npos) << out;
        } else {
            EXPECT_EQ(*light.getKey("XMPentityname"), "lamp\non two lines");
            EXPECT_EQ(xmpText(*back), out);
        }
    }
}

// ---- How classes come out in a .map file -------------------------------------------------------

TEST_F(mapWriterFixture, layerBrushesGoIntoTheWorldAndEntityBrushesIntoTheirEntity) {
    auto doc = newMap();
    add(*doc, cuboid(0, 0, 0, 8, 8, 8, "world_a"));
    add(*doc, cuboid(16, 0, 0, 24, 8, 8, "world_b"));
    entity* door = add(*doc, std::make_unique<entity>(), "func_door");
    door->setKey("XMPentityname", "front door");
    add(*door, cuboid(32, 0, 0, 40, 8, 64, "door"));
    const std::string map = mapText(*doc);

    // The closing brace of the world followed by the door's name comment marks the border, so the
    // text before it holds just the world.
    const std::size_t worldEnd = map.find("}\n//front door\n");
    ASSERT_NE(worldEnd, std::string::npos);
    const std::string world = map.substr(0, worldEnd);
    EXPECT_EQ(occurrences(world, "\t{\n"), 2u);
    // Two brushes with six faces each. The underscore keeps "worldspawn" and "worldtype" out of
    // the count.
    EXPECT_EQ(occurrences(world, " world_"), 12u);
    EXPECT_NE(world.find("//layer1\n\t{\n"), std::string::npos);
    // The piece starts after the world's "}" and its line break and ends before the first " door
    // ", which is the texture in the first face line; the name comment does not match because a
    // line break follows its "door".
    EXPECT_EQ(
        map.substr(worldEnd + 2, map.find(" door ") - worldEnd - 2),
        "//front door\n{\n\t\"classname\" \"func_door\"\n\t{\n\t\t( 32 0 0 ) ( 32 8 0 ) ( 32 8 "
        "64 )");
    EXPECT_EQ(occurrences(map, " door "), 6u);
}

TEST_F(mapWriterFixture, openLeadingGroupIsWrittenAsIfClosed) {
    auto doc = newMap();
    entity* door = add(*doc, std::make_unique<entity>(), "func_door");
    add(*door, cuboid(0, 0, 0, 8, 64, 96, "door"));
    const std::string closed = mapText(*doc);
    door->groupState = 2;
    EXPECT_EQ(mapText(*doc), closed);
    // Two equal texts could still both be wrong, so this checks the text itself: the door has its
    // own block after the world, with its brush inside.
    EXPECT_NE(closed.find("}\n{\n\t\"classname\" \"func_door\"\n\t{\n\t\t( 0 0 0 ) ( 0 64 0 ) ( 0 "
                          "64 96 ) door"),
              std::string::npos)
        << closed;
}

// An entity block of a .map file can hold brushes but no other entity, so the light cannot stay
// inside the door. It keeps its keys but loses its tie to the door, which only the extended format
// preserves.
TEST_F(mapWriterFixture, gameEntitiesBelowAGameEntityGetTopLevelBlocksAfterIt) {
    auto doc = newMap();
    entity* door = add(*doc, std::make_unique<entity>(), "func_door");
    entity* light = add(*door, std::make_unique<entity>(), "light");
    light->setKey("origin", "1 2 3");
    const std::string map = mapText(*doc);
    EXPECT_NE(map.find("}\n{\n\t\"classname\" \"func_door\"\n}\n{\n\t\"classname\" \"light\"\n\t"
                       "\"origin\" \"1 2 3\"\n}\n"),
              std::string::npos)
        << map;
}

TEST_F(mapWriterFixture, hiddenEntitiesAndLayersLeaveOnlyTheirContent) {
    auto doc = newMap();
    entity* hidden = add(*doc, std::make_unique<entity>(), "hidden");
    // The former class is an editor key and is not used on writing: the door does not come back,
    // and its brush goes into the world.
    hidden->setKey("XMPoldclassname", "func_door");
    add(*hidden, cuboid(0, 0, 0, 8, 8, 8, "was_door"));
    const std::string map = mapText(*doc);
    EXPECT_EQ(map.find("hidden"), std::string::npos);
    // The quote is part of the search because the comment "//layer1" is allowed to appear; only a
    // class name "layer" is not.
    EXPECT_EQ(map.find("layer\""), std::string::npos);
    EXPECT_EQ(occurrences(map, "{\n"), 2u); // the world and the brush inside it
    EXPECT_EQ(occurrences(map, " was_door "), 6u);
}

TEST_F(mapWriterFixture, visibleOnlyLeavesOutHiddenLayersAndHiddenEntitiesWithTheirSubtrees) {
    auto doc = newMap();
    add(*doc, cuboid(0, 0, 0, 8, 8, 8, "shown"));
    entity* hidden = add(*doc, std::make_unique<entity>(), "hidden");
    add(*hidden, cuboid(0, 0, 0, 8, 8, 8, "in_hidden_entity"));
    auto addLayer = [&](const char* name, const char* state, const char* tex) {
        entity* layer = doc->getEntityList().append(makeLayer(name));
        layer->setKey("XMPstate", state);
        layer->resolveClasses(classes);
        add(*layer, cuboid(0, 0, 0, 8, 8, 8, tex));
        add(*layer, std::make_unique<entity>(), "light")->setKey("tag", tex);
    };
    // The two states differ on purpose: with visibleOnly the layer in state 1 is left out together
    // with its light, while the one in state 2 is still written in full.
    addLayer("off", "1", "in_hidden_layer");
    addLayer("locked", "2", "in_disabled_layer");

    const std::string all = mapText(*doc);
    const std::string visible = mapText(*doc, writeFlags::visibleOnly);
    for (const char* tex : {"shown", "in_hidden_entity", "in_hidden_layer", "in_disabled_layer"})
        EXPECT_EQ(occurrences(all, std::string(" ") + tex + " "), 6u) << tex;
    EXPECT_EQ(occurrences(visible, " shown "), 6u);
    EXPECT_EQ(occurrences(visible, " in_disabled_layer "), 6u);
    EXPECT_NE(visible.find("\"tag\" \"in_disabled_layer\""), std::string::npos);
    // The name "//off" is looked for as well, because a skipped layer should not leave its comment
    // behind.
    for (const char* gone : {"in_hidden_entity", "in_hidden_layer", "//off"})
        EXPECT_EQ(visible.find(gone), std::string::npos) << gone;
}

TEST_F(mapWriterFixture, documentFacesAreWrittenInsideBraces) {
    auto doc = newMap();
    auto loose = cuboid(0, 0, 0, 8, 8, 8, "loose");
    // Gives the world faces of its own, without a brush entity around them. The cuboid they come
    // from is not part of the tree.
    doc->getBrush().copyFrom(loose->getBrush());
    const std::string map = mapText(*doc);
    EXPECT_NE(map.find("\"Cindral-generated map!\"\n\t{\n\t\t( 0 0 0 )"), std::string::npos) << map;
    const auto back = readMapText(map, resources).document;
    // On reading, the braces make an ordinary brush of these faces, so they come back as one child
    // and the world itself has none. The text is kept faithful, the shape of the tree is not.
    EXPECT_EQ(back->countBrushes(), 1u);
    EXPECT_EQ(back->getNumFaces(), 0);
}

// ---- Templates ----------------------------------------------------------------------------------

// Stands in for the template code: the template named by the instance's "XMPclass", copied (the
// tests place nothing, so the copy stays where the template is).
class templateHook {
  public:
    // The function is registered globally and captures this object, so the hook has to stay where
    // it is while a map is being written.
    templateHook() {
        setTemplatePlacementFunction([this](const entity& instance, const mapEntity& doc) {
            ++calls;
            placedTemplate placed;
            const std::string* name = instance.getKey("XMPclass");
            entity* source =
                name ? const_cast<mapEntity&>(doc).findByKeyValue(nullptr, "XMPentityname", *name)
                     : nullptr;
            // With an unknown template name both fields stay as they were made, which tells the
            // caller that nothing was placed.
            if (source) {
                placed.source = source;
                placed.copy = source->copy();
            }
            return placed;
        });
    }
    // Takes the function out again, as it would otherwise point to a dead object when a later test
    // writes a map.
    ~templateHook() { setTemplatePlacementFunction({}); }
    int calls = 0;
};

TEST_F(mapWriterFixture, templateInstanceIsWrittenAsItsTemplateFlattenedLikeALayer) {
    auto doc = newMap();
    entity* pillar = add(*doc, std::make_unique<entity>(), "templateClass");
    pillar->setKey("XMPentityname", "pillar");
    add(*pillar, cuboid(0, 0, 0, 8, 8, 64, "pillar"));
    add(*pillar, std::make_unique<entity>(), "light")->setKey("style", "pillar light");
    entity* instance = add(*doc, std::make_unique<entity>(), "templateInstance");
    instance->setKey("XMPclass", "pillar");
    instance->setKey("origin", "0 0 0");

    // Without the template code the instance is a point entity; the template itself never shows.
    const std::string plain = mapText(*doc);
    // The blanks tell the texture in a face line from the value "pillar" of the instance's
    // "XMPclass" key.
    EXPECT_EQ(plain.find(" pillar "), std::string::npos);
    EXPECT_NE(plain.find("\"classname\" \"templateInstance\""), std::string::npos);

    templateHook hook;
    const std::string map = mapText(*doc);
    EXPECT_EQ(map.find("templateInstance"), std::string::npos);
    EXPECT_EQ(map.find("templateClass"), std::string::npos);
    EXPECT_EQ(occurrences(map, " pillar "), 6u); // the copy's brush, once
    // The first closing brace that is directly followed by a new block ends the world. The brush
    // must come before it and the light after it, just as for the content of a layer.
    const std::size_t worldEnd = map.find("}\n{\n");
    EXPECT_LT(map.find("//pillar\n\t{\n"), map.find(" pillar ")); // the copy's name, then its brush
    EXPECT_LT(map.find(" pillar "), worldEnd);                    // inside the world
    EXPECT_EQ(map.substr(worldEnd + 2), "{\n"
                                        "\t\"classname\" \"light\"\n"
                                        "\t\"style\" \"pillar light\"\n"
                                        "}\n");
    // The world part and the part with the entities after it are separate passes, and each asks
    // for a copy of its own. A brush found in both would have been counted twice above.
    EXPECT_EQ(hook.calls, 2); // a copy for the inner part and one for the outer part
    // The extended format keeps the template and the instance as they are.
    EXPECT_NE(xmpText(*doc).find("\"classname\" \"templateInstance\""), std::string::npos);
}

TEST_F(mapWriterFixture, templateHoldingAnInstanceOfItselfIsWrittenOnce) {
    auto doc = newMap();
    entity* loop = add(*doc, std::make_unique<entity>(), "templateClass");
    loop->setKey("XMPentityname", "loop");
    add(*loop, cuboid(0, 0, 0, 8, 8, 8, "loop"));
    // The template contains an instance that names the template itself, so the copy brings along
    // an instance that leads to the same source again. Expanding it without a check would go on
    // without end.
    add(*loop, std::make_unique<entity>(), "templateInstance")->setKey("XMPclass", "loop");
    add(*doc, std::make_unique<entity>(), "templateInstance")->setKey("XMPclass", "loop");

    templateHook hook;
    const std::string map = mapText(*doc);
    // Six lines mean that the outer instance was expanded once and the inner one added nothing.
    // The check below shows that the inner one is not written as a point entity either.
    EXPECT_EQ(occurrences(map, " loop "), 6u);
    EXPECT_EQ(map.find("templateInstance"), std::string::npos);
}

} // namespace
