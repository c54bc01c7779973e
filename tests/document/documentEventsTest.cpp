// The document's spine: one notification per completed step, entity references that follow an
// entity through its copies, and edits that leave nothing behind when they are not committed.

#include "document/edit.h"
#include "document/mapWriter.h"
#include "document/transform.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The callback holds this object's address, so a recorder must stay where it was constructed. The
// list is declared before the subscription, so it exists before the first notification and
// outlives the subscription on destruction.
struct recorder {
    std::vector<documentChange> seen;
    documentSubscription sub;
    explicit recorder(mapEntity& doc)
        : sub(doc.subscribe([this](const documentChange& c) { seen.push_back(c); })) {}
};

TEST(documentEvents, anEditIsOneNotificationAfterTheTreeIsConsistent) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    doc.clearModified();
    entity* a = &m.at(0, 0);
    entity* b = &m.at(0, 1);
    const entityId aId = a->identity();
    std::size_t countDuring = 0;
    bool consistent = false;
    // Looks at the tree from inside the notification and stores the findings, since the question
    // is what an observer sees at that moment and not what is true after the commit.
    auto sub = doc.subscribe([&](const documentChange&) {
        countDuring = m.layer(0).getEntityList().count();
        consistent = doc.indexIsExact() && doc.findEntity(aId) == &m.at(0, 0);
    });
    recorder r(doc);
    {
        edit e(doc, "Move");
        // The entities handed back are copies standing in for a and b, and the move is made on
        // those. The originals are left as they were and turn up as the before side of each
        // change.
        for (entity* copy : e.modify({a, b}))
            translateEntity(*copy, {8, 0, 0});
        e.remove(&m.at(0, 2));
        e.add(std::make_unique<entity>());
        EXPECT_TRUE(r.seen.empty()) << "nothing is told before the commit";
        e.commit();
    }
    ASSERT_EQ(r.seen.size(), 1u);
    const documentChange& c = r.seen.front();
    EXPECT_EQ(c.source, documentChange::origin::edit);
    EXPECT_EQ(c.changed.size(), 2u);
    EXPECT_EQ(c.removed.size(), 1u);
    EXPECT_EQ(c.added.size(), 1u);
    EXPECT_TRUE(c.modified);
    EXPECT_FALSE(c.layers);
    EXPECT_EQ(c.changed[0].before, a);
    // The copy carries the identity of the entity it replaces, which is how findEntity with the
    // old id reaches the new object.
    EXPECT_EQ(c.changed[0].after->identity(), aId);
    EXPECT_EQ(countDuring, 4u) << "the door and the light stay, one added, one removed";
    EXPECT_TRUE(consistent);
    EXPECT_EQ(doc.getUndo().stepCount(), 1u);
}

