// The Options sheet and the key entry dialog, offscreen: controls found by their ids, as a
// mapper's clicks and keys reach them.

#include "app/ui/optionsSheet.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/keyBindings.h"
#include "app/ui/dialogParts.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/keyEntryDialog.h"
#include "app/ui/mainFrame.h"
#include "document/entity.h"
#include "platform/settingsStore.h"
#include "support/fakeFileDialogs.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace {

// Opens the sheet without a frame. File choices, key choices and messages go to fakes, so no test
// waits for a person.
struct sheetFixture : ::testing::Test {
    // Qt needs its application object before the first widget is made, and this runs ahead of
    // every test body.
    sheetFixture() { qtTestApp(); }
    std::unique_ptr<optionsSheet> open(optionsSheet::services with = {}) {
        // Only services the caller left empty are filled in, so a test can pass its own and keep
        // the fakes for the rest.
        if (!with.files)
            with.files = &files;
        if (!with.chooseKey)
            with.chooseKey = [this](QWidget*) {
                // Each request takes the next key from the front of the queue, and an empty queue
                // answers like a cancelled dialog. The queue is read at the time of the click, so
                // a test may fill it after opening the sheet.
                const int key = keys.empty() ? KEY_ENTRY_CANCELLED : keys.front();
                if (!keys.empty())
                    keys.erase(keys.begin());
                return key;
            };
        auto sheet = std::make_unique<optionsSheet>(current, std::move(with));
        sheet->show();
        return sheet;
    }
    // Ids repeat between pages (101 is a key button on one and the list on another), so the search
    // stays inside the current page. Call showPage first. The result is null when the id is absent
    // or belongs to another widget type.
    template <class widget> widget* control(optionsSheet& sheet, int id) {
        // The names stand in the order of the page enum, whose value is the index: misc is 1 and
        // so finds "1017".
        const char* pages[] = {"1016", "1017", "1018", "1019", "1030"};
        QWidget* page = sheet.findChild<QWidget*>(pages[static_cast<int>(sheet.currentPage())]);
        return page ? page->findChild<widget*>(QString::number(id)) : nullptr;
    }
    void click(optionsSheet& sheet, int id) {
        auto* b = control<QPushButton>(sheet, id);
        // A failed assertion leaves only this helper; the calling test is marked failed but runs
        // on.
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    QPushButton* sheetButton(optionsSheet& sheet, const char* id) {
        // Looking at direct children alone keeps the sheet's own buttons apart from those on the
        // pages, where "101" is also in use.
        for (auto* b : sheet.findChildren<QPushButton*>(id, Qt::FindDirectChildrenOnly))
            return b;
        return nullptr;
    }
    void type(optionsSheet& sheet, int id, const QString& text) {
        auto* edit = control<QLineEdit>(sheet, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
    }

    fakePrompts prompts;
    fakeFileDialogs files;
    options current;
    std::vector<int> keys;
};

TEST_F(sheetFixture, EveryPageHoldsItsControlsByIdUnderCaptionsInTheTitleFont) {
    auto sheet = open();
    EXPECT_EQ(sheet->windowTitle(), "Options");
    auto* tabs = sheet->findChild<QTabBar*>("tabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(2), "3D options");
    for (optionsPage page : optionsPages()) {
        ASSERT_TRUE(sheet->showPage(page));
        for (const pageControl& c : pageControls(page)) {
            // Labels are left out of the check that an id occurs exactly once on its page.
            if (c.kind == controlKind::label)
                continue;
            const char* pages[] = {"1016", "1017", "1018", "1019", "1030"};
            EXPECT_EQ(sheet->findChild<QWidget*>(pages[static_cast<int>(page)])
                          ->findChildren<QWidget*>(QString::number(c.id))
                          .size(),
                      1)
                << pageCaption(page) << " " << c.id;
        }
        for (QGroupBox* box : sheet->findChildren<QGroupBox*>()) {
            EXPECT_TRUE(box->font().bold() && box->font().italic()) << box->title().toStdString();
            // A Qt child takes over its parent's font unless it has its own, so the controls
            // inside a box must be given back an upright font.
            for (QWidget* child : box->findChildren<QWidget*>())
                EXPECT_FALSE(child->font().italic()) << child->objectName().toStdString();
        }
        const char* note = pageNote(page);
        auto* label = sheet->findChild<QLabel*>("note");
        // A page without a note may have no label at all or an empty one; both compare equal to a
        // null note.
        EXPECT_EQ(label ? label->text().toStdString() : std::string(), note ? note : "");
    }
    for (const char* id : {"1", "2", "101"})
        EXPECT_NE(sheetButton(*sheet, id), nullptr) << id;
}

TEST_F(sheetFixture, ARefusedNumberKeepsTheSheetOnItsPageAndNothingIsTaken) {
    auto sheet = open();
    ASSERT_TRUE(sheet->showPage(optionsPage::misc));
    type(*sheet, 106, "0");
    type(*sheet, 107, "abc");
    // Changing the tab bar asks to leave the page. The refused number has to undo this, so both
    // the page and the tab index go back to 1.
    sheet->findChild<QTabBar*>("tabs")->setCurrentIndex(0);
    EXPECT_EQ(sheet->currentPage(), optionsPage::misc);
    EXPECT_EQ(sheet->findChild<QTabBar*>("tabs")->currentIndex(), 1);
    // Only one message is expected: the 0 in field 106 is accepted, and the text in 107 is what
    // stops the sheet.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"\"Texture Cache\" takes a whole number from 0 to 65535"});
    sheetButton(*sheet, "1")->click();
    EXPECT_TRUE(sheet->isVisible());
    // Field 106 already holds a valid 0, but the working copy keeps 30 because a page is taken as
    // a whole or not at all.
    EXPECT_EQ(sheet->working().undoLevels, 30u);

    // Correcting the one refused field is enough for the same button to close the sheet and take
    // both values.
    type(*sheet, 107, "500");
    sheetButton(*sheet, "1")->click();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->working().undoLevels, 0u); // validated into 10 once taken over
    EXPECT_EQ(sheet->working().textureCacheSize, 500);
}

TEST_F(sheetFixture, LargerStepsTheTextureSizeAndUndoPageFillsThePageAgain) {
    auto sheet = open();
    ASSERT_TRUE(sheet->showPage(optionsPage::misc));
    // From 256 the clicks give 512 and 1024; the third changes nothing because 1024 is the largest
    // size.
    for (int i = 0; i < 3; ++i)
        click(*sheet, miscControl::larger);
    EXPECT_EQ(control<QLabel>(*sheet, 170)->text(), "1024");
    EXPECT_EQ(control<QLabel>(*sheet, 171)->text(), "1024");
    // Undo page brings back the values the page was opened with, dropping all the clicks at once.
    sheetButton(*sheet, "101")->click();
    EXPECT_EQ(control<QLabel>(*sheet, 170)->text(), "256");
    for (int i = 0; i < 4; ++i)
        click(*sheet, miscControl::larger);
    // Reading a page when leaving it takes its values; coming back shows them.
    ASSERT_TRUE(sheet->showPage(optionsPage::files));
    // The setting is kept as an area: 1024 * 1024 = 1048576.
    EXPECT_EQ(sheet->working().maxTextureSize, 1048576u);
    ASSERT_TRUE(sheet->showPage(optionsPage::misc));
    EXPECT_EQ(control<QLabel>(*sheet, 170)->text(), "1024");
}

TEST_F(sheetFixture, KeysButtonsShowTheKeyChosenForThem) {
    auto sheet = open();
    ASSERT_TRUE(sheet->showPage(optionsPage::keys));
    EXPECT_EQ(control<QPushButton>(*sheet, 101)->text(), "Up");
    EXPECT_EQ(control<QPushButton>(*sheet, 118)->text(), "Shift");
    // One answer for each of the three clicks below, in order: Q, a cancel and the semicolon.
    keys = {81, KEY_ENTRY_CANCELLED, 186};
    click(*sheet, 101);
    EXPECT_EQ(control<QPushButton>(*sheet, 101)->text(), "Q");
    // The field beside the button holds the code as a number, while the button shows its name.
    EXPECT_EQ(control<QLineEdit>(*sheet, 200)->text(), "81");
    click(*sheet, 102); // cancelled: nothing changes
    EXPECT_EQ(control<QPushButton>(*sheet, 102)->text(), "Up");
    click(*sheet, 128); // the semicolon has no name of its own
    EXPECT_EQ(control<QPushButton>(*sheet, 128)->text(), "Unknown key");
    // The sheet is accepted first, so that the page's fields are read into the working copy before
    // it is checked.
    sheetButton(*sheet, "1")->click();
    // The buttons run in pairs from 101, two keys to a row. Button 128 is 27 places on, which is
    // row 13, second key.
    EXPECT_EQ(sheet->working().cameraKeys[0][0], 81);
    // Still the default 38, as the choice for button 102 was cancelled.
    EXPECT_EQ(sheet->working().cameraKeys[0][1], 38);
    EXPECT_EQ(sheet->working().cameraKeys[13][1], 186);
}

TEST_F(sheetFixture, BindingsChangeTheWorkingCopyAtOnce) {
    entity* edited = nullptr;
    optionsSheet::services with;
    // Stands in for the properties dialog: it notes which entity it was handed and gives it a
    // name.
    with.editEntity = [&](entity& e, QWidget*) {
        edited = &e;
        e.setKey("XMPentityname", "torch");
    };
    auto sheet = open(with);
    ASSERT_TRUE(sheet->showPage(optionsPage::bindings));
    auto* list = control<QListWidget>(*sheet, 101);
    click(*sheet, 3103);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Return (Unnamed)");
    EXPECT_EQ(sheet->working().bindingCount(), 1u);
    // No row is chosen before this click, so adding a binding has to leave the new row current.
    click(*sheet, 3104);
    // The same object, not merely an equal one: the editor changes the prototype held in the
    // working copy.
    EXPECT_EQ(edited, sheet->working().binding(0).proto.get());
    EXPECT_EQ(list->item(0)->text(), "Return (torch)");
    keys = {76};
    click(*sheet, 3105);
    EXPECT_EQ(list->item(0)->text(), "L (torch)");
    click(*sheet, 3103);
    // Adding the second binding may have moved the current row, so the first is picked explicitly.
    // What is left after the removal shows which one went.
    list->setCurrentRow(0);
    click(*sheet, 3102);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Return (Unnamed)");
}

TEST_F(sheetFixture, EditIsDisabledWithoutAnEntityEditor) {
    auto sheet = open();
    ASSERT_TRUE(sheet->showPage(optionsPage::bindings));
    // open() supplies no entity editor of its own, so the service is empty here.
    EXPECT_FALSE(control<QPushButton>(*sheet, 3104)->isEnabled());
}

TEST_F(sheetFixture, FileButtonsFillTheirFieldsAndATooLongNameIsRefused) {
    auto sheet = open();
    // The second name has 1 + 95 + 4 = 100 characters, ten over the limit of 90. The closing
    // nullopt is a cancelled dialog.
    files.answers = {"/data/quake/id1/gfx.wad", "/" + std::string(95, 'w') + ".wad",
                     "/games/quake/quakespasm", std::nullopt};
    click(*sheet, 110);
    EXPECT_EQ(control<QLineEdit>(*sheet, 108)->text(), "/data/quake/id1/gfx.wad");
    EXPECT_EQ(files.calls[0].request.filters, "Wad archives (*.wad)|*.wad|");
    click(*sheet, 110);
    // The refused name leaves the earlier choice in the field.
    EXPECT_EQ(control<QLineEdit>(*sheet, 108)->text(), "/data/quake/id1/gfx.wad");
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"\"Default WAD\" takes at most 90 characters"});
    click(*sheet, 135);
    // One chosen program fills two fields: its folder goes here and its file name into the next.
    EXPECT_EQ(control<QLineEdit>(*sheet, 115)->text(), "/games/quake");
    EXPECT_EQ(control<QLineEdit>(*sheet, 123)->text(), "quakespasm");
    click(*sheet, 141); // cancelled
    EXPECT_EQ(control<QLineEdit>(*sheet, 140)->text(), "vis");
    // Typing beyond the limit is not possible: the edit holds at most its field's characters.
    EXPECT_EQ(control<QLineEdit>(*sheet, 108)->maxLength(), 90);
    // The limit belongs to each field: 99 here against 90 above.
    EXPECT_EQ(control<QLineEdit>(*sheet, 109)->maxLength(), 99);
}

