// Find, Map errors, the Key List, Files List, Set QC and Purge through the frame, offscreen.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/mapErrors.h"
#include "app/textureSetup.h"
#include "app/ui/findDialog.h"
#include "app/ui/keyListWindow.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapErrorsDialog.h"
#include "app/ui/mapWindow.h"
#include "document/bounds.h"
#include "document/edit.h"
#include "edit/mapCheck.h"
#include "platform/settingsStore.h"
#include "support/editFixtures.h"
#include "support/fakeFileDialogs.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "ui/qtTestApp.h"
#include "views/pos.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Opens the small dialogs by frame command on maps written to a scratch folder, works their
// widgets by object name, and checks the selection, the maps and the session's resources
// afterwards. Modal dialogs run inside the command that opens them, so withModal queues the work
// beforehand; Map Errors and the Key List stay open beside the frame and are looked up once the
// command returns. The session, with its options and loaded archives, is shared by all the steps
// of one test.
const std::string cubeFaces = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n"
                              "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
                              "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n"
                              "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
                              "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n"
                              "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n";

struct dialogsFixture : ::testing::Test {
    // The frame's widgets need a QApplication to exist, and the frame is built later, in SetUp.
    dialogsFixture() { qtTestApp(); }
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a literal.
        char pattern[] = "/tmp/cindral-dialogs-XXXXXX";
        dir = ::mkdtemp(pattern);
        // The shipped archive: a texture it lacks is an unknown texture.
        session.getResources().getSearchPath().addSearchDirectory(shippedAssetsDirectory());
        session.getResources().getSearchPath().addSearchDirectory(dir + "/");
        session.getResources().loadDefaults("quake.wad", "");
        frame = std::make_unique<mainFrame>(session);
        frame->useFileDialogs(files);
        frame->resize(1200, 800);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The frame goes first, while the session and the file dialogs it was given are still
        // alive.
        frame.reset();
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    mapEntity* openText(const std::string& name, const std::string& text) {
        return frame->openMap(write(name, text));
    }
    // Runs `id` with `act` on the modal dialog it opens.
    template <class dialog> void withModal(uint16_t id, std::function<void(dialog&)> act) {
        bool seen = false;
        // Queued before the command, because the command does not return until the modal dialog
        // has closed. The dialog's event loop then runs this lambda, and `act` has to close the
        // dialog to let the command finish.
        QTimer::singleShot(0, [&] {
            // A modal window of another type gives null here; it is closed below, so the test
            // fails on `seen` instead of waiting forever.
            auto* d = qobject_cast<dialog*>(QApplication::activeModalWidget());
            seen = d != nullptr;
            if (d)
                act(*d);
            else if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
        });
        frame->command(id);
        EXPECT_TRUE(seen);
    }
    // Finds the map's Map Errors window among the dialogs the frame keeps for that map; null when
    // none is open.
    mapErrorsDialog* errorsOf(mapEntity* map) {
        for (QWidget* w : frame->dialogs().windowsOf(map))
            if (auto* d = qobject_cast<mapErrorsDialog*>(w))
                return d;
        return nullptr;
    }
    // Gives the selected entities' names in selection order. An unnamed one becomes "?", so the
    // length still equals the selection count.
    std::vector<std::string> names(mapEntity& map) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < map.selectionCount(); ++i) {
            const std::string* n = map.selectionItem(i)->getKey("XMPentityname");
            out.push_back(n ? *n : "?");
        }
        return out;
    }

    std::string dir;
    fakePrompts prompts;
    fakeFileDialogs files;
    memorySettingsStore store;
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
};

// All the lights sit at the origin, since these tests tell them apart by keys and not by place.
std::string lightText(const std::string& name, const std::string& cls) {
    return "{\n\"classname\" \"" + cls + "\"\n\"XMPentityname\" \"" + name +
           "\"\n\"origin\" \"0 0 0\"\n}\n";
}

