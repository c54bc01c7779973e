// cindral-tool tree: the entity tree, one line per entity, which the window tests compare with
// what their steps should have made.

#include "support/editFixtures.h"
#include "tool/commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Writes a small map to a temporary directory, runs the tree command on it inside the test process
// and compares the whole output. The exact text fixes the order of entities, the indent of two
// spaces a level, the quoted names, the face counts and the box or origin at the end.
TEST(treeCommand, printsEveryEntityIndentedWithItsFacesAndBoundsOrOrigin) {
    char pattern[] = "/tmp/cindral-tree-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string path = dir + "/t.map";
    const std::string door = "{\n\"classname\" \"func_door\"\n\"XMPentityname\" \"gate\"\n" +
                             cuboidText(0, 0, 0, 16, 64, 64) + "}\n";
    std::ofstream(path) << worldspawnText(cuboidText(-64, -64, -16, 64, 64, 0)) + door +
                               "{\n\"classname\" \"light\"\n\"origin\" \"8 -8 96\"\n}\n";
    std::ostringstream out, err;
    EXPECT_EQ(runTool({"tree", path}, out, err), 0) << err.str();
    // The door has 0 faces and no box of its own; its 6 faces are counted on the line of the brush
    // inside it.
    EXPECT_EQ(out.str(), "worldspawn \"worldspawn\" 0\n"
                         "  layer \"import\" 0\n"
                         "    brush \"\" 6 box -64 -64 -16 64 64 0\n"
                         "    func_door \"gate\" 0\n"
                         "      brush \"\" 6 box 0 0 0 16 64 64\n"
                         "    light \"\" 0 origin 8 -8 96\n");
    // The streams are not emptied between these runs and still hold the earlier text, so only the
    // statuses are checked from here on.
    EXPECT_EQ(runTool({"tree", dir + "/missing.map"}, out, err), 1);
    EXPECT_EQ(runTool({"tree"}, out, err), 2);
    std::system(("rm -rf " + dir).c_str());
}
