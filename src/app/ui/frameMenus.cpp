#include "app/ui/frameMenus.h"

#include "app/frameCommands.h"
#include "app/options.h"
#include "document/mapEntity.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

namespace {

bool shiftHeld() {
    return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

// Toolbar pictures, drawn so no artwork file has to ship: a letter or a sign on
// a tile.
QIcon glyphIcon(const QString& text, QColor colour) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(160), 1.5));
    g.setBrush(colour);
    g.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    g.setPen(Qt::white);
    QFont f("Liberation Sans");
    f.setPixelSize(text.size() > 1 ? 12 : 17);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
    return QIcon(p);
}

} // namespace

QIcon editorIcon() {
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(41, 96, 32));
    g.setPen(QPen(QColor(20, 50, 15), 2));
    g.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    g.setPen(QPen(QColor(0, 128, 255), 4));
    g.setBrush(Qt::NoBrush);
    g.drawRect(14, 24, 26, 26);
    g.drawLine(14, 24, 26, 12);
    g.drawLine(40, 24, 52, 12);
    g.drawLine(26, 12, 52, 12);
    g.drawLine(52, 12, 52, 38);
    g.drawLine(40, 50, 52, 38);
    return QIcon(p);
}

frameMenus::frameMenus(QMainWindow& frame, dispatcher dispatch, std::function<void()> aboutToShow)
    : frame(frame), dispatch(std::move(dispatch)), aboutToShow(std::move(aboutToShow)) {
    buildMenuBar();
    buildToolbar();
}

QAction* frameMenus::addCommand(QMenu* menu, uint16_t id, const char* caption, bool checkable) {
    auto* action = menu->addAction(QString::fromUtf8(caption));
    action->setData(id);
    action->setCheckable(checkable);
    actions[id] = action;
    QObject::connect(action, &QAction::triggered, &frame,
                     [this, id] { dispatch(id, shiftHeld()); });
    return action;
}