TEST_F(dialogsFixture, FindSelectsWhatMatchesAndTypingTicksUse) {
    mapEntity* map =
        openText("lights.map", "{\n\"classname\" \"worldspawn\"\n}\n" + lightText("a", "light") +
                                   lightText("b", "light_fluoro") + lightText("c", "light"));
    ASSERT_NE(map, nullptr);
    withModal<findDialog>(cmd::findEntity, [](findDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("101")->text(), "targetname");
        EXPECT_TRUE(d.findChild<QCheckBox*>("103")->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox*>("104")->isChecked());
        EXPECT_EQ(d.findChild<QLineEdit*>("102")->maxLength(), 49);
        auto* value = d.findChild<QLineEdit*>("102");
        for (QChar c : QString("LIGHT")) {
            // Sent as key presses because the tick on 104 has to come from typing. The events
            // carry text and no key code, which is enough for a line edit to insert the letter.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(value, &press);
        }
        EXPECT_TRUE(d.findChild<QCheckBox*>("104")->isChecked());
        d.findChild<QLineEdit*>("101")->setText("classname");
        d.findChild<QPushButton*>("1")->click();
    });
    // "LIGHT" finds the two "light" entities with case ignored, but not "light_fluoro": the whole
    // value has to match, not its beginning.
    EXPECT_EQ(names(*map), (std::vector<std::string>{"a", "c"}));
    // The ticks are kept as bits: 103 and 104 together give 6, and the case tick in the next Find
    // adds 1 to make 7.
    EXPECT_EQ(session.getOptions().findFlags, 6);
    withModal<findDialog>(cmd::findEntity, [](findDialog& d) {
        d.findChild<QLineEdit*>("101")->setText("classname");
        d.findChild<QLineEdit*>("102")->setText("LIGHT");
        d.findChild<QCheckBox*>("104")->setChecked(true);
        d.findChild<QCheckBox*>("150")->setChecked(true);
        d.findChild<QPushButton*>("1")->click();
    });
    // With case respected "LIGHT" matches nothing, and the earlier selection of a and c is
    // dropped, not kept.
    EXPECT_TRUE(names(*map).empty());
    EXPECT_EQ(session.getOptions().findFlags, 7);
    // The next Find starts with "Case sensitive" as it was left.
    withModal<findDialog>(cmd::findEntity, [](findDialog& d) {
        EXPECT_TRUE(d.findChild<QCheckBox*>("150")->isChecked());
        d.reject();
    });
}

TEST_F(dialogsFixture, MapErrorsListsTheCheckAndGotoCentresTheMapsViews) {
    // A named brush cut out of shape, and a brush with a texture no archive holds.
    const std::string text = "{\n\"classname\" \"worldspawn\"\n{\n\"classname\" \"brush\"\n"
                             "\"XMPentityname\" \"cut\"\n" +
                             cubeFaces + "}\n" +
                             cuboidText(256, 0, 0, 320, 64, 64, "nosuchtexture") + "}\n";
    mapEntity* map = openText("errors.map", text);
    ASSERT_NE(map, nullptr);
    // A file holds no brush out of shape: the fault is made in memory.
    for (entity* e : map->getEntityList())
        for (entity* inner : e->getEntityList())
            if (const std::string* name = inner->getKey("XMPentityname"); name && *name == "cut")
                dentFirstFace(*inner);
    // The loop above looks one level down and this one at the map's own list, so the brush is
    // found whether it hangs under another entity or directly under the map.
    for (entity* e : map->getEntityList())
        if (const std::string* name = e->getKey("XMPentityname"); name && *name == "cut")
            dentFirstFace(*e);
    frame->command(cmd::checkMap);
    // A QPointer turns null when its object is destroyed, which the last check of this test
    // depends on.
    QPointer<mapErrorsDialog> dialog = errorsOf(map);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    auto* list = dialog->findChild<QListWidget*>("101");
    std::vector<std::string> shown;
    for (int i = 0; i < list->count(); ++i)
        shown.push_back(list->item(i)->text().toStdString());
    std::vector<std::string> expected;
    // The expected lines come from the check itself at the normal tolerance, so the window has to
    // show the same lines in the same order.
    for (const mapErrorEntry& e : checkMap(*map, NORMAL_CHECK_TOLERANCE))
        expected.push_back(e.line);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Non convex, brush named: cut, face 0"),
              shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Unknown texture, Unnamed brush, face 0"),
              shown.end());
    const int normal = list->count();
    dialog->findChild<QComboBox*>("103")->setCurrentIndex(1);
    // Index 1 is the strict check, which may add lines to the normal ones but may not lose any.
    EXPECT_GE(list->count(), normal);
    // Back to the normal check, so the rows agree again with `shown`, from which the row to click
    // is worked out below.
    dialog->findChild<QComboBox*>("103")->setCurrentIndex(0);

    // A second Check Map brings the same window forward.
    frame->command(cmd::checkMap);
    // The same pointer shows that the window was reused, not replaced by a second one.
    EXPECT_EQ(errorsOf(map), dialog.data());

    // `shown` was filled from the list row by row, so an index in it is also a row number.
    const int cutRow = static_cast<int>(
        std::find(shown.begin(), shown.end(), "Non convex, brush named: cut, face 0") -
        shown.begin());
    list->setCurrentRow(cutRow);
    dialog->findChild<QPushButton*>("102")->click();
    ASSERT_EQ(names(*map), std::vector<std::string>{"cut"});
    vec3 mins;
    vec3 maxs;
    ASSERT_TRUE(entityBounds(*map->selectionItem(0), mins, maxs));
    for (mapWindow* w : frame->viewsOf(map)) {
        const pos& v = w->view();
        // The bounds are read along the two axes the view itself draws, so one check serves every
        // orientation. The slack follows the view's scale, taken without its sign.
        EXPECT_NEAR(v.centreU(), (mins[v.orienu] + maxs[v.orienu]) / 2, 2 * std::fabs(v.scaleU));
        EXPECT_NEAR(v.centreV(), (mins[v.orienv] + maxs[v.orienv]) / 2, 2 * std::fabs(v.scaleV));
    }
    // Its entity deleted, the line is never touched: Goto checks the map again.
    {
        // The block ends the edit before Goto is pressed, so the map is no longer being changed
        // when it is checked again.
        edit e(*map, "Delete");
        e.removeSelection();
        e.commit();
    }
    // This row still describes the deleted brush. Goto must select nothing and rebuild the list
    // without that line.
    list->setCurrentRow(cutRow);
    dialog->findChild<QPushButton*>("102")->click();
    EXPECT_EQ(map->selectionCount(), 0u);
    EXPECT_TRUE(list->findItems("named: cut", Qt::MatchContains).isEmpty());

    frame->closeMapDocument(map);
    QApplication::processEvents();
    // Closing the map has to destroy its error window, not just hide it.
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(dialogsFixture, KeyListShowsTheShippedText) {
    frame->command(cmd::keyList);
    auto* window = frame->mdi()->findChild<QMdiSubWindow*>("CDLKeyListClass");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Key List");
    // Read in binary, so the line ends reach the comparison as they are stored.
    std::ifstream in(std::string(CINDRAL_ASSETS_DIR) + "/keylist.txt", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("1000")->toPlainText().toStdString(), shipped);
    EXPECT_FALSE(window->findChild<QPlainTextEdit*>("1000")->isReadOnly());
}

