/*
 * Feeds map text to the reader and checks both the tree it builds and the messages it shows. In a
 * plain map file the worldspawn's brushes and the entities after it all go into one layer named
 * "import", while an extended file keeps its own layers. Reading runs in steps, and a problem is
 * reported once per kind in a step, with its line number, after which reading goes on; face
 * formats of other games refuse the whole map instead. Expected line numbers are tied to the
 * layout of the text, so changing a helper's line breaks shifts them.
 */
#include "document/entityClass.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

std::string worldspawnWith(const std::string& inside, const std::string& after = "") {
    return "{\n\"classname\" \"worldspawn\"\n" + inside + "}\n" + after;
}

TEST(mapReader, mapFileEntitiesFollowTheWorldspawnIntoTheImportLayer) {
    fakePrompts prompts;
    fakeResources resources;
    const std::string text = worldspawnWith(cuboidText(0, 0, 0, 64, 64, 16),
                                            "{\n\"classname\" \"light\"\n\"origin\" \"8 8 40\"\n}\n"
                                            "{\n\"classname\" \"func_door\"\n" +
                                                cuboidText(64, 0, 0, 72, 64, 64) + "}\n");
    const auto r = readMapText(text, resources);
    mapEntity& doc = *r.document;
    EXPECT_TRUE(prompts.messages.empty());
    // The file has no layers, so the reader makes one and makes it current. The three entities in
    // it keep the order of the file: the brush, the light, the door.
    ASSERT_EQ(doc.getEntityList().count(), 1u);
    entity* layer = doc.getCurrentLayer();
    ASSERT_EQ(layer, doc.getEntityList().first());
    EXPECT_EQ(*layer->getKey("XMPentityname"), "import");
    ASSERT_EQ(layer->getEntityList().count(), 3u);
    entity* brushEntity = layer->getEntityList().itemAt(0);
    EXPECT_EQ(brushEntity->getNumFaces(), 6);
    EXPECT_EQ(brushEntity->getBrush().mins, (vec3{0, 0, 0}));
    EXPECT_EQ(brushEntity->getBrush().maxs, (vec3{64, 64, 16}));
    entity* light = layer->getEntityList().itemAt(1);
    EXPECT_EQ(*light->getKey("classname"), "light");
    EXPECT_EQ(light->origin, (vec3{8, 8, 40}));
    entity* door = layer->getEntityList().itemAt(2);
    // The door's brush becomes an entity of its own below the door, instead of being stored in the
    // door itself.
    EXPECT_EQ(door->getEntityList().count(), 1u);
    EXPECT_EQ(*doc.getKey("XMPentityname"), "worldspawn");
}

