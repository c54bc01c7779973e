/*
 * Builds small maps as text, loads them through editMap and checks how a template instance finds
 * its template, how the template's content is placed, and how the result is measured and written.
 * An instance and its template are tied by name alone: XMPclass on the one side, XMPentityname on
 * the other. Lookup and placement are called directly, while the class box and the map writer
 * reach them through installed hooks, so the tests that measure or write an instance hold a
 * templateHooks object for their whole length.
 */
#include "document/templates.h"
#include "document/entityClass.h"
#include "document/mapWriter.h"
#include "document/builtinClasses.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// The content goes inside the entity's braces, so brushes and nested instances passed here become
// children of the template.
std::string templateText(const std::string& name, const std::string& content) {
    return "{\n\"classname\" \"templateClass\"\n\"XMPentityname\" \"" + name + "\"\n" + content +
           "}\n";
}

std::string instanceText(const std::string& name, const std::string& origin,
                         const std::string& extraKeys) {
    return "{\n\"classname\" \"templateInstance\"\n\"XMPclass\" \"" + name + "\"\n\"origin\" \"" +
           origin + "\"\n" + extraKeys + "}\n";
}

// Installs the template hooks for one test and removes them afterwards.
struct templateHooks {
    templateHooks() { installTemplateHooks(); }
    ~templateHooks() {
        // The hooks outlive any one test, so an empty function is set for both; otherwise later
        // tests would run with them still installed.
        setTemplateBoxFunction({});
        setTemplatePlacementFunction({});
    }
};

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The text looked for must not be empty, as that would match at every position.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(templates, theTemplateIsTheFirstTemplateClassOfThatNameInTreeOrder) {
    fakePrompts prompts;
    // Child 0 has the right name but writes its classname with a capital T, and is passed over.
    // Child 1 differs from the instance's name in case alone and is taken, so the class name is
    // compared exactly and the template name without regard to case. Child 2 matches to the letter
    // but comes later in the tree.
    editMap m(worldspawnText(
        layerText("a", "{\n\"classname\" \"TemplateClass\"\n\"XMPentityname\" \"pillar\"\n}\n" +
                           templateText("Pillar", cuboidText(0, 0, 0, 16, 8, 64)) +
                           templateText("pillar", "") + instanceText("pillar", "0 0 0", ""))));
    entity& instance = m.at(0, 3);
    EXPECT_EQ(templateFor(instance), &m.at(0, 1));
    EXPECT_EQ(templateFor(instance, *m.doc), &m.at(0, 1));

    entity loose;
    loose.setKey("XMPclass", "pillar");
    EXPECT_EQ(templateFor(loose), nullptr) << "outside any document";
    EXPECT_EQ(templateFor(m.at(0, 1)), nullptr) << "no XMPclass";
    // Both spellings are listed, although a lookup of either would stop at the first.
    EXPECT_EQ(templateNames(*m.doc), (std::vector<std::string>{"Pillar", "pillar"}));
}

TEST(templates, placingScalesThenTurnsThenMoves) {
    fakePrompts prompts;
    editMap m(worldspawnText(layerText(
        "a", templateText("pillar", cuboidText(0, 0, 0, 16, 8, 64)) +
                 instanceText("pillar", "100 0 0",
                              "\"angle\" \"450\"\n\"XMPscalex\" \"2\"\n\"XMPscaley\" \"1\"\n"
                              "\"XMPscalez\" \"1\"\n") +
                 instanceText("pillar", "0 0 0", "\"XMPscalex\" \"2\"\n\"XMPscaley\" \"3\"\n"))));
    // 450 degrees is one full turn and 90 more. Scaling makes the box 32 by 8, the turn sends x to
    // 0..32 along y and y to -8..0 along x, and the origin adds 100 to x, giving 92..100.
    std::unique_ptr<entity> placed = placedTemplateCopy(m.at(0, 1), *m.doc);
    ASSERT_TRUE(placed);
    const brush& b = placed->getEntityList().first()->getBrush();
    // Scaled to 32 x 8, then turned by 90 degrees: the template's x axis lies along y exactly.
    EXPECT_EQ(b.mins, (vec3{92, 0, 0}));
    EXPECT_EQ(b.maxs, (vec3{100, 32, 64}));

    std::unique_ptr<entity> unscaled = placedTemplateCopy(m.at(0, 2), *m.doc);
    ASSERT_TRUE(unscaled);
    EXPECT_EQ(unscaled->getEntityList().first()->getBrush().maxs, (vec3{16, 8, 64}))
        << "no XMPscalez: not scaled at all";
}

