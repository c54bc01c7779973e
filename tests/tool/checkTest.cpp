// cindral-tool check: every problem the editor would report for a map, one per line.

#include "support/mapFixtures.h"
#include "textures/wadFixtures.h"
#include "tool/commands.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

class checkFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cindral-check-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    std::string writeMap(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    int run(const toolArgs& args) {
        out.str({});
        err.str({});
        return runTool(args, out, err);
    }

    // An archive holding the textures the fixtures use ("wall", "t").
    std::string knownWad() {
        const std::string path = dir + "/known.wad";
        fixtures::writeFile(path, fixtures::wadBytes({fixtures::miptex("wall", 16, 16),
                                                      fixtures::miptex("t", 16, 16)}));
        return path;
    }

    std::string dir;
    std::ostringstream out;
    std::ostringstream err;
};

std::string world(const std::string& inside, const std::string& after = "") {
    return "{\n\"classname\" \"worldspawn\"\n" + inside + "}\n" + after;
}

const std::string unitCube = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n"
                             "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
                             "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n"
                             "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
                             "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n"
                             "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n";

// A prism over a regular n-gon: n side faces plus top and bottom.
std::string prism(int sides) {
    std::ostringstream s;
    s << "{\n";
    const double pi = std::acos(-1.0);
    auto corner = [&](int i, int z) {
        const double a = 2 * pi * i / sides;
        return "( " + std::to_string(std::lround(1024 * std::cos(a))) + " " +
               std::to_string(std::lround(1024 * std::sin(a))) + " " + std::to_string(z) + " ) ";
    };
    for (int i = 0; i < sides; ++i)
        s << corner(i, 0) << corner(i, 64) << corner(i + 1, 0) << "t 0 0 0 1 1\n";
    s << "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n";
    s << "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n";
    s << "}\n";
    return s.str();
}

// Brushes found by cutting a cube with planes through integer points: the polygons of such cuts
// are short-edged and snapped, as in real maps.
const std::string cut = "( 205 90 262 ) ( -77 209 29 ) ( 179 226 196 ) t 0 0 0 1 1\n"
                        "( 148 76 245 ) ( -135 -97 86 ) ( 193 142 190 ) t 0 0 0 1 1\n"
                        "( -31 28 62 ) ( -104 -67 -4 ) ( 18 244 161 ) t 0 0 0 1 1\n";
const std::string sliver = "( 193 -28 -101 ) ( 63 125 -183 ) ( 21 72 212 ) t 0 0 0 1 1\n"
                           "( 41 56 -160 ) ( 69 67 122 ) ( -122 170 223 ) t 0 0 0 1 1\n";
const std::string flat = "( -35 -140 -16 ) ( -190 201 41 ) ( 233 176 9 ) t 0 0 0 1 1\n"
                         "( -195 253 112 ) ( 124 119 150 ) ( 8 68 225 ) t 0 0 0 1 1\n"
                         "( -138 99 175 ) ( -198 -152 25 ) ( -44 199 62 ) t 0 0 0 1 1\n";