TEST(mapReader, extendedFileKeepsItsLayersAndFirstLayerIsCurrent) {
    fakePrompts prompts;
    fakeResources resources;
    const std::string text =
        worldspawnWith("\"XMPentityname\" \"world\"\n"
                       "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"walls\"\n" +
                       cuboidText(0, 0, 0, 16, 16, 16) +
                       "}\n{\n\"classname\" \"layer\"\n\"XMPentityname\" \"lights\"\n}\n");
    const auto r = readMapText(text, resources);
    // The file brings its own layers, so no "import" layer is added, and the first one read
    // becomes current.
    ASSERT_EQ(r.document->getEntityList().count(), 2u);
    EXPECT_EQ(*r.document->getCurrentLayer()->getKey("XMPentityname"), "walls");
    EXPECT_EQ(r.document->getCurrentLayer()->getEntityList().first()->getNumFaces(), 6);
    EXPECT_EQ(*r.document->getKey("XMPentityname"), "world");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(mapReader, readsFiftyWorldspawnEntitiesPerStep) {
    fakePrompts prompts;
    fakeResources resources;
    std::string inside;
    // 120 brushes at fifty a step take three steps: 50, 50 and 20. The counter used to divide them
    // is back at 0 once reading has finished.
    for (int i = 0; i < 120; ++i)
        inside += cuboidText(i * 16, 0, 0, i * 16 + 16, 16, 16);
    const auto r = readMapText(worldspawnWith(inside), resources);
    EXPECT_EQ(r.steps, 3);
    EXPECT_EQ(r.document->getCurrentLayer()->getEntityList().count(), 120u);
    EXPECT_EQ(r.document->entitiesRead, 0);
}

TEST(mapReader, wadListKeepsEachArchiveOnceAtItsLastPosition) {
    fakePrompts prompts;
    fakeResources resources;
    // The second "a.wad" wins over the first, so the order becomes b, a.
    const auto r = readMapText(worldspawnWith("\"wad\" \"a.wad;b.wad;a.wad\"\n"), resources);
    std::vector<std::string> names;
    for (const textureArchive* w : r.document->getWads())
        names.push_back(w->fileName());
    EXPECT_EQ(names, (std::vector<std::string>{"b.wad", "a.wad"}));

    // With noResources the archive and class file named in the keys must not even be requested.
    fakeResources embedded;
    readMapText(worldspawnWith("\"wad\" \"a.wad\"\n\"XMPqc\" \"x.qc\"\n"), embedded, nullptr,
                readFlags::noResources);
    EXPECT_TRUE(embedded.wadRequests.empty());
    EXPECT_TRUE(embedded.qcRequests.empty());
}

TEST(mapReader, newerVersionWarns) {
    // 1.01 is the highest version here that passes quietly. A bare "2" counts as newer, and an
    // empty version is not treated as a problem.
    const std::pair<const char*, bool> cases[] = {{"1.02", true}, {"1.01", false}, {"1.00", false},
                                                  {"2", true}, {"", false}};
    for (const auto& [version, warns] : cases) {
        fakePrompts prompts;
        fakeResources resources;
        readMapText(worldspawnWith("\"XMPversion\" \"" + std::string(version) + "\"\n"), resources);
        EXPECT_EQ(prompts.countCaption("Warning"), warns ? 1u : 0u) << version;
    }
}

TEST(mapReader, faceLinesKeepWhatTheyCan) {
    fakePrompts prompts;
    fakeResources resources;
    const std::string text = worldspawnWith(
        "{\n"
        "( 0.7 0 0 ) ( 0 1 0 ) ( 0 0 1 ) a_texture_name_17c 1 2 3 0.5 0.25\n"
        "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) ok 0 0 0 1 1\n"
        "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) ok 0 0 0 1 1\n"
        "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) ok 0 0 0 1 1\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) ok 0 0 0 1 1\n"
        "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) ok 0 0 0 1 1\n"
        "}\n");
    const auto r = readMapText(text, resources);
    const entity* b = r.document->getCurrentLayer()->getEntityList().first();
    ASSERT_EQ(b->getNumFaces(), 6);
    const face& f = *b->getBrush().faceAt(0);
    EXPECT_EQ(f.points[0], (dvec3{0.7, 0, 0})); // decimals are kept exactly
    EXPECT_EQ(f.name, "a_texture_name_17c");    // a long name is kept, not lost
    EXPECT_EQ(f.tex, unresolvedTexture());
    // The five numbers follow the texture name in this order: two offsets, the rotation, two
    // scales.
    EXPECT_EQ((std::array<float, 5>{f.xoffset, f.yoffset, f.rotation, f.xscale, f.yscale}),
              (std::array<float, 5>{1, 2, 3, 0.5f, 0.25f}));
    EXPECT_TRUE(prompts.messages.empty());
}

// The Valve 220 form: explicit texture axes with their offsets in brackets, then rotation and
// scales. A brush may mix it with the classic form; each face keeps what it was read with.
TEST(mapReader, valveFacesKeepTheirAxesAndMixWithClassicFaces) {
    fakePrompts prompts;
    fakeResources resources;
    // The first three numbers in a bracket are an axis and the fourth is the offset along it, so
    // the first face gets offsets 16.5 and -8. The other lines vary the spacing: brackets without
    // spaces, tabs before them, and a comment after the last number.
    const std::string text =
        "{\n\"mapversion\" \"220\"\n\"classname\" \"worldspawn\"\n{\n"
        "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 -1 -0 16.5 ] [ 0.707107 0 -1 -8 ] 45 0.5 -2\n"
        "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) c 1 2 3 0.5 0.25\n"
        "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) v [1 0 0 0] [0 0 -1 0] 0 1 1\n"
        "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) v\t[ 1 0 0 0 ]\t[ 0 0 -1 0 ] 0 1 1\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) c 0 0 0 1 1\n"
        "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) v [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 // trailing comment\n"
        "}\n}\n";
    const auto r = readMapText(text, resources);
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(*r.document->getKey("mapversion"), "220");
    const brush& b = r.document->getCurrentLayer()->getEntityList().first()->getBrush();
    ASSERT_EQ(b.getNumFaces(), 6);
    const face& v = *b.faceAt(0);
    ASSERT_TRUE(v.axes);
    EXPECT_EQ(v.axes->s, (dvec3{0, -1, -0.0}));
    EXPECT_EQ(v.axes->t, (dvec3{0.707107, 0, -1}));
    EXPECT_EQ((std::array<float, 5>{v.xoffset, v.yoffset, v.rotation, v.xscale, v.yscale}),
              (std::array<float, 5>{16.5f, -8, 45, 0.5f, -2}));
    EXPECT_EQ(v.name, "v");
    // Faces 1 and 4 are in the classic form and must have no axes; their presence is what tells
    // the two forms apart.
    EXPECT_FALSE(b.faceAt(1)->axes);
    EXPECT_EQ(b.faceAt(1)->yscale, 0.25f);
    for (int i : {2, 3, 5})
        EXPECT_TRUE(b.faceAt(i)->axes) << i;
}

// Every malformed Valve line gives the reader's message with its line, once per kind, and the
// rest of the map is read.
TEST(mapReader, brokenValveLinesAreReportedOnceAndReadingGoesOn) {
    // The lines lack a closing or an opening bracket, hold text or nan where a number belongs, or
    // stop right after the first bracket. 1e999 is written correctly but is too large for a
    // double, so it is refused as an invalid number too.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 1 0 0 [ 0 0 -1 0 ] 0 1 1", "without its brackets"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 1 0 0 ] 0 0 -1 0 ] 0 1 1", "without its brackets"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 x 0 0 ] [ 0 0 -1 0 ] 0 1 1", "invalid number (x)"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 1 0 nan ] [ 0 0 -1 0 ] 0 1 1",
         "invalid number (nan)"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 y", "invalid number (y)"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 1e999 0 0 ] [ 0 0 -1 0 ] 0 1 1",
         "invalid number (1e999)"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [", "without its brackets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fakePrompts prompts;
        fakeResources resources;
        const std::string broken = std::string(c.line) + "\n";
        const auto r = readMapText(
            worldspawnWith("{\n" + broken + broken + "}\n", "{\n\"classname\" \"light\"\n}\n"),
            resources);
        EXPECT_FALSE(r.refused);
        const auto texts = prompts.textsWithCaption("Parsing Error");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("line:4"), std::string::npos) << texts[0];
        // The light stands after the worldspawn, so finding it shows that the reader got past the
        // broken brush with its braces still in balance.
        EXPECT_EQ(*r.document->getCurrentLayer()->getEntityList().last()->getKey("classname"),
                  "light");
    }
}