TEST(documentEvents, anEditLeftWithoutCommitLeavesTheMapAndTheUndoListAsTheyWere) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    // One step already there, and one undone: both must survive.
    doc.recordDeletion(&m.at(1, 0));
    ASSERT_TRUE(doc.undoStep());
    // Takes the light out, so layer 0 holds three entities until the last undo in this test brings
    // back the fourth.
    doc.recordDeletion(&m.at(0, 3));
    // Cleared after the recorded steps, so that the check at the end speaks for the abandoned edit
    // alone.
    doc.clearModified();
    doc.selectOnly(&m.at(0, 0));
    const std::string before = xmpText(doc);
    const std::size_t steps = doc.getUndo().stepCount();
    recorder r(doc);
    try {
        edit e(doc, "Hollow");
        translateEntity(*e.modify(&m.at(0, 0)), {0, 0, 64});
        e.remove(&m.at(0, 1));
        e.add(std::make_unique<entity>());
        // changeKeys makes no copy, and the next line writes straight into the entity in the map.
        // Leaving without a commit therefore has to put the old keys back, where for a modified
        // entity it is enough to put the original back.
        e.changeKeys(&m.at(0, 2));
        m.at(0, 2).setKey("targetname", "lost");
        // Unwinding destroys the edit before the handler is entered, so the map has already been
        // put back when the checks run.
        throw std::runtime_error("refused half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(xmpText(doc), before);
    EXPECT_EQ(doc.getUndo().stepCount(), steps);
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(r.seen.empty());
    // The selected entity was also the modified one, so the selection must not be left on the
    // discarded copy.
    EXPECT_EQ(doc.selectionItem(0), &m.at(0, 0));
    EXPECT_TRUE(doc.indexIsExact());
    ASSERT_TRUE(doc.undoStep()) << "the earlier step is still there";
    EXPECT_EQ(m.layer(0).getEntityList().count(), 4u);
}

TEST(documentEvents, aReferenceFollowsItsEntityThroughEditsUndoAndClose) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* door = &m.at(0, 2);
    entity* doorBrush = door->getEntityList().itemAt(1);
    const entityRef ref = doc.refTo(door);
    const entityRef inner = doc.refTo(doorBrush);
    ASSERT_EQ(ref.resolve(), door);

    // Puts the copy in the door's place and records the step at once, without an edit object, so a
    // single undoStep takes it back.
    entity* copy = doc.prepareModify(door);
    ASSERT_NE(copy, door);
    EXPECT_EQ(ref.resolve(), copy);
    EXPECT_EQ(&m.at(0, 2), copy) << "the copy stands where the door stood";
    EXPECT_EQ(inner.resolve(), copy->getEntityList().itemAt(1)) << "children keep theirs too";

    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(ref.resolve(), door);
    ASSERT_TRUE(doc.redoStep());
    // The same copy is back at the same address: undo and redo swap the two objects and do not
    // build new ones, so both have to stay alive while the step exists.
    EXPECT_EQ(ref.resolve(), copy);

    // A duplicate is a new entity.
    entity* twin = doc.addChild(copy->copy());
    doc.recordAddition(twin);
    EXPECT_NE(twin->identity(), copy->identity());
    EXPECT_EQ(ref.resolve(), copy);

    doc.recordDeletion(copy);
    EXPECT_EQ(ref.resolve(), nullptr);
    // The brush inside the door leaves the document with its parent, and its reference goes null
    // as well.
    EXPECT_EQ(inner.resolve(), nullptr);
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(ref.resolve(), copy);

    // From here on doc and the entity pointers dangle. A reference may outlive its document and
    // then answers null.
    m.doc.reset();
    EXPECT_EQ(ref.resolve(), nullptr);
    EXPECT_EQ(ref.document(), nullptr);
}

TEST(documentEvents, aChangeOfKeysIsSwappedInPlaceAndUndone) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    entity* light = &m.at(0, 3);
    recorder r(doc);
    {
        edit e(doc, "Properties");
        e.changeKeys(light);
        light->setKey("origin", "64 64 128");
        light->setKey("light", "300");
        e.commit();
    }
    ASSERT_EQ(r.seen.size(), 1u);
    ASSERT_EQ(r.seen[0].changed.size(), 1u);
    // Before and after are the same object when keys change in place, so an observer cannot
    // compare the two to find out what changed.
    EXPECT_EQ(r.seen[0].changed[0].before, light);
    EXPECT_EQ(r.seen[0].changed[0].after, light);
    EXPECT_EQ(&m.at(0, 3), light) << "no copy was made";

    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(&m.at(0, 3), light);
    // The key was not there before the edit, so undo has to remove it and not leave it empty.
    EXPECT_EQ(light->getKey("light"), nullptr);
    // The origin member follows the origin key in both directions, through undo and redo too.
    EXPECT_EQ(light->origin, (vec3{32, 32, 96}));
    ASSERT_TRUE(doc.redoStep());
    ASSERT_NE(light->getKey("light"), nullptr);
    EXPECT_EQ(*light->getKey("light"), "300");
    EXPECT_EQ(light->origin, (vec3{64, 64, 128}));
    // One for the commit, one for the undo and one for the redo.
    EXPECT_EQ(r.seen.size(), 3u);
}

