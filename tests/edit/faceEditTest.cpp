#include "edit/faceEdit.h"

#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// Brush A's faces: 0 faces -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z (cuboidText's order).
struct faceBench {
    editMap m{sampleMapText()};
    faceEditor editor{*m.doc};
    entity& brushA() const { return m.at(0, 0); }
    face& faceOf(entityId id, int index) const {
        return *m.doc->findEntity(id)->getBrush().faceAt(index);
    }
};

} // namespace

TEST(faceEditor, applyWritesOnlyTheFieldsTheUserChangedAsOneStep) {
    faceBench b;
    const entityId a = b.brushA().identity();
    b.brushA().getBrush().faceAt(2)->xoffset = 16;
    ASSERT_TRUE(b.editor.accept(b.brushA(), 0, false));
    ASSERT_TRUE(b.editor.accept(b.brushA(), 2, true));
    faceFields shown = b.editor.display();
    // The x offsets differ (0 and 16): Shift X is empty; the rest agree.
    EXPECT_EQ(shown.shiftX, "");
    EXPECT_EQ(shown.scaleX, "1");
    EXPECT_EQ(shown.name, "wall");

    struct row {
        const char* what;
        faceFields change;
        bool applied;
        float xoffset0, xoffset2, yoffset0, rotation;
    };
    const std::vector<row> rows = {
        {"nothing touched", shown, false, 0, 16, 0, 0},
        {"Shift Y typed", {"wall", "1", "1", "", "-28", "0"}, true, 0, 16, -28, 0},
        {"Shift X given to both", {"wall", "1", "1", "8", "-28", "0"}, true, 8, 8, -28, 0},
        {"Rotate", {"wall", "1", "1", "8", "-28", "90"}, true, 8, 8, -28, 90},
    };
    for (const row& r : rows) {
        const std::size_t steps = b.m.doc->getUndo().stepCount();
        std::string error;
        EXPECT_EQ(b.editor.apply(r.change, error), r.applied) << r.what;
        EXPECT_EQ(error, "") << r.what;
        EXPECT_EQ(b.m.doc->getUndo().stepCount(), steps + (r.applied ? 1 : 0)) << r.what;
        EXPECT_EQ(b.faceOf(a, 0).xoffset, r.xoffset0) << r.what;
        EXPECT_EQ(b.faceOf(a, 2).xoffset, r.xoffset2) << r.what;
        EXPECT_EQ(b.faceOf(a, 0).yoffset, r.yoffset0) << r.what;
        EXPECT_EQ(b.faceOf(a, 2).rotation, r.rotation) << r.what;
        b.editor.display();
    }
    EXPECT_TRUE(b.m.doc->isModified());

    // A field that is no number refuses the whole Apply and names itself.
    std::string error;
    EXPECT_FALSE(b.editor.apply({"other", "2", "x1", "", "", ""}, error));
    EXPECT_EQ(error, "Scale Y is not a number: \"x1\"");
    EXPECT_FALSE(b.editor.apply({"", "inf", "", "", "", ""}, error));
    EXPECT_EQ(b.faceOf(a, 0).name, "wall");
    EXPECT_EQ(b.faceOf(a, 0).xscale, 1);

    // A name no archive holds is kept as typed, at most 15 characters.
    EXPECT_TRUE(b.editor.apply({"averyveryverylongname", "", "", "", "", ""}, error));
    EXPECT_EQ(b.faceOf(a, 0).name, "averyveryverylo");
}

TEST(faceEditor, arrowsMoveTheShiftsByEightFromTheFieldOrEachFacesOwnValue) {
    faceBench b;
    const entityId a = b.brushA().identity();
    b.brushA().getBrush().faceAt(2)->yoffset = 4;
    b.editor.accept(b.brushA(), 0, false);
    faceFields f = b.editor.display();
    const std::size_t start = b.m.doc->getUndo().stepCount();
    f = b.editor.arrow(0, f); // Up held for three ticks: Shift Y + 24, one step
    f = b.editor.arrow(0, f);
    f = b.editor.arrow(0, f);
    EXPECT_EQ(f.shiftY, "24");
    EXPECT_EQ(b.m.doc->getUndo().stepCount(), start + 1);
    b.editor.endHold();
    f = b.editor.arrow(1, f); // Down, then Down again after a release: two steps
    b.editor.endHold();
    f = b.editor.arrow(1, f);
    f = b.editor.arrow(3, f); // Right: Shift X + 8
    f = b.editor.arrow(2, f); // Left: back
    EXPECT_EQ(f.shiftY, "8");
    EXPECT_EQ(f.shiftX, "0");
    EXPECT_EQ(b.faceOf(a, 0).yoffset, 8);
    EXPECT_EQ(b.m.doc->getUndo().stepCount(), start + 5);

    // Two faces with different y offsets: the empty field moves each by 8 in one step.
    b.editor.accept(*b.m.doc->findEntity(a), 2, true);
    f = b.editor.display();
    ASSERT_EQ(f.shiftY, "");
    const std::size_t steps = b.m.doc->getUndo().stepCount();
    b.editor.endHold();
    b.editor.arrow(1, f); // Down
    EXPECT_EQ(b.m.doc->getUndo().stepCount(), steps + 1);
    EXPECT_EQ(b.faceOf(a, 0).yoffset, 0);
    EXPECT_EQ(b.faceOf(a, 2).yoffset, -4);
}

