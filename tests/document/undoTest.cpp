/*
 * Checks the undo store against real edits of a sample map, and the list helpers that take
 * children out and put them back. An edit swaps an entity for a copy or records an addition or a
 * deletion, and the entity that leaves the map is held by the step, so undo brings back the same
 * object at its old index. The tests therefore compare both pointers and the full map text before
 * and after. Steps are undone from the newest back, and code that goes on editing must use the
 * copy that the last edit returned.
 */
#include "document/transform.h"
#include "document/treeEdit.h"
#include "document/undoRecording.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Each call records one step. The entity passed in leaves the map and is held by that step, so the
// next move must start from the returned copy.
entity* move(mapEntity& doc, entity* e, float dx) {
    entity* copy = doc.prepareModify(e);
    translateEntity(*copy, {dx, 0, 0});
    return copy;
}

TEST(undo, movedBrushComesBackToItsPlaceAndRedoBringsTheMovedCopyBack) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    const std::string before = xmpText(doc);
    // The pointer stays valid after the move because the undo step owns the original from then on.
    entity* a = &m.at(0, 0);

    entity* moved = move(doc, a, 16);
    EXPECT_EQ(&m.at(0, 0), moved) << "the copy takes its original's place";
    EXPECT_EQ(moved->identity(), a->identity()) << "and keeps its identity";
    EXPECT_EQ(moved->getBrush().mins, (vec3{16, 0, 0}));
    const std::string after = xmpText(doc);
    EXPECT_NE(after, before);
    EXPECT_EQ(doc.getUndo().stepCount(), 1u);

    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(&m.at(0, 0), a) << "the very entity, at its index";
    EXPECT_EQ(xmpText(doc), before);
    EXPECT_EQ(doc.getUndo().stepCount(), 0u);
    EXPECT_TRUE(doc.getUndo().canRedo());

    ASSERT_TRUE(doc.redoStep());
    // Redo puts back the very copy made by the first edit instead of repeating the edit.
    EXPECT_EQ(&m.at(0, 0), moved);
    EXPECT_EQ(xmpText(doc), after);
    EXPECT_EQ(doc.getUndo().stepCount(), 1u) << "redo is a step of its own";
    EXPECT_FALSE(doc.getUndo().canRedo());

    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(xmpText(doc), before);
    EXPECT_EQ(&m.at(0, 0), a);
}

TEST(undo, aBrushTakenOutOfADoorReturnsIntoTheDoorNotTheCurrentLayer) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    // The current layer is set to another one on purpose: a brush put back into the current layer
    // instead of its old parent would then show up there.
    doc.setCurrentLayer(&m.layer(1));
    entity& door = m.at(0, 2);
    entity* c = door.getEntityList().itemAt(0);
    const std::string before = xmpText(doc);

    move(doc, c, 8);
    doc.recordDeletion(door.getEntityList().itemAt(0)); // brush D
    EXPECT_EQ(door.getEntityList().count(), 1u);

    // Two edits made two steps. The deletion is undone first, so the door's list is again what it
    // was just after the move when the move itself is undone.
    ASSERT_TRUE(doc.undoStep());
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(door.getEntityList().itemAt(0), c);
    EXPECT_EQ(m.layer(1).getEntityList().count(), 1u);
    EXPECT_EQ(xmpText(doc), before);
}

TEST(undo, levelsKeepOnlyTheLastStepsAndTheExtraUndoDoesNothing) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    // Trimming also sets the limit for later steps, so the fourth move below pushes out the first.
    doc.getUndo().trim(3);
    const std::string start = xmpText(doc);
    entity* a = &m.at(0, 0);
    std::vector<std::string> states;
    for (int i = 0; i < 4; ++i) {
        // The result is assigned back because the former entity is no longer in the map after the
        // move.
        a = move(doc, a, 1);
        states.push_back(xmpText(doc));
    }
    EXPECT_EQ(doc.getUndo().stepCount(), 3u);
    // The map stands at states[3]. Three undos lead to states[2], states[1] and states[0]; the
    // step from the start to states[0] was dropped, so the start cannot be reached again.
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(doc.undoStep());
        EXPECT_EQ(xmpText(doc), states[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(doc.undoStep());
    EXPECT_EQ(xmpText(doc), states[0]);
    EXPECT_NE(states[0], start);
}

TEST(undo, onlyTheLastUndoCanBeRedoneAndANewEditDropsIt) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* a = move(doc, &m.at(0, 0), 1);
    const std::string first = xmpText(doc);
    move(doc, a, 1);
    const std::string second = xmpText(doc);

    ASSERT_TRUE(doc.undoStep());
    ASSERT_TRUE(doc.undoStep());
    // After two undos one redo is possible, and it repeats the step undone last, which is the
    // first move. The second move is lost.
    ASSERT_TRUE(doc.redoStep());
    EXPECT_EQ(xmpText(doc), first);
    EXPECT_FALSE(doc.redoStep());
    EXPECT_NE(xmpText(doc), second);

    ASSERT_TRUE(doc.undoStep());
    // The undo just before made a redo possible, so it is this new edit that takes it away.
    move(doc, &m.at(0, 1), 4);
    EXPECT_FALSE(doc.getUndo().canRedo());
    EXPECT_FALSE(doc.redoStep());
}

