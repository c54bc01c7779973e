/*
 * Checks the logic behind the entity properties dialog without opening a window. An entity is read
 * into a plain form by fillForm, the form is changed by the row, key and angle functions or
 * directly by a test, formProblem judges the texts, and applyForm writes the result back to the
 * entity. The form is a copy, so the entity stays as it was until the form is applied. The later
 * tests cover the helpers around it: class descriptions, red letters, flag bits, the angle dial
 * and the camera viewpoint.
 */
#include "app/entityForm.h"

#include "camera/pos3D.h"

#include "document/edit.h"
#include "document/entityClass.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

using keyList = std::vector<std::pair<std::string, std::string>>;

// Keeps the entity's own key order, so a comparison with a literal list checks the order as well
// as the contents.
keyList keysOf(const entity& e) {
    keyList out;
    for (int i = 0; i < e.numKeys(); ++i)
        out.emplace_back(e.keyName(i), e.keyValue(i));
    return out;
}

// The extra keys are pasted into the block as they are, so the argument must consist of complete
// quoted pairs, each ending in a newline.
std::string lightMap(const std::string& keys) {
    return worldspawnText(
        layerText("one", "{\n\"classname\" \"light\"\n\"origin\" \"32 -16 96\"\n" + keys + "}\n"));
}

// The light is the first child of the first layer. The reference points into the map, so the map
// has to be declared before it.
struct lightFixture : ::testing::Test {
    fakePrompts prompts;
    editMap m{lightMap("\"spawnflags\" \"2048\"\n\"light\" \"300\"\n\"XMPentityname\" \"lamp\"\n")};
    entity& light = m.at(0, 0);
};

TEST_F(lightFixture, fillingShowsEveryKeyInItsPlace) {
    const entityForm form = fillForm(light, false);
    EXPECT_EQ(form.entityName, "lamp");
    EXPECT_EQ(form.className, "light");
    EXPECT_TRUE(form.originEnabled);
    EXPECT_EQ(form.origin, (std::array<std::string, 3>{"32", "-16", "96"}));
    // The four difficulty boxes: present everywhere but deathmatch.
    EXPECT_EQ(form.present, (std::array<bool, 4>{true, true, true, false}));
    // The stored 2048 is bit 11, which belongs to the deathmatch box, so none of the eight class
    // flag boxes is ticked.
    EXPECT_EQ(form.spawnflags, (std::array<bool, 8>{}));
    // Only the keys without a field of their own are rows, in the entity's order.
    ASSERT_EQ(form.rows.size(), 1u);
    // The class name, origin, spawnflags and entity name all have fields of their own, which
    // leaves light as the only row.
    EXPECT_EQ(form.rows[0], (keyRow{"light", "300"}));
    EXPECT_FALSE(form.classReadOnly);
}

// Applying an unchanged form gives the same spawnflags back, and keeps the bits no box shows.
TEST_F(lightFixture, spawnflagsRoundTripAndKeepTheBitsWithoutABox) {
    // 67584 is 65536 + 2048, so bit 16 has to survive although no box shows it; 4097 is 4096 + 1,
    // where bit 12 must survive beside ticked flag 0. Text that is no number counts as 0 and is
    // written back as "0".
    const struct {
        const char* stored;
        const char* applied;
    } cases[] = {
        {"2048", "2048"},
        {"67584", "67584"}, // bit 16 with DM
        {"4097", "4097"},   // bit 12 and flag 0
        {"abc", "0"},
    };
    for (const auto& c : cases) {
        light.setKey("spawnflags", c.stored);
        const entityForm form = fillForm(light, false);
        applyForm(form, light);
        EXPECT_EQ(*light.getKey("spawnflags"), c.applied) << c.stored;
    }
}

