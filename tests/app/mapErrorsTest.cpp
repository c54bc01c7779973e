/*
 * Checks the list of map errors and the jump from an entry to its entity. One map text serves all
 * the tests; it is loaded, damaged where a test needs it, and passed to checkMap, whose entries
 * carry a line of text and a handle to the entity. gotoMapError then resolves that handle, selects
 * the entity and centres the views, so an entry has to stay usable after the map was edited and
 * has to be refused once its entity is gone.
 */
#include "app/mapErrors.h"

#include "document/bounds.h"
#include "document/edit.h"
#include "document/mapEntity.h"
#include "edit/mapCheck.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "views/pos.h"
#include "views/viewList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A cube from 0 to 64 on each axis. The brushes "cut" and "tilt" both use it and start out
// identical; a test damages them after loading.
const std::string cubeFaces = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n"
                              "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
                              "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n"
                              "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
                              "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n"
                              "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n";
std::string brushNamed(const std::string& name, const std::string& faces) {
    return "{\n\"classname\" \"brush\"\n\"XMPentityname\" \"" + name + "\"\n" + faces + "}\n";
}

// The order inside the layer matters, because the tests address entities by index: 0 is "cut", 1
// is "tilt" and 2 is the door. The door has both an origin key and a brush, which is an error the
// check reports.
std::string errorMap() {
    return worldspawnText(
        layerText("walls", brushNamed("cut", cubeFaces) + brushNamed("tilt", cubeFaces) +
                               "{\n\"classname\" \"func_door\"\n\"origin\" \"0 0 0\"\n" +
                               cuboidText(512, 0, 0, 544, 64, 64) + "}\n" +
                               cuboidText(256, 0, 0, 320, 64, 64)));
}

std::vector<std::string> lines(const std::vector<mapErrorEntry>& errors) {
    std::vector<std::string> out;
    for (const mapErrorEntry& e : errors)
        out.push_back(e.line);
    return out;
}

TEST(mapErrors, ListsWhatTheCheckFindsAndStrictAddsTheSmallerFaults) {
    fakePrompts prompts;
    editMap map(errorMap());
    dentFirstFace(map.at(0, 0));
    // Only "Strict" sees a point a few hundredths off its plane.
    liftFirstPoint(map.at(0, 1), 0.05);
    const auto normal = checkMap(*map.doc, NORMAL_CHECK_TOLERANCE);
    // The same lines as the check itself gives.
    linkedList<errorDef> direct;
    checkEntity(*map.doc, direct, map.doc->getWads(), NORMAL_CHECK_TOLERANCE);
    std::vector<std::string> expected;
    for (const errorDef* e : direct)
        expected.push_back(formatErrorLine(*e));
    // Compared as whole vectors, so checkMap has to keep the check's order as well as its text.
    EXPECT_EQ(lines(normal), expected);
    const std::vector<std::string> normalLines = lines(normal);
    auto has = [](const std::vector<std::string>& l, const std::string& text) {
        return std::find(l.begin(), l.end(), text) != l.end();
    };
    EXPECT_TRUE(has(normalLines, "Non convex, brush named: cut, face 0"));
    EXPECT_TRUE(has(normalLines, "Entity with brush and origin, Unnamed unknown"));
    // rfind with position 0 tests only the start of the line, so the match works whatever face
    // number follows.
    EXPECT_FALSE(std::any_of(normalLines.begin(), normalLines.end(), [](const std::string& l) {
        return l.rfind("Point off plane, brush named: tilt", 0) == 0;
    }));
    const auto strict = lines(checkMap(*map.doc, STRICT_CHECK_TOLERANCE));
    EXPECT_TRUE(std::any_of(strict.begin(), strict.end(), [](const std::string& l) {
        return l.rfind("Point off plane, brush named: tilt, face ", 0) == 0;
    }));
    EXPECT_GT(strict.size(), normal.size());
}