TEST(undo, deletionIsUndoneWithTheSameEntityObject) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* b = &m.at(0, 1);
    const vec3 mins = b->getBrush().mins;
    doc.selectOnly(b);
    const std::string before = xmpText(doc);
    // Deleting also empties the selection, so nothing selected points at an entity that has left
    // the map.
    doc.recordDeletionOfSelection();
    EXPECT_EQ(doc.selectionCount(), 0u);
    EXPECT_EQ(m.layer(0).getEntityList().indexOf(b), notFound);
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(&m.at(0, 1), b);
    EXPECT_EQ(b->getBrush().mins, mins);
    EXPECT_EQ(xmpText(doc), before);
}

TEST(undo, anEntityWhoseParentLeftTheMapComesBackIntoTheCurrentLayer) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* door = &m.at(0, 2);
    entity* c = door->getEntityList().itemAt(0);
    // The step now holds the original brush and remembers the door as the place to return to.
    move(doc, c, 8);
    // Code outside the undo store frees the door and everything in it, the moved copy included.
    std::unique_ptr<entity> gone = doc.removeFromTree(door);
    gone.reset();
    // Something new may take the freed addresses; the store must not take it for the door.
    for (int i = 0; i < 4; ++i)
        m.layer(0).getEntityList().append(std::make_unique<entity>());

    // The remembered parent is gone, so the held brush is appended to the current layer. Its old
    // index meant a place in the door's list and has no meaning here.
    ASSERT_TRUE(doc.undoStep());
    entity* current = doc.getCurrentLayer();
    ASSERT_EQ(current, &m.layer(0));
    EXPECT_EQ(current->getEntityList().last(), c);
    EXPECT_EQ(current->getEntityList().count(), 8u) << "A, B, the light, four new, C";
}

TEST(undo, undoingAnInsertedCurrentLayerMovesTheCurrentLayerToTheFirst) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    auto layer = makeLayer("new");
    entity* added = doc.getEntityList().append(std::move(layer));
    // The layer is already in the document when the addition is recorded; recording does not
    // insert it.
    doc.recordAddition(added);
    doc.setCurrentLayer(added);
    // Undo takes the layer out of the map, so the current layer has to move or it would point at
    // something outside the tree.
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(doc.getCurrentLayer(), &m.layer(0));
    ASSERT_TRUE(doc.redoStep());
    // Redo returns the same layer object, which the store kept in the meantime.
    EXPECT_EQ(doc.getEntityList().last(), added);
}

TEST(undo, forgottenAdditionsStayWhenTheStepIsUndone) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    undoTool& undo = doc.getUndo();
    // This test works on the store itself: entities are put into the tree by hand and then entered
    // into the step by its index.
    const undoTool::stepIndex step = undo.beginStep(true);
    entity* kept = m.layer(0).getEntityList().append(std::make_unique<entity>());
    entity* dropped = m.layer(0).getEntityList().append(std::make_unique<entity>());
    undo.recordAdded(step, kept);
    undo.recordAdded(step, dropped);
    // Forgetting takes the entity out of the step's list but not out of the map, so undo removes
    // the first entity and leaves this one where it is.
    undo.forgetAdded(step, dropped);
    EXPECT_EQ(undo.addedCount(step), 1u);
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(m.layer(0).getEntityList().indexOf(kept), notFound);
    EXPECT_EQ(m.layer(0).getEntityList().last(), dropped);
}

TEST(undo, trimmingDropsTheOldestStepsAndTheEntitiesTheyHeld) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* a = &m.at(0, 0);
    for (int i = 0; i < 5; ++i)
        a = move(doc, a, 1);
    // Each of the five moves replaced one brush, so each step holds one entity.
    EXPECT_EQ(doc.getUndo().heldEntities(), 5u);
    doc.getUndo().trim(2);
    EXPECT_EQ(doc.getUndo().stepCount(), 2u);
    // The three oldest steps are gone along with their entities, which leaves two steps of one
    // entity each.
    EXPECT_EQ(doc.getUndo().heldEntities(), 2u);
    EXPECT_EQ(doc.getUndo().getLevels(), 2u);
    doc.getUndo().trim(0);
    EXPECT_EQ(doc.getUndo().getLevels(), 1u) << "at least one step is kept";
}

