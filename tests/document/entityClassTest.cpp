/*
 * Checks how entity classes are read from QUAKED comments, ordered, looked up and offered in a
 * menu, and how a class answers for an entity handed to it: whether it is visible, enabled or
 * closed, and how large its box is. Classes hold no state of the entity; they read its keys, group
 * state, brush and children on each call. A list has its special classes from the start, and
 * loading text adds to them and sorts the whole. The default class list and the template box
 * function are shared by the whole process, so a test that installs one has to take it out again.
 */
#include "document/entityClass.h"
#include "document/entity.h"
#include "document/builtinClasses.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Names come in list order, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> classNames(const entityClassList& list) {
    std::vector<std::string> out;
    for (const entityClass* cls : list.getClasses())
        out.push_back(cls->getName());
    return out;
}

// The order after a sort, with the special classes descending. A list that has loaded nothing
// still has them in another order, with brush second.
const std::vector<std::string> SPECIALS_SORTED = {
    "unknown", "templateInstance", "templateClass", "layer", "hidden", "embed", "brush"};

// A list with a point class, a brush class and nothing else.
class classFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        list.loadText("/*QUAKED light (0 1 0) (-10 -10 -8) (10 10 8) START_OFF\n*/\n"
                      "/*QUAKED func_door (0 .5 .8) ?\n*/\n",
                      "test.qc");
        // A definition that failed to parse would bring up a message; stopping here keeps the box
        // tests from failing for that reason instead.
        ASSERT_TRUE(prompts.messages.empty());
    }

    // An unrecognised name gives the default class and no error, so a misspelt className here
    // quietly makes an unknown entity.
    std::unique_ptr<entity> make(const char* className, const char* origin = nullptr) {
        auto e = std::make_unique<entity>();
        e->setClass(list.lookup(className));
        if (origin)
            e->setKey("origin", origin);
        return e;
    }

    // The single face is there to make the entity count as having a brush. It encloses nothing, so
    // the box is written by hand and the brush is not built.
    static void giveBrushBox(entity& e, vec3 mins, vec3 maxs) {
        e.getBrush().addFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        e.getBrush().mins = mins;
        e.getBrush().maxs = maxs;
    }

    // Declared before the list so that it is in place first and goes away last.
    fakePrompts prompts;
    entityClassList list;
};
} // namespace

TEST(entityClassList, startsWithTheSevenSpecialClassesAndUnknownAsDefault) {
    entityClassList list;
    EXPECT_EQ(classNames(list),
              (std::vector<std::string>{"unknown", "brush", "embed", "hidden", "layer",
                                        "templateInstance", "templateClass"}));
    EXPECT_EQ(list.getDefaultClass()->getName(), "unknown");
    // A failed lookup gives the default class and not null, so callers need no check but cannot
    // tell a miss without comparing.
    EXPECT_EQ(list.lookup("nothing"), list.getDefaultClass());
    EXPECT_EQ(list.lookup("layer")->getName(), "layer");
}

TEST(entityClassList, lookupIsExact) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/", "t.qc");
    EXPECT_EQ(list.lookup("light")->getName(), "light");
    EXPECT_EQ(list.lookup("Light"), list.getDefaultClass());
    EXPECT_EQ(list.lookup("light "), list.getDefaultClass());
    EXPECT_EQ(list.lookup("Brush"), list.getDefaultClass());
}

TEST(entityClassList, sortPutsSpecialClassesFirstDescendingThenTheRestAscendingIgnoringCase) {
    fakePrompts prompts;
    entityClassList list;
    // No test calls a sort: loadText leaves the list in order. Case is ignored for sorting, though
    // not for lookup, so Alpha stands before alpha2 and beta.
    list.loadText("/*QUAKED zeta (0 0 0) ?\n*/ /*QUAKED beta (0 0 0) ?\n*/"
                  "/*QUAKED Alpha (0 0 0) ?\n*/ /*QUAKED alpha2 (0 0 0) ?\n*/"
                  "/*QUAKED beta (1 1 1) ?\n*/ /*QUAKED brush (0 0 0) ?\n*/",
                  "t.qc");
    std::vector<std::string> expected = SPECIALS_SORTED;
    // Both beta entries stay in the list, as does the brush from the text, even though lookup
    // reaches one of each name.
    for (const char* name : {"Alpha", "alpha2", "beta", "beta", "brush", "zeta"})
        expected.push_back(name);
    EXPECT_EQ(classNames(list), expected);
    // The first definition of a name wins, and the built-in brush class hides a .qc "brush".
    EXPECT_EQ(list.lookup("beta")->colour[0], 0.0f);
    EXPECT_TRUE(list.lookup("brush")->isSpecial());
}

