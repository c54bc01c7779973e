/*
 * Drives the entity properties dialog, the key editor and the angle picker as live widgets, found
 * by their numeric object names, and checks what reaches the document. The tests on a map share a
 * fixture with a one-layer document, the list of open dialogs and recorded prompts. They open a
 * dialog on an entity, change its controls, press OK (1) or Apply (112), and then compare the
 * entity's keys, the undo steps and the map's text. `settle` has to run before a check that a
 * dialog is gone. The last tests build their dialogs directly, without a map.
 */
#include "app/ui/entityPropertiesDialog.h"

#include "app/ui/anglePicker.h"
#include "app/ui/dialogList.h"
#include "app/ui/keyEditorDialog.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// The control's number, as decimal text, is its object name. `EXPECT_NE` records a failure but
// does not stop the test, so a caller still receives the null pointer when a control is missing.
template <class T> T* control(QWidget* w, int id) {
    T* c = w->findChild<T*>(QString::number(id));
    EXPECT_NE(c, nullptr) << "control " << id;
    return c;
}

// `processEvents` alone does not deliver deletions posted with `deleteLater` from this level, so
// they are sent explicitly. Without the second call a `QPointer` to a closed dialog could still be
// set.
void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Members are built before the constructor body calls `qtTestApp()`, so a widget must not become a
// member here: Qt needs its application object first.
struct propertiesFixture : ::testing::Test {
    propertiesFixture() { qtTestApp(); }
    fakePrompts prompts;
    // The layer holds the light at `m.at(0, 0)` and a 64-unit cuboid at `m.at(0, 1)`. The light
    // has no name, angle or spawnflags key, and several tests depend on that.
    editMap m{worldspawnText(layerText(
        "one", "{\n\"classname\" \"light\"\n\"origin\" \"32 -16 96\"\n\"light\" \"300\"\n}\n" +
                   cuboidText(0, 0, 0, 64, 64, 64)))};
    dialogList dialogs;
    entity& light() const { return m.at(0, 0); }
    // The `QPointer` turns null when the dialog is destroyed, which is how the tests tell a closed
    // dialog from an open one.
    QPointer<entityPropertiesDialog> open(entity& e) {
        return openEntityProperties(dialogs, *m.doc, e, nullptr);
    }
};

// Untick "DM", OK: the light is left out of deathmatch, in one step that undo takes back whole.
TEST_F(propertiesFixture, okWritesTheBoxesAndUndoGivesTheFileBack) {
    const std::string before = xmpText(*m.doc);
    QPointer<entityPropertiesDialog> d = open(light());
    auto* dm = control<QCheckBox>(d, 116);
    EXPECT_TRUE(dm->isChecked());
    dm->click();
    control<QPushButton>(d, 1)->click();
    settle();
    EXPECT_FALSE(d) << "OK closes the dialog";
    // With no spawnflags key box 116 starts ticked, so a tick stands for a clear bit. Unticking it
    // sets bit 11, and 1 << 11 is 2048.
    EXPECT_EQ(*light().getKey("spawnflags"), "2048");
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u);
    EXPECT_TRUE(m.doc->isModified());
    ASSERT_TRUE(m.doc->undoStep());
    EXPECT_EQ(xmpText(*m.doc), before);
}

TEST_F(propertiesFixture, theDialogFollowsUndoAndClosesWhenItsEntityGoes) {
    QPointer<entityPropertiesDialog> d = open(light());
    auto* name = control<QLineEdit>(d, 101);
    name->setText("lamp");
    control<QPushButton>(d, 112)->click(); // Apply keeps it open
    settle();
    ASSERT_TRUE(d);
    EXPECT_EQ(*light().getKey("XMPentityname"), "lamp");
    ASSERT_TRUE(m.doc->undoStep());
    // The same line edit is read with no `settle()` in between, so the dialog has to refresh its
    // fields during `undoStep()` itself.
    EXPECT_EQ(name->text(), "") << "the undone name is shown";
    ASSERT_TRUE(m.doc->redoStep());
    EXPECT_EQ(name->text(), "lamp");

    // Deleted through another window: the dialog has nothing left to edit.
    {
        // The deletion bypasses the dialog and is committed as a step of its own, which the
        // `undoStep()` further down takes back.
        edit change(*m.doc, "Delete");
        change.remove(&light());
        change.commit();
    }
    settle();
    EXPECT_FALSE(d);
    // The deletion undone, a new dialog opens on the entity again.
    ASSERT_TRUE(m.doc->undoStep());
    // `light()` looks the entity up by position on each call, so no reference from before the
    // deletion is used.
    EXPECT_TRUE(open(light()));
}

