// cindral-tool prim: a primitive brush as map text, from the generators the creation tools use.

#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "tool/commands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Runs the prim command inside the test process and checks the brush text, the whole-map output
// and the refusals. The helper prim() gathers the exit status and both streams into one value,
// with new streams for each call, so results do not affect one another. No file is written: the
// text is searched directly or handed to the map reader.
struct result {
    int status;
    std::string out;
    std::string err;
};

result prim(const toolArgs& args) {
    toolArgs all{"prim"};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = runTool(all, out, err);
    return {status, out.str(), err.str()};
}

TEST(toolPrim, theBrushBlockReadsBackAsTheShape) {
    // Stands ready before the command runs, so the last check can show that a successful call
    // raised no message.
    fakePrompts prompts;
    const result r =
        prim({"column", "0", "0", "0", "64", "64", "32", "--sides", "5", "--texture", "wall"});
    ASSERT_EQ(r.status, 0) << r.err;
    fakeResources resources;
    // Without --map the output is a bare brush block, so it is wrapped in a worldspawn entity
    // before the reader can take it.
    const auto read =
        readMapText("{\n\"classname\" \"worldspawn\"\n" + r.out + "}\n", resources).document;
    ASSERT_EQ(read->getCurrentLayer()->getEntityList().count(), 1u);
    const entity& column = *read->getCurrentLayer()->getEntityList().first();
    // 5 sides plus top and bottom make 7 faces.
    EXPECT_EQ(column.getNumFaces(), 7);
    EXPECT_EQ(column.getBrush().mins[2], 0.0f);
    EXPECT_EQ(column.getBrush().maxs[2], 32.0f);
    EXPECT_NE(r.out.find(" wall 0 0 0 1.000000 1.000000\n"), std::string::npos);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(toolPrim, mapWritesAWholeMapFile) {
    const result r = prim({"sphere", "0", "0", "0", "64", "64", "64", "--sides", "8", "--map"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("//////////////////////////////\n", 0), 0u);
    EXPECT_NE(r.out.find("\"classname\" \"worldspawn\""), std::string::npos);
    // No texture is given, so the faces carry "base". Each face line names its texture once, which
    // makes the number of matches the number of faces.
    std::size_t faces = 0;
    for (std::size_t at = r.out.find(" base "); at != std::string::npos;
         at = r.out.find(" base ", at + 1))
        ++faces;
    EXPECT_EQ(faces, 32u);
}

// Status 1 is a well-formed request for a shape that cannot be made, such as a sphere of 9 sides
// where 8 is the limit. Status 2 is a command line that cannot be understood.
TEST(toolPrim, refusalsAndBadArgumentsAreStatusOneAndTwo) {
    struct badCase {
        toolArgs args;
        int status;
        const char* message;
    };
    // "nan" has its own row because the standard number parsers accept it. A texture name with a
    // space is refused since spaces separate the fields of a face line in map text.
    const badCase cases[] = {
        {{"sphere", "0", "0", "0", "64", "64", "64", "--sides", "9"},
         1,
         "Cannot create spheres with more than 8 faces"},
        {{"hemisphere", "0", "0", "0", "64", "64", "64", "--sides", "8"},
         1,
         "Cannot create hemispheres with more than 7 faces"},
        {{"cube", "0", "0", "0", "8", "8", "8"}, 2, "unknown kind"},
        {{"cuboid", "0", "0", "0", "8", "8"}, 2, "usage"},
        {{"cuboid", "0", "0", "zero", "8", "8", "8"}, 2, "is not a number"},
        {{"cuboid", "0", "0", "0", "8", "8", "nan"}, 2, "is not a number"},
        {{"column", "0", "0", "0", "8", "8", "8", "--sides", "six"}, 2, "whole number"},
        {{"cuboid", "0", "0", "0", "8", "8", "8", "--texture", "two words"}, 2, "texture name"},
    };
    for (const badCase& c : cases) {
        const result r = prim(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Refused calls print nothing on the output stream, so an error can never be mistaken for
        // brush text.
        EXPECT_TRUE(r.out.empty());
    }
}

} // namespace