TEST(entityClassList, menuGroupsClassesSharingAPrefix) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("/*QUAKED info_player_start (1 0 0) (-16 -16 -24) (16 16 32)\n*/\n"
                  "/*QUAKED info_null (0 0.5 0) (-4 -4 -4) (4 4 4)\n*/\n"
                  "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n",
                  "t.qc");
    const auto& menu = list.getMenu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].caption, "special");
    EXPECT_EQ(menu[0].submenu.size(), 7u);
    EXPECT_EQ(menu[1].caption, "info");
    // A caption that just opens a submenu has no class behind it and carries command 0, so only
    // entries without a submenu can be turned into a class index.
    EXPECT_EQ(menu[1].commandId, 0);
    ASSERT_EQ(menu[1].submenu.size(), 2u);
    EXPECT_EQ(menu[1].submenu[0].caption, "info_null");
    EXPECT_EQ(menu[1].submenu[1].caption, "info_player_start");
    EXPECT_EQ(menu[2].caption, "light");
    EXPECT_TRUE(menu[2].submenu.empty());

    // Command 1000 + i picks the class at index i, whatever submenu shows it.
    int items = 0;
    auto check = [&](const entityClassList::menuItem& item) {
        ++items;
        // After the sort the special classes take indices 0 to 6, info_null 7, info_player_start 8
        // and light 9, so the light entry carries the first id plus 9. Sorting the list again
        // without rebuilding the menu would break this link.
        const entityClass* cls = list.getClasses().itemAt(
            static_cast<std::size_t>(item.commandId - CLASS_MENU_FIRST_ID));
        // A fatal check inside a lambda leaves the lambda, not the test, so the remaining items
        // are still checked.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->getName(), item.caption);
    };
    for (const auto& item : menu) {
        if (item.submenu.empty())
            check(item);
        for (const auto& sub : item.submenu)
            check(sub);
    }
    // Seven special classes, two under info and light by itself. The two group captions are not
    // counted.
    EXPECT_EQ(items, 10);
}

TEST(entityClassList, defaultListIsTheInstalledOneOrTheSpecialClassesAlone) {
    // With nothing installed there is still a usable list, already sorted, so callers always get a
    // reference they can use.
    EXPECT_EQ(classNames(defaultClassList()), SPECIALS_SORTED);
    EXPECT_EQ(defaultClassList().getMenu().size(), 1u);
    {
        entityClassList mine;
        setDefaultClassList(&mine);
        // The installed list itself is handed out, not a copy, which is why its destructor has to
        // withdraw it.
        EXPECT_EQ(&defaultClassList(), &mine);
    }
    // A list going away never leaves a dangling default behind.
    EXPECT_EQ(classNames(defaultClassList()), SPECIALS_SORTED);
    setDefaultClassList(nullptr);
}