TEST_F(lightFixture, applyWritesTheFormsKeysInOrder) {
    entityForm form = fillForm(light, false);
    // The difficulty bits mean absence, so the boxes work in reverse: ticking the last box clears
    // 2048 and unticking the first sets 256. With flag 1 adding 2, the spawnflags become 258.
    form.present[3] = true;
    form.present[0] = false;
    form.spawnflags[1] = true;
    form.displayFlags[4] = true;
    form.origin = {"1", "2", "-3"};
    addKeyRow(form);
    applyForm(form, light);
    // The order is fixed by the form and not by the entity: name, class, origin, the rows, then
    // the two flag keys. The new row stands before light because rows are added at the top.
    // Display flag 4 is bit 4, hence "16".
    EXPECT_EQ(keysOf(light), (keyList{{"XMPentityname", "lamp"},
                                      {"classname", "light"},
                                      {"origin", "1.000000 2.000000 -3.000000"},
                                      {"keyname", "keyvalue"},
                                      {"light", "300"},
                                      {"spawnflags", "258"},
                                      {"XMPcindralflags", "16"}}));
    // Applying also updates the values the entity keeps decoded beside its key texts, here the
    // flags and the origin.
    EXPECT_EQ(light.flags, 16u);
    EXPECT_EQ(light.origin[2], -3.0f);
}

TEST_F(lightFixture, anEmptyClassBecomesBrushAndAnEmptyNameGoes) {
    entityForm form = fillForm(light, false);
    form.className.clear();
    form.entityName.clear();
    applyForm(form, light);
    // An empty class cannot stay empty, so it falls back to brush, whereas an empty name removes
    // its key. The entity's class pointer has to follow the new class name as well.
    EXPECT_EQ(*light.getKey("classname"), "brush");
    EXPECT_EQ(light.getKey("XMPentityname"), nullptr);
    EXPECT_EQ(light.getClass()->kind(), classKind::brush);
}

// Apply through the key-only record of an edit is one step, and undo gives the file back.
TEST_F(lightFixture, applyThroughAnEditIsUndoneByteForByte) {
    const std::string before = xmpText(*m.doc);
    entityForm form = fillForm(light, false);
    form.present[3] = true;
    form.rows[0].value = "500";
    {
        edit change(*m.doc, "Properties");
        // The entity must be recorded before applyForm changes it, since undo restores what was
        // recorded, and the commit has to come before the undo step below.
        change.changeKeys(&light);
        applyForm(form, light);
        change.commit();
    }
    EXPECT_NE(xmpText(*m.doc), before);
    ASSERT_TRUE(m.doc->undoStep());
    EXPECT_EQ(xmpText(*m.doc), before);
}

// Each case starts from a fresh form, makes one change and gives the start of the expected
// message; an empty text means that the form is accepted. 40000 is out of range for a coordinate,
// while -32768 passes even with blanks around it.
TEST_F(lightFixture, problemsNameTheField) {
    const struct {
        void (*change)(entityForm&);
        const char* problem;
    } cases[] = {
        {[](entityForm&) {}, ""},
        {[](entityForm& f) { f.origin[0] = "12a"; }, "Origin X must be a whole number"},
        {[](entityForm& f) { f.origin[1] = "40000"; }, "Origin Y must be a whole number"},
        {[](entityForm& f) { f.origin[2] = ""; }, "Origin Z must be a whole number"},
        {[](entityForm& f) { f.origin[2] = " -32768 "; }, ""},
        {[](entityForm& f) {
             // An origin that is switched off is not checked, so junk in its fields does not block
             // the dialog.
             f.originEnabled = false;
             f.origin[0] = "junk";
         },
         ""},
        {[](entityForm& f) { f.rows[0].value = "say \"hi\""; }, "The key light cannot hold"},
        {[](entityForm& f) { f.rows[0].name = "two\nlines"; }, "The key two\nlines cannot hold"},
        {[](entityForm& f) { f.entityName = "a\"b"; }, "The entity name cannot hold"},
        {[](entityForm& f) { f.className = "x\r"; }, "The class name cannot hold"},
    };
    for (const auto& c : cases) {
        entityForm form = fillForm(light, false);
        c.change(form);
        const std::optional<std::string> problem = formProblem(form);
        // The expected text is only the beginning of the message, and rfind from position 0
        // returns 0 just when the message starts with it. A missing problem becomes an empty
        // string, which fails that test.
        if (!*c.problem)
            EXPECT_FALSE(problem) << *problem;
        else
            EXPECT_EQ(problem.value_or("").rfind(c.problem, 0), 0u)
                << c.problem << " / " << problem.value_or("none");
    }
}