TEST(faceEditor, fitNeedsOneFaceAndFillsTheFields) {
    faceBench b;
    std::string message;
    b.editor.accept(b.brushA(), 0, false); // the -x face, 64 x 64, of a 64-unit cube
    b.editor.accept(b.brushA(), 1, true);
    EXPECT_FALSE(b.editor.fit(b.editor.display(), message));
    EXPECT_EQ(message, "Fitting only works if one face is selected");
    b.editor.accept(b.brushA(), 0, false);
    const auto fit = b.editor.fit(b.editor.display(), message);
    ASSERT_TRUE(fit);
    // The shipped placeholder is 64 x 64: one repetition over 64 units is scale 1.
    EXPECT_EQ(fit->rotate, "0");
    EXPECT_EQ(fit->shiftX, "0");
}

TEST(faceEditor, vanishedFacesAreDroppedAndInvertSelectionTakesTheOthers) {
    faceBench b;
    b.m.doc->selectOnly(&b.brushA());
    b.editor.accept(b.brushA(), 0, false);
    ASSERT_TRUE(b.editor.invertSelection());
    EXPECT_EQ(b.editor.count(), 5u);
    ASSERT_TRUE(b.editor.selectAllFaces());
    EXPECT_EQ(b.editor.count(), 6u);
    b.m.doc->recordDeletionOfSelection();
    EXPECT_TRUE(b.editor.empty());
}

TEST(textureByName, findSelectsUsersAndReplaceIsOneStep) {
    faceBench b;
    const entityId a = b.brushA().identity();
    texture* wall = b.brushA().getBrush().faceAt(0)->tex;
    b.m.doc->getSelection().clear();
    selectByTexture(*b.m.doc, *b.m.doc, wall, true);
    // Every brush of the sample uses "wall"; the door is a closed group and comes whole.
    bool doorSelected = false;
    for (std::size_t i = 0; i < b.m.doc->selectionCount(); ++i) {
        const std::string* cls = b.m.doc->selectionItem(i)->getKey("classname");
        if (cls && *cls == "func_door")
            doorSelected = true;
    }
    EXPECT_TRUE(doorSelected);
    EXPECT_EQ(b.m.doc->selectionCount(), 4u); // A, B, the door, E

    texture other("other");
    const std::size_t steps = b.m.doc->getUndo().stepCount();
    EXPECT_EQ(replaceTexture(*b.m.doc, {b.m.doc.get()}, wall, &other, false), 5 * 6);
    EXPECT_EQ(b.m.doc->getUndo().stepCount(), steps + 1);
    EXPECT_EQ(b.faceOf(a, 0).name, "other");
    ASSERT_TRUE(b.m.doc->undoStep());
    EXPECT_EQ(b.faceOf(a, 0).name, "wall");
}

TEST(faceEditor, aValveFaceKeepsItsAxesTurningThemForRotate) {
    faceBench b;
    const entityId a = b.brushA().identity();
    face& top = *b.brushA().getBrush().faceAt(5); // facing +z
    top.axes = std::make_unique<textureAxes>(textureAxes{{1, 0, 0}, {0, -1, 0}});
    b.editor.accept(b.brushA(), 5, false);
    faceFields f = b.editor.display();
    f.rotate = "90";
    f.shiftX = "8";
    std::string error;
    ASSERT_TRUE(b.editor.apply(f, error));
    const face& turned = b.faceOf(a, 5);
    ASSERT_TRUE(turned.axes);
    // 90 degrees about +z: s (1, 0, 0) -> (0, 1, 0), t (0, -1, 0) -> (1, 0, 0).
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(turned.axes->s[i], (dvec3{0, 1, 0})[i], 1e-12);
        EXPECT_NEAR(turned.axes->t[i], (dvec3{1, 0, 0})[i], 1e-12);
    }
    EXPECT_EQ(turned.rotation, 90);
    EXPECT_EQ(turned.xoffset, 8);
    // The coordinates follow the turned axes: s = (p . s' + 8) / 64.
    for (const windingPoint& p : turned.w->points)
        EXPECT_FLOAT_EQ(p.s, (p.p[1] + 8) / 64);
}
