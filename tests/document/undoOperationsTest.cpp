// Every editing operation is one undo step: after the operation and an undo the map is what it
// was, and redo gives the edited map again.

#include "document/embed.h"
#include "document/groups.h"
#include "document/hidden.h"
#include "document/layers.h"
#include "document/leading.h"
#include "edit/csg.h"
#include "edit/hollow.h"
#include "edit/primitives.h"
#include "edit/selectionTransform.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>

namespace {

using setUp = std::function<void(editMap&)>;
using operation = std::function<bool(editMap&)>;

void select(editMap& m, std::initializer_list<entity*> entities) {
    m.doc->getSelection().clear();
    for (entity* e : entities)
        m.doc->getSelection().add(e);
}

// A brush put into the current layer without an undo step: part of the map the case starts from.
entity* addBrush(editMap& m, vec3 s, vec3 d) {
    auto e = std::make_unique<entity>();
    makeCuboid(e->getBrush(), s, d, nullptr);
    for (const auto& f : e->getBrush().getFaces())
        f->name = "cut";
    entity* added = m.doc->addChild(std::move(e));
    added->resolveClasses(*m.doc->getClassList());
    return added;
}

enum class shape { cuboid, wedge, column, pyramid, sphere, hemisphere };

bool createPrimitive(editMap& m, shape kind) {
    auto e = std::make_unique<entity>();
    vec3 s{300, 300, 0};
    vec3 d{-64, 48, 32};
    texture* tex = nullptr;
    brush& b = e->getBrush();
    bool made = false;
    switch (kind) {
    case shape::cuboid:
        made = makeCuboid(b, s, d, tex);
        break;
    case shape::wedge:
        made = makeWedge(b, s, d, tex);
        break;
    case shape::column:
        made = makeColumn(b, s, d, tex, 7);
        break;
    case shape::pyramid:
        made = makePyramid(b, s, d, tex, 5);
        break;
    case shape::sphere:
        made = makeSphere(b, s, d, tex, 8, 4);
        break;
    case shape::hemisphere:
        made = makeHemisphere(b, s, d, tex, 7, 4);
        break;
    }
    for (const auto& f : b.getFaces())
        f->name = "prim";
    entity* added = m.doc->addChild(std::move(e));
    added->resolveClasses(*m.doc->getClassList());
    m.doc->recordAddition(added);
    return made;
}

matrix dupeMatrix(float count) {
    matrix m = matrix::identity(4);
    m(3, 0) = 0;
    m(3, 1) = 0;
    m(3, 2) = 16;
    m(3, 3) = count;
    return m;
}

struct operationCase {
    const char* name;
    setUp prepare;
    operation run;
};

const std::vector<operationCase>& cases() {
    static const std::vector<operationCase> all = {
        {"move",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 2)});
         },
         [](editMap& m) {
             return moveSelection(*m.doc, {16, 0, 8});
         }},
        {"scale",
         [](editMap& m) {
             select(m, {&m.at(0, 2), &m.at(0, 3)});
         },
         [](editMap& m) {
             return scaleSelectionAbout(*m.doc, {2, 0.5f, 1}, anchorKind::centre);
         }},
        {"flip",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 3)});
         },
         [](editMap& m) { return flipSelection(*m.doc, 0); }},
        {"rotate", [](editMap& m) { select(m, {&m.at(0, 2)}); },
         [](editMap& m) {
             return rotateSelection(*m.doc, 2, 90, {0, 0, 0});
         }},
        {"matrix", [](editMap& m) { select(m, {&m.at(0, 1)}); },
         [](editMap& m) {
             matrix d = matrix::identity(4);
             d(0, 1) = 0.5f;
             d(3, 0) = 16;
             return operateOnSelection(*m.doc, d);
         }},
        {"skew", [](editMap& m) { select(m, {&m.at(0, 0)}); },
         [](editMap& m) {
             return skewSelection(*m.doc, {16, 0, 0}, {0, 0, 0}, {64, 64, 64}, 2, 1, 2);
         }},
        {"taper", [](editMap& m) { select(m, {&m.at(0, 0)}); },
         [](editMap& m) {
             return taperSelection(*m.doc, 0, 16, 64, 48, 0, 2, {0, 0, 0}, {64, 64, 64},
                                   [] { return planarityAnswer::fan; });
         }},
        {"duplicate",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 2)});
         },
         [](editMap& m) { return duplicateCommand(*m.doc, 16); }},
        {"multi-duplicate", [](editMap& m) { select(m, {&m.at(0, 1)}); },
         [](editMap& m) { return multiDupeCommand(*m.doc, dupeMatrix(3), true); }},
        {"cuboid", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::cuboid); }},
        {"wedge", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::wedge); }},
        {"column", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::column); }},
        {"pyramid", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::pyramid); }},
        {"sphere", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::sphere); }},
        {"hemisphere", [](editMap&) {},
         [](editMap& m) { return createPrimitive(m, shape::hemisphere); }},
        {"subtract",
         [](editMap& m) {
             m.doc->setCurrentLayer(&m.layer(1));
             select(m, {addBrush(m, {48, 16, 16}, {224, 32, 32})});
         },
         [](editMap& m) { return subtractSelection(*m.doc); }},
        {"intersect",
         [](editMap& m) {
             entity* other = addBrush(m, {32, 32, 32}, {64, 64, 64});
             select(m, {&m.at(0, 0), other});
         },
         [](editMap& m) { return intersectSelection(*m.doc); }},
        {"hollow",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 1)});
         },
         [](editMap& m) { return hollowSelection(*m.doc, 16); }},
        {"hollow outward", [](editMap& m) { select(m, {&m.at(0, 0)}); },
         [](editMap& m) { return hollowSelection(*m.doc, -16); }},
        {"hide",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 3)});
         },
         [](editMap& m) { return hideSelection(*m.doc); }},
        {"show",
         [](editMap& m) {
             select(m, {&m.at(0, 1), &m.at(0, 2)});
             hideSelection(*m.doc);
         },
         [](editMap& m) { return showHidden(*m.doc); }},
        {"move to layer",
         [](editMap& m) {
             m.doc->setCurrentLayer(&m.layer(1));
             select(m, {&m.at(0, 0), &m.at(0, 2), &m.at(1, 0)});
         },
         [](editMap& m) { return moveSelectionToCurrentLayer(*m.doc); }},
        {"insert layer", [](editMap&) {},
         [](editMap& m) { return insertLayer(*m.doc) != nullptr; }},
        {"group insert", [](editMap&) {},
         [](editMap& m) {
             std::array<std::string, 8> recent;
             auto read = [&m](const std::string&, uint32_t) {
                 return readMapText(worldspawnText(layerText("a", cuboidText(0, 0, 0, 8, 8, 8)) +
                                                   layerText("b", "")),
                                    m.resources)
                     .document;
             };
             return insertGroup(*m.doc, "door.xmp", read, recent);
         }},
        {"embed", [](editMap&) {},
         [](editMap& m) {
             auto read = [&m](const std::string&, uint32_t) {
                 return readMapText(worldspawnText(cuboidText(0, 0, 0, 8, 8, 8)), m.resources)
                     .document;
             };
             return embedMap(*m.doc, "room.map", read);
         }},
        {"set as leading", [](editMap&) {},
         [](editMap& m) { return setLeading(*m.doc, &m.at(0, 1), nullptr) != &m.at(0, 1); }},
        {"delete",
         [](editMap& m) {
             select(m, {&m.at(0, 1), &m.at(0, 2)});
         },
         [](editMap& m) {
             m.doc->recordDeletionOfSelection();
             return true;
         }},
    };
    return all;
}

