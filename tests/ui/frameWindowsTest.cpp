// The plumbing the frame's windows share: the list of modeless windows and the maps they belong
// to, the "belongs to a map" children through which the active map is found, and the Qt file
// dialogs with their filters.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/dialogList.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapChild.h"
#include "app/ui/mapWindow.h"
#include "platform/qt/qtFileDialogs.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"
#include "ui/shownFrame.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A modeless window that may refuse to close.
class stubborn : public QWidget {
  public:
    bool refuse = false;

  protected:
    void closeEvent(QCloseEvent* e) override {
        if (refuse)
            e->ignore();
    }
};

// An MDI child of a map that is not a 2D view (a layer window, a texture browser).
class mapTool : public QWidget, public mapChild {
  public:
    explicit mapTool(mapEntity* m) : shown(m) {}
    mapEntity* map() const override { return shown; }
    mapEntity* shown;
};

struct windowsFixture : shownFrame {
    windowsFixture() : shownFrame("windows") {}
};

TEST_F(windowsFixture, closingAMapClosesItsWindowsFirstAndOnlyItsOwn) {
    frame->command(cmd::fileNew);
    frame->command(cmd::fileNew);
    mapEntity* first = session.documents()[0].get();
    mapEntity* second = session.documents()[1].get();
    dialogList& dialogs = frame->dialogs();

    auto* polite = new QWidget;
    polite->setAttribute(Qt::WA_DeleteOnClose);
    auto* refusing = new stubborn;
    refusing->refuse = true;
    auto* other = new QWidget(frame.get(), Qt::Tool);
    auto* anyMap = new QWidget(frame.get(), Qt::Tool);
    dialogs.add(polite, first);
    dialogs.add(refusing, first);
    dialogs.add(other, second);
    dialogs.add(anyMap);
    for (QWidget* w : {polite, static_cast<QWidget*>(refusing), other, anyMap})
        w->show();
    QPointer<QWidget> politeAlive(polite), refusingAlive(refusing);
    EXPECT_EQ(dialogs.windowsOf(first), (std::vector<QWidget*>{polite, refusing}));
    EXPECT_EQ(dialogs.mapOf(other), second);

    frame->closeMapDocument(first);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(politeAlive) << "closed, and gone with WA_DeleteOnClose";
    EXPECT_FALSE(refusingAlive) << "a window may not outlive its map";
    EXPECT_EQ(dialogs.windows(), (std::vector<QWidget*>{other, anyMap}));
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(session.documents().size(), 1u);

    // A window that goes by itself leaves the list.
    delete other;
    EXPECT_EQ(dialogs.windows(), (std::vector<QWidget*>{anyMap}));
}

TEST_F(windowsFixture, theActiveMapIsFoundThroughAnyChildThatBelongsToOne) {
    frame->command(cmd::fileNew);
    mapEntity* map = session.documents()[0].get();
    QMdiSubWindow* tool = frame->mdi()->addSubWindow(new mapTool(map));
    tool->show();
    frame->mdi()->setActiveSubWindow(tool);
    EXPECT_EQ(frame->activeMap(), map);
    EXPECT_EQ(frame->activeView(), nullptr);
    QMdiSubWindow* plain = frame->mdi()->addSubWindow(new QWidget);
    plain->show();
    frame->mdi()->setActiveSubWindow(plain);
    EXPECT_EQ(frame->activeMap(), nullptr);
    frame->mdi()->setActiveSubWindow(frame->viewsOf(map)[1]);
    EXPECT_EQ(frame->activeMap(), map);
    // The tool window belongs to the map: closing the map takes it along.
    frame->dialogs().add(tool->widget(), map);
    QPointer<QMdiSubWindow> toolAlive(tool);
    frame->closeMapDocument(map);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!toolAlive || !toolAlive->isVisible());
}

TEST_F(windowsFixture, tileAndCascadeLeaveTheModelessWindowsWhereTheyAre) {
    frame->command(cmd::fileNew);
    mapEntity* map = session.documents()[0].get();
    QMdiSubWindow* layers = frame->mdi()->addSubWindow(new mapTool(map));
    layers->show();
    layers->setGeometry(700, 300, 150, 200);
    frame->dialogs().add(layers->widget(), map);
    const auto views = frame->viewsOf(map);
    for (uint16_t id : {cmd::tile, cmd::cascade}) {
        for (mapWindow* v : views)
            v->setGeometry(10, 10, 50, 50);
        frame->command(id);
        EXPECT_EQ(layers->geometry(), QRect(700, 300, 150, 200));
        EXPECT_TRUE(layers->isVisible());
        EXPECT_NE(views[0]->geometry(), views[1]->geometry()) << id;
        EXPECT_GT(views[0]->width(), 50) << id;
    }
}

// Qt's own dialog, whatever the desktop: its filters show upper-case names too.
TEST(qtFileDialogs, filtersMatchInAnyCaseAndTheChosenFileComesBack) {
    qtTestApp();
    EXPECT_EQ(
        qtNameFilters("Extended Maps (*.xmp)|*.xmp|All Maps|*.map;*.xmp|PCX files(*.pcx)|*.pcx|"),
        (QStringList{"Extended Maps (*.xmp)", "All Maps (*.map *.xmp)", "PCX files (*.pcx)"}));

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cindral-dialogs-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"E1M1.MAP", "start.map", "notes.txt", "work.Xmp"})
        std::ofstream(dir / name) << "x";
    QStringList shown;
    // Looks at the open dialog and types the name; whatever fails, the dialog goes, so a failure
    // never leaves the test waiting on it.
    auto answer = [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Open");
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* list = dialog->findChild<QListView*>("listView");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(list && name);
        // The folder is read in the background.
        QElapsedTimer waited;
        waited.start();
        while (list->model()->rowCount(list->rootIndex()) < 3 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < list->model()->rowCount(list->rootIndex()); ++i)
            shown << list->model()->index(i, 0, list->rootIndex()).data().toString();
        name->setText("E1M1.MAP"); // typed as a user would
        QMetaObject::invokeMethod(dialog, "accept");
    };
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    qtFileDialogs dialogs;
    const auto chosen =
        dialogs.openFile({"Open", "All Maps|*.map;*.xmp|Texts|*.txt|", dir.string(), {}});
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"E1M1.MAP", "start.map", "work.Xmp"}));
    EXPECT_EQ(chosen, (dir / "E1M1.MAP").string());

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(dialogs.saveFile({"Save as", "Logs|*.log|", dir.string(), "x.log"}), std::nullopt);
    std::filesystem::remove_all(dir);
}

} // namespace
