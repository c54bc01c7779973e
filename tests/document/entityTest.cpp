/*
 * Exercises the building blocks of the map tree without reading any file: the owning list, the
 * array of selected entities, keys, brushes, faces and a new document. The tree tests build small
 * trees with addChild, which takes ownership and hands back a plain pointer for the later checks.
 * Several fields, such as origin, angle and flags, mirror the text of a key, so the tests set the
 * key and then look at the field, or the reverse.
 */
#include "document/entityArray.h"
#include "document/entityClass.h"
#include "document/keyEdit.h"
#include "document/mapEntity.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// Smallest element the list can hold; the number lets a test read the order of a list at a glance.
struct item : listBase {
    explicit item(int v) : value(v) {}
    int value;
};

std::vector<int> values(const linkedList<item>& list) {
    std::vector<int> out;
    for (const item* i : list)
        out.push_back(i->value);
    return out;
}

TEST(linkedList, keepsOrderAndAnswers65535ForAbsentItems) {
    linkedList<item> list;
    item* one = list.append(std::make_unique<item>(1));
    item* three = list.append(std::make_unique<item>(3));
    list.insertAfter(one, std::make_unique<item>(2));
    list.insertFront(std::make_unique<item>(0));
    EXPECT_EQ(values(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.indexOf(three), 3u);

    // This item lives on the stack. Removing it must give null, because a unique_ptr to it would
    // try to delete memory that did not come from new.
    item stranger(9);
    EXPECT_EQ(list.indexOf(&stranger), 65535u);
    EXPECT_EQ(list.remove(&stranger), nullptr);
    EXPECT_EQ(list.itemAt(4), nullptr);

    // Ownership goes back to the caller and the item forgets its holder, so it can be put into
    // another list below.
    std::unique_ptr<item> taken = list.remove(one);
    ASSERT_EQ(taken.get(), one);
    EXPECT_EQ(taken->holder(), nullptr);
    EXPECT_EQ(values(list), (std::vector<int>{0, 2, 3}));

    linkedList<item> other;
    other.append(std::move(taken));
    // The items themselves are moved, not copied: the source list ends up empty, and the pointer
    // taken at the start now names the new list as its holder.
    list.appendAll(other);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(values(list), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(one->holder(), &list);
}

TEST(entityArray, removesInOrderAndAssertsOnBadIndex) {
    fakePrompts prompts;
    entity a, b, c;
    entityArray selection;
    selection.add(&a);
    selection.add(&b);
    selection.add(&c);
    selection.removeAt(1);
    EXPECT_EQ(selection.items(), (std::vector<entity*>{&a, &c}));
    EXPECT_EQ(selection.indexOf(&b), 65535u);
    EXPECT_TRUE(prompts.messages.empty());
    // Two entities are left, so 5 is out of range: the caller gets null, and one assertion box
    // shows the text of the failed condition.
    EXPECT_EQ(selection.at(5), nullptr);
    ASSERT_EQ(prompts.countCaption("ASSERTION FAILURE"), 1u);
    EXPECT_NE(prompts.messages[0].text.find("\"n<num\""), std::string::npos)
        << prompts.messages[0].text;
}

TEST(entity, newEntityIsAnEmptyBrush) {
    entity e;
    ASSERT_NE(e.getKey("classname"), nullptr);
    EXPECT_EQ(*e.getKey("classname"), "brush");
    EXPECT_EQ(*e.getKey("XMPcindralflags"), "0");
    EXPECT_EQ(e.getClass()->getName(), "brush");
    EXPECT_FALSE(e.hasOrigin());
    EXPECT_EQ(e.angle, NO_ANGLE);
    // With no faces the box is inside out, 99999 above -99999, so it cannot be taken for a real
    // extent at the map's origin.
    EXPECT_EQ(e.getBrush().mins, (vec3{99999, 99999, 99999}));
    EXPECT_EQ(e.getBrush().maxs, (vec3{-99999, -99999, -99999}));
}

TEST(entity, keysLookUpIgnoringCaseButReplaceExactly) {
    entity e;
    e.setKey("origin", "1 2 3");
    EXPECT_EQ(*e.getKey("ORIGIN"), "1 2 3");
    e.setKey("Origin", "4 5 6");
    // The four are the two keys a new entity starts with, "origin" and "Origin".
    EXPECT_EQ(e.numKeys(), 4); // both spellings are kept
    e.setKey("XMPcindralflags", "5");
    // Since replacing moves a key, an index into the keys must not be kept across setKey.
    EXPECT_EQ(e.keyName(e.numKeys() - 1), "XMPcindralflags"); // a replaced key moves to the end
    EXPECT_EQ(e.flags, 5u);
}

TEST(entity, originAndAngleFollowTheirKeys) {
    entity e;
    e.setKey("origin", "10 20 30");
    e.setKey("origin", "1 2");
    EXPECT_EQ(e.origin, (vec3{1, 2, 30})); // missing numbers leave the old values
    // The valid 7 is not taken either: z keeps the 30 from the first value.
    e.setKey("origin", "nan inf 7");
    EXPECT_EQ(e.origin, (vec3{1, 2, 30})); // no NaN or infinity enters the geometry
    e.setOrigin(1, -2, 3);
    EXPECT_EQ(*e.getKey("origin"), "1.000000 -2.000000 3.000000");
    // Axis 2 is z. The key text is rewritten along with it, while x and y keep their values.
    e.setOriginAxis(2, 16);
    EXPECT_EQ(*e.getKey("origin"), "1.000000 -2.000000 16.000000");
    e.setKey("angle", "270");
    EXPECT_EQ(e.angle, 270);
}

// Keys from a file are all kept (once every key past the 249th gave an assertion box offering to
// end the program, and was dropped); by hand an entity takes at most 249, and no double quote.
TEST(entity, keysAreLimitedOnlyWhereTheUserTypesThem) {
    fakePrompts prompts;
    entity e; // "XMPcindralflags" and "classname"
    for (int i = 0; i < 300; ++i)
        e.setKey("k" + std::to_string(i), "v");
    EXPECT_EQ(e.numKeys(), 302);
    EXPECT_TRUE(prompts.messages.empty());

    entity typed;
    // Together with the two keys already present this makes MAXKEYS - 1, which is the 249 that the
    // message below names.
    for (int i = 0; i < MAXKEYS - 3; ++i)
        ASSERT_TRUE(setTypedKey(typed, "k" + std::to_string(i), "v"));
    EXPECT_EQ(typed.numKeys(), MAXKEYS - 1);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(setTypedKey(typed, "k0", "replaced")); // a key that exists takes a new value
    // One more new name goes over the limit. The refusal must leave no trace of the key, which the
    // next check confirms.
    EXPECT_FALSE(setTypedKey(typed, "origin", "0 0 0"));
    EXPECT_FALSE(typed.getKey("origin"));
    EXPECT_FALSE(setTypedKey(typed, "k1", "say \"hi\""));
    EXPECT_FALSE(setTypedKey(typed, "a\"b", "c"));
    EXPECT_EQ(*typed.getKey("k1"), "v");
    EXPECT_EQ(
        prompts.textsWithCaption("Cannot continue"),
        (std::vector<std::string>{
            "An entity can hold at most 249 keys.",
            "A key name or value cannot hold a double quote: a map file ends the text there.",
            "A key name or value cannot hold a double quote: a map file ends the text there."}));
    entity few;
    EXPECT_TRUE(setTypedKey(few, "message", "two\nlines")); // a line break is fine
}

TEST(entity, copyIsAnIndependentDeepTree) {
    auto source = std::make_unique<entity>();
    source->setKey("classname", "func_door");
    source->setKey("angle", "90");
    source->getBrush().addFace({0, 0, 0}, {0, 1, 0}, {1, 1, 0})->name = "door01";
    entity* child = source->addChild(std::make_unique<entity>());
    child->setKey("XMPentityname", "inner");

    std::unique_ptr<entity> copy = source->copy();
    EXPECT_EQ(copy->angle, 90);
    EXPECT_EQ(*copy->getKey("classname"), "func_door");
    ASSERT_EQ(copy->getNumFaces(), 1);
    // Faces point back to their brush. A copy that kept the old pointer would refer to the
    // source's brush.
    EXPECT_EQ(copy->getBrush().faceAt(0)->owner, &copy->getBrush());
    EXPECT_EQ(copy->getBrush().faceAt(0)->name, "door01");
    ASSERT_EQ(copy->getEntityList().count(), 1u);
    entity* copiedChild = copy->getEntityList().first();
    EXPECT_NE(copiedChild, child);
    EXPECT_EQ(copiedChild->parentEntity(), copy.get());

    // Destroying the copy first shows that nothing is shared: the source's child must still be
    // readable afterwards.
    copy.reset();
    EXPECT_EQ(*source->getEntityList().first()->getKey("XMPentityname"), "inner");
}

TEST(entity, treeOperationsUseTheHolder) {
    entity root;
    entity* layer = root.addChild(std::make_unique<entity>());
    entity* a = layer->addChild(std::make_unique<entity>());
    entity* b = layer->addChild(std::make_unique<entity>());
    entity outside;

    EXPECT_TRUE(root.isInSubtree(a));
    EXPECT_FALSE(root.isInSubtree(&outside));
    EXPECT_EQ(root.findParent(b), layer);
    EXPECT_EQ(root.findParent(&outside), nullptr);
    // The root counts itself: root, layer, a and b.
    EXPECT_EQ(root.countEntities(), 4u);

    auto replacement = std::make_unique<entity>();
    entity* r = replacement.get();
    std::unique_ptr<entity> old = root.replaceInTree(a, std::move(replacement));
    EXPECT_EQ(old.get(), a);
    // Taking a out moved b to index 0, so the replacement lands at 1 and does not inherit the
    // place of the entity it replaces.
    EXPECT_EQ(layer->getEntityList().indexOf(r), 1u); // appended at the end of that list
    EXPECT_EQ(root.removeFromTree(&outside), nullptr);
    EXPECT_EQ(root.removeFromTree(b).get(), b);
    EXPECT_EQ(root.countEntities(), 3u);
}

TEST(entity, findByKeyValueWalksDepthFirstFromAfter) {
    entity root;
    entity* first = root.addChild(std::make_unique<entity>());
    first->setKey("targetname", "T1");
    entity* nested = first->addChild(std::make_unique<entity>());
    // Both the name and the value differ in case from an entity found earlier or from the search
    // text; the search ignores case in both.
    nested->setKey("TargetName", "t1");
    entity* last = root.addChild(std::make_unique<entity>());
    last->setKey("targetname", "t1");

    // Passing the last hit back in continues the search, null starts it, and a null result ends
    // it, so a caller can loop over the matches.
    EXPECT_EQ(root.findByKeyValue(nullptr, "targetname", "t1"), first);
    EXPECT_EQ(root.findByKeyValue(first, "targetname", "t1"), nested);
    EXPECT_EQ(root.findByKeyValue(nested, "targetname", "t1"), last);
    EXPECT_EQ(root.findByKeyValue(last, "targetname", "t1"), nullptr);
}

TEST(entity, countsBrushesAndLights) {
    entity root;
    entity* b = root.addChild(std::make_unique<entity>());
    b->getBrush().addFace({0, 0, 0}, {0, 1, 0}, {1, 1, 0});
    entity* light = root.addChild(std::make_unique<entity>());
    light->setFlags(2);
    // An origin of all zeros still makes this a light. The next entity has the same flag but no
    // origin key, and is not counted.
    light->setOrigin(0, 0, 0);
    entity* flagOnly = root.addChild(std::make_unique<entity>());
    flagOnly->setFlags(2);
    EXPECT_EQ(root.countBrushes(), 1u);
    EXPECT_EQ(root.countLights(), 1u);
}

TEST(brush, holdsAtMost32Faces) {
    entity e;
    // The same three points are used throughout, so the limit is about the number of faces and not
    // about distinct planes.
    for (int i = 0; i < MAXFACES; ++i)
        ASSERT_NE(e.getBrush().addFace({0, 0, 0}, {0, 1, 0}, {1, 1, 0}), nullptr);
    EXPECT_EQ(e.getBrush().addFace({0, 0, 0}, {0, 1, 0}, {1, 1, 0}), nullptr);
    EXPECT_EQ(e.getNumFaces(), MAXFACES);
}

TEST(face, planeComesFromThePoints) {
    face f;
    // The order of the points decides which way the normal faces: these, all at z 16, give (0, 0,
    // 1) and a distance of 16.
    f.setPoints({0, 0, 16}, {0, 1, 16}, {1, 1, 16});
    EXPECT_FLOAT_EQ(f.pl.normal[2], 1.0f);
    EXPECT_FLOAT_EQ(f.pl.distance, 16.0f);
    f.setPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}); // collinear: no normal, and no NaN
    EXPECT_EQ(f.pl.normal, (dvec3{0, 0, 0}));
}

TEST(mapEntity, newDocumentHasItsFirstLayerCurrent) {
    mapEntity doc(nullptr);
    EXPECT_EQ(doc.getFileName(), "unnamed.map");
    entity* layer = doc.getCurrentLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(*layer->getKey("XMPentityname"), "layer1");
    EXPECT_EQ(layer->getClass()->getName(), "layer");
    EXPECT_EQ(*doc.getKey("XMPentityname"), "worldspawn");
    EXPECT_FALSE(doc.isModified());

    // Adding to the document puts the entity into the current layer and not directly under the
    // map.
    entity* added = doc.addChild(std::make_unique<entity>());
    EXPECT_EQ(added->parentEntity(), layer);
}

} // namespace
