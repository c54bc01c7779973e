// The GUI test report: its JSON text and the writer that rewrites it only when it changed.

#include "app/testReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Reads the whole file, line ends included; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(testReport, stringsAreEscapedForJson) {
    EXPECT_EQ(jsonString("XYView (Top): Slipgate"), "\"XYView (Top): Slipgate\"");
    EXPECT_EQ(jsonString("a \"b\" \\ c\td\ne\x01"), "\"a \\\"b\\\" \\\\ c\\td\\ne\\u0001\"");
    // Both bytes of the accented letter are above 0x7f. Where char is signed they are negative, so
    // a plain comparison with the space character would take them for control characters.
    EXPECT_EQ(jsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"") << "UTF-8 passes as it is";
}

TEST(testReport, theReportNamesEveryFieldATestAimsBy) {
    testReportState s;
    s.ready = true;
    s.activeWindow = "Cindral";
    reportView v;
    v.title = "XYView (Top): Unnamed";
    v.axes = "XY";
    v.rect = {10, 20, 300, 200};
    v.originU = -128;
    // Halves are exact in binary, so the number is written as 0.5 with no rounding digits to upset
    // the comparison.
    v.scaleU = 0.5f;
    v.scaleV = -0.5f;
    v.gridU = v.gridV = 64;
    s.views.push_back(v);
    reportControl item;
    item.text = "&Draw entity classnames";
    item.id = 51727;
    item.checkable = true;
    s.menus.push_back({"&View", {1, 2, 3, 4}, {item}});
    s.messages.push_back({"Close Map?", "Are you sure you want to close this map?", "yesNo", ""});
    s.tool = "Creating Cube";
    s.toolLog = {"Brush Selector", "Creating Cube"};
    reportControl list;
    list.name = "list";
    list.isList = true;
    // This row sets no level, and the expected text closes right after "selected"; depth and
    // expanded appear just for the tree's row below.
    list.items = {{"Qbsp started", {5, 6, 7, 8}, true}};
    s.windows.push_back({"Compiling Overview - Unnamed", "CDLQBSPerClass", "", {}, false, {list}});
    // A tool window's tree: rows with their level and whether they are open.
    reportControl tree;
    tree.name = "tree";
    tree.isList = true;
    tree.items = {{"layer: Named: layer1 numfaces: 0  ", {5, 21, 388, 18}, false, 1, true}};
    s.children.push_back({"Entity Tree", "entityTreeWindow", "Unnamed", {}, "", {tree}});
    const std::string json = reportJson(s, 7);
    // Each part is looked for on its own. The order of keys inside a part matters, so a new field
    // put between them breaks the match, while the order of the parts is not checked.
    for (const char* part :
         {"\"serial\":7,\"ready\":true,\"activeWindow\":\"Cindral\"",
          "\"views\":[{\"title\":\"XYView (Top): "
          "Unnamed\",\"map\":\"\",\"file\":\"\",\"axes\":\"XY\","
          "\"x\":10,\"y\":20,\"width\":300,\"height\":200,\"originU\":-128,\"originV\":0,"
          "\"scaleU\":0.5,\"scaleV\":-0.5,\"gridU\":64,\"gridV\":64",
          "\"menus\":[{\"title\":\"&View\",\"x\":1,\"y\":2,\"width\":3,\"height\":4,\"items\":[{"
          "\"text\":\"&Draw entity classnames\",\"id\":51727,",
          "\"tool\":\"Creating Cube\"", "\"toolLog\":[\"Brush Selector\",\"Creating Cube\"]",
          "\"name\":\"tree\",\"items\":[{\"text\":\"layer: Named: layer1 numfaces: 0  \",\"x\":5,"
          "\"y\":21,\"width\":388,\"height\":18,\"selected\":false,\"depth\":1,"
          "\"expanded\":true}]",
          "\"messages\":[{\"caption\":\"Close Map?\",\"text\":\"Are you sure you want to close "
          "this map?\",\"buttons\":\"yesNo\",\"answer\":\"\"}]",
          "\"submenu\":false,\"name\":\"list\",\"items\":[{\"text\":\"Qbsp started\",\"x\":5,"
          "\"y\":6,\"width\":7,\"height\":8,\"selected\":true}]"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\nin " << json;
}

TEST(testReport, theFileIsRewrittenOnlyWhenTheReportChanges) {
    // The process id keeps test runs at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("cindral-report-" + std::to_string(getpid()) + ".json");
    testReportWriter writer(path.string());
    testReportState s;
    // The first write goes through even for an untouched state, as there is no earlier report to
    // equal.
    EXPECT_TRUE(writer.write(s));
    EXPECT_EQ(writer.serial(), 1u);
    EXPECT_FALSE(writer.write(s));
    EXPECT_EQ(writer.serial(), 1u);
    s.ready = true;
    EXPECT_TRUE(writer.write(s));
    // The serial is part of the text and rises only with a changed state. Comparing against text
    // that already had the next number in it would make every write look like a change.
    EXPECT_EQ(readFile(path), reportJson(s, 2));
    // Nothing is left beside the report.
    int files = 0;
    // Finding the name at position 0 means "starts with", so a temporary file named after the
    // report with a suffix would be counted too.
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
        files += e.path().filename().string().rfind(path.filename().string(), 0) == 0;
    EXPECT_EQ(files, 1);
    std::filesystem::remove(path);
}

} // namespace
