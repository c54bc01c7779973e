// Every editing operation is one undo step: after the operation and an undo the map is what it
// was, and redo gives the edited map again.

#include "support/undoOperations.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const std::vector<operationCase>& cases() {
    return undoOperationCases();
}

// The parameter is an index into the table of operations, so the table must keep its order between
// registering the tests and running them.
class undoOperation : public ::testing::TestWithParam<std::size_t> {};

TEST_P(undoOperation, undoGivesTheMapBackAndRedoTheEditedOne) {
    const operationCase& c = cases()[GetParam()];
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    c.prepare(m);
    // Preparing a case may itself record steps or change the map, so the step count and the text
    // to return to are taken after it.
    const std::size_t stepsBefore = doc.getUndo().stepCount();
    const std::string before = xmpText(doc);
    // Cleared so that the modified flag seen below can come from the operation alone.
    doc.clearModified();

    ASSERT_TRUE(c.run(m)) << c.name;
    EXPECT_TRUE(doc.isModified()) << c.name;
    EXPECT_EQ(doc.getUndo().stepCount(), stepsBefore + 1) << c.name;
    const std::string after = xmpText(doc);
    EXPECT_NE(after, before) << c.name;
    // The streamed text is evaluated when the check fails, and then there is at least one message,
    // so front() is not called on an empty list.
    EXPECT_TRUE(prompts.messages.empty()) << c.name << ": " << prompts.messages.front().text;

    ASSERT_TRUE(doc.undoStep()) << c.name;
    EXPECT_EQ(xmpText(doc), before) << c.name;
    ASSERT_TRUE(doc.redoStep()) << c.name;
    EXPECT_EQ(xmpText(doc), after) << c.name;
    // A second undo shows that redo left behind a step that can itself be undone, not just the
    // right text.
    ASSERT_TRUE(doc.undoStep()) << c.name;
    EXPECT_EQ(xmpText(doc), before) << c.name;
}

// The identities an edit step added, removed and changed.
struct stepIdentities {
    // Identities are compared rather than pointers, because an edited copy is another object with
    // the same identity. Sets make the order of the entities within a change irrelevant.
    std::set<entityId> added, removed, changed;
    bool operator==(const stepIdentities&) const = default;
};

stepIdentities identitiesOf(const documentChange& c) {
    stepIdentities s;
    for (const entity* e : c.added)
        s.added.insert(e->identity());
    for (const entity* e : c.removed)
        s.removed.insert(e->identity());
    // The entity after the change stands for the pair, since original and copy share one identity.
    for (const auto& r : c.changed)
        s.changed.insert(r.after->identity());
    return s;
}

// What each operation of the table tells: A added, R removed, C changed, L layers.
std::string kindsOf(const documentChange& c) {
    // The letters are added in the fixed order A, R, C, L, so equal changes give equal strings: a
    // new layer is "AL", never "LA".
    std::string k;
    if (!c.added.empty())
        k += 'A';
    if (!c.removed.empty())
        k += 'R';
    if (!c.changed.empty())
        k += 'C';
    if (c.layers)
        k += 'L';
    return k;
}

// The keys must match the names in the operation table. A name without an entry makes at() throw,
// so a new operation fails its test until its kind is entered here.
const std::map<std::string, std::string>& expectedKinds() {
    static const std::map<std::string, std::string> kinds = {
        {"move", "C"},
        {"scale", "C"},
        {"flip", "C"},
        {"rotate", "C"},
        {"matrix", "C"},
        {"skew", "C"},
        {"taper", "C"},
        {"duplicate", "A"},
        {"multi-duplicate", "A"},
        {"cuboid", "A"},
        {"wedge", "A"},
        {"column", "A"},
        {"pyramid", "A"},
        {"sphere", "A"},
        {"hemisphere", "A"},
        {"subtract", "C"},
        {"intersect", "AR"},
        {"hollow", "C"},
        {"hollow outward", "AR"},
        {"hide", "C"},
        {"show", "C"},
        {"move to layer", "C"},
        {"insert layer", "AL"},
        {"group insert", "AL"},
        {"embed", "A"},
        {"set as leading", "AR"},
        {"delete", "R"},
    };
    return kinds;
}

TEST_P(undoOperation, eachStepUndoAndRedoIsOneNotificationAndEveryIdentityResolves) {
    const operationCase& c = cases()[GetParam()];
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    c.prepare(m);
    doc.clearModified();
    std::vector<documentChange> seen;
    // Subscribing after the preparation keeps its notifications out of the list, so the first one
    // seen belongs to the operation.
    auto sub = doc.subscribe([&](const documentChange& change) { seen.push_back(change); });

    ASSERT_TRUE(c.run(m)) << c.name;
    // This has to stop the test on failure, because the first element is read right below.
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(kindsOf(seen[0]), expectedKinds().at(c.name)) << c.name;
    EXPECT_TRUE(seen[0].modified) << c.name;
    EXPECT_TRUE(doc.indexIsExact()) << c.name;
    const stepIdentities done = identitiesOf(seen[0]);

    ASSERT_TRUE(doc.undoStep()) << c.name;
    ASSERT_EQ(seen.size(), 2u) << c.name;
    EXPECT_EQ(seen[1].source, documentChange::origin::undo);
    const stepIdentities undone = identitiesOf(seen[1]);
    // Undo mirrors the step: for Intersect, the two objects removed come back as added, and the
    // added father is reported as removed. Changed entities stay changed in both directions.
    EXPECT_EQ(undone.added, done.removed) << c.name;
    EXPECT_EQ(undone.removed, done.added) << c.name;
    EXPECT_EQ(undone.changed, done.changed) << c.name;
    EXPECT_EQ(seen[1].layers, seen[0].layers) << c.name;
    EXPECT_TRUE(doc.indexIsExact()) << c.name;

    ASSERT_TRUE(doc.redoStep()) << c.name;
    ASSERT_EQ(seen.size(), 3u) << c.name;
    // Redo has to report the same identities as the first run, so a listener can treat it like the
    // original edit.
    EXPECT_EQ(identitiesOf(seen[2]), done) << c.name;
    EXPECT_TRUE(doc.indexIsExact()) << c.name;
}

// The range leaves out its end, so the indexes run from 0 to the size less one.
INSTANTIATE_TEST_SUITE_P(everyOperation, undoOperation,
                         ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "multi-duplicate" becomes "multi_duplicate". Names must still
                             // differ after this replacement.
                             std::string name = cases()[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