TEST(entityClass, defaultsAndPrefix) {
    entityClass cls;
    EXPECT_EQ(cls.getName(), "");
    EXPECT_EQ(cls.colour, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(cls.mins, (std::array<int16_t, 3>{-8, -8, -8}));
    EXPECT_EQ(cls.maxs, (std::array<int16_t, 3>{8, 8, 8}));
    EXPECT_TRUE(cls.getFlagNames().empty());
    EXPECT_FALSE(cls.hasDefaultFlags);
    EXPECT_EQ(cls.kind(), classKind::normal);
    EXPECT_TRUE(cls.isGameEntity());
    EXPECT_FALSE(cls.isSpecial());
    EXPECT_EQ(cls.min(2), -8);
    EXPECT_EQ(cls.max(0), 8);
    // The prefix is the text before the first underscore, or the whole name if there is none. A
    // leading underscore gives an empty prefix.
    for (auto [name, prefix] : {std::pair{"info_player_start", "info"}, std::pair{"light", "light"},
                                std::pair{"_x", ""}, std::pair{"a__b", "a"}}) {
        cls.setName(name);
        EXPECT_EQ(cls.prefix(), prefix) << name;
    }
}

TEST(entityClass, penColourTruncatesAndClamps) {
    entityClass cls;
    cls.colour = {0.5f, 1.0f, 0.3f};
    // 0.5 * 255 is 127.5 and 0.3 * 255 is 76.5, and both lose their fraction. Values outside 0 to
    // 1 are clamped, since 2.0 * 255 = 510 would not fit in eight bits.
    EXPECT_EQ(cls.penColour(), (std::array<uint8_t, 3>{127, 255, 76}));
    cls.colour = {2.0f, -1.0f, 1.001f};
    EXPECT_EQ(cls.penColour(), (std::array<uint8_t, 3>{255, 0, 255}));
}

TEST(specialClasses, tableOfProperties) {
    struct row {
        const char* name;
        classKind kind;
        bool game;
        bool pen;
        std::array<float, 3> colour;
    };
    const row rows[] = {
        {"brush", classKind::brush, false, true, {0, 0, 0}},
        {"unknown", classKind::unknown, true, true, {0, 0, 0}},
        {"hidden", classKind::hidden, false, false, {0, 0, 0}},
        {"layer", classKind::layer, false, true, {0.8f, 0.1f, 0.1f}},
        {"embed", classKind::embed, true, true, {0, 0.5f, 0}},
        {"templateInstance", classKind::templateInstance, true, true, {0.5f, 0.5f, 0}},
        {"templateClass", classKind::templateClass, false, false, {0, 0, 0}},
    };
    entityClassList list;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const entityClass* cls = list.lookup(r.name);
        // Fatal, because a name that is not found would give the default class and the checks
        // below would then describe the wrong one.
        ASSERT_EQ(cls->getName(), r.name);
        EXPECT_TRUE(cls->isSpecial());
        // Special classes answer this whatever their own name is, and so they share one submenu.
        EXPECT_EQ(cls->prefix(), "special");
        EXPECT_EQ(cls->kind(), r.kind);
        EXPECT_EQ(cls->isGameEntity(), r.game);
        EXPECT_EQ(cls->hasPen(), r.pen);
        EXPECT_EQ(cls->colour, r.colour);
        if (std::string(r.name) != "unknown") {
            // rfind with position 0 can match at the start alone, so this is a test for a leading
            // text.
            EXPECT_EQ(cls->getDescription().rfind("This is a special class, only used by "
                                                  "Cindral.\r\n",
                                                  0),
                      0u);
        }
    }
    EXPECT_EQ(list.lookup("unknown")->getDescription(),
              "This class is unrecognized. It is not in the linked .qc, and is not one of "
              "Cindral' native classes.");
    EXPECT_EQ(list.lookup("hidden")->getDescription(),
              "This is a special class, only used by Cindral.\r\nIt allows you to temporarily "
              "hide entities.\r\nTo return them to visibility, go to Tools/Show temp. "
              "hidden.\r\nThey will all become brushes.");
}