// Maps of later games are refused whole, with one message naming what was found and where,
// instead of a message per face and a half-read map.
TEST(mapReader, facesOfOtherGamesRefuseTheMapWithOneMessage) {
    // The first two are face lines with three extra numbers at the end, one classic and one with
    // Valve axes. The others begin with a word in place of a face.
    const struct {
        std::string brush;
        const char* found;
    } cases[] = {
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) e1u1/floor 0 0 0 1 1 134217728 0 0\n", "surface flags"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) v [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 0 0\n", "surface flags"},
        {"brushDef\n{\n( ( 1 0 0 ) ( 0 1 0 ) ) tex 0 0 0\n}\n", "brush primitive (brushDef)"},
        {"patchDef2\n{\ntex\n( 3 3 0 0 0 )\n}\n", "patch (patchDef)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brush);
        fakePrompts prompts;
        fakeResources resources;
        const auto r = readMapText(worldspawnWith(cuboidText(0, 0, 0, 8, 8, 8) + "{\n" + c.brush +
                                                  "}\n" + cuboidText(0, 0, 0, 8, 8, 8)),
                                   resources);
        EXPECT_TRUE(r.refused);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "File Error - cannot continue");
        const std::string& text = prompts.messages[0].text;
        EXPECT_NE(text.find("uses a face format Cindral does not read: line 12"), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.found), std::string::npos) << text;
    }
}

