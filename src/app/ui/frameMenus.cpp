/*
 * Creates the frame's Qt actions once and afterwards changes their state in place. Construction
 * builds the menu bar first, which fills the `actions` map from command id to item, then the
 * popups that borrow some of those items, and last the toolbar, whose buttons are separate actions
 * except that the three axis limits are also entered in the map. A click runs a lambda that hands
 * the id to `dispatch`. The update methods reach items through `actions[...]`, so each id they
 * name must have been added during construction. The mode menus are kept apart and enter the bar
 * through `showModeMenu`.
 */
#include "app/ui/frameMenus.h"

#include "app/frameCommands.h"
#include "app/options.h"
#include "app/ui/primitiveMenu.h"
#include "camera/gl/glCamera.h"
#include "document/mapEntity.h"
#include "tools/toolSet.h"
#include "tools/ui/toolArt.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

namespace {

// Reads the modifier state Qt keeps from the latest input event. The lambdas call it when an
// action fires, so it answers for that click and not for the moment the menu was built.
bool shiftHeld() {
    return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

// Toolbar pictures, drawn so no artwork file has to ship: a letter or a sign on
// a tile.
QIcon glyphIcon(const QString& text, QColor colour) {
    // The picture is built in layers: a transparent square, the coloured tile with a darker edge,
    // then the text. The pen has to change to white between the last two, because one painter pen
    // draws both the outline and the letters.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(160), 1.5));
    g.setBrush(colour);
    g.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    g.setPen(Qt::white);
    QFont f("Liberation Sans");
    // Two signs need smaller type to stay inside the tile: "SF" is set 12 pixels high, a lone "O"
    // 17.
    f.setPixelSize(text.size() > 1 ? 12 : 17);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
    return QIcon(p);
}

} // namespace

// QPixmap needs the application object, so this may be called once QApplication exists and not
// from a static initialiser.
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
    // The front face runs from (14, 24) to (40, 50). The lines below join three of its corners to
    // the same corners moved by (+12, -12), so (40, 50) goes to (52, 38), and that shift gives the
    // cube its depth. The brush is off so that the tile shows through the face.
    g.drawRect(14, 24, 26, 26);
    g.drawLine(14, 24, 26, 12);
    g.drawLine(40, 24, 52, 12);
    g.drawLine(26, 12, 52, 12);
    g.drawLine(52, 12, 52, 38);
    g.drawLine(40, 50, 52, 38);
    return QIcon(p);
}

// The two callbacks are moved into the members, which the build methods use. The lambdas connected
// below capture `this`, so this object must stay at its address for as long as the frame's items
// can be triggered.
frameMenus::frameMenus(QMainWindow& frame, dispatcher dispatch, std::function<void()> aboutToShow)
    : frame(frame), dispatch(std::move(dispatch)), aboutToShow(std::move(aboutToShow)) {
    // The menu bar comes first because the popups built at its end take their items from
    // `actions`. The toolbar then adds the axis limits to the same map.
    buildMenuBar();
    buildToolbar();
}

// The id is stored twice, for two kinds of lookup: as the action's data, which `hideUnhandled`
// reads while walking the menus, and as the key in `actions`, which `action` and the update
// methods use. Adding an id a second time leaves both items in their menus, but the map then
// points at the later one, and the earlier one no longer gets its state renewed.
QAction* frameMenus::addCommand(QMenu* menu, uint16_t id, const char* caption, bool checkable) {
    auto* action = menu->addAction(QString::fromUtf8(caption));
    action->setData(id);
    action->setCheckable(checkable);
    actions[id] = action;
    // `triggered` is sent for a user's choice and not for `setChecked`, so the update methods can
    // set check marks without running commands. A checkable item has already flipped its own mark
    // when the command runs; the next update sets it from the real state.
    QObject::connect(action, &QAction::triggered, &frame,
                     [this, id] { dispatch(id, shiftHeld()); });
    return action;
}