TEST(specialClasses, visibilityEnablingAndClosedGroups) {
    entityClassList list;
    const entityClass& layer = *list.lookup("layer");
    struct stateCase {
        const char* state; // none: key absent
        bool visible;
        bool enabled;
    };
    // The value works as two bits: 1 hides the layer and 2 disables it, so 3 does both. A missing
    // key and text that is not a number count as 0. A layer is not a closed group in any of these
    // states.
    for (const stateCase& c : {stateCase{nullptr, true, true}, stateCase{"0", true, true},
                               stateCase{"1", false, true}, stateCase{"2", true, false},
                               stateCase{"3", false, false}, stateCase{"junk", true, true}}) {
        SCOPED_TRACE(c.state ? c.state : "(none)");
        entity e;
        if (c.state)
            e.setKey("XMPstate", c.state);
        EXPECT_EQ(layer.isVisible(e), c.visible);
        EXPECT_EQ(layer.isEnabled(e), c.enabled);
        EXPECT_FALSE(layer.isClosedGroup(e));
    }

    // This entity has no class of its own set. The classes judge whatever entity they are given,
    // so one entity serves for all three.
    entity e;
    const entityClass& templateClass = *list.lookup("templateClass");
    const entityClass& hidden = *list.lookup("hidden");
    const entityClass& brush = *list.lookup("brush");
    for (uint8_t state : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(state));
        e.groupState = state;
        // Just the value 1 closes a group; 0 and 2 both count as not closed. A closed
        // templateClass is hidden and disabled along with its contents, a brush group stays
        // visible and enabled, and hidden ignores the state.
        const bool closed = state == 1;
        EXPECT_EQ(brush.isClosedGroup(e), closed);
        EXPECT_EQ(templateClass.isClosedGroup(e), closed);
        EXPECT_EQ(templateClass.isVisible(e), !closed);
        EXPECT_EQ(templateClass.isEnabled(e), !closed);
        EXPECT_FALSE(hidden.isVisible(e));
        EXPECT_FALSE(hidden.isEnabled(e));
        EXPECT_TRUE(brush.isVisible(e));
        EXPECT_TRUE(brush.isEnabled(e));
    }
}

TEST_F(classFixture, pointEntityBoxIsOriginPlusClassBox) {
    auto light = make("light", "100 0 -50");
    // 100 - 10, 0 - 10 and -50 - 8. The second argument makes no difference to an entity without
    // children.
    EXPECT_EQ(light->getClass()->boxMins(*light, false), (vec3{90, -10, -58}));
    EXPECT_EQ(light->getClass()->boxMaxs(*light, true), (vec3{110, 10, -42}));
}

TEST_F(classFixture, entityWithoutFacesOrOriginIsPlacedFarAway) {
    auto e = make("func_door");
    // Mins and maxs are the same point, so the box has no size and lies far from the map's
    // contents.
    EXPECT_EQ(e->getClass()->boxMins(*e, false), (vec3{10000, 10000, 10000}));
    EXPECT_EQ(e->getClass()->boxMaxs(*e, false), (vec3{10000, 10000, 10000}));
}

TEST_F(classFixture, entityWithFacesUsesItsBrushBoxEvenWithAnOrigin) {
    auto e = make("brush", "500 500 500");
    // The origin of 500 must have no effect: brush coordinates are already in map space, and
    // adding it would move the box.
    giveBrushBox(*e, {-64, -32, 0}, {64, 32, 16});
    const entityClass& cls = *e->getClass();
    EXPECT_EQ(cls.boxMins(*e, false), (vec3{-64, -32, 0}));
    EXPECT_EQ(cls.boxMaxs(*e, false), (vec3{64, 32, 16}));
    EXPECT_EQ(cls.brushMins(*e), (vec3{-64, -32, 0}));
    EXPECT_EQ(cls.brushMaxs(*e), (vec3{64, 32, 16}));
}