QAction* frameMenus::action(uint16_t id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

void frameMenus::buildMenuBar() {
    QMenuBar* bar = frame.menuBar();
    QMenu* file = bar->addMenu("&File");
    addCommand(file, cmd::fileNew, "&New");
    addCommand(file, cmd::fileOpen, "&Open...\tCtrl+O");
    addCommand(file, cmd::closeMap, "&Close");
    file->addSeparator();
    addCommand(file, cmd::fileSave, "&Save\tCtrl+S");
    addCommand(file, cmd::fileSaveAs, "Save &as...\tCtrl+Shift+S");
    QMenu* exportMenu = file->addMenu("&Export");
    addCommand(exportMenu, cmd::exportQuake, "&Quake");
    file->addSeparator();
    // The recent files sit in the menu itself; their texts are renewed whenever it opens.
    for (uint16_t i = 0; i < 6; ++i)
        addCommand(file, static_cast<uint16_t>(cmd::recentFile0 + i), "- NO FILE -");
    file->addSeparator();
    addCommand(file, cmd::fileExit, "E&xit\tAlt+F4");

    QMenu* edit = bar->addMenu("&Edit");
    addCommand(edit, cmd::undo, "&Undo\tCtrl+Z");
    addCommand(edit, cmd::redo, "&Redo\tCtrl+Shift+Z");

    QMenu* toolsMenu = bar->addMenu("&Tools");
    addCommand(toolsMenu, cmd::textureBrowser, "&Texture browser...\tCtrl+T");
    addCommand(toolsMenu, cmd::wadManager, "Wa&d Manager...");

    QMenu* view = bar->addMenu("&View");
    QMenu* zoom = view->addMenu("&Zoom");
    addCommand(zoom, cmd::zoomIn, "&In\t+");
    addCommand(zoom, cmd::zoomOut, "&Out\t-");
    addCommand(zoom, cmd::zoomTo, "&To\t(hold d)");
    QMenu* grid = view->addMenu("&Grid");
    addCommand(grid, cmd::gridToggle, "&Grid toggle\tG", true);
    addCommand(grid, cmd::snapToggle, "&Snap toggle\tG", true);
    grid->addSeparator();
    addCommand(grid, cmd::gridSmaller, "&Smaller\t[");
    addCommand(grid, cmd::gridLarger, "&Larger\t]");
    mapModeMenu = view->addMenu("2D &Map mode");
    addCommand(mapModeMenu, cmd::modeNormal, "&Normal\tN", true);
    addCommand(mapModeMenu, cmd::modeMipMap, "1x1&MipMap", true);
    addCommand(mapModeMenu, cmd::modeHeights, "&Heights\tH", true);
    addCommand(mapModeMenu, cmd::modeLayerColour, "&Layer colour", true);
    view->addSeparator();
    addCommand(view, cmd::drawNames, "&Draw entity classnames", true);
    addCommand(view, cmd::drawLightRadius, "Draw light r&adius", true);
    addCommand(view, cmd::drawTemplates, "Draw &templates", true);
    view->addSeparator();
    addCommand(view, cmd::centreOnSelection, "Center around &selection\tCtrl+N");
    addCommand(view, cmd::centreAndZoom, "Ce&nter and zoom\tQ");
    addCommand(view, cmd::zoomToFit, "Zoom to &fit");

    // The Window menu is the ninth item of the full menu bar; the menus of tools
    // still to come are left out rather than shown empty.
    QMenu* window = bar->addMenu("&Window");
    addCommand(window, cmd::tile, "Tile");
    addCommand(window, cmd::cascade, "&Cascade");
    addCommand(window, cmd::quarters, "&Quarters\tCtrl+Q");
    addCommand(window, cmd::xyLarge, "&XY large");
    addCommand(window, cmd::large3D, "&3D Large");
    addCommand(window, cmd::refreshAll, "&Refresh All\tR");
    addCommand(window, cmd::showToolbar, "Show Tool&bar", true);
    window->addSeparator();
    addCommand(window, cmd::newTopView, "New &XY(Top) View\tCtrl+2");
    addCommand(window, cmd::newSideView, "New &YZ(Side) View\tCtrl+Y");
    addCommand(window, cmd::newFrontView, "New X&Z(Front) View\tCtrl+Z");
    window->addSeparator();
    addCommand(window, cmd::about, "&About");
    for (QMenu* m : {file, edit, toolsMenu, view, window})
        QObject::connect(m, &QMenu::aboutToShow, &frame, [this] {
            if (aboutToShow)
                aboutToShow();
        });

    newWindowMenu = new QMenu(&frame);
    newWindowMenu->addAction(actions[cmd::newTopView]);
    newWindowMenu->addAction(actions[cmd::newSideView]);
    newWindowMenu->addAction(actions[cmd::newFrontView]);
}

void frameMenus::buildToolbar() {
    tools = frame.addToolBar("Toolbar");
    tools->setObjectName("toolbar");
    tools->setMovable(false);
    tools->setIconSize(QSize(24, 24));
    auto button = [this](uint16_t id, const QString& glyph, QColor colour, bool checkable = false) {
        QAction* a = tools->addAction(glyphIcon(glyph, colour), QString());
        a->setToolTip(QString::fromUtf8(toolTipText(id).data(),
                                        static_cast<qsizetype>(toolTipText(id).size())));
        a->setData(id);
        a->setCheckable(checkable);
        QObject::connect(a, &QAction::triggered, &frame, [this, id] { dispatch(id, shiftHeld()); });
        return a;
    };
    button(cmd::fileOpen, "O", QColor(70, 110, 170));
    button(cmd::fileSave, "S", QColor(70, 110, 170));
    tools->addSeparator();
    button(cmd::mapModePopup, "2D", QColor(90, 140, 80));
    tools->addSeparator();
    button(cmd::newWindowPopup, "+", QColor(90, 140, 80));
    tools->addSeparator();
    for (uint16_t id : {cmd::limitX, cmd::limitY, cmd::limitZ}) {
        const QString axis = id == cmd::limitX ? "X" : id == cmd::limitY ? "Y" : "Z";
        QAction* a = button(id, axis, QColor(160, 90, 60), true);
        a->setChecked(true);
        actions[id] = a;
    }
}

void frameMenus::updateStates(mapEntity* map, int mapMode, const options& o) {
    actions[cmd::undo]->setEnabled(map && map->getUndo().stepCount() != 0);
    actions[cmd::redo]->setEnabled(map && map->getUndo().canRedo());
    actions[cmd::drawNames]->setChecked(o.entityNames != 0);
    actions[cmd::drawLightRadius]->setChecked(o.drawLightRadius != 0);
    actions[cmd::drawTemplates]->setChecked(o.drawTemplates != 0);
    actions[cmd::showToolbar]->setChecked(o.showToolbar != 0);
    actions[cmd::gridToggle]->setChecked(map && (map->viewFlags & viewFlag::grid));
    actions[cmd::snapToggle]->setChecked(map && (map->viewFlags & viewFlag::snap));
    actions[cmd::modeNormal]->setChecked(mapMode == 0);
    actions[cmd::modeMipMap]->setChecked(mapMode == 1);
    actions[cmd::modeHeights]->setChecked(mapMode == 2);
    actions[cmd::modeLayerColour]->setChecked(mapMode == 3);
    updateRecentFiles(o);
}

void frameMenus::updateRecentFiles(const options& o) {
    const auto& files = o.previousFiles;
    for (uint16_t i = 0; i < 6; ++i) {
        QAction* a = actions[static_cast<uint16_t>(cmd::recentFile0 + i)];
        a->setText(files[i].empty()
                       ? QString("- NO FILE -")
                       : QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
        a->setEnabled(!files[i].empty());
    }
}
