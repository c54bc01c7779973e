// The Face Edit dialog on an offscreen display: its fields, OK as one step, the arrow keys by a
// hand-driven tick, and the faces it follows.

#include "textures/ui/faceEditDialog.h"
#include "document/mapEntity.h"
#include "qtTestApp.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

QLineEdit* fieldOf(QWidget& dialog, int id) {
    return dialog.findChild<QLineEdit*>(QString::number(id));
}

} // namespace

TEST(faceEditDialog, okAppliesTheTypedFieldsAsOneStepAndArrowsTickByEight) {
    qtTestApp();
    fakePrompts prompts;
    editMap m(sampleMapText());
    entity& brush = m.at(0, 0);
    const entityId id = brush.identity();
    faceEditDialog* dialog = openFaceEditor(nullptr, *m.doc, brush, 0, false);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName().toStdString(), "1005");
    EXPECT_EQ(fieldOf(*dialog, 101)->text().toStdString(), "wall");
    EXPECT_EQ(fieldOf(*dialog, 103)->text().toStdString(), "0");
    // A second face offered with Ctrl joins the same dialog.
    EXPECT_EQ(openFaceEditor(nullptr, *m.doc, brush, 1, true), dialog);
    EXPECT_EQ(dialog->faces().count(), 2u);

    fieldOf(*dialog, 103)->setText("16");
    fieldOf(*dialog, 109)->setText("90");
    const std::size_t steps = m.doc->getUndo().stepCount();
    ASSERT_TRUE(dialog->apply());
    EXPECT_EQ(m.doc->getUndo().stepCount(), steps + 1);
    const face& f = *m.doc->findEntity(id)->getBrush().faceAt(1);
    EXPECT_EQ(f.xoffset, 16);
    EXPECT_EQ(f.rotation, 90);

    // Up held for two ticks: Shift Y 0 -> 8 -> 16, the hold one step.
    dialog->setArrowHeld(0, true);
    dialog->arrowTick();
    dialog->arrowTick();
    dialog->setArrowHeld(0, false);
    dialog->arrowTick();
    EXPECT_EQ(fieldOf(*dialog, 105)->text().toStdString(), "16");
    EXPECT_EQ(m.doc->getUndo().stepCount(), steps + 2);

    // A field that is no number refuses Apply with a message and changes nothing.
    fieldOf(*dialog, 104)->setText("wide");
    EXPECT_FALSE(dialog->apply());
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"Scale X is not a number: \"wide\""});
    EXPECT_EQ(m.doc->getUndo().stepCount(), steps + 2);
    dialog->close();
    QApplication::processEvents();
}