TEST(templates, anInstanceIsAsBigAsItsPlacedTemplateAndIsWrittenAsIt) {
    fakePrompts prompts;
    templateHooks hooks;
    editMap m(
        worldspawnText(layerText("a", templateText("pillar", cuboidText(0, 0, 0, 16, 8, 64)) +
                                          instanceText("pillar", "100 0 0", "\"angle\" \"90\"\n") +
                                          instanceText("nothing", "0 0 0", ""))));
    const entity& instance = m.at(0, 1);
    // The same turn and move as for a placed copy, without scaling: 16 by 8 becomes 8 by 16, and x
    // runs from 100 - 8 to 100.
    EXPECT_EQ(instance.getClass()->boxMins(instance, false), (vec3{92, 0, 0}));
    EXPECT_EQ(instance.getClass()->boxMaxs(instance, false), (vec3{100, 16, 64}));
    const entity& orphan = m.at(0, 2);
    EXPECT_EQ(orphan.getClass()->boxMins(orphan, false), (vec3{-8, -8, -8}))
        << "without a template: the class box at the origin";

    std::string text;
    std::string error;
    ASSERT_TRUE(writeMap(*m.doc, mapWriteSettings{}, 0, text, error)) << error;
    // A line of one tab and an opening brace starts a brush inside an entity. One such line means
    // that the pillar instance was written with its brush, while the template itself and the
    // orphan gave none.
    EXPECT_EQ(count(text, "\t{\n"), 1u) << text;
    EXPECT_NE(text.find("( 92 "), std::string::npos) << text;
}

TEST(templates, aTemplateHoldingAnInstanceOfItselfIsPlacedOnce) {
    fakePrompts prompts;
    templateHooks hooks;
    editMap m(
        worldspawnText(layerText("a", templateText("loop", cuboidText(0, 0, 0, 8, 8, 8) +
                                                               instanceText("loop", "0 0 64", "")) +
                                          instanceText("loop", "32 0 0", ""))));
    const entity& instance = m.at(0, 1);
    // The inner instance is not expanded again but counts with its class box of 8 units each way.
    // At height 64 that box spans z 56..72, and together with the cube at 0..8 and the outer
    // origin of 32 it gives x 24..40, y -8..8 and z 0..72.
    EXPECT_EQ(instance.getClass()->boxMins(instance, false), (vec3{24, -8, 0}));
    EXPECT_EQ(instance.getClass()->boxMaxs(instance, false), (vec3{40, 8, 72}));
    std::string text;
    std::string error;
    ASSERT_TRUE(writeMap(*m.doc, mapWriteSettings{}, 0, text, error)) << error;
    // The inner instance adds to the size but writes no brush, so the cube is the one brush in the
    // text.
    EXPECT_EQ(count(text, "\t{\n"), 1u) << text;
}

TEST(templates, theDialogsInstanceKeepsTheTypedTexts) {
    fakePrompts prompts;
    // The scales stay as the strings typed, so "1.5" is compared as text, while the angle is also
    // read into the entity's number field.
    std::unique_ptr<entity> instance =
        makeTemplateInstance("pillar", "Unnamed instance", "1", "1.5", "2", "45");
    EXPECT_EQ(instance->getClass()->kind(), classKind::templateInstance);
    EXPECT_EQ(*instance->getKey("XMPclass"), "pillar");
    EXPECT_EQ(*instance->getKey("XMPscaley"), "1.5");
    EXPECT_EQ(instance->angle, 45);
}

} // namespace