TEST(undo, aLargeSelectionMovedAndUndoneKeepsEveryListInOrder) {
    fakePrompts prompts;
    std::string brushes;
    // The brushes are 8 wide and stand 16 apart, so each has its own coordinates, and any change
    // of order within a layer shows in the text.
    for (int i = 0; i < 300; ++i)
        brushes += cuboidText(i * 16, 0, 0, i * 16 + 8, 8, 8);
    editMap m(worldspawnText(layerText("a", brushes) + layerText("b", brushes)));
    mapEntity& doc = *m.doc;
    // A fixed seed gives the same number sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<entity*> pick;
    for (std::size_t l = 0; l < 2; ++l)
        for (entity* e : m.layer(l).getEntityList())
            if (random() % 3 == 0)
                pick.push_back(e);
    // Shuffling mixes the two layers and breaks the list order, so correct indexes cannot come
    // from a selection that happens to be sorted.
    std::shuffle(pick.begin(), pick.end(), random);
    for (entity* e : pick)
        doc.getSelection().add(e);
    const std::string before = xmpText(doc);

    // The copies take the originals' places in the selection too, so the loop below moves the
    // copies. The whole batch is one step, which a single undo takes back.
    doc.prepareModifySelection();
    for (entity* e : doc.getSelection().items())
        translateEntity(*e, {0, 0, 32});
    const std::string after = xmpText(doc);
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(xmpText(doc), before);
    ASSERT_TRUE(doc.redoStep());
    EXPECT_EQ(xmpText(doc), after);
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(xmpText(doc), before);
}

TEST(undo, aSelectedEntityInsideAnotherSelectedOneFollowsItsAncestorsCopy) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* door = &m.at(0, 2);
    // The child is selected before its parent, so the result must not depend on meeting the
    // ancestor first.
    doc.getSelection().add(door->getEntityList().itemAt(1));
    doc.getSelection().add(door);
    doc.prepareModifySelection();
    entity* doorCopy = doc.selectionItem(1);
    ASSERT_NE(doorCopy, door);
    // The child is not copied on its own: the door's copy already contains a copy of it at the
    // same index, and the selection now points there.
    EXPECT_EQ(doc.selectionItem(0), doorCopy->getEntityList().itemAt(1));
    // The step holds the door alone, with its old children still inside it.
    EXPECT_EQ(doc.getUndo().removedCount(0), 1u);
}

// The one-at-a-time meaning of the batch list edits, against which they are checked.
TEST(treeEdit, batchesGiveTheIndexesOfOneAtATimeMoves) {
    // One small and one large batch out of 100 children must both give the same result as single
    // moves.
    for (std::size_t count : {3u, 40u}) {
        entity parent;
        std::vector<entity*> items;
        for (int i = 0; i < 100; ++i)
            items.push_back(parent.getEntityList().append(std::make_unique<entity>()));
        std::mt19937 random(static_cast<unsigned>(count));
        std::vector<entity*> taking = items;
        std::shuffle(taking.begin(), taking.end(), random);
        taking.resize(count);

        std::vector<entity*> naive = items;
        std::vector<std::size_t> naiveIndexes;
        for (entity* e : taking) {
            const auto it = std::find(naive.begin(), naive.end(), e);
            // The index is the one at the moment of taking, after earlier items have left. Taking
            // the children at 5 and then 7 gives the indexes 5 and 6.
            naiveIndexes.push_back(static_cast<std::size_t>(it - naive.begin()));
            naive.erase(it);
        }
        std::vector<indexedEntity> taken = takeChildren(parent, taking);
        ASSERT_EQ(taken.size(), count);
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_EQ(taken[k].e.get(), taking[k]);
            EXPECT_EQ(taken[k].index, naiveIndexes[k]);
        }
        // Each index fits the list as it was when that item was taken, so the last one taken must
        // go back first. In the example, the former child 7 returns at 6, and then the other at 5
        // pushes it back to 7.
        std::reverse(taken.begin(), taken.end());
        insertChildren(parent, taken);
        std::vector<entity*> now;
        for (entity* e : parent.getEntityList())
            now.push_back(e);
        EXPECT_EQ(now, items) << count << " items";
        // Being in the list is not enough; each child must also name this parent again.
        for (entity* e : now)
            EXPECT_EQ(e->parentEntity(), &parent);
    }
}

TEST(treeEdit, anIndexPastTheEndAppends) {
    entity parent;
    entity* first = parent.getEntityList().append(std::make_unique<entity>());
    std::vector<indexedEntity> items;
    for (int i = 0; i < 12; ++i)
        items.push_back({std::make_unique<entity>(), 1000});
    // Noted beforehand, because inserting hands the entities over to the parent and the items no
    // longer own them.
    std::vector<entity*> raw;
    for (const indexedEntity& i : items)
        raw.push_back(i.e.get());
    insertChildren(parent, items);
    EXPECT_EQ(parent.getEntityList().first(), first);
    // The one child already there keeps index 0, so the new ones follow from index 1 in the order
    // given.
    for (std::size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(parent.getEntityList().itemAt(i + 1), raw[i]);
}

} // namespace