// Uses `find` rather than `[]`, which would insert a null entry for an unknown id. Callers must be
// ready for a null answer.
QAction* frameMenus::action(uint16_t id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

void frameMenus::buildMenuBar() {
    QMenuBar* bar = frame.menuBar();
    QMenu* file = bar->addMenu("&File");
    addCommand(file, cmd::fileNew, "&New");
    // Qt shows the part of a caption after the tab in the menu's shortcut column and does no more
    // with it: it registers no key. Changing that text changes the display alone. The letter after
    // `&` is the one that picks the item in an open menu.
    addCommand(file, cmd::fileOpen, "&Open...\tCtrl+O");
    addCommand(file, cmd::insertGroup, "&Insert Group\tCtrl+I");
    addCommand(file, cmd::closeMap, "&Close");
    file->addSeparator();
    addCommand(file, cmd::fileSave, "&Save\tCtrl+S");
    addCommand(file, cmd::fileSaveAs, "Save &as...\tCtrl+Shift+S");
    addCommand(file, cmd::saveGroup, "Save &Group");
    QMenu* exportMenu = file->addMenu("&Export");
    addCommand(exportMenu, cmd::exportQuake, "&Quake");
    addCommand(file, cmd::options, "O&ptions...");
    file->addSeparator();
    // The recent files sit in the menu itself; their texts are renewed whenever it opens.
    for (uint16_t i = 0; i < 6; ++i)
        addCommand(file, static_cast<uint16_t>(cmd::recentFile0 + i), "- NO FILE -");
    file->addSeparator();
    addCommand(file, cmd::fileExit, "E&xit\tAlt+F4");

    QMenu* edit = bar->addMenu("&Edit");
    addCommand(edit, cmd::undo, "&Undo\tCtrl+Z");
    addCommand(edit, cmd::redo, "&Redo\tCtrl+Shift+Z");
    edit->addSeparator();
    addCommand(edit, cmd::insert, "&Insert\tins");
    addCommand(edit, cmd::cut, "Cu&t\tCtrl+X");
    addCommand(edit, cmd::copy, "&Copy\tCtrl+C");
    addCommand(edit, cmd::paste, "&Paste\tCtrl+V");
    addCommand(edit, cmd::clear, "C&lear\tDel");
    addCommand(edit, cmd::selectNone, "&Select None\tC");
    edit->addSeparator();
    addCommand(edit, cmd::duplicate, "&Duplicate\tCtrl+D");
    addCommand(edit, cmd::multiDupe, "&Multi Dupe\tShift+Ctrl+D");
    addCommand(edit, cmd::findEntity, "&Find Entity...\tCtrl+Shift+F");
    edit->addSeparator();
    addCommand(edit, cmd::findTexture, "Find &Texture...");
    addCommand(edit, cmd::replaceTexture, "R&eplace Texture...");

    QMenu* modes = bar->addMenu("&Modes");
    addCommand(modes, toolCommand::entity, "&Entity\tCtrl+E");
    addCommand(modes, toolCommand::brush, "&Brush\tCtrl+B");
    addCommand(modes, toolCommand::brushHandles, "Brush &Handles\tCtrl+M");
    modes->addSeparator();
    addCommand(modes, toolCommand::selectPartial, "Select &partial");
    addCommand(modes, toolCommand::selectFull, "&Select full");
    addCommand(modes, toolCommand::selectMultipleEntities, "Select Multiple Entities");
    addCommand(modes, toolCommand::layPath, "&Lay path");
    modes->addSeparator();
    addCommand(modes, toolCommand::next, "&Next\tTAB");
    modes->addSeparator();
    addCommand(modes, cmd::faceEdit, "&Face edit\tCtrl+F");
    addCommand(modes, cmd::touchUp, "&Touch up\tCtrl+U");

    // Operate and Tools in the order of the full menus; the items of tools still to come are
    // hidden until their commands have handlers (hideUnhandled).
    QMenu* operate = bar->addMenu("&Operate");
    // The order of this table is the order in the menu. An id may stand here before its command
    // has a handler, since `hideUnhandled` takes such items out of view.
    const std::pair<uint16_t, const char*> operateItems[] = {
        {51705, "&Matrix..."},
        {51698, "S&cale/Flip..."},
        {51984, "CSG &Subtraction\tS"},
        {51788, "CSG &Intersection"},
        {51725, "H&ollow"},
        {cmd::setLeading, "Set as &Leading"},
        {202, "&Group"},
        {203, "&Ungroup"},
        {cmd::showHidden, "&Show temp. hidden"},
        {cmd::hideSelection, "&Hide selection\tJ"},
    };
    for (const auto& [id, caption] : operateItems)
        addCommand(operate, id, caption);
    QMenu* toolsMenu = bar->addMenu("&Tools");
    const std::pair<uint16_t, const char*> toolItems[] = {
        {cmd::insertTemplate, "&Insert Template instance"},
        {cmd::embed, "E&mbed..."},
        {cmd::insertLayer, "Insert l&ayer"},
        {cmd::entityTree, "&Entity tree...\tCtrl+R"},
        {cmd::textureBrowser, "&Texture browser...\tCtrl+T"},
        {cmd::layersList, "&Layers list...\tCtrl+L"},
        {cmd::densityAnalysis, "&Density analysis..."},
        {cmd::memoryAnalysis, "&Memory analysis..."},
        {cmd::wadManager, "Wa&d Manager..."},
        {51713, "Set &QC..."},
        {51710, "P&urge redundant files"},
        {51683, "&Open files..."},
        {cmd::editWorldspawn, "Edit &worldspawn..."},
        {cmd::getInfo, "&Get info..."},
        {51708, "&Check Map..."},
    };
    for (const auto& [id, caption] : toolItems)
        addCommand(toolsMenu, id, caption);
    QMenu* pak = toolsMenu->addMenu("&Pak");
    addCommand(pak, cmd::pakNew, "&New...");
    addCommand(pak, cmd::pakTool, "&Tool...");

    QMenu* view = bar->addMenu("&View");
    QMenu* zoom = view->addMenu("&Zoom");
    addCommand(zoom, cmd::zoomIn, "&In\t+");
    addCommand(zoom, cmd::zoomOut, "&Out\t-");
    addCommand(zoom, cmd::zoomTo, "&To\t(hold d)");
    QMenu* grid = view->addMenu("&Grid");
    // The last argument makes an item checkable. An item that `updateStates` or
    // `updateLightingStates` marks needs it, because Qt ignores `setChecked` on an action that is
    // not checkable.
    addCommand(grid, cmd::gridToggle, "&Grid toggle\tG", true);
    addCommand(grid, cmd::snapToggle, "&Snap toggle\tG", true);
    grid->addSeparator();
    addCommand(grid, cmd::gridSmaller, "&Smaller\t[");
    addCommand(grid, cmd::gridLarger, "&Larger\t]");
    // Kept in a member because the toolbar's popup is this same menu and not a copy, so the check
    // marks set by `updateStates` appear in both places.
    mapModeMenu = view->addMenu("2D &Map mode");
    addCommand(mapModeMenu, cmd::modeNormal, "&Normal\tN", true);
    addCommand(mapModeMenu, cmd::modeMipMap, "1x1&MipMap", true);
    addCommand(mapModeMenu, cmd::modeHeights, "&Heights\tH", true);
    addCommand(mapModeMenu, cmd::modeLayerColour, "&Layer colour", true);
    view->addSeparator();
    addCommand(view, cmd::drawNames, "&Draw entity classnames", true);
    addCommand(view, cmd::drawLightRadius, "Draw light r&adius", true);
    addCommand(view, cmd::drawTemplates, "Draw &templates", true);
    addCommand(view, cmd::renderPointEntities, "Render point &entities", true);
    view->addSeparator();
    addCommand(view, cmd::centreOnSelection, "Center around &selection\tCtrl+N");
    addCommand(view, cmd::centreAndZoom, "Ce&nter and zoom\tQ");
    addCommand(view, cmd::zoomToFit, "Zoom to &fit");
    addCommand(view, cmd::cameraToStart, "3D &camera to start");

    // The Window menu is the ninth item of the full menu bar; the menus of tools
    // still to come are left out rather than shown empty.
    QMenu* lighting = bar->addMenu("&Lighting");
    addCommand(lighting, cmd::d3dHeadLamp, "D3D head &lamp", true);
    addCommand(lighting, cmd::d3dLightingPreview, "D3D lighting &preview", true);
    lighting->addSeparator();
    addCommand(lighting, cmd::quakeLightingOn, "&Quake lighting on");
    addCommand(lighting, cmd::quakeLightingOff, "Quake lighting &off");

    QMenu* compile = bar->addMenu("&Compile");
    addCommand(compile, cmd::compile, "&Compile!");

    QMenu* window = bar->addMenu("&Window");
    addCommand(window, cmd::tile, "Tile");
    addCommand(window, cmd::cascade, "&Cascade");
    addCommand(window, cmd::quarters, "&Quarters\tCtrl+Q");
    addCommand(window, cmd::xyLarge, "&XY large");
    addCommand(window, cmd::large3D, "&3D Large");
    addCommand(window, cmd::refreshAll, "&Refresh All\tR");
    addCommand(window, cmd::showToolbar, "Show Tool&bar", true);
    addCommand(window, cmd::keyList, "&Keylist\t?");
    window->addSeparator();
    addCommand(window, cmd::newTopView, "New &XY(Top) View\tCtrl+2");
    addCommand(window, cmd::newSideView, "New &YZ(Side) View\tCtrl+Y");
    addCommand(window, cmd::newFrontView, "New X&Z(Front) View\tCtrl+Z");
    addCommand(window, cmd::newD3DCamera, "New D&3D Camera\tCtrl+3");
    addCommand(window, cmd::newGLCamera, "New &GL Camera\tCtrl+G");
    addCommand(window, cmd::fullScreenCamera, "Full-screen D3D camera");
    window->addSeparator();
    addCommand(window, cmd::about, "&About");
    // The nine menus of the bar are connected one by one. Their submenus are not: when reached
    // through the bar they open from a menu whose own signal has already run the callback. A new
    // top-level menu must be added to this list, or opening it will not renew the states.
    for (QMenu* m : {file, edit, modes, operate, toolsMenu, view, lighting, compile, window})
        QObject::connect(m, &QMenu::aboutToShow, &frame, [this] {
            // Calling an empty `std::function` throws, so a frame may leave this callback out.
            // `dispatch` has no such test and must be given.
            if (aboutToShow)
                aboutToShow();
        });

    newWindowMenu = new QMenu(&frame);
    // The popup shares the Window menu's actions. Their connections come with them, and an item
    // hidden or greyed in one menu is so in the other. These ids must therefore be added above,
    // since `actions[...]` would give a null pointer for a missing one.
    newWindowMenu->addAction(actions[cmd::newTopView]);
    newWindowMenu->addAction(actions[cmd::newSideView]);
    newWindowMenu->addAction(actions[cmd::newFrontView]);
    newWindowMenu->addAction(actions[cmd::newD3DCamera]);
    newWindowMenu->addAction(actions[cmd::newGLCamera]);
    // Choices from this menu go to the same dispatch function, with Shift reported as not held
    // whatever the keyboard says.
    primitives = new primitiveMenu([this](uint16_t id) { dispatch(id, false); }, &frame);
    buildBrushMenu();
    buildModeMenus();
}

void frameMenus::buildModeMenus() {
    // Not items of the menu bar until their mode is on; their items are not the bar's either, so
    // `action` keeps answering the Modes menu's.
    auto menu = [this](const char* title, const char* name,
                       std::initializer_list<std::pair<uint16_t, const char*>> items) {
        // The frame is the parent and so owns the menu even while it is not in the bar.
        // `removeAction` in `showModeMenu` takes it out without deleting it, and it can be put
        // back later.
        auto* m = new QMenu(QString::fromUtf8(title), &frame);
        m->setObjectName(name);
        for (const auto& [id, caption] : items) {
            QAction* a = m->addAction(QString::fromUtf8(caption));
            a->setData(id);
            QObject::connect(a, &QAction::triggered, &frame,
                             [this, id] { dispatch(id, shiftHeld()); });
        }
        return m;
    };
    touchUpMenu = menu("Touch &up", "1006",
                       {{cmd::selectAllMarks, "&Select All Vertices\tL"},
                        {cmd::invertMarks, "&Invert Selection\tI"},
                        {cmd::touchUp, "&End touch up\tCtrl+U"}});
    faceEditMenu = menu("&Face-Edit", "1008",
                        {{cmd::selectAllMarks, "&Select All Faces\tL"},
                         {cmd::invertMarks, "&Invert Selection\tI"},
                         {cmd::faceEdit, "&End Face Edit\tCtrl+F"}});
}

// Can be called at any time and as often as wanted: a menu that is already where it belongs is
// left alone, so repeated calls neither duplicate it nor move it.
void frameMenus::showModeMenu(uint8_t editMode, bool cameraPresent) {
    if (positionerButton)
        positionerButton->setEnabled(cameraPresent);
    QMenuBar* bar = frame.menuBar();
    // 2 picks touch-up and 1 face edit. With any other value `wanted` is null, so no menu matches
    // it and the loop takes out whichever one is in the bar.
    QMenu* wanted = editMode == 2 ? touchUpMenu : editMode == 1 ? faceEditMenu : nullptr;
    for (QMenu* m : {touchUpMenu, faceEditMenu}) {
        const bool inBar = bar->actions().contains(m->menuAction());
        if (inBar && m != wanted)
            bar->removeAction(m->menuAction());
        else if (!inBar && m == wanted) {
            // Inserting before the entry at index 4 makes the menu the fifth, between Operate and
            // Tools in the full bar. Hidden entries count too. Going from face edit to touch-up,
            // the loop first puts touch-up before face edit, at index 4, and then removes face
            // edit, so touch-up still ends up fifth.
            const QList<QAction*> top = bar->actions();
            if (top.size() > 4)
                bar->insertMenu(top[4], m);
            else
                bar->addMenu(m);
        }
    }
}

void frameMenus::buildBrushMenu() {
    // Its items carry their ids; the tool that opens it sends the chosen one to the frame. They
    // are not the menu bar's items, so the bar's items stay the ones `action` answers.
    brushMenu = new QMenu(&frame);
    brushMenu->setObjectName("1011");
    // Unlike the other builders this one connects nothing. `frameToolHost::popup` runs the menu
    // and returns the chosen id; a `triggered` connection here would run the command a second
    // time.
    auto item = [this](uint16_t id, const char* caption) {
        QAction* a = brushMenu->addAction(QString::fromUtf8(caption));
        a->setData(id);
        return a;
    };
    item(cmd::flipX, "Flip &X\tCtrl+H");
    item(cmd::flipY, "Flip &Y\tCtrl+J");
    item(cmd::flipZ, "Flip &Z\tCtrl+K");
    brushMenu->addSeparator();
    item(cmd::cut, "Cu&t\tCtrl+X");
    item(cmd::copy, "&Copy\tCtrl+C");
    item(cmd::paste, "&Paste\tCtrl+V");
    item(cmd::duplicate, "&Dupe\tCtrl+D");
    brushMenu->addSeparator();
    item(cmd::group, "&Group");
    item(cmd::ungroup, "&Ungroup");
    item(cmd::csgSubtract, "&Subtract\tS");
    brushMenu->addSeparator();
    item(cmd::centreAndZoom, "Center and &Zoom\tQ");
    item(cmd::properties, "P&roperties\tAlt+Enter");
}

void frameMenus::buildToolbar() {
    tools = frame.addToolBar("Toolbar");
    // QMainWindow tells its toolbars apart by object name when it saves and restores their state.
    tools->setObjectName("toolbar");
    tools->setMovable(false);
    tools->setIconSize(QSize(24, 24));
    // Makes a new action with the same id as the menu item and leaves it out of `actions`. Greying
    // or checking the menu item therefore does not touch the button, and `action` keeps answering
    // the menu's item.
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
    button(cmd::groupPopup, "G+", QColor(70, 110, 170));
    tools->addSeparator();
    button(cmd::hideSelection, "H", QColor(120, 120, 120));
    tools->addSeparator();
    QAction* primitive = tools->addAction(
        QIcon(toolPicturePixmap(toolPicture::createCube).scaled(24, 24)), QString());
    primitive->setToolTip(QString::fromUtf8(toolTipText(cmd::primitivePopup).data()));
    primitive->setData(cmd::primitivePopup);
    QObject::connect(primitive, &QAction::triggered, &frame,
                     [this] { dispatch(cmd::primitivePopup, shiftHeld()); });
    tools->addSeparator();
    button(cmd::group, "G", QColor(150, 110, 60));
    button(cmd::ungroup, "SG", QColor(150, 110, 60));
    button(cmd::scaleFlip, "SF", QColor(150, 110, 60));
    button(cmd::multiDupe, "MD", QColor(150, 110, 60));
    tools->addSeparator();
    button(cmd::csgSubtract, "-", QColor(170, 60, 60));
    button(cmd::checkMap, "!", QColor(170, 120, 40));
    tools->addSeparator();
    auto pictureButton = [this](uint16_t id, int picture) {
        QAction* a = tools->addAction(QIcon(toolPicturePixmap(picture).scaled(24, 24)), QString());
        a->setToolTip(QString::fromUtf8(toolTipText(id).data(),
                                        static_cast<qsizetype>(toolTipText(id).size())));
        a->setData(id);
        QObject::connect(a, &QAction::triggered, &frame, [this, id] { dispatch(id, shiftHeld()); });
        return a;
    };
    pictureButton(cmd::touchUp, toolPicture::vertexSelector);
    button(cmd::faceEdit, "FE", QColor(90, 140, 80));
    tools->addSeparator();
    button(cmd::applyCurrentTexture, "T", QColor(150, 110, 60));
    tools->addSeparator();
    // Kept in a member because `showModeMenu` enables it when a camera is present. It starts
    // greyed, as no camera has been reported yet.
    positionerButton = pictureButton(toolCommand::cameraPositioner, toolPicture::cameraPosition);
    positionerButton->setEnabled(false);
    tools->addSeparator();
    button(cmd::cameraDetailPopup, "3D", QColor(90, 140, 80));
    button(cmd::mapModePopup, "2D", QColor(90, 140, 80));
    tools->addSeparator();
    button(cmd::newWindowPopup, "+", QColor(90, 140, 80));
    tools->addSeparator();
    // The axis limits have no menu item, so these buttons are entered in `actions` themselves and
    // `action` can answer them. All three start pressed. The update methods do not touch them, so
    // after this a button keeps whatever state the user's clicks give it.
    for (uint16_t id : {cmd::limitX, cmd::limitY, cmd::limitZ}) {
        const QString axis = id == cmd::limitX ? "X" : id == cmd::limitY ? "Y" : "Z";
        QAction* a = button(id, axis, QColor(160, 90, 60), true);
        a->setChecked(true);
        actions[id] = a;
    }
}

// Sets the items from the map, the view's mode and the options and reads nothing back from the
// menus, so a mark that a click has flipped is put right here. Without a map, undo and redo are
// greyed and the grid and snap marks are cleared.
void frameMenus::updateStates(mapEntity* map, int mapMode, const options& o) {
    actions[cmd::undo]->setEnabled(map && map->getUndo().stepCount() != 0);
    actions[cmd::redo]->setEnabled(map && map->getUndo().canRedo());
    actions[cmd::drawNames]->setChecked(o.entityNames != 0);
    actions[cmd::drawLightRadius]->setChecked(o.drawLightRadius != 0);
    actions[cmd::drawTemplates]->setChecked(o.drawTemplates != 0);
    actions[cmd::renderPointEntities]->setChecked(o.renderPointEntities != 0);
    actions[cmd::showToolbar]->setChecked(o.showToolbar != 0);
    actions[cmd::gridToggle]->setChecked(map && (map->viewFlags & viewFlag::grid));
    actions[cmd::snapToggle]->setChecked(map && (map->viewFlags & viewFlag::snap));
    // The four modes are compared one by one, so at most one is marked. With mode 2 Heights is
    // marked; with -1 none is.
    actions[cmd::modeNormal]->setChecked(mapMode == 0);
    actions[cmd::modeMipMap]->setChecked(mapMode == 1);
    actions[cmd::modeHeights]->setChecked(mapMode == 2);
    actions[cmd::modeLayerColour]->setChecked(mapMode == 3);
    updateRecentFiles(o);
}

void frameMenus::updateLightingStates(const pos3D* camera, bool direct3D) {
    // The OpenGL camera ignores light bits: only the Quake lighting changes its picture.
    const bool lightBits = camera && direct3D && !dynamic_cast<const GLpos3D*>(camera);
    // Without a camera the bits are 0, which saves the lines below a null test. Bits of 12 mark
    // both the head lamp (4) and the preview (8), bits of 4 the head lamp alone.
    const uint8_t bits = camera ? camera->getLightFlags() : 0;
    actions[cmd::d3dHeadLamp]->setEnabled(lightBits);
    // The mark also needs `lightBits`, so a greyed item does not go on showing the bits of a
    // camera that cannot use them.
    actions[cmd::d3dHeadLamp]->setChecked(lightBits && (bits & 4) != 0);
    actions[cmd::d3dLightingPreview]->setEnabled(lightBits);
    actions[cmd::d3dLightingPreview]->setChecked(lightBits && (bits & 8) != 0);
    actions[cmd::quakeLightingOn]->setEnabled(camera != nullptr);
    actions[cmd::quakeLightingOff]->setEnabled(camera != nullptr);
}

// Sets visibility both ways, so it can be run again after the set of handlers changes and will
// bring items back. It walks the menu bar alone: toolbar buttons stay as they are, and so does a
// mode menu that is not in the bar at the time. The new-window popup follows, because it shares
// its actions with the Window menu.
void frameMenus::hideUnhandled(const std::function<bool(uint16_t)>& handles) {
    // Answers whether the menu has anything left to show. It is a named `std::function` because a
    // plain lambda cannot call itself by name.
    std::function<bool(QMenu*)> walk = [&](QMenu* menu) {
        bool any = false;
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                // The walk is done before the result is joined to `any`. Written as `any ||
                // walk(...)`, it would be skipped once one item was visible, and the items of
                // later submenus would keep their old state.
                const bool shown = walk(a->menu());
                a->setVisible(shown);
                any = any || shown;
            } else if (a->data().isValid()) {
                // Separators carry no data and do not reach this point. They do not count as
                // content either, so a menu with nothing but separators left is hidden.
                const bool shown = handles(static_cast<uint16_t>(a->data().toUInt()));
                a->setVisible(shown);
                any = any || shown;
            }
        }
        return any;
    };
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu())
            top->setVisible(walk(top->menu()));
}

// Searches the toolbar itself, since for most ids `actions` holds the menu's item, which has no
// button. The test for valid data keeps separators from matching id 0.
QWidget* frameMenus::toolbarButton(uint16_t id) const {
    for (QAction* a : tools->actions())
        if (a->data().isValid() && a->data().toUInt() == id)
            return tools->widgetForAction(a);
    return nullptr;
}

// The six items were added by `buildMenuBar`, and both loops must run over the same count.
// `previousFiles` must have at least six entries; an empty one means a free place.
void frameMenus::updateRecentFiles(const options& o) {
    const auto& files = o.previousFiles;
    for (uint16_t i = 0; i < 6; ++i) {
        QAction* a = actions[static_cast<uint16_t>(cmd::recentFile0 + i)];
        // The number doubles as the key that picks the item: the first file "a.map" becomes "&1
        // a.map", shown with the 1 underlined.
        a->setText(files[i].empty()
                       ? QString("- NO FILE -")
                       : QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
        a->setEnabled(!files[i].empty());
    }
}
