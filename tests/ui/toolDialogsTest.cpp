// The dialogs of the editing commands, found by their control ids: initial values, the reading
// of their fields, and staying open with what was typed while the operation refuses it.

#include "app/ui/hollowDialog.h"
#include "app/ui/illegalVertexBox.h"
#include "app/ui/layPathDialog.h"
#include "app/ui/matrixDialog.h"
#include "app/ui/primitiveMenu.h"
#include "app/ui/scaleDialog.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

namespace {

// Drives the dialogs of the editing commands, and the primitive menu, through their own widgets,
// looked up by an object name that is the control id in decimal. A dialog test puts text or checks
// into the controls, calls accept() or clicks a button, then reads the value passed to a callback
// or kept by the dialog. Where staying open matters, show() comes before accept(), because a
// dialog never shown would not be visible in any case.
template <typename T> T* control(QWidget& dialog, int id) {
    T* found = dialog.findChild<T*>(QString::number(id));
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
    // returning T* cannot do.
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
}

void type(QWidget& dialog, int id, const char* text) {
    control<QLineEdit>(dialog, id)->setText(text);
}

} // namespace

TEST(scaleDialog, readsFactorsFlipsAndAnchorAndStaysOpenOnARefusal) {
    qtTestApp();
    std::vector<std::pair<vec3, anchorKind>> calls;
    bool accept = false;
    // The callback captures accept by reference, so one dialog can be refused first and accepted
    // later with the same fields.
    scaleDialog dialog([&](const vec3& f, anchorKind a) {
        calls.emplace_back(f, a);
        return accept;
    });
    EXPECT_EQ(dialog.objectName(), "1010");
    // In the order X, Y, Z, as the vector checked below shows.
    for (int id : {104, 108, 102})
        EXPECT_EQ(control<QLineEdit>(dialog, id)->text(), "1");
    EXPECT_TRUE(control<QRadioButton>(dialog, 149)->isChecked());
    type(dialog, 104, "2");
    type(dialog, 108, "0.5abc"); // the leading number
    type(dialog, 102, "");       // no number: 0, which the operation refuses
    // The flip of X takes the place of its factor: field 104 is disabled and its "2" is not read,
    // so X becomes -1.
    control<QCheckBox>(dialog, 103)->setChecked(true);
    EXPECT_FALSE(control<QLineEdit>(dialog, 104)->isEnabled());
    control<QRadioButton>(dialog, 150)->setChecked(true);
    dialog.show();
    dialog.accept();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, (vec3{-1, 0.5f, 0}));
    EXPECT_EQ(calls[0].second, anchorKind::minimum);
    EXPECT_TRUE(dialog.isVisible());
    // The refused text is kept as typed, not rewritten as the 0.5 read from it.
    EXPECT_EQ(control<QLineEdit>(dialog, 108)->text(), "0.5abc");
    accept = true;
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(matrixDialog, buildsTheFourByFourMatrixFromItsFields) {
    qtTestApp();
    std::vector<matrix> calls;
    std::vector<bool> follows;
    matrixDialog dialog(matrixDialog::purpose::duplicate, {0, 0, 0}, {64, 32, 16},
                        [&](const matrix& m, bool follow) {
                            calls.push_back(m);
                            follows.push_back(follow);
                            return true;
                        });
    EXPECT_EQ(dialog.objectName(), "1029");
    EXPECT_EQ(dialog.windowTitle(), "Duplicate");
    // Row 1 is laid out 106, 107, 105: the field 105 is the row's third cell.
    type(dialog, 105, "3");
    // The matrix is indexed (row, column) from 0, so field 110 is m(2, 1), as field 105 is m(1,
    // 2).
    type(dialog, 110, "-1");
    type(dialog, 113, "0");
    type(dialog, 115, "4");
    control<QCheckBox>(dialog, 116)->setChecked(true);
    dialog.accept();
    ASSERT_EQ(calls.size(), 1u);
    const matrix& m = calls[0];
    EXPECT_EQ(m(0, 0), 1);
    EXPECT_EQ(m(1, 2), 3);
    EXPECT_EQ(m(2, 1), -1);
    EXPECT_EQ(m.anchor(), (vec3{32, 16, 8})); // the centre of the box
    EXPECT_EQ(m.translation(), (vec3{16, 0, 16}));
    EXPECT_EQ(m.repeatCount(), 4);
    EXPECT_TRUE(follows[0]);

    matrixDialog operate(matrixDialog::purpose::operate, {0, 0, 0}, {64, 32, 16},
                         [](const matrix&, bool) { return false; });
    EXPECT_EQ(operate.objectName(), "1011");
    // Looked up directly, because control() would count the missing box as a failure.
    EXPECT_EQ(operate.findChild<QCheckBox*>("116"), nullptr);
    control<QRadioButton>(operate, 151)->setChecked(true);
    // dialogMatrix() reads the controls without an accept(). Choice 151 anchors at the box's far
    // corner instead of its centre.
    EXPECT_EQ(operate.dialogMatrix().anchor(), (vec3{64, 32, 16}));
    operate.show();
    operate.accept();
    EXPECT_TRUE(operate.isVisible());
}