// A setting (the map's class file) marks the map modified and is told, but Ctrl+Z never flips it.
TEST(documentEvents, aSettingIsToldAndMarkedButHoldsNoUndoStep) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    doc.clearModified();
    const std::size_t steps = doc.getUndo().stepCount();
    recorder r(doc);
    {
        edit e(doc, "Set QC");
        // The document is itself an entity and can be announced like one. The light is announced
        // twice and never altered, which shows that entries come from the announcement and that
        // repeats are merged.
        e.changeSetting(&doc);
        e.changeSetting(&m.at(0, 3));
        e.changeSetting(&m.at(0, 3));
        doc.setKeyInPlace("XMPqc", "other.qc");
        e.commit();
    }
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.getUndo().stepCount(), steps);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_TRUE(r.seen[0].modified);
    ASSERT_EQ(r.seen[0].changed.size(), 2u) << "each entity told once";
    // Entries keep the order of announcement: the document is at 0 and the light at 1.
    EXPECT_EQ(r.seen[0].changed[1].after, &m.at(0, 3));
}

TEST(documentEvents, anObserverThatEditsOrThrowsIsAFaultNotACorruptedMap) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    auto editing = doc.subscribe([&](const documentChange&) {
        edit inner(doc);
        inner.remove(&m.at(0, 1));
        inner.commit();
    });
    auto throwing = doc.subscribe([](const documentChange&) { throw std::logic_error("oops"); });
    // Subscribed last, so it is told after both faulty observers have run. A nested commit that
    // sent its own notification would be seen here as a second entry.
    recorder r(doc);
    doc.recordDeletion(&m.at(0, 0));
    EXPECT_EQ(prompts.countCaption("ASSERTION FAILURE"), 3u)
        << "the nested edit (at its start and at its commit) and the throw";
    EXPECT_EQ(r.seen.size(), 1u) << "the later observers are still told, once";
    EXPECT_TRUE(doc.indexIsExact());
}

// Editing one brush of a real map and saving changes only that brush's lines: maps live in
// version control, and an edit must not move the entity to the end of the file.
TEST(documentEvents, savingAfterEditingOneBrushChangesOnlyItsLines) {
    const std::filesystem::path path = std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps/e1m1.map";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "corpus map " << path << " is not here";
    fakePrompts prompts;
    // Binary mode keeps the line endings as they are in the file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    fakeResources resources;
    readResult read = readMapText(text.str(), resources);
    mapEntity& doc = *read.document;
    // Splits the written map into lines. Both calls use the same settings, so any difference
    // between the results comes from the edit.
    auto write = [&] {
        std::string out;
        std::string error;
        EXPECT_TRUE(writeMap(doc, mapWriteSettings{}, 0, out, error)) << error;
        std::vector<std::string> lines;
        std::istringstream s(out);
        for (std::string line; std::getline(s, line);)
            lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> before = write();

    // A brush of the worldspawn in the middle of the file.
    entity* layer = doc.getCurrentLayer();
    ASSERT_NE(layer, nullptr);
    std::vector<entity*> brushes;
    // Keeps entities that have faces and no children, which means plain brushes and not groups.
    for (entity* e : layer->getEntityList())
        if (e->getNumFaces() > 0 && e->getEntityList().empty())
            brushes.push_back(e);
    ASSERT_GT(brushes.size(), 10u);
    entity* target = brushes[brushes.size() / 2];
    // Read before the edit, because afterwards a copy stands in the target's place.
    const int faces = target->getNumFaces();
    {
        edit e(doc, "Move");
        translateEntity(*e.modify(target), {16, 0, 0});
        e.commit();
    }
    const std::vector<std::string> after = write();
    // The edit changes no line count, which is what allows the two texts to be compared index by
    // index.
    ASSERT_EQ(after.size(), before.size());
    // Starting values for a minimum and a maximum. If nothing differed, last - first would wrap
    // round to a huge number and fail the span check as well.
    std::size_t first = before.size(), last = 0, differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ++differing;
        first = std::min(first, i);
        last = std::max(last, i);
    }
    EXPECT_GT(differing, 0u);
    EXPECT_LE(differing, static_cast<std::size_t>(faces));
    // Each face is written on one line, so a six-sided brush may differ in six lines at most, the
    // last no more than five below the first.
    EXPECT_LT(last - first, static_cast<std::size_t>(faces)) << "one brush block, not the file";
    EXPECT_GT(first, before.size() / 10) << "the brush stays in the middle of the file";
}

} // namespace
