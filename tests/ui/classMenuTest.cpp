// The entity-class popup built from a class list's menu: submenus per prefix, command ids
// 1000 + index, and the choice coming back from a click.

#include "app/ui/classMenu.h"
#include "document/entityClass.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

// Loads four class definitions from text, checks the popup built from them, and then runs that
// popup with real mouse events. A menu item carries only a command id, so the checks turn an id
// back into a list index and read the class name there. Qt widgets need an application object, so
// the constructor calls qtTestApp before a test builds a menu. chooseClass does not return while
// its popup is open, so each answer is queued on a timer beforehand.
struct classMenuFixture : ::testing::Test {
    classMenuFixture() {
        qtTestApp();
        list.loadText("/*QUAKED info_player_start (1 0 0) (-16 -16 -24) (16 16 32)\n*/\n"
                      "/*QUAKED info_null (0 0.5 0) (-4 -4 -4) (4 4 4)\n*/\n"
                      "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n"
                      "/*QUAKED R&D_thing (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n",
                      "t.qc");
    }
    // The class whose command id an item carries.
    std::string classOf(const QAction* a) const {
        // The id less the first id is the class's index: 1002 gives index 2. It suits items that
        // carry a class, not the ones that open a submenu.
        return list.getClasses()
            .itemAt(static_cast<std::size_t>(a->data().toInt() - CLASS_MENU_FIRST_ID))
            ->getName();
    }
    fakePrompts prompts;
    entityClassList list;
};

TEST_F(classMenuFixture, theMenuFollowsTheClassList) {
    const auto menu = buildClassMenu(list);
    QStringList top;
    for (const QAction* a : menu->actions())
        top << a->text();
    // Qt takes a single '&' in item text as a shortcut mark, so the name R&D_thing has to be
    // written with two.
    EXPECT_EQ(top, (QStringList{"special", "info", "light", "R&&D_thing"}));
    const QMenu* info = menu->actions()[1]->menu();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->actions().size(), 2);
    // The text defines info_player_start first, yet info_null leads the submenu, so the ids must
    // follow the class and not the row.
    EXPECT_EQ(info->actions()[0]->text(), "info_null");
    EXPECT_EQ(classOf(info->actions()[0]), "info_null");
    EXPECT_EQ(classOf(info->actions()[1]), "info_player_start");
    EXPECT_EQ(classOf(menu->actions()[3]), "R&D_thing") << "an '&' is shown, not a mnemonic";
    // A submenu counts for its entries and a plain item for one; a total equal to the list's count
    // rules out a dropped class.
    int items = 0;
    for (const QAction* a : menu->actions())
        items += a->menu() ? static_cast<int>(a->menu()->actions().size()) : 1;
    EXPECT_EQ(static_cast<std::size_t>(items), list.count());
}

TEST_F(classMenuFixture, aClickAnswersTheClassCommandAndEscapeNone) {
    auto clickItem = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            for (QAction* a : popup->actions())
                if (a->text() == text) {
                    // actionGeometry is in the popup's own coordinates, while a mouse event also
                    // needs the screen position.
                    const QPointF at = popup->actionGeometry(a).center();
                    const QPointF global = popup->mapToGlobal(at);
                    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(popup, &press);
                    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(popup, &release);
                }
        });
    };
    clickItem("light");
    const std::optional<int> chosen = chooseClass(list, QPoint(100, 100));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(list.getClasses().itemAt(static_cast<std::size_t>(*chosen - 1000))->getName(),
              "light");

    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    EXPECT_EQ(chooseClass(list, QPoint(100, 100)), std::nullopt);
}

} // namespace