TEST_F(checkFixture, findsEachKindAFileCanHold) {
    const struct {
        std::string map;
        std::string expected;
    } cases[] = {
        {world("{\n" + unitCube + sliver + "}\n"), "Too few points, Unnamed brush, face 0"},
        {world(cuboidText(20000, 0, 0, 20064, 64, 64)), "Bogus range, Unnamed brush, face 0"},
        {world(cuboidText(9990, 0, 0, 10064, 64, 64)), "Max visible extent, Unnamed brush, face 1"},
        {world(prism(14)), "16 or more faces, Unnamed brush\n"},
        {world(prism(30)), "32 or more faces, Unnamed brush\n"},
        {world(
             "",
             "{\n\"classname\" \"func_door\"\n\"XMPentityname\" \"door1\"\n\"origin\" \"0 0 0\"\n" +
                 cuboidText(0, 0, 0, 8, 64, 64) + "}\n"),
         "Entity with brush and origin, unknown named: door1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string path = writeMap("m.map", c.map);
        EXPECT_EQ(run({"check", path}), 1);
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
    }
}

TEST_F(checkFixture, aNamedEntityIsNamedAndASoundMapIsQuiet) {
    const std::string wad = knownWad();
    const std::string clean = writeMap("clean.map", world(cuboidText(0, 0, 0, 64, 64, 64)));
    EXPECT_EQ(run({"check", clean, "--wad", wad}), 0);
    EXPECT_EQ(out.str(), "");

    const std::string named = writeMap(
        "named.map", "{\n\"classname\" \"worldspawn\"\n{\n\"classname\" \"layer\"\n{\n"
                     "\"classname\" \"brush\"\n\"XMPentityname\" \"pillar\"\n\"origin\" \"1 2 3\"\n" +
                         cuboidText(0, 0, 0, 64, 64, 64).substr(2) + "}\n}\n");
    EXPECT_EQ(run({"check", named, "--wad", wad}), 1);
    EXPECT_EQ(out.str(), "Entity with brush and origin, brush named: pillar\n");
}

// A face whose texture no archive has is unknown also when the map names no archive at all
// ("wad" "", or no "wad" key and no default archive): such faces once passed the check.
TEST_F(checkFixture, texturesAreUnknownWhenNoArchiveHasThem) {
    for (const std::string wadKey : {"", "\"wad\" \"\"\n", "\"wad\" \"nowhere/gone.wad\"\n"}) {
        SCOPED_TRACE(wadKey);
        const std::string path = writeMap("m.map", world(wadKey + cuboidText(0, 0, 0, 64, 64, 64)));
        EXPECT_EQ(run({"check", path}), 1);
        EXPECT_NE(out.str().find("Unknown texture, Unnamed brush, face 5\n"), std::string::npos)
            << out.str();
    }
}

// A face read from a file is judged by the plane its polygon was built from and is written with:
// the plane of three snapped corners, which the check once took instead, tilts on a short edge
// and put sound faces off their planes, without normal and out of convexity.
TEST_F(checkFixture, facesOfAFileAreJudgedByThePlanesTheyAreWrittenWith) {
    const std::string tilt = "( 178 260 240 ) ( -165 -65 157 ) ( 4 -109 -151 ) t 0 0 0 1 1\n"
                             "( 175 207 1 ) ( -41 223 220 ) ( -149 -106 -156 ) t 0 0 0 1 1\n"
                             "( -38 -98 121 ) ( -66 229 -73 ) ( 119 196 -42 ) t 0 0 0 1 1\n";
    for (const std::string& brush : {cut, flat, tilt}) {
        const std::string path = writeMap("m.map", world("{\n" + unitCube + brush + "}\n"));
        for (const char* strictness : {"", "--strict"}) {
            run(*strictness ? std::vector<std::string>{"check", path, strictness}
                            : std::vector<std::string>{"check", path});
            for (const char* kind : {"Point off plane", "Non convex", "Brush plane with no normal"})
                EXPECT_EQ(out.str().find(kind), std::string::npos) << strictness << out.str();
        }
    }
}

// A map the editor writes passes the editor's check: a six-sided sphere, saved and opened again,
// once reported a face without normal.
TEST_F(checkFixture, aSavedPrimitivePassesTheCheckWhenOpenedAgain) {
    for (const char* kind : {"sphere", "hemisphere", "column", "pyramid", "wedge"}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(run({"prim", kind, "0", "0", "0", "128", "96", "112", "--sides", "6", "--map"}),
                  0);
        const std::string path = writeMap("prim.map", out.str());
        run({"check", path});
        for (const std::string line : {"Point off plane", "Non convex", "no normal", "Degenerate"})
            EXPECT_EQ(out.str().find(line), std::string::npos) << out.str();
    }
}

// The memory lines name the archives open in the program, not a nameless placeholder.
TEST_F(checkFixture, infoMemoryNamesTheOpenArchives) {
    const std::string wad = knownWad();
    const std::string path = writeMap("m.map", world(cuboidText(0, 0, 0, 64, 64, 64)));
    EXPECT_EQ(run({"info", path, "--memory", "--wad", wad}), 0) << err.str();
    EXPECT_NE(out.str().find("memory: " + wad + " - textures: 0, extra OpenGl memory: 0\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("memory:  - "), std::string::npos) << out.str();
}

// Names and values read from a map may hold line breaks; the tool's lines never split on them.
TEST_F(checkFixture, namesWithLineBreaksStayOnTheirLine) {
    const std::string path = writeMap(
        "m.map", world("\"message\" \"Welcome\nhome\"\n",
                       "{\n\"classname\" \"func_door\"\n\"XMPentityname\" \"front\r\ndoor\"\n"
                       "\"origin\" \"0 0 0\"\n" +
                           cuboidText(0, 0, 0, 8, 64, 64) + "}\n"));
    EXPECT_EQ(run({"info", path}), 0);
    EXPECT_NE(out.str().find("\nmessage: Welcome\\x0ahome\n"), std::string::npos) << out.str();
    EXPECT_EQ(run({"check", path, "--wad", knownWad()}), 1);
    EXPECT_EQ(out.str(), "Entity with brush and origin, unknown named: front\\x0d\\x0adoor\n");
}

TEST_F(checkFixture, parseProblemsAndMissingFilesAreReported) {
    const std::string broken =
        writeMap("broken.map", "{\n\"classname\" \"worldspawn\"\n% {\n" + unitCube);
    EXPECT_EQ(run({"check", broken}), 1);
    EXPECT_NE(out.str().find("An invalid char(%) was found in worldspawn definition at line:3. "
                             "This file may not be a map file."),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Unexpected end of file in brush definition!"), std::string::npos);

    EXPECT_EQ(run({"check", dir + "/missing.map"}), 1);
    EXPECT_EQ(out.str(), "Can't find requested map: " + dir + "/missing.map\n");
    EXPECT_EQ(run({"check"}), 2);
    EXPECT_EQ(run({"check", broken, "--bogus"}), 2);
}

TEST_F(checkFixture, theBuiltProgramExitsWithTheStatus) {
    const std::string clean = writeMap("clean.map", world(cuboidText(0, 0, 0, 64, 64, 64)));
    const std::string bad = writeMap("bad.map", world(prism(14)));
    const std::string tool = CINDRAL_TOOL_PATH;
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (tool + " check " + clean + " --wad " + knownWad() + " >/dev/null").c_str())),
              0);
    EXPECT_EQ(WEXITSTATUS(std::system((tool + " check " + bad + " >/dev/null").c_str())), 1);
}

TEST_F(checkFixture, infoCountsWhatTheMapHolds) {
    const std::string path = writeMap(
        "info.map", world(cuboidText(0, 0, 0, 64, 64, 16) + cuboidText(0, 0, 48, 64, 64, 64),
                          "{\n\"classname\" \"light\"\n\"origin\" \"8 8 8\"\n}\n"
                          "{\n\"classname\" \"func_door\"\n" +
                              cuboidText(64, 0, 0, 72, 64, 64) + "}\n"));
    EXPECT_EQ(run({"info", path}), 0);
    const std::string text = out.str();
    for (const char* line :
         {"entities: 2\n", "brushes: 3\n", "faces: 18\n", "layers: 1\n", "lights: 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

} // namespace
