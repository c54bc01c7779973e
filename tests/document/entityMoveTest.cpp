/*
 * Checks how an entity is moved within the map tree: a table of drops is put to canMoveInto, and
 * moveInto then carries some of them out. Entities are addressed as at(layer, index) in a freshly
 * read sample map, so the indices depend on the order in the sample text. The undo test compares
 * the text of the whole map before the move and after undoing it.
 */
#include "document/entityMove.h"

#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// The sample map: walls (A, B, door (C, D), light), details (E).
TEST(entityMove, dropsThatWouldLoseOrRepeatAreRefused) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* door = &m.at(0, 2);
    entity* c = door->getEntityList().first();
    const struct {
        const char* what;
        entity* moving;
        entity* target;
        bool allowed;
    } cases[] = {
        {"onto itself", door, door, false},
        {"into its own subtree", door, c, false},
        {"onto the entity holding it", c, door, false},
        {"the map itself", &doc, &m.layer(1), false},
        {"onto the map, whose current layer holds it", &m.at(0, 0), &doc, false},
        {"the current layer onto the map", &m.layer(0), &doc, false},
        {"a brush into another layer", &m.at(0, 0), &m.layer(1), true},
        {"a brush into a group", &m.at(1, 0), door, true},
        {"a group's brush onto the map", c, &doc, true},
        {"nothing", nullptr, door, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(canMoveInto(doc, k.moving, k.target), k.allowed) << k.what;
    // A refused move must leave the undo history untouched as well, or the user would get a step
    // that undoes nothing.
    EXPECT_FALSE(moveInto(doc, door, c));
    EXPECT_EQ(doc.getUndo().stepCount(), 0u);
}

TEST(entityMove, aMoveIsOneStepThatUndoesExactly) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    const std::string before = xmpText(doc);
    entity* e = &m.at(1, 0);
    const entityId id = e->identity();
    doc.selectOnly(e);
    ASSERT_TRUE(moveInto(doc, e, &m.at(0, 2)));
    EXPECT_EQ(doc.getUndo().stepCount(), 1u);
    EXPECT_TRUE(m.layer(1).getEntityList().empty());
    entity* moved = m.at(0, 2).getEntityList().last();
    EXPECT_EQ(moved->identity(), id) << "the same entity, as a reference sees it";
    EXPECT_EQ(doc.selectionItem(0), moved) << "a selected entity stays selected";
    EXPECT_TRUE(doc.isModified());
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(xmpText(doc), before);

    // A drop on the map goes into the current layer.
    doc.setCurrentLayer(&m.layer(1));
    ASSERT_TRUE(moveInto(doc, &m.at(0, 3), &doc));
    // The undo has put E back into this layer, so the light arrives as the second entity.
    EXPECT_EQ(m.layer(1).getEntityList().count(), 2u);
}

} // namespace