// The key editor's answer decides where the key lands.
TEST_F(lightFixture, anEditedKeyGoesToItsField) {
    entityForm form = fillForm(light, false);
    addKeyRow(form); // "keyname" at row 0, "light" at row 1
    // An origin typed as a key is dropped: its row goes, but the origin fields keep their values.
    // The row for light therefore moves up to index 0.
    takeEditedKey(form, 0, {"origin", "9 9 9"});
    EXPECT_EQ(form.rows, (std::vector<keyRow>{{"light", "300"}}));
    EXPECT_EQ(form.origin, (std::array<std::string, 3>{"32", "-16", "96"}));
    // This turns the light row into the entity name: the value goes to the name field and the row
    // disappears, leaving none.
    takeEditedKey(form, 0, {"XMPentityname", "bulb"});
    EXPECT_EQ(form.entityName, "bulb");
    EXPECT_TRUE(form.rows.empty());
    addKeyRow(form);
    takeEditedKey(form, 0, {"classname", "info_null"});
    EXPECT_EQ(form.className, "info_null");
    addKeyRow(form);
    // An empty key name leaves the row as it was, with its default name and value.
    takeEditedKey(form, 0, {"", "ignored"}); // the key editor was cancelled
    EXPECT_EQ(form.rows, (std::vector<keyRow>{{"keyname", "keyvalue"}}));
    // A key without a field of its own stays in its row under the new name.
    takeEditedKey(form, 0, {"target", "t1"});
    addKeyRow(form);
    // The display flags are set by their boxes only, so this key loses its row and 31 does not
    // tick any of the five.
    takeEditedKey(form, 0, {"XMPcindralflags", "31"});
    EXPECT_EQ(form.rows, (std::vector<keyRow>{{"target", "t1"}}));
    EXPECT_EQ(form.displayFlags, (std::array<bool, 5>{}));
}

TEST_F(lightFixture, theWorldspawnKeepsItsClass) {
    entityForm form = fillForm(*m.doc, true);
    EXPECT_TRUE(form.classReadOnly);
    EXPECT_EQ(form.className, "worldspawn");
    // Row -1 stands for a key that has no row. The class is read-only here, so the new name is
    // ignored.
    takeEditedKey(form, -1, {"classname", "brush"});
    EXPECT_EQ(form.className, "worldspawn");
}

TEST_F(lightFixture, keyRowsAddDeleteCopyAndPaste) {
    entityForm form = fillForm(light, false);
    // The clipboard is shared by all forms and outlives this test, so it is emptied both here and
    // at the end to keep the tests independent of their order.
    keyClipboard().reset();
    pasteKeyRow(form); // an empty clipboard pastes nothing
    EXPECT_EQ(form.rows.size(), 1u);
    addKeyRow(form);
    EXPECT_EQ(form.rows[0], (keyRow{"keyname", "keyvalue"}));
    // The new row is inserted at index 0 but the selection goes to the last one, so the copy below
    // takes light and not the row just added.
    EXPECT_EQ(form.selectedRow, 1) << "Add Key selects the last row";
    copyKeyRow(form); // "light" "300"
    form.selectedRow = 0;
    deleteKeyRow(form);
    EXPECT_EQ(form.rows, (std::vector<keyRow>{{"light", "300"}}));
    // The clipboard outlives the dialog: another entity's form pastes it.
    entityForm other = fillForm(*m.doc, true);
    const std::size_t before = other.rows.size();
    pasteKeyRow(other);
    ASSERT_EQ(other.rows.size(), before + 1);
    EXPECT_EQ(other.rows[0], (keyRow{"light", "300"}));
    // The pasted row goes to the top as well, while the selection again lands on the last row,
    // whose index equals the former number of rows.
    EXPECT_EQ(other.selectedRow, static_cast<int>(before));
    keyClipboard().reset();
}