class undoOperation : public ::testing::TestWithParam<std::size_t> {};

TEST_P(undoOperation, undoGivesTheMapBackAndRedoTheEditedOne) {
    const operationCase& c = cases()[GetParam()];
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    c.prepare(m);
    const std::size_t stepsBefore = doc.getUndo().stepCount();
    const std::string before = xmpText(doc);
    doc.clearModified();

    ASSERT_TRUE(c.run(m)) << c.name;
    EXPECT_TRUE(doc.isModified()) << c.name;
    EXPECT_EQ(doc.getUndo().stepCount(), stepsBefore + 1) << c.name;
    const std::string after = xmpText(doc);
    EXPECT_NE(after, before) << c.name;
    EXPECT_TRUE(prompts.messages.empty()) << c.name << ": " << prompts.messages.front().text;

    ASSERT_TRUE(doc.undoStep()) << c.name;
    EXPECT_EQ(xmpText(doc), before) << c.name;
    ASSERT_TRUE(doc.redoStep()) << c.name;
    EXPECT_EQ(xmpText(doc), after) << c.name;
    ASSERT_TRUE(doc.undoStep()) << c.name;
    EXPECT_EQ(xmpText(doc), before) << c.name;
}

// The identities an edit step added, removed and changed.
struct stepIdentities {
    std::set<entityId> added, removed, changed;
    bool operator==(const stepIdentities&) const = default;
};

stepIdentities identitiesOf(const documentChange& c) {
    stepIdentities s;
    for (const entity* e : c.added)
        s.added.insert(e->identity());
    for (const entity* e : c.removed)
        s.removed.insert(e->identity());
    for (const auto& r : c.changed)
        s.changed.insert(r.after->identity());
    return s;
}

// What each operation of the table tells: A added, R removed, C changed, L layers.
std::string kindsOf(const documentChange& c) {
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
    auto sub = doc.subscribe([&](const documentChange& change) { seen.push_back(change); });

    ASSERT_TRUE(c.run(m)) << c.name;
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(kindsOf(seen[0]), expectedKinds().at(c.name)) << c.name;
    EXPECT_TRUE(seen[0].modified) << c.name;
    EXPECT_TRUE(doc.indexIsExact()) << c.name;
    const stepIdentities done = identitiesOf(seen[0]);

    ASSERT_TRUE(doc.undoStep()) << c.name;
    ASSERT_EQ(seen.size(), 2u) << c.name;
    EXPECT_EQ(seen[1].source, documentChange::origin::undo);
    const stepIdentities undone = identitiesOf(seen[1]);
    EXPECT_EQ(undone.added, done.removed) << c.name;
    EXPECT_EQ(undone.removed, done.added) << c.name;
    EXPECT_EQ(undone.changed, done.changed) << c.name;
    EXPECT_EQ(seen[1].layers, seen[0].layers) << c.name;
    EXPECT_TRUE(doc.indexIsExact()) << c.name;

    ASSERT_TRUE(doc.redoStep()) << c.name;
    ASSERT_EQ(seen.size(), 3u) << c.name;
    EXPECT_EQ(identitiesOf(seen[2]), done) << c.name;
    EXPECT_TRUE(doc.indexIsExact()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(everyOperation, undoOperation,
                         ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases()[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
