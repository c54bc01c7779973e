/*
 * Tests the operations that rearrange or mark entities for the editor: adding layers, moving a
 * selection between them, hiding and showing, and leading a group. They change the document as
 * undo steps, so the tests count steps to see that one command makes one step and that a command
 * with nothing to do makes none. Entities are looked up again by position after a command, since a
 * pointer taken before it may no longer be the one in the tree.
 */
#include "document/layers.h"
#include "document/entityClass.h"
#include "document/hidden.h"
#include "document/leading.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// Lists the keys in their stored order, so comparing the result checks names, values and order
// together.
std::vector<std::pair<std::string, std::string>> keysOf(const entity& e) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < e.numKeys(); ++i)
        out.emplace_back(e.keyName(i), e.keyValue(i));
    return out;
}

TEST(layers, insertLayerAppendsAShownUnlockedLayerAndKeepsTheCurrentOne) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    entity* current = m.doc->getCurrentLayer();
    entity* layer = insertLayer(*m.doc);
    EXPECT_EQ(m.doc->getEntityList().last(), layer);
    EXPECT_EQ(m.doc->getCurrentLayer(), current);
    EXPECT_EQ(layer->getClass()->kind(), classKind::layer);
    // The list is exact: there is no XMPentityname, so the new layer starts without a name.
    EXPECT_EQ(keysOf(*layer), (std::vector<std::pair<std::string, std::string>>{
                                  {"XMPcindralflags", "0"},
                                  {"classname", "layer"},
                                  {"XMPstate", "0"},
                                  {"XMPcolourr", "0.8"},
                                  {"XMPcolourg", "0.1"},
                                  {"XMPcolourb", "0.1"},
                              }));
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u);
}

TEST(layers, movingTheSelectionToTheCurrentLayerSkipsWhatIsAlreadyThere) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    doc.setCurrentLayer(&m.layer(1));
    entity* door = &m.at(0, 2);
    // The selection is the door, E and A, in that order, and E is already in the target layer.
    // That gives E, the door and A in the layer, while the selection keeps its own order.
    doc.getSelection().add(door);
    doc.getSelection().add(&m.at(1, 0));
    doc.getSelection().add(&m.at(0, 0));
    ASSERT_TRUE(moveSelectionToCurrentLayer(doc));
    EXPECT_EQ(doc.getUndo().stepCount(), 1u);
    ASSERT_EQ(m.layer(1).getEntityList().count(), 3u);
    EXPECT_EQ(m.layer(0).getEntityList().count(), 2u) << "B and the light stay";
    // The brush already in the layer keeps its place; the others follow in selection order.
    EXPECT_EQ(&m.at(1, 0), doc.selectionItem(1));
    EXPECT_EQ(&m.at(1, 1), doc.selectionItem(0));
    EXPECT_EQ(&m.at(1, 2), doc.selectionItem(2));
    EXPECT_EQ(m.at(1, 1).getEntityList().count(), 2u) << "the door comes with its brushes";
}

TEST(layers, aSelectedLayerIsNeverMovedIntoItself) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    // The selected layer is also the current one, so it is the target of its own move. Carrying
    // that out literally would put the layer inside itself and cut it off from the map.
    m.doc->selectOnly(&m.layer(0));
    ASSERT_TRUE(moveSelectionToCurrentLayer(*m.doc));
    EXPECT_EQ(m.doc->getEntityList().count(), 2u);
    EXPECT_EQ(m.doc->getCurrentLayer(), &m.layer(0))
        << "the copy of the current layer keeps its place";
    EXPECT_EQ(m.doc->getCurrentLayer()->parentEntity(), m.doc.get());
}

