// cindral-tool light: the lighting preview's counts, and one face's lightmap as rows.

#include "support/mapFixtures.h"
#include "tool/commands.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Runs the light command inside the test process on one small map and checks the face counts it
// prints and the samples of a single face. SetUp writes the map again for each test, and run()
// empties both streams first, so expectLines() looks only at the latest run.
class lightToolFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cindral-light-XXXXXX";
        dir = ::mkdtemp(pattern);
        // A 64 x 64 floor with a light of 300 100 units above its middle, and a pool of slime.
        map = dir + "/floor.map";
        std::ofstream(map, std::ios::binary)
            << "{\n\"classname\" \"worldspawn\"\n" + cuboidText(0, 0, -16, 64, 64, 0) +
                   cuboidText(200, 0, -16, 264, 64, 0, "*slime") +
                   "}\n{\n\"classname\" \"light\"\n\"origin\" \"32 32 100\"\n}\n";
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    int run(const toolArgs& args) {
        out.str({});
        err.str({});
        return runTool(args, out, err);
    }
    // The newline added to each line fixes where it ends, so "lit: 1" cannot be satisfied by "lit:
    // 12". The order of the lines is not checked.
    void expectLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << line << " in\n"
                                                                      << out.str();
    }

    const std::string qc = std::string(CINDRAL_ASSETS_DIR) + "/ents.qc";
    std::string dir, map;
    std::ostringstream out, err;
};

// Two cuboids give 12 faces. The pool's 6 are skipped as liquid. Of the floor's 6 only the top
// faces the light, so 1 is lit and 5 are unlit.
TEST_F(lightToolFixture, countsTheFacesItLitLeftUnlitAndSkipped) {
    ASSERT_EQ(run({"light", map, "--flags", "1", "--qc", qc}), 0) << err.str();
    expectLines({"lights: 1", "brushes: 2", "faces: 12", "lit: 1", "unlit: 5",
                 "skipped: 6 (liquids 6, over 2304 samples 0, texture axis perpendicular 0)"});
    EXPECT_NE(out.str().find("time: "), std::string::npos);

    ASSERT_EQ(run({"info", map, "--qc", qc}), 0);
    expectLines({"lights: 1"});
}

TEST_F(lightToolFixture, printsOneFacesLightmapByBrushAndFace) {
    // Face 5 of brush 0 is the floor's top.
    ASSERT_EQ(run({"light", map, "--face", "0", "5", "--qc", qc}), 0) << err.str();
    // The 64 units of the face are covered by 5 samples a side, one every 16 units: 64 / 16 + 1 =
    // 5.
    expectLines({"lightmap: 5 x 5", "minimum: 0 -64", "extent: 64 64"});
    std::istringstream rows(out.str());
    std::string line;
    std::vector<std::string> samples;
    while (std::getline(rows, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            samples.push_back(line);
    ASSERT_EQ(samples.size(), 5u);
    // The third value of the third row is the centre sample, at 2 * 16 = 32 on both axes and so
    // straight below the light. At a distance of 100, a light of 300 leaves 300 - 100 = 200.
    std::istringstream middle(samples[2]);
    int value = 0;
    for (int i = 0; i < 3; ++i)
        middle >> value;
    EXPECT_EQ(value, 200);

    ASSERT_EQ(run({"light", map, "--face", "0", "4", "--qc", qc}), 0); // the bottom
    expectLines({"lightmap: none"});
    // The map has only brushes 0 and 1, so brush 7 is a well-formed request that fails, status 1.
    // Leaving out the face index below is a usage error, status 2.
    EXPECT_EQ(run({"light", map, "--face", "7", "0", "--qc", qc}), 1);
    EXPECT_EQ(run({"light", map, "--face", "0"}), 2);
}

} // namespace