TEST_F(propertiesFixture, oneDialogPerMapAndEntity) {
    QPointer<entityPropertiesDialog> first = open(light());
    EXPECT_EQ(open(light()), first);
    QPointer<entityPropertiesDialog> brush = open(m.at(0, 1));
    EXPECT_NE(brush, first);
    // Two windows after three calls to `open`: the repeated call for the light added nothing to
    // the list.
    EXPECT_EQ(dialogs.windowsOf(m.doc.get()).size(), 2u);
    // The worldspawn's class cannot be changed.
    QPointer<entityPropertiesDialog> world = open(*m.doc);
    EXPECT_TRUE(control<QLineEdit>(world, 106)->isReadOnly());
    EXPECT_FALSE(control<QPushButton>(world, 113)->isEnabled());
    dialogs.closeWindowsOf(m.doc.get());
    settle();
    // The condition is false only when all three pointers have become null.
    EXPECT_FALSE(first || brush || world);
}

TEST_F(propertiesFixture, aRefusedApplyNamesTheFieldAndChangesNothing) {
    const std::string before = xmpText(*m.doc);
    QPointer<entityPropertiesDialog> d = open(light());
    control<QLineEdit>(d, 103)->setText("y");
    control<QPushButton>(d, 1)->click();
    settle();
    ASSERT_TRUE(d) << "the dialog stays for the correction";
    ASSERT_EQ(prompts.textsWithCaption("Cannot continue").size(), 1u);
    // `rfind(text, 0) == 0` is a starts-with test; the message has to begin with the name of the
    // field that was refused.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue")[0].rfind("Origin Y", 0), 0u);
    EXPECT_EQ(m.doc->getUndo().stepCount(), 0u);
    EXPECT_EQ(xmpText(*m.doc), before);
    // No Origin is for entities with brushes.
    control<QPushButton>(d, 126)->click();
    // The light has no brush, so giving up its origin would leave it with neither. Prompts pile up
    // during the test, hence `back()` for the latest one.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").back(),
              "An entity must have either an origin or a brush attached!");
    EXPECT_TRUE(control<QLineEdit>(d, 102)->isEnabled());
    // Without a 3D camera there is no viewpoint to see.
    control<QLineEdit>(d, 103)->setText("0");
    // Field 103 holds a number again by now, so this refusal concerns the camera and not Origin Y.
    control<QPushButton>(d, 123)->click();
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").back(), "You must have a 3D camera open");
}