TEST(hidden, hidingKeepsTheClassNameTextAndShowingGivesItBackExactly) {
    fakePrompts prompts;
    editMap m(worldspawnText(
        layerText("a", cuboidText(0, 0, 0, 8, 8, 8) +
                           "{\n\"classname\" \"monster_unheard_of\"\n\"origin\" \"0 0 0\"\n}\n")));
    mapEntity& doc = *m.doc;
    entity* monster = &m.at(0, 1);
    ASSERT_EQ(monster->getClass()->kind(), classKind::unknown);
    doc.getSelection().add(&m.at(0, 0));
    doc.getSelection().add(monster);
    ASSERT_TRUE(hideSelection(doc));
    // Hidden entities do not stay selected, so a later command cannot change what the user no
    // longer sees.
    EXPECT_EQ(doc.selectionCount(), 0u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(*m.at(0, i).getKey("classname"), "hidden");
        EXPECT_EQ(m.at(0, i).getClass()->kind(), classKind::hidden);
    }
    EXPECT_EQ(*m.at(0, 1).getKey("XMPoldclassname"), "monster_unheard_of");

    ASSERT_TRUE(showHidden(doc));
    EXPECT_EQ(*m.at(0, 1).getKey("classname"), "monster_unheard_of");
    EXPECT_EQ(m.at(0, 1).getClass()->kind(), classKind::unknown);
    // The saved name is removed again, so a shown entity has the keys it had before it was hidden.
    EXPECT_EQ(m.at(0, 1).getKey("XMPoldclassname"), nullptr);
    EXPECT_EQ(*m.at(0, 0).getKey("classname"), "brush");
    EXPECT_EQ(doc.getUndo().stepCount(), 2u);
}

TEST(hidden, aHiddenEntityWithoutItsOldClassComesBackAsABrush) {
    fakePrompts prompts;
    // The entity is hidden in the file itself and has no XMPoldclassname to go back to.
    editMap m(worldspawnText(
        layerText("a", "{\n\"classname\" \"hidden\"\n" + cuboidText(0, 0, 0, 8, 8, 8) + "}\n")));
    ASSERT_TRUE(showHidden(*m.doc));
    EXPECT_EQ(*m.at(0, 0).getKey("classname"), "brush");
    // The second call finds nothing and returns false without adding to the undo history.
    EXPECT_FALSE(showHidden(*m.doc)) << "nothing left to show";
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u);
}

TEST(hidden, hidingNothingAsksForASelection) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    EXPECT_FALSE(hideSelection(*m.doc));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Cannot continue");
    EXPECT_EQ(prompts.messages[0].text, "Select one or more brushes first");
}

TEST(leading, aSingleBrushIsWrappedInALeadingGroupThatStaysAfterBackToMap) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* b = &m.at(0, 1);
    doc.selectOnly(b);
    // A lone brush cannot hold others, so it gets a group around it, and that group is returned as
    // the new root. The brush is recognised inside it by its smallest corner, x = 128.
    entity* root = setLeading(doc, b, &doc);
    EXPECT_EQ(doc.selectionCount(), 0u);
    ASSERT_NE(root, b);
    EXPECT_EQ(*root->getKey("XMPentityname"), "Leading group");
    EXPECT_EQ(root->groupState, 2);
    EXPECT_EQ(root->parentEntity(), &m.layer(0));
    ASSERT_EQ(root->getEntityList().count(), 1u);
    EXPECT_EQ(root->getEntityList().first()->getBrush().mins, (vec3{128, 0, 0}));

    // Going back returns the map as the root. The state drops from 2 to 1, but the group is not
    // taken apart.
    EXPECT_EQ(backToMap(doc, root), &doc);
    EXPECT_EQ(root->groupState, 1);
    EXPECT_EQ(m.layer(0).getEntityList().last(), root);
}

TEST(leading, aGroupLeadsAsItIs) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    entity* door = &m.at(0, 2);
    EXPECT_EQ(setLeading(*m.doc, door, m.doc.get()), door);
    EXPECT_EQ(door->groupState, 2);
    // The door is already a group, so no wrapper is needed and the map is not edited.
    EXPECT_EQ(m.doc->getUndo().stepCount(), 0u);
    EXPECT_EQ(backToMap(*m.doc, door), m.doc.get());
    EXPECT_EQ(door->groupState, 1);
}

} // namespace