TEST_F(dialogsFixture, SetQcPurgeAndTheFilesList) {
    // An empty WAD2 archive is only its 12-byte header: the mark, a count of 0 and a directory
    // offset of 12, low byte first. The length is passed because the text holds zero bytes, where
    // a plain C string would end.
    write("shared.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
    write("other.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
    const std::string qc = write("extra.qc", "/*QUAKED light (1 1 0) (-8 -8 -8) (8 8 8)\n*/\n");
    auto mapText = [](const std::string& wads) {
        return "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + wads + "\"\n}\n" +
               lightText("a", "light");
    };
    mapEntity* first = openText("first.map", mapText("shared.wad"));
    // shared.wad is used by both maps and other.wad by this one alone, which decides what Purge
    // may drop later.
    mapEntity* second = openText("second.map", mapText("shared.wad;other.wad"));
    ASSERT_TRUE(first && second);

    // Set QC on the active map (the second).
    files.answers = {qc};
    frame->command(cmd::setQc);
    EXPECT_EQ(files.calls.back().request.filters, "QC scripts (*.qc)|*.qc|");
    EXPECT_EQ(second->getClassList()->getFileName(), qc);
    EXPECT_EQ(*second->getKey("XMPqc"), qc);
    EXPECT_TRUE(second->isModified());
    EXPECT_FALSE(first->isModified());
    // An empty answer is a cancelled file dialog: the class list chosen before has to stay.
    files.answers = {std::nullopt};
    frame->command(cmd::setQc);
    EXPECT_EQ(second->getClassList()->getFileName(), qc);

    withModal<QDialog>(cmd::openFiles, [](QDialog& d) {
        auto* wads = d.findChild<QListWidget*>("101");
        auto* qcs = d.findChild<QListWidget*>("102");
        ASSERT_TRUE(wads && qcs);
        // Both maps name shared.wad, yet it is listed once: the default archive, then one line for
        // each different file in the order loaded.
        ASSERT_EQ(wads->count(), 3);
        EXPECT_EQ(wads->item(0)->text(), "quake.wad");
        EXPECT_EQ(wads->item(1)->text(), "shared.wad");
        EXPECT_EQ(wads->item(2)->text(), "other.wad");
        EXPECT_EQ(qcs->count(), 2);
        d.accept();
    });

    frame->command(cmd::purgeFiles);
    // With both maps open each archive is still in use, or is the default, so Purge drops none.
    EXPECT_EQ(session.getResources().archives().size(), 3u);
    // Set QC left the map marked as changed; the mark is cleared before the map is closed.
    second->clearModified();
    frame->closeMapDocument(second);
    frame->command(cmd::purgeFiles);
    std::vector<std::string> left;
    for (const textureArchive* a : session.getResources().archives())
        left.push_back(a->fileName());
    // Only other.wad lost its last user. shared.wad stays for the first map, and quake.wad stays
    // as the default though no map names it.
    EXPECT_EQ(left, (std::vector<std::string>{"quake.wad", "shared.wad"}));
    EXPECT_EQ(session.getResources().loadedClassLists().size(), 1u);
}

} // namespace
