/*
 * Checks how a map is flattened into the list behind the entity tree. The builder walks the
 * entities depth first and gives each item its text, an icon, the index of its parent and a
 * reference that leads back to the entity. A filter decides which entities are listed, and an
 * optional limit cuts the list short and counts what was left out. The tests compare the whole
 * list, so the order of the items matters as much as their contents.
 */
#include "app/entityTreeModel.h"

#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> texts(const treeContents& t) {
    std::vector<std::string> out;
    for (const treeItem& item : t.items)
        out.push_back(item.text);
    return out;
}

// Parents are indexes into the same list, with -1 for the root. A parent comes before its
// children, so the tree can be built in one pass.
std::vector<int> parents(const treeContents& t) {
    std::vector<int> out;
    for (const treeItem& item : t.items)
        out.push_back(item.parent);
    return out;
}

TEST(entityTree, theMapIsTheRootAndEveryEntityFollowsInTreeOrder) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    const treeContents t = buildEntityTree(*m.doc, treeFilter::initial);
    // The two blanks at the end of most texts remain when the marks for invisible and disabled are
    // both empty.
    EXPECT_EQ(texts(t), (std::vector<std::string>{
                            "unknown: Named: worldspawn numfaces: 0  ",
                            "layer: Named: walls numfaces: 0  ",
                            "brush: Named: Unnamed numfaces: 6  ",
                            "brush: Named: Unnamed numfaces: 6  ",
                            "unknown: Named: door numfaces: 0  ",
                            "brush: Named: Unnamed numfaces: 6  ",
                            "brush: Named: Unnamed numfaces: 6  ",
                            "unknown: Named: Unnamed numfaces: 0  ",
                            "layer: Named: details numfaces: 0  ",
                            "brush: Named: Unnamed numfaces: 6  ",
                        }));
    // The door is item 4, so its two brushes name 4; the light after them belongs to layer 1
    // again, and the second layer hangs from the root.
    EXPECT_EQ(parents(t), (std::vector<int>{-1, 0, 1, 1, 1, 4, 4, 1, 0, 8}));
    EXPECT_EQ(t.items[0].icon, treeIcon::map);
    EXPECT_EQ(t.items[1].icon, treeIcon::layer);
    EXPECT_EQ(t.items[2].icon, treeIcon::brush);
    EXPECT_EQ(t.items[4].ref.resolve(), &m.at(0, 2));
    EXPECT_EQ(t.leftOut, 0u);
    EXPECT_EQ(leftOutText(0), "");
}

TEST(entityTree, filtersLeaveOutWholeSubtrees) {
    fakePrompts prompts;
    // A group that has faces of its own holds a light; the details layer is hidden and locked.
    const std::string block = cuboidText(512, 0, 0, 576, 64, 64);
    const std::string faces = block.substr(2, block.size() - 4); // without its braces
    editMap m(worldspawnText(
        layerText("walls", cuboidText(0, 0, 0, 64, 64, 64) +
                               "{\n\"classname\" \"func_wall\"\n\"XMPentityname\" \"g\"\n" +
                               "{\n\"classname\" \"light\"\n\"origin\" \"540 32 96\"\n}\n" + faces +
                               "}\n") +
        "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"details\"\n\"XMPstate\" \"3\"\n" +
        cuboidText(0, 128, 0, 32, 160, 32) + "}\n"));
    entity& g = m.at(0, 1);
    // The filter checks below mean something only if the group really has both faces and a child,
    // so the test stops here if parsing gave anything else.
    ASSERT_GT(g.getNumFaces(), 0);
    ASSERT_EQ(g.getEntityList().count(), 1u);

    // The seven are the worldspawn, the walls layer with its brush, the group and its light, and
    // the details layer with its brush.
    EXPECT_EQ(buildEntityTree(*m.doc, treeFilter::initial).items.size(), 7u);
    EXPECT_EQ(buildEntityTree(*m.doc, treeFilter::initial).items[5].text,
              "layer: Named: details numfaces: 0 (invisible) (disabled)");
    // Without hidden or without disabled entities the details layer goes with its brush.
    EXPECT_EQ(buildEntityTree(*m.doc, treeFilter::showDisabled).items.size(), 5u);
    EXPECT_EQ(buildEntityTree(*m.doc, treeFilter::showHidden).items.size(), 5u);
    // Only point entities: the group has faces, so its light goes too.
    const treeContents points =
        buildEntityTree(*m.doc, treeFilter::initial | treeFilter::onlyPointEntities);
    // The layers stay although they are no point entities, even when nothing is left below them.
    EXPECT_EQ(texts(points), (std::vector<std::string>{
                                 "unknown: Named: worldspawn numfaces: 0  ",
                                 "layer: Named: walls numfaces: 0  ",
                                 "layer: Named: details numfaces: 0 (invisible) (disabled)",
                             }));
    // Only named entities: the named group shows; its unnamed light does not.
    const treeContents named = buildEntityTree(*m.doc, treeFilter::initial | treeFilter::onlyNamed);
    // The root, the two layers and the group remain. The unnamed brush before the group is gone,
    // so the group moves up to index 2.
    EXPECT_EQ(named.items.size(), 4u);
    EXPECT_EQ(named.items[2].ref.resolve(), &g);
}

TEST(entityTree, theLimitShowsTheFirstEntitiesAndCountsTheRest) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    // The limit does not count the root. The full list has ten items, so four shown leave six out.
    const treeContents t = buildEntityTree(*m.doc, treeFilter::initial, 3);
    ASSERT_EQ(t.items.size(), 4u) << "the root and three entities";
    EXPECT_EQ(t.items[3].ref.resolve(), &m.at(0, 1));
    EXPECT_EQ(t.leftOut, 6u) << "the door with its two brushes, the light, details and its brush";
    EXPECT_EQ(leftOutText(t.leftOut), "(6 more entities not shown)");
}

} // namespace