// A group stands for its subtree while closed; when open it answers only for itself when asked
// with childrenOnlyWhenClosed, but its children always count their own children.
TEST_F(classFixture, childrenWidenTheBoxUnlessTheGroupIsOpen) {
    auto door = make("func_door");
    giveBrushBox(*door, {0, 0, 0}, {16, 16, 16});
    auto group = make("brush");
    giveBrushBox(*group, {100, 100, 100}, {110, 110, 110});
    group->groupState = 2; // an open child still counts its children
    auto child = make("brush");
    giveBrushBox(*child, {-50, 20, 30}, {-40, 200, 40});
    // The child goes in first, since the group pointer is empty once the door has taken it over.
    group->addChild(std::move(child));
    door->addChild(std::move(group));
    door->addChild(make("light", "0 0 -100"));
    const entityClass& cls = *door->getClass();

    for (uint8_t state : {1, 2}) {
        door->groupState = state;
        // The light reaches from (-10, -10, -108) to (10, 10, -92). Taking the least of door,
        // group, child and light gives -50 from the child and -10 and -108 from the light; the
        // greatest gives 110 from the group, 200 from the child and 110 from the group.
        EXPECT_EQ(cls.boxMins(*door, false), (vec3{-50, -10, -108})) << int(state);
        EXPECT_EQ(cls.boxMaxs(*door, false), (vec3{110, 200, 110})) << int(state);
    }
    door->groupState = 1;
    EXPECT_EQ(cls.boxMins(*door, true), (vec3{-50, -10, -108}));
    door->groupState = 2;
    // With the flag set and the door open, its own brush box is all that is left.
    EXPECT_EQ(cls.boxMins(*door, true), (vec3{0, 0, 0}));
    EXPECT_EQ(cls.boxMaxs(*door, true), (vec3{16, 16, 16}));
}

TEST_F(classFixture, embedBoxComesFromItsKeysAroundTheOrigin) {
    auto e = make("embed", "100 200 300");
    e->setKey("XMPminx", "-64");
    e->setKey("XMPmaxy", "32.5");
    e->setKey("XMPmaxz", "not a number");
    giveBrushBox(*e, {0, 0, 0}, {1, 1, 1}); // the keys win over any brush
    e->addChild(make("light", "0 0 0"));    // and nothing widens the box
    const entityClass& cls = *e->getClass();
    // 100 - 64 = 36 uses the key. The other two mins have no key and fall back to 16 below the
    // origin, giving 184 and 284.
    EXPECT_EQ(cls.boxMins(*e, false), (vec3{36, 184, 284}));
    // 200 + 32.5 uses the key; the missing x and the unreadable z both fall back to 16 above the
    // origin, giving 116 and 316.
    EXPECT_EQ(cls.boxMaxs(*e, false), (vec3{116, 232.5f, 316}));
    EXPECT_EQ(cls.brushMins(*e), cls.boxMins(*e, true));
    EXPECT_EQ(cls.brushMaxs(*e), cls.boxMaxs(*e, true));

    auto lost = make("embed");
    // Without an origin there is nothing to place the box around, so the far point is used here
    // too.
    EXPECT_EQ(cls.boxMins(*lost, false), (vec3{10000, 10000, 10000}));
}

TEST_F(classFixture, templateInstanceUsesItsTemplateOrElseTheClassBox) {
    auto e = make("templateInstance", "10 20 30");
    const entityClass& cls = *e->getClass();
    // No function is installed yet, so the class box of 8 each way is put around the origin: 10 -
    // 8, 20 - 8, 30 - 8.
    EXPECT_EQ(cls.boxMins(*e, false), (vec3{2, 12, 22}));
    EXPECT_EQ(cls.boxMaxs(*e, false), (vec3{18, 28, 38}));

    // Returning nothing means that no template is known for the instance, and the class box is
    // used as before.
    setTemplateBoxFunction([](const entity& instance) -> std::optional<templateBox> {
        if (!instance.getKey("XMPclass"))
            return std::nullopt;
        return templateBox{{-1, -2, -3}, {4, 5, 6}};
    });
    EXPECT_EQ(cls.boxMins(*e, false), (vec3{2, 12, 22}));
    e->setKey("XMPclass", "door");
    // The template's box is taken as it comes, without adding the origin of 10 20 30, so the
    // function has to answer in map coordinates.
    EXPECT_EQ(cls.boxMins(*e, false), (vec3{-1, -2, -3}));
    EXPECT_EQ(cls.boxMaxs(*e, false), (vec3{4, 5, 6}));
    // Uninstalls the function so that later tests do not see it. The class box comes back although
    // the key is still set.
    setTemplateBoxFunction(nullptr);
    EXPECT_EQ(cls.boxMaxs(*e, false), (vec3{18, 28, 38}));
}