TEST_F(lightFixture, theAngleRowIsReplacedAtTheTop) {
    entityForm form = fillForm(light, false);
    form.rows.push_back({"angle", "90"});
    EXPECT_EQ(angleRow(form), 1);
    takeAngle(form, "");
    EXPECT_EQ(angleRow(form), 1) << "a cancelled picker changes nothing";
    // The old angle row at index 1 is removed and a new one is put in front, so the form never
    // holds two angles.
    takeAngle(form, "-1");
    EXPECT_EQ(form.rows, (std::vector<keyRow>{{"angle", "-1"}, {"light", "300"}}));
}

// The light has no brushes, so giving up its origin is refused with a message and the form stays
// as it is. The door has brushes, so the same call returns no message and switches the origin off.
TEST_F(lightFixture, onlyAnEntityWithBrushesGoesWithoutOrigin) {
    entityForm form = fillForm(light, false);
    EXPECT_EQ(makeOriginless(form).value_or(""),
              "An entity must have either an origin or a brush attached!");
    EXPECT_TRUE(form.originEnabled);

    editMap doors(sampleMapText());
    entity& door = doors.at(0, 2);
    entityForm doorForm = fillForm(door, false);
    EXPECT_FALSE(doorForm.originEnabled) << "a brush entity has no origin";
    doorForm.originEnabled = true;
    // The origin is filled in first so that applying shows that the switch decides: neither the
    // key nor the entity's own origin comes into being.
    doorForm.origin = {"1", "2", "3"};
    EXPECT_FALSE(makeOriginless(doorForm));
    EXPECT_FALSE(doorForm.originEnabled);
    applyForm(doorForm, door);
    EXPECT_FALSE(door.hasOrigin());
    EXPECT_EQ(door.getKey("origin"), nullptr);
}

TEST(entityForm, theClassNamesItsFlagsAndDefaults) {
    fakePrompts prompts;
    entityClassList classes;
    // The flag names after the box sizes caption the flags from 0 upward, and those without a name
    // get "Flag" and their number. The 3 after the tilde is the class's default for the display
    // flags: bits 0 and 1, so the first two boxes are ticked when the class is chosen.
    classes.loadText("/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n~ 3\nA light.\n*/\n",
                     "test.qc");
    const classDescription light = describeClass(classes, "light");
    EXPECT_TRUE(light.known);
    EXPECT_EQ(light.flagCaptions[0], "START_OFF");
    EXPECT_EQ(light.flagCaptions[1], "Flag 1");
    EXPECT_EQ(light.flagCaptions[7], "Flag 7");
    EXPECT_NE(light.description.find("A light."), std::string::npos);
    const classDescription unknown = describeClass(classes, "lamp");
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.flagCaptions[0], "Flag 0");
    // The brush class is known although the loaded text does not define it.
    EXPECT_TRUE(describeClass(classes, "brush").known);

    entityForm form;
    form.className = "light";
    classChanged(form, classes);
    EXPECT_EQ(form.displayFlags, (std::array<bool, 5>{true, true, false, false, false}));

    // The class popup's ids name the classes in list order.
    int index = 0;
    // The ids run without gaps from the first one, so the id just after the last class already
    // names nothing.
    for (const entityClass* cls : classes.getClasses())
        EXPECT_EQ(classNameForCommand(classes, CLASS_MENU_FIRST_ID + index++), cls->getName());
    EXPECT_FALSE(classNameForCommand(classes, CLASS_MENU_FIRST_ID + index));
    EXPECT_FALSE(classNameForCommand(classes, 999));
}

TEST(entityForm, redLettersAreHighBytesBothWays) {
    // A red letter is the plain character with its high bit set: A is 0x41 and becomes 0xC1.
    // Showing it clears the bit again, and the second value tells whether there was a red letter
    // in the text.
    const std::string abc = storeRedLetters("ABC");
    EXPECT_EQ(abc, (std::string{'\xC1', '\xC2', '\xC3'}));
    EXPECT_EQ(showRedLetters(abc), (std::pair<std::string, bool>{"ABC", true}));
    EXPECT_EQ(showRedLetters("ABC"), (std::pair<std::string, bool>{"ABC", false}));
    // A backslash and the character after it stay plain; blanks and control characters too.
    EXPECT_EQ(storeRedLetters("a\\nb c"), (std::string{'\xE1', '\\', 'n', '\xE2', ' ', '\xE3'}));
    // 160 and 255 are not red letters.
    EXPECT_EQ(showRedLetters(std::string{'\xA0', '\xFF'}).second, false);
}

