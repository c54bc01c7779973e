// The core subcommands run in programs without the window library: there the render command is
// refused with a message instead of being a link error.

#include "tool/commands.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(toolRender, isRefusedWhereTheWindowLibraryIsNotLinked) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runTool({"render", "a.map", "--view", "top", "--out", "a.png"}, out, err), 2);
    EXPECT_NE(err.str().find("not available"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
}