// The body of the constructor runs after the members are initialised, so the map is already loaded
// when the views are attached to it. The members are destroyed in reverse order, views before
// windows and map, so no view outlives what its raw pointers refer to. Keep that order when adding
// members.
struct gotoFixture : ::testing::Test {
    gotoFixture() {
        for (int i = 0; i < 2; ++i) {
            windows.push_back(std::make_unique<headlessWindow>(400, 300));
            pos* v = views.add(std::make_unique<pos>());
            v->map = map.doc.get();
            v->window = windows.back().get();
            // The two views show axes 0 and 2, and 1 and 2, so centring is checked on all three
            // axes.
            v->setAxes(i, 2);
        }
    }
    // Returns the first entry for that name, or null. The pointer leads into the vector passed in,
    // so the caller has to keep the vector alive.
    const mapErrorEntry* errorOf(const std::vector<mapErrorEntry>& errors,
                                 const std::string& name) {
        for (const mapErrorEntry& e : errors)
            if (e.line.find("named: " + name) != std::string::npos)
                return &e;
        return nullptr;
    }
    fakePrompts prompts;
    editMap map{errorMap()};
    std::vector<std::unique_ptr<headlessWindow>> windows;
    viewList views;
};

TEST_F(gotoFixture, GotoSelectsTheEntityAloneAndCentresEveryViewOnIt) {
    mapEntity& doc = *map.doc;
    const auto errors = checkMap(doc, NORMAL_CHECK_TOLERANCE);
    const mapErrorEntry* cut = errorOf(errors, "cut");
    ASSERT_NE(cut, nullptr);
    // Another entity is selected first, so that a jump which merely added to the selection would
    // leave two and fail.
    doc.getSelection().add(&map.at(0, 2));
    ASSERT_TRUE(gotoMapError(doc, *cut, views));
    ASSERT_EQ(doc.selectionCount(), 1u);
    entity* e = doc.selectionItem(0);
    EXPECT_EQ(*e->getKey("XMPentityname"), "cut");
    vec3 mins;
    vec3 maxs;
    ASSERT_TRUE(entityBounds(*e, mins, maxs));
    // orienu and orienv say which map axis runs along each side of the view. The centre may be off
    // by twice the scale, whose absolute value is taken so that a negative scale cannot make the
    // tolerance negative.
    for (pos* v : views.viewsOf(&doc)) {
        EXPECT_NEAR(v->centreU(), (mins[v->orienu] + maxs[v->orienu]) / 2,
                    2 * std::fabs(v->scaleU));
        EXPECT_NEAR(v->centreV(), (mins[v->orienv] + maxs[v->orienv]) / 2,
                    2 * std::fabs(v->scaleV));
    }
}

TEST_F(gotoFixture, GotoFollowsAnEditedEntityAndRefusesOneThatIsGone) {
    mapEntity& doc = *map.doc;
    const auto errors = checkMap(doc, NORMAL_CHECK_TOLERANCE);
    const mapErrorEntry* cut = errorOf(errors, "cut");
    ASSERT_NE(cut, nullptr);
    entity* original = cut->ent.resolve();
    {
        edit e(doc, "Rename");
        e.modify(original)->setKey("message", "moved");
        e.commit();
    }
    // The entry was made before the edit, yet the jump has to arrive at the entity in its edited
    // state.
    ASSERT_TRUE(gotoMapError(doc, *cut, views));
    EXPECT_EQ(*doc.selectionItem(0)->getKey("message"), "moved");
    {
        edit e(doc, "Delete");
        // The handle is resolved again instead of using `original`, so the test does not rely on
        // the old address after the first edit.
        e.remove(cut->ent.resolve());
        e.commit();
    }
    // Emptied first, so that the count of 0 below shows that the refused jump selected nothing.
    doc.getSelection().clear();
    EXPECT_FALSE(gotoMapError(doc, *cut, views));
    EXPECT_EQ(doc.selectionCount(), 0u);
}

} // namespace
