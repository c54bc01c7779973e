// "Lighting options" (dialog 1031): its boxes' start state from the flags and the selection, and
// what OK and Cancel hand back.

#include "app/ui/lightingOptionsDialog.h"
#include "support/editFixtures.h"
#include "ui/qtTestApp.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// The defaulted comparison lets one `EXPECT_EQ` check all four boxes at once.
struct boxState {
    bool checked;
    bool enabled;
    bool operator==(const boxState&) const = default;
};

// Boxes 101 to 104 land at indexes 0 to 3. A missing box records a failure and stays {false,
// false}, so the other boxes are still read.
std::array<boxState, 4> boxes(const lightingOptionsDialog& d) {
    std::array<boxState, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const auto* b = d.findChild<QCheckBox*>(QString::number(101 + i));
        EXPECT_NE(b, nullptr) << 101 + i;
        if (b)
            out[static_cast<std::size_t>(i)] = {b->isChecked(), b->isEnabled()};
    }
    return out;
}

} // namespace

TEST(lightingOptions, boxesStartFromTheFlagsAndTheSelection) {
    qtTestApp();
    // Layer "walls": brushes A, B, a door of two brushes, a light; layer "details": brush E.
    editMap m(sampleMapText());
    entity* brushA = &m.at(0, 0);
    entity* door = &m.at(0, 2);
    entity* light = &m.at(0, 3);
    // The rows below address entities by position, so the test stops here if the sample map's
    // order changes.
    ASSERT_EQ(*light->getKey("classname"), "light");
    light->setFlags(2);
    struct row {
        const char* name;
        uint32_t flags;
        std::vector<entity*> selected;
        std::array<boxState, 4> expected; // 101 shadows, 102 grayscale, 103 brushes, 104 lights
    };
    // In these rows 101 and 102 are enabled whatever is selected, 103 needs a brush or brush
    // entity, and 104 needs a light. A box starts ticked only if it is enabled and its bit is set:
    // 0x1b is 16 + 8 + 2 + 1, but with just a brush selected 104 stays unticked and the dialog
    // answers 11.
    const std::vector<row> rows = {
        {"defaults, nothing selected",
         3,
         {},
         {{{true, true}, {true, true}, {false, false}, {false, false}}}},
        {"all bits, a brush selected",
         0x1b,
         {brushA},
         {{{true, true}, {true, true}, {true, true}, {false, false}}}},
        {"all bits, a light selected",
         0x1b,
         {light},
         {{{true, true}, {true, true}, {false, false}, {true, true}}}},
        {"selection bits only, a brush entity and a light",
         0x18,
         {door, light},
         {{{false, true}, {false, true}, {true, true}, {true, true}}}},
        {"no bits, both kinds selected",
         0,
         {door, light},
         {{{false, true}, {false, true}, {false, true}, {false, true}}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The selection lives in the document and carries over from row to row, so it is emptied
        // first. It has to be complete before the dialog is built, because the boxes take their
        // start state from it.
        m.doc->getSelection().clear();
        for (entity* e : r.selected)
            m.doc->getSelection().add(e);
        lightingOptionsDialog d(r.flags, *m.doc);
        EXPECT_EQ(d.objectName(), "1031");
        EXPECT_EQ(d.windowTitle(), "Lighting options");
        const auto* heading = d.findChild<QLabel*>("120");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), "Quake lighting preview options");
        EXPECT_EQ(boxes(d), r.expected);
        // A disabled box contributes nothing even when its bit was set.
        uint32_t want = 0;
        // Listed in box order, not in bit order: 101 carries bit value 2 and 102 carries 1.
        const uint32_t bits[4] = {2, 1, 8, 16};
        for (std::size_t i = 0; i < 4; ++i)
            if (r.expected[i].checked)
                want |= bits[i];
        EXPECT_EQ(d.chosenFlags(), want);
    }
}

TEST(lightingOptions, okStoresOnlyTheFourBitsAndCancelReturnsMinusOne) {
    qtTestApp();
    editMap m(sampleMapText());
    uint32_t flags = 0xff; // bits the dialog does not show are dropped
    // The timer is queued before `ask()` and fires inside the dialog's event loop; queued
    // afterwards it would come too late, as `ask()` waits for an answer.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "1031" && w->isVisible())
                if (auto* box = w->findChild<QCheckBox*>("102")) {
                    box->setChecked(false);
                    w->findChild<QPushButton*>("1")->click();
                }
    });
    // Nothing is selected, so 103 and 104 are disabled and add nothing, and 102 was just unticked.
    // Of 0xff only the 2 of box 101 remains, both as the result and in `flags`.
    EXPECT_EQ(lightingOptionsDialog::ask(flags, *m.doc, nullptr), 2);
    EXPECT_EQ(flags, 2u);

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "1031" && w->isVisible())
                w->findChild<QPushButton*>("2")->click();
    });
    // Cancel leaves `flags` at the 2 stored by the OK above; -1 cannot be mistaken for a set of
    // flags, which may be 0.
    EXPECT_EQ(lightingOptionsDialog::ask(flags, *m.doc, nullptr), -1);
    EXPECT_EQ(flags, 2u);
}
