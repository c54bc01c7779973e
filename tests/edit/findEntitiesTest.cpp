#include "edit/findEntities.h"

#include "document/mapEntity.h"
#include "support/editFixtures.h"

#include <gtest/gtest.h>

namespace {

std::string pointEntity(const std::string& keys) {
    return "{\n" + keys + "}\n";
}

std::string namedBrush(const std::string& name, int x) {
    return "{\n\"classname\" \"brush\"\n\"XMPentityname\" \"" + name + "\"\n" +
           cuboidText(x, 0, 0, x + 16, 16, 16).substr(2);
}

// Layer "walls": a light "lamp", a fluorescent light, a door "door1" holding the brush "hinge"
// and a plain brush, a trigger aimed at the door, a plain brush. Layer "locked" (disabled): a
// light. Names say what each is.
const std::string findMap = worldspawnText(
    layerText("walls",
              pointEntity("\"classname\" \"light\"\n\"XMPentityname\" \"lamp\"\n\"origin\" \"0 0 "
                          "64\"\n\"targetname\" \"lamp\"\n") +
                  pointEntity("\"classname\" \"light_fluoro\"\n\"XMPentityname\" \"fluoro\"\n"
                              "\"origin\" \"64 0 64\"\n") +
                  "{\n\"classname\" \"func_door\"\n\"XMPentityname\" \"door\"\n\"targetname\" "
                  "\"door1\"\n" +
                  namedBrush("hinge", 0) + namedBrush("leaf", 32) + "}\n" +
                  pointEntity("\"classname\" \"trigger_once\"\n\"XMPentityname\" \"trigger\"\n"
                              "\"target\" \"door1\"\n") +
                  namedBrush("plain", 128)) +
    "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"locked\"\n\"XMPstate\" \"2\"\n" +
    pointEntity("\"classname\" \"light\"\n\"XMPentityname\" \"lockedLight\"\n\"origin\" \"0 0 "
                "0\"\n") +
    "}\n");

std::string names(const std::vector<entity*>& found) {
    std::string out;
    for (const entity* e : found) {
        const std::string* name = e->getKey("XMPentityname");
        out += (name ? *name : std::string("?")) + " ";
    }
    return out;
}

TEST(findEntities, MatchesKeysAndWalksTheTreeAsTheSelectionSeesIt) {
    const struct {
        const char* what;
        findRequest request;
        const char* found;
    } cases[] = {
        {"a class ignoring case", {"classname", "LIGHT", true, true, false}, "lamp "},
        {"a class with case", {"classname", "LIGHT", true, true, true}, ""},
        {"a key name alone", {"targetname", "", true, false, false}, "lamp door "},
        {"a key name in another case", {"TARGETNAME", "", true, false, false}, "lamp door "},
        {"a key name in another case, with case", {"TARGETNAME", "", true, false, true}, ""},
        // The value of any key: the door by its name, the trigger by its target.
        {"a value alone", {"", "door1", false, true, false}, "door trigger "},
        // The door does not match, so the brushes it holds are searched.
        {"inside a group that does not match",
         {"XMPentityname", "hinge", true, true, false},
         "hinge "},
        // A matching group stands for its brushes; the document and the layers are never found,
        // the disabled layer's light is not searched.
        {"no test", {"", "", false, false, false}, "lamp fluoro door trigger plain "},
        {"both tests on one key", {"classname", "door1", true, true, false}, ""},
    };
    editMap map(findMap);
    for (const auto& c : cases)
        EXPECT_EQ(names(findEntities(*map.doc, c.request)), c.found) << c.what;
}

TEST(findEntities, FindFlagsCarryTheThreeBoxes) {
    EXPECT_EQ(findFlagsOf({"", "", false, false, false}), 0);
    EXPECT_EQ(findFlagsOf({"", "", false, false, true}), 1);
    EXPECT_EQ(findFlagsOf({"", "", true, false, false}), 2);
    EXPECT_EQ(findFlagsOf({"", "", true, true, true}), 7);
}

TEST(findEntities, TheSelectionBecomesWhatWasFoundAndTheWindowsAreTold) {
    editMap map(findMap);
    mapEntity& doc = *map.doc;
    doc.getSelection().add(&map.at(0, 4));
    int selectionNews = 0;
    auto watch = doc.subscribe([&](const documentChange& c) { selectionNews += c.selection; });
    EXPECT_EQ(selectFound(doc, {"classname", "light_fluoro", true, true, false}), 1u);
    ASSERT_EQ(doc.selectionCount(), 1u);
    EXPECT_EQ(*doc.selectionItem(0)->getKey("XMPentityname"), "fluoro");
    EXPECT_EQ(selectionNews, 1);
    EXPECT_EQ(selectFound(doc, {"classname", "nothing", true, true, false}), 0u);
    EXPECT_EQ(doc.selectionCount(), 0u);
}

} // namespace