TEST(hollowDialog, theSliderAndTheFieldFollowEachOtherAndOnlyAWholeWidthIsTaken) {
    qtTestApp();
    fakePrompts prompts;
    hollowDialog dialog;
    auto* slider = control<QSlider>(dialog, 102);
    auto* field = control<QLineEdit>(dialog, 101);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(field->text(), "32");
    slider->setValue(0);
    EXPECT_EQ(field->text(), "-256");
    field->setText("100");
    // setText() does not emit textEdited, the signal for a user's typing, so it is sent by hand
    // here to make the slider follow.
    emit field->textEdited("100");
    EXPECT_EQ(slider->value(), 11);
    dialog.show();
    // Zero, a fraction and a word: each is refused with one message, which gives the three counted
    // below.
    for (const char* refused : {"0", "1.5", "wide"}) {
        field->setText(refused);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << refused;
    }
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").size(), 3u);
    field->setText("-16");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // A negative width is valid. This is the dialog's own width(), which hides the widget width of
    // QWidget.
    EXPECT_EQ(dialog.width(), -16);
}

TEST(layPathDialog, offersTheDefaultNameCutsItAndRefusesWhatAMapCannotHold) {
    qtTestApp();
    fakePrompts prompts;
    layPathDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Lay path");
    auto* field = control<QLineEdit>(dialog, 109);
    EXPECT_EQ(field->text(), "t1path1c");
    dialog.show();
    // A quote or a line break inside a name would break the quoted "key" "value" lines of the map
    // text.
    for (const char* refused : {"a\"b", "two\nlines"}) {
        field->setText(refused);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << refused;
    }
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").size(), 2u);
    field->setText("a_rather_long_path_name");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // A long name is not refused but cut to its first 15 characters.
    EXPECT_EQ(dialog.name(), "a_rather_long_p");
}

TEST(illegalVertexBox, eachButtonAnswersItsIdAndClosingAnswersIgnore) {
    qtTestApp();
    struct row {
        illegalVertexDialog which;
        std::vector<int> buttons;
    } rows[] = {{illegalVertexDialog::pointOffPlane, {103, 104, 151, 152}},
                {illegalVertexDialog::nonConvex, {101, 103, 104}}};
    for (const row& r : rows) {
        // A click ends the box, so each id gets a new one.
        for (int id : r.buttons) {
            illegalVertexBox box(r.which);
            EXPECT_EQ(box.windowTitle(), "Cindral Says");
            box.show();
            control<QPushButton>(box, id)->click();
            EXPECT_EQ(box.answer(), id);
            EXPECT_EQ(box.result(), id);
        }
        illegalVertexBox box(r.which);
        box.show();
        box.close();
        // Closing without a button gives 104, an id that both kinds of box also have as a button.
        EXPECT_EQ(box.answer(), 104);
        // The counts must agree, so a button beyond the listed ids fails here.
        EXPECT_EQ(box.findChildren<QPushButton*>().size(), r.buttons.size());
    }
}

TEST(primitiveMenu, sixItemsThirtyTwoPixelsHighWithTheirCommands) {
    qtTestApp();
    std::vector<uint16_t> chosen;
    primitiveMenu menu([&](uint16_t id) { chosen.push_back(id); });
    ASSERT_EQ(menu.actions().size(), 6);
    EXPECT_EQ(menu.actions()[0]->text(), "Create cuboid (Alt+1)");
    EXPECT_EQ(menu.actions()[5]->text(), "Create Hemisphere (Alt+6)");
    menu.show();
    const QRect first = menu.actionGeometry(menu.actions()[0]);
    EXPECT_EQ(first.height(), 32);
    // Items in one menu column share a width, so the first must also have room for the last
    // caption plus 32 pixels.
    EXPECT_GE(first.width(),
              menu.fontMetrics().horizontalAdvance("Create Hemisphere (Alt+6)") + 32);
    menu.actions()[2]->trigger();
    EXPECT_EQ(chosen, std::vector<uint16_t>{190});
}