TEST_F(sheetFixture, JoystickSpeedIsABarFrom50To2000) {
    auto sheet = open();
    ASSERT_TRUE(sheet->showPage(optionsPage::threeD));
    auto* bar = control<QSlider>(*sheet, 102);
    EXPECT_EQ(bar->minimum(), 50);
    EXPECT_EQ(bar->maximum(), 2000);
    EXPECT_EQ(bar->tickInterval(), 100);
    EXPECT_EQ(bar->value(), 300);
    // Setting the bar alone does not show that the value is taken; accepting the sheet is what
    // moves it to the working copy.
    bar->setValue(1500);
    sheetButton(*sheet, "1")->click();
    EXPECT_EQ(sheet->working().joystickSpeed, 1500);
}

// The key entry dialog over key events as X delivers them.
struct keyEntryFixture : ::testing::Test {
    keyEntryFixture() { qtTestApp(); }
    // The event carries both Qt's key and the X keysym, the latter as its native virtual key. Only
    // Space gets text, and the modifiers stay empty even for Shift.
    void press(QWidget* target, int key, quint32 keysym, bool down = true) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, 0, keysym, 0,
                    key == Qt::Key_Space ? " " : QString());
        QApplication::sendEvent(target, &e);
    }
};

TEST_F(keyEntryFixture, APressedKeyIsTakenAtTheNextTickAndNeverClicksAButton) {
    struct keyCase {
        int key;
        quint32 keysym;
        // The key code the dialog should report, which differs from both inputs: Return is 0xff0d
        // as a keysym and 13 here.
        int expected;
    } cases[] = {
        {Qt::Key_Q, 'q', 81},          {Qt::Key_Space, 0x20, 32}, // not the focused button
        {Qt::Key_Return, 0xff0d, 13},                             // not the default button
        {Qt::Key_Escape, 0xff1b, 27},                             // not Cancel
        {Qt::Key_Shift, 0xffe1, 16}, // Left Shift held gives the generic code
        {Qt::Key_Semicolon, ';', 186},
    };
    for (const keyCase& c : cases) {
        // A fresh dialog for each case, since an accepted result would carry over to the next.
        keyEntryDialog dialog;
        dialog.show();
        auto* spaceBar = dialog.findChild<QPushButton*>("110");
        ASSERT_NE(spaceBar, nullptr);
        // The press goes straight to the Space button, the target that would react if the dialog
        // let the key through.
        press(spaceBar, c.key, c.keysym);
        // Before the tick, an accepted 32 would mean that the press had clicked the button. The
        // Space case is exempt because 32 is its proper answer.
        EXPECT_FALSE(dialog.result() == QDialog::Accepted && dialog.chosenKey() == 32 &&
                     c.expected != 32);
        // Called directly, so the test does not depend on a timer.
        dialog.tick();
        EXPECT_EQ(dialog.chosenKey(), c.expected) << c.key;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(keyEntryFixture, ButtonsGiveTheKeysAPressCannotAndCancelGivesNone) {
    for (auto [id, code] : {std::pair{"102", 160}, std::pair{"120", 163}, std::pair{"110", 32},
                            std::pair{"2", KEY_ENTRY_CANCELLED}}) {
        keyEntryDialog dialog;
        dialog.show();
        dialog.findChild<QPushButton*>(id)->click();
        // No tick is needed here: a click on a button settles the answer by itself.
        EXPECT_EQ(dialog.chosenKey(), code) << id;
    }
    // A tap between two ticks is taken at the next one.
    {
        keyEntryDialog tapped;
        tapped.show();
        press(&tapped, Qt::Key_A, 'a');
        // The key is up again before the dialog looks, so the press must be remembered and not
        // read from the keyboard's present state.
        press(&tapped, Qt::Key_A, 'a', false);
        tapped.tick();
        EXPECT_EQ(tapped.chosenKey(), 65);
    }
    // Nothing pressed: the dialog waits.
    keyEntryDialog dialog;
    dialog.show();
    dialog.tick();
    EXPECT_TRUE(dialog.isVisible());
    // Closing the window without a choice gives the same answer as Cancel.
    dialog.close();
    EXPECT_EQ(dialog.chosenKey(), KEY_ENTRY_CANCELLED);
    EXPECT_EQ(dialog.windowTitle(), "Set key");
}

// The whole round through the frame: File/Options, a change, OK or Cancel.
struct frameOptionsFixture : ::testing::Test {
    frameOptionsFixture() { qtTestApp(); }
    void SetUp() override {
        session.getResources().useEmptyDefaults();
        frame = std::make_unique<mainFrame>(session);
        frame->show();
    }
    // Runs File/Options with `act` on the open sheet.
    void runOptions(std::function<void(optionsSheet&)> act) {
        // The command runs the sheet modally and returns only when it closes, so the work is
        // queued beforehand and runs inside the sheet's own event loop. `act` must therefore end
        // by accepting or rejecting the sheet.
        QTimer::singleShot(0, [act] {
            auto* sheet = qobject_cast<optionsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            act(*sheet);
        });
        frame->command(cmd::options);
    }
    fakePrompts prompts;
    memorySettingsStore store;
    // Declared after the store it is built on and before the frame that uses it, so destruction
    // runs from the frame down to the store.
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
};

TEST_F(frameOptionsFixture, OkTakesTheCopyOverAndSavesCancelDropsIt) {
    runOptions([](optionsSheet& sheet) {
        sheet.showPage(optionsPage::misc);
        sheet.findChild<QWidget*>("1017")->findChild<QLineEdit*>("106")->setText("0");
        sheet.findChild<QWidget*>("1017")->findChild<QCheckBox*>("117")->setChecked(true);
        sheet.accept();
    });
    // The typed 0 is raised to 10 when the session takes the options over.
    EXPECT_EQ(session.getOptions().undoLevels, 10u);
    EXPECT_EQ(session.getOptions().largeness, 1);
    EXPECT_EQ(store.commits, 1);
    // The store receives the corrected value too, not the 0 that was typed.
    EXPECT_EQ(store.openKey(SETTINGS_KEY)->readDword("Undo Levels"), 10u);

    runOptions([](optionsSheet& sheet) {
        sheet.showPage(optionsPage::misc);
        sheet.findChild<QWidget*>("1017")->findChild<QLineEdit*>("106")->setText("99");
        // Leaving the misc page reads 99 into the working copy, so the cancel has to drop values
        // already taken as well as a new binding.
        sheet.showPage(optionsPage::bindings);
        sheet.findChild<QWidget*>("1030")->findChild<QPushButton*>("3103")->click();
        sheet.reject();
    });
    EXPECT_EQ(session.getOptions().undoLevels, 10u);
    EXPECT_EQ(session.getOptions().bindingCount(), 0u);
    // Still the one commit from the first run: a cancelled sheet writes nothing.
    EXPECT_EQ(store.commits, 1);
}

// A binding's Edit opens the entity properties dialog, modal, on the working copy's prototype.
TEST_F(frameOptionsFixture, BindingEditUsesThePropertiesDialogOnThePrototype) {
    const entity* edited = nullptr;
    // Starts as true so that the final check fails if the inner callback never runs.
    bool ofMap = true;
    runOptions([&](optionsSheet& sheet) {
        sheet.showPage(optionsPage::bindings);
        QWidget* page = sheet.findChild<QWidget*>("1030");
        page->findChild<QPushButton*>("3103")->click();
        // Queued before the Edit click for the same reason as in runOptions: the click opens a
        // second modal dialog and returns only once that one closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<entityPropertiesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The pointer is kept for comparison only, and that is done while the sheet and its
            // working copy still exist.
            edited = dialog->shownEntity();
            ofMap = dialog->map() != nullptr;
            dialog->findChild<QLineEdit*>("101")->setText("torch");
            dialog->findChild<QLineEdit*>("106")->setText("light");
            dialog->findChild<QPushButton*>("1")->click();
        });
        auto* edit = page->findChild<QPushButton*>("3104");
        ASSERT_TRUE(edit->isEnabled());
        edit->click();
        // By now the properties dialog has closed, so the list must already show the new name.
        EXPECT_EQ(page->findChild<QListWidget*>("101")->item(0)->text(), "Return (torch)");
        EXPECT_EQ(edited, sheet.working().binding(0).proto.get());
        sheet.accept();
    });
    EXPECT_FALSE(ofMap) << "a prototype belongs to no map";
    ASSERT_EQ(session.getOptions().bindingCount(), 1u);
    // Read from the session after the sheet has been accepted, which shows that the edited keys
    // came across with the binding.
    const entity& proto = *session.getOptions().binding(0).proto;
    EXPECT_EQ(*proto.getKey("XMPentityname"), "torch");
    EXPECT_EQ(*proto.getKey("classname"), "light");
}

} // namespace