TEST(entityForm, bitBoxesChangeTheLowSixteenBitsOnly) {
    // Only the leading number counts: blanks before it and words after it are ignored, and text
    // without a number gives 0.
    EXPECT_EQ(valueBits("2050"), 2050u);
    EXPECT_EQ(valueBits(" 7 apples"), 7u);
    EXPECT_EQ(valueBits("none"), 0u);
    // 65536 is bit 16, which the boxes do not cover, so it is kept and the new low bits are added:
    // 65536 + 3 = 65539. 65535 consists of low bits only and is replaced completely.
    EXPECT_EQ(valueWithBits("65536", 3), "65539");
    EXPECT_EQ(valueWithBits("65535", 0), "0");
    EXPECT_EQ(valueWithBits("text", 0x8000), "32768");
}

TEST(entityForm, theKeyEditorTitleNamesTheEntity) {
    EXPECT_EQ(keyEditorTitle(2, "lamp"), "Key 2 of lamp");
    EXPECT_EQ(keyEditorTitle(0, ""), "Key 0 of unnamed");
}

TEST(entityForm, theDialPointsWhereTheClickIs) {
    // Screen y grows downward, so a click above the centre has a negative dy and gives 90.
    // Fractions are cut off: (10, -1) lies at about 5.7 degrees and gives 5, and (-16, 1) at about
    // 183.6 gives 183. The centre itself has no direction.
    const struct {
        int dx, dy;
        std::optional<int> angle;
    } cases[] = {
        {10, 0, 0},    {0, -10, 90},         {-10, 0, 180},  {0, 10, 270},
        {10, -10, 45}, {-10, -10, 135},      {-10, 10, 225}, {10, 10, 315},
        {10, -1, 5},   {0, 0, std::nullopt}, {-16, 1, 183},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    EXPECT_EQ(angleButtonValue(106), 90);
    EXPECT_EQ(angleButtonValue(104), 270);
    EXPECT_EQ(angleButtonValue(101), -1);
    EXPECT_EQ(angleButtonValue(102), -2);
    EXPECT_FALSE(angleButtonValue(103));
}

TEST(entityForm, theDialDrawsArrowsCirclesAndCrosses) {
    using pts = std::array<std::pair<int, int>, 3>;
    const dialShape east = dialShapeFor(0);
    EXPECT_EQ(east.shape, dialShape::kind::arrow);
    // The tip lies 10 from the centre, and the two barbs 7 along the same direction and 2 to
    // either side. For 90 the arrow points up, which is negative y.
    EXPECT_EQ(east.points, (pts{{{10, 0}, {7, -2}, {7, 2}}}));
    EXPECT_EQ(dialShapeFor(90).points, (pts{{{0, -10}, {-2, -7}, {2, -7}}}));
    EXPECT_EQ(dialShapeFor(450).points, dialShapeFor(90).points) << "reduced by 360 to draw";
    EXPECT_EQ(dialShapeFor(-1).shape, dialShape::kind::circle);
    EXPECT_EQ(dialShapeFor(-2).shape, dialShape::kind::cross);
    // Of the negative angles only -1 and -2 have a sign of their own. 450 still draws as 90, but
    // 721 draws nothing.
    EXPECT_EQ(dialShapeFor(-3).shape, dialShape::kind::none);
    EXPECT_EQ(dialShapeFor(721).shape, dialShape::kind::none);
    EXPECT_EQ(angleFromText(" 45"), 45);
    EXPECT_FALSE(angleFromText("up"));
}

// The result is either a refusal text or a viewpoint, so the refusals are compared as text and the
// good cases are taken out with std::get, which throws if a refusal came instead.
TEST(entityForm, aViewpointNeedsAnOriginACameraAndAGoodMangle) {
    fakePrompts prompts;
    entityClassList classes;
    classes.loadText("/*QUAKED info_intermission (1 0.5 0.5) (-16 -16 -16) (16 24 16)\n*/\n",
                     "test.qc");
    const entityClass* cls = formClass(classes, "info_intermission");
    ASSERT_TRUE(cls);
    const vec3 origin{10, 20, 30};
    // Returns an empty text for a viewpoint, so an unexpected success shows up as a failed
    // comparison and not as an exception.
    auto refusal = [](const std::variant<std::string, viewpoint>& v) {
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
    };
    EXPECT_EQ(refusal(viewpointFor(false, origin, nullptr, nullptr, cls, true)),
              "Entity must have an origin key");
    EXPECT_EQ(refusal(viewpointFor(true, origin, nullptr, nullptr, cls, false)),
              "You must have a 3D camera open");
    // The three numbers must be separated by exactly one blank, with nothing after the last: a
    // doubled or trailing blank is refused as well.
    for (const char* bad : {"1 2", "1  2 3", "1 2 3 ", "a b c", ""}) {
        const std::string mangle = bad;
        EXPECT_EQ(refusal(viewpointFor(true, origin, &mangle, nullptr, cls, true)),
                  "Invalidate mangle. Must have 3 floating point numbers separated by spaces")
            << bad;
    }
    const std::string mangle = "10 -90.5 0";
    const auto good = std::get<viewpoint>(viewpointFor(true, origin, &mangle, nullptr, cls, true));
    EXPECT_TRUE(good.hasMangle);
    EXPECT_EQ(good.mangle, (vec3{10, -90.5f, 0}));
    // The class box reaches up to 24 in y, so the height becomes 30 + 2 * 24 = 78.
    EXPECT_EQ(good.position, (vec3{10, 20, 78})) << "raised by twice the class's maxY";
    const std::string angle = "270";
    // Without a mangle the viewpoint takes its direction from the angle key.
    const auto turned = std::get<viewpoint>(viewpointFor(true, origin, nullptr, &angle, cls, true));
    EXPECT_FALSE(turned.hasMangle);
    EXPECT_EQ(turned.angle, 270);

    // The camera goes there, facing along the mangle's yaw and pitch, or along the angle.
    posedCamera camera{nullptr};
    struct row {
        viewpoint v;
        vec3 direction;
    };
    // The mangle's first number is the pitch and its second the yaw. Pitch 10 gives a level part
    // of cos 10 = 0.985 and a height of -sin 10 = -0.174; the extra half degree of yaw moves x by
    // less than the tolerance of 0.01. Angle -1 looks up at 89 degrees, so x keeps cos 89 = 0.017.
    // With neither key the camera looks along positive x.
    const row rows[] = {
        {good, {0.0f, -0.985f, -0.174f}}, // yaw -90.5, looking 10 degrees down
        {turned, {0.0f, -1.0f, 0.0f}},    // angle 270
        {viewpoint{{1, 2, 3}, false, {}, -1}, {0.017f, 0.0f, 1.0f}}, // up, all but straight
        {viewpoint{{1, 2, 3}, false, {}, {}}, {1.0f, 0.0f, 0.0f}},
    };
    for (const row& r : rows) {
        placeCameraAt(camera, r.v);
        EXPECT_EQ(camera.getPosition(), r.v.position);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(camera.getDirection()[static_cast<std::size_t>(k)],
                        r.direction[static_cast<std::size_t>(k)], 0.01f)
                << k;
    }
}

TEST(entityForm, theDialogSizeIsInDialogUnits) {
    // A dialog unit is a quarter of the base width and an eighth of the base height, so with 8 by
    // 16 it is two pixels both ways: 316 by 334 pixels are 158 by 167 units, and the wide form has
    // 415 units across.
    EXPECT_EQ(propertiesDialogSize(false, 8, 16), (std::pair<int, int>{316, 334}));
    EXPECT_EQ(propertiesDialogSize(true, 8, 16), (std::pair<int, int>{830, 334}));
}

} // namespace