TEST(mapReader, keyNameAndValueSeparatedByOtherTextStillPair) {
    fakePrompts prompts;
    fakeResources resources;
    const std::string longValue(3000, 'v');
    // The bare x between the two quoted texts is skipped, so "a" still gets the value "b".
    const auto r = readMapText(
        worldspawnWith("{\n\"classname\" \"info_null\"\n\"a\" x \"b\"\n\"long\" \"" + longValue +
                       "\"\n}\n"),
        resources);
    const entity* e = r.document->getCurrentLayer()->getEntityList().first();
    ASSERT_NE(e->getKey("a"), nullptr);
    EXPECT_EQ(*e->getKey("a"), "b");
    EXPECT_EQ(*e->getKey("long"), longValue); // long values are kept whole
}

TEST(mapReader, leadingBlankLinesAndCommentsDoNotMakeASecondWorldspawn) {
    fakePrompts prompts;
    fakeResources resources;
    // Blank lines, a comment ending in a carriage return and an indented comment all come before
    // the first brace. Were any of them taken for an entity, the real worldspawn would count as a
    // second one and its message key would not reach the document.
    const auto r = readMapText("\n\n// Game: Quake\r\n  // Format: standard\n" +
                                   worldspawnWith("\"message\" \"hello\"\n" +
                                                  cuboidText(0, 0, 0, 8, 8, 8)),
                               resources);
    EXPECT_EQ(*r.document->getKey("message"), "hello");
    EXPECT_EQ(r.document->getCurrentLayer()->getEntityList().count(), 1u);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(mapReader, strayClosingBraceIsReportedAndReadingGoesOn) {
    fakePrompts prompts;
    fakeResources resources;
    // The worldspawn is already closed when the extra brace comes, so the brace belongs to no
    // block. The light after it must still be read.
    const auto r = readMapText(worldspawnWith("", "}\n{\n\"classname\" \"light\"\n}\n"), resources);
    EXPECT_EQ(prompts.countCaption("Parsing Error"), 1u);
    EXPECT_NE(prompts.messages.at(0).text.find("invalid char(})"), std::string::npos);
    EXPECT_EQ(r.document->getCurrentLayer()->getEntityList().count(), 1u);
}

TEST(mapReader, eachProblemIsReportedOncePerKindPerStep) {
    fakePrompts prompts;
    fakeResources resources;
    std::string faces;
    // Two faces too many in each of two brushes make four chances to complain, and one message is
    // expected.
    for (int i = 0; i < MAX_FILE_FACES + 2; ++i)
        faces += "( 0 0 " + std::to_string(i) + " ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1\n";
    // Four kinds of problem, several of them repeated: stray characters before a brush, too many
    // faces, a missing bracket and bad numbers. The message for a kind names its first case, so #
    // is reported and not %, and nan but not the x or inf after it.
    const std::string text = worldspawnWith("# % {\n" + faces + "}\n{\n" + faces + "}\n"
                                            "{\n( 0 0 0 ) 0 1 0 ) ( 0 1 0 ) t 0 0 0 1 1\n}\n"
                                            "{\n( nan 0 0 ) ( 99999999999 0 0 ) ( 0 0 1 ) t x 0 inf 1 1\n}\n");
    readMapText(text, resources);
    const auto texts = prompts.textsWithCaption("Parsing Error");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("invalid char(#) was found in worldspawn definition at line:3"),
              std::string::npos)
        << texts[0];
    EXPECT_NE(texts[1].find("too many faces.\n\nThis first occured at line 64"), std::string::npos)
        << texts[1];
    EXPECT_NE(texts[2].find("without its brackets"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find("invalid number (nan)"), std::string::npos) << texts[3];
    EXPECT_EQ(prompts.countCaption("ASSERTION FAILURE"), 0u); // never an offer to end the program
}

// A file that goes past the limits of hand editing is read whole: an entity with 300 keys keeps
// them all (an "origin" after 249 others was lost), a brush of 40 faces keeps all 40.
TEST(mapReader, keysAndFacesBeyondTheHandEditingLimitsAreKept) {
    fakePrompts prompts;
    fakeResources resources;
    std::string keys;
    for (int i = 0; i < 300; ++i)
        keys += "\"k" + std::to_string(i) + "\" \"v\"\n";
    std::string prism = "{\n";
    // Builds a prism of 38 sides around a circle of radius 64. Two points lie on an upright edge
    // at z 0 and 64, and the third is 10 units along the tangent, so the planes touch the circle
    // and no two coincide. The two caps added after the loop bring the number of faces to 40.
    for (int i = 0; i < 38; ++i) {
        const double a = i * 2 * 3.141592653589793 / 38;
        const auto p = [&](double z) {
            char text[80];
            std::snprintf(text, sizeof text, "( %.3f %.3f %g ) ", 64 * std::cos(a),
                          64 * std::sin(a), z);
            return std::string(text);
        };
        char far[80];
        std::snprintf(far, sizeof far, "( %.3f %.3f 0 ) ", 64 * std::cos(a) - 10 * std::sin(a),
                      64 * std::sin(a) + 10 * std::cos(a));
        prism += p(0) + p(64) + far + "t 0 0 0 1 1\n";
    }
    prism += "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 "
             "1 1\n}\n";
    // The origin comes last, after 302 other keys, so a limit on the number of keys would lose it
    // and leave the light in the wrong place.
    const auto r = readMapText(worldspawnWith(prism, "{\n\"classname\" \"light\"\n" + keys +
                                                         "\"origin\" \"8 16 32\"\n}\n"),
                               resources);
    EXPECT_TRUE(prompts.messages.empty());
    const entity& brushEntity = *r.document->getCurrentLayer()->getEntityList().first();
    EXPECT_EQ(brushEntity.getNumFaces(), 40);
    const entity& light = *r.document->getCurrentLayer()->getEntityList().last();
    EXPECT_EQ(light.numKeys(), 303); // "XMPcindralflags", "classname", 300 keys, "origin"
    EXPECT_EQ(light.origin, (vec3{8, 16, 32}));
}

TEST(mapReader, endOfFileInsideABrushIsReported) {
    fakePrompts prompts;
    fakeResources resources;
    // The text stops with both the brush and the worldspawn open, yet one message is expected, and
    // it names the innermost block, the brush.
    readMapText("{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1\n",
                resources);
    const auto texts = prompts.textsWithCaption("Parsing Error");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Unexpected end of file in brush definition!", 0), 0u);
}

TEST(mapReader, classDefaultFlagsAreForcedOnRead) {
    fakePrompts prompts;
    // Declared before the read result and therefore destroyed after it, so the classes given to
    // the entities last as long as the document does.
    entityClassList classes;
    // The line "~ 2" sets the default flags of the class. The file says 0 for this light, and the
    // default still ends up in its flags.
    classes.loadText("/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n~ 2\nA light.\n*/\n",
                     "test.qc");
    fakeResources resources;
    const auto r = readMapText(
        worldspawnWith("{\n\"classname\" \"light\"\n\"XMPcindralflags\" \"0\"\n}\n"), resources,
        &classes);
    const entity* light = r.document->getCurrentLayer()->getEntityList().first();
    EXPECT_EQ(light->getClass()->getName(), "light");
    EXPECT_EQ(light->flags, 2u);
}

} // namespace

namespace {

TEST(mapReader, blocksNestedTooDeeplyAreLeftOutNotAStackOverflow) {
    fakePrompts prompts;
    fakeResources resources;
    const std::string deep = std::string(100000, '{') + std::string(100000, '}');
    const auto r = readMapText(worldspawnWith(deep, "{\n\"classname\" \"light\"\n}\n"), resources);
    const auto texts = prompts.textsWithCaption("Parsing Error");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Entities nested more than 64 deep were found at line:3.", 0), 0u);
    // What follows the deep block is read as usual.
    EXPECT_EQ(*r.document->getCurrentLayer()->getEntityList().last()->getKey("classname"), "light");
}

} // namespace