TEST_F(propertiesFixture, keyRowsGoThroughTheKeyEditorAndTheAnglePicker) {
    QPointer<entityPropertiesDialog> d = open(light());
    control<QPushButton>(d, 111)->click(); // More>>>
    EXPECT_TRUE(d->isWide());
    auto* names = control<QListWidget>(d, 105);
    auto* values = control<QListWidget>(d, 109);
    // The light has three keys but one row: classname and origin have fields of their own, 106 and
    // 102 onwards.
    ASSERT_EQ(names->count(), 1);
    std::vector<std::string> asked;
    // Both hooks stand in for modal windows, which would block the test. They log each request in
    // `asked`, so the final comparison also checks the order and the arguments.
    d->editKey = [&](const std::string& title, const keyRow& key) {
        asked.push_back(title + ": " + key.name);
        return keyRow{"origin", "1 2 3"};
    };
    d->pickAngle = [&](const std::string& angle) {
        asked.push_back("angle " + angle);
        return std::string("270");
    };
    control<QPushButton>(d, 107)->click(); // Add Key: "keyname" on top, the last row selected
    EXPECT_EQ(names->item(0)->text(), "keyname");
    // The new row goes to index 0 and pushes the existing "light" row to index 1, where the
    // selection is.
    EXPECT_EQ(values->currentRow(), 1);
    names->setCurrentRow(0);
    EXPECT_EQ(values->currentRow(), 0) << "the lists select the same row";
    emit names->itemDoubleClicked(names->item(0));
    EXPECT_EQ(names->count(), 1) << "a key renamed \"origin\" is dropped";
    EXPECT_EQ(control<QLineEdit>(d, 102)->text(), "32") << "and the origin is not changed by it";
    // No angle key exists yet, so the picker is handed an empty string, and its answer becomes a
    // new row on top.
    control<QPushButton>(d, 114)->click(); // Angle...
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->item(0)->text(), "angle");
    EXPECT_EQ(values->item(0)->text(), "270");
    emit values->itemDoubleClicked(values->item(0));
    EXPECT_EQ(asked, (std::vector<std::string>{"Key 0 of unnamed: keyname", "angle ", "angle 270"}))
        << "the angle row opens the picker, not the key editor";
    control<QPushButton>(d, 111)->click(); // <<<Less
    EXPECT_FALSE(d->isWide());
    EXPECT_EQ(control<QPushButton>(d, 111)->text(), "More>>>");
}

TEST_F(propertiesFixture, aChosenClassSetsItsFlagsAndDescription) {
    entityClassList classes;
    classes.loadText("/*QUAKED light_torch (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n~ 2\nA "
                     "torch.\n*/\n",
                     "test.qc");
    // The document outlives the local `classes`, so the previous list is kept and put back at the
    // end. The dialog is closed before that.
    entityClassList* before = m.doc->getClassList();
    m.doc->setClassList(&classes);
    QPointer<entityPropertiesDialog> d = open(light());
    EXPECT_FALSE(control<QLabel>(d, 150)->isVisibleTo(d)) << "light is not in this list";
    int index = 0;
    for (const entityClass* cls : classes.getClasses()) {
        if (cls->getName() == "light_torch")
            break;
        ++index;
    }
    // A menu id is the first id plus the class's position in the list. The loop above counts that
    // position instead of assuming that `light_torch` comes first.
    d->pickClass = [&](QPoint) { return std::optional<int>(CLASS_MENU_FIRST_ID + index); };
    control<QPushButton>(d, 113)->click();
    EXPECT_EQ(control<QLineEdit>(d, 106)->text(), "light_torch");
    EXPECT_EQ(control<QCheckBox>(d, 127)->text(), "START_OFF");
    // The definition names only flag 0, START_OFF, so the second box falls back to a numbered
    // label.
    EXPECT_EQ(control<QCheckBox>(d, 128)->text(), "Flag 1");
    EXPECT_TRUE(control<QCheckBox>(d, 122)->isChecked()) << "the class's default flags";
    EXPECT_TRUE(control<QLabel>(d, 150)->isVisibleTo(d));
    d->close();
    settle();
    m.doc->setClassList(before);
}

// The binding prototype of the Options sheet belongs to no map: Apply changes it directly.
TEST(entityProperties, anEntityOfNoMapIsChangedDirectly) {
    qtTestApp();
    fakePrompts prompts;
    entity proto;
    proto.setKey("classname", "light");
    entityPropertiesDialog d(proto);
    EXPECT_EQ(d.map(), nullptr);
    control<QLineEdit>(&d, 101)->setText("bound");
    EXPECT_TRUE(d.apply());
    EXPECT_EQ(*proto.getKey("XMPentityname"), "bound");
    // The prototype had no spawnflags key. Apply writes the boxes' state even when no bit is set.
    EXPECT_EQ(*proto.getKey("spawnflags"), "0");
}

TEST(entityProperties, theKeyEditorShowsRedLettersAndBits) {
    qtTestApp();
    // Each byte is an ASCII letter with bit 7 set: 0xC1 is 'A' (0x41) plus 0x80. The editor shows
    // the plain letter and a tick in box 120, and adds the bit again on accept, so "DEF" becomes
    // 0xC4 0xC5 0xC6.
    keyEditorDialog editor("Key 3 of lamp", {"message", std::string{'\xC1', '\xC2', '\xC3'}});
    EXPECT_EQ(control<QLabel>(&editor, 10000)->text(), "Key 3 of lamp");
    auto* value = control<QLineEdit>(&editor, 102);
    EXPECT_EQ(value->text(), "ABC");
    EXPECT_TRUE(control<QCheckBox>(&editor, 120)->isChecked());
    value->setText("DEF");
    editor.accept();
    EXPECT_EQ(editor.editedKey().value, (std::string{'\xC4', '\xC5', '\xC6'}));

    keyEditorDialog bits("Key 0 of unnamed", {"spawnflags", "65536"});
    // These dialogs are not shown, so `isVisible()` would be false for each child. `isVisibleTo`
    // tells whether the box would appear together with its parent.
    EXPECT_FALSE(control<QCheckBox>(&bits, 104)->isVisibleTo(&bits));
    control<QPushButton>(&bits, 103)->click();
    EXPECT_FALSE(control<QPushButton>(&bits, 103)->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(&bits, 104)->isVisibleTo(&bits));
    control<QCheckBox>(&bits, 104)->click();
    EXPECT_EQ(control<QLineEdit>(&bits, 102)->text(), "65537") << "bit 16 is kept";
    control<QLineEdit>(&bits, 102)->setText("6");
    EXPECT_FALSE(control<QCheckBox>(&bits, 104)->isChecked());
    // 6 is 2 + 4: bit 0 (box 104) is clear and bit 2 (box 106) is set. Typing in the field updates
    // the boxes, just as clicking a box updates the field.
    EXPECT_TRUE(control<QCheckBox>(&bits, 106)->isChecked());
    bits.reject();
    EXPECT_EQ(bits.editedKey().name, "") << "Cancel answers no key";

    // A `QLineEdit` holds 32767 characters by default, so 40000 are enough to reveal a field left
    // at that limit.
    const std::string longValue(40000, 'x');
    keyEditorDialog whole("Key 1 of lamp", {"message", longValue});
    whole.accept();
    EXPECT_EQ(whole.editedKey().value, longValue) << "values are never cut";
}

TEST(entityProperties, theAnglePickerFollowsTheDialAndItsButtons) {
    qtTestApp();
    anglePicker picker("90");
    auto* text = control<QLineEdit>(&picker, 103);
    auto* dial = control<angleDial>(&picker, 150);
    EXPECT_EQ(dial->size(), QSize(32, 32));
    // `sendEvent` delivers the press before it returns, so the text can be checked right after it.
    auto press = [dial](QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, at, dial->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dial, &e);
    };
    // The centre of the 32-pixel dial is (16, 16). A press 10 pixels left of it means 180 degrees;
    // one at (26, 26) is right and down, and since screen y grows downwards that gives 315, not
    // 45.
    press(QPoint(6, 16));
    EXPECT_EQ(text->text(), "180");
    press(QPoint(16, 16));
    EXPECT_EQ(text->text(), "180") << "the centre keeps the angle";
    press(QPoint(26, 26));
    EXPECT_EQ(text->text(), "315");
    control<QPushButton>(&picker, 102)->click();
    EXPECT_EQ(text->text(), "-2");
    control<QPushButton>(&picker, 104)->click();
    EXPECT_EQ(text->text(), "270");
    picker.accept();
    EXPECT_EQ(picker.chosenText(), "270");
}

} // namespace
