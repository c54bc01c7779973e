/*
 * Builds the main window and joins its parts: the tray, the MDI area, the menus, the tools and the
 * command table. Menu items, tray buttons and accelerator keys end in command, which tries the
 * table first and then the active 2D view. Opening a map makes three views, asks for the default
 * camera and subscribes the frame to the map, so that later changes refresh titles, tray and
 * lists. The session opens and closes the documents; the frame has to take its windows down before
 * a document goes, an order that closeMapDocument and the destructor both keep.
 */
#include "app/ui/mainFrame.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/frameDialogs.h"
#include "app/ui/frameMenus.h"
#include "app/ui/frameToolHost.h"
#include "app/ui/frameTray.h"
#include "app/ui/mapChild.h"
#include "app/ui/mapWindow.h"
#include "app/ui/organiseWindows.h"
#include "camera/pos3D.h"
#include "platform/qt/qtFileDialogs.h"
#include "platform/qt/qtKeyMap.h"
#include "textures/ui/textureBrowser.h"
#include "textures/ui/textureListView.h"
#include "textures/wadFile.h"
#include "tools/toolSet.h"
#include "tools/ui/toolArt.h"
#include "views/pos.h"
#include "views/ui/mapView.h"
#include "views/viewList.h"

#include <QtCore/QMimeData>
#include <QtCore/QRandomGenerator>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>

namespace {

// Tells whether a widget takes typed characters, so that eventFilter leaves plain keys to it. A
// combo box counts only when it is editable. Null gives false.
bool isTextField(QWidget* w) {
    // The texture lists search by the letter typed.
    if (w && w->property("takesCharacters").toBool())
        return true;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
}

} // namespace

mainFrame::mainFrame(editorSession& session) : session(session) {
    setObjectName("CDLWinClass");
    setWindowTitle("Cindral");
    setWindowIcon(editorIcon());
    setAcceptDrops(true);
    tray = new frameTray(session.getOptions(), this);
    tray->activeMap = [this] { return activeMap(); };
    tray->currentTexture = [this] { return currentTexture(); };
    setCentralWidget(tray);
    mdiArea = new QMdiArea(tray);
    mdiArea->setObjectName("CDLMDIClient");
    // The dark green of the map area; a display of 8 bits or fewer keeps the
    // system colour.
    if (QWidget::depth() > 8)
        mdiArea->setBackground(QColor(41, 96, 32));
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The signal also comes with null when no child is active any more, and for children that are
    // not 2D views. Both skip the block below but still refresh the tray, which would otherwise go
    // on showing the former map.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* view = qobject_cast<mapWindow*>(w)) {
            this->session.viewState().views().activate(&view->view());
            if (view->surface())
                view->surface()->setFocus();
            if (toolSet* tools = this->session.tools(); tools && tools->current())
                tools->current()->viewActivated(view->view());
        }
        refreshTray();
        refreshTrayLists();
    });
    ownFileDialogs = std::make_unique<qtFileDialogs>(this);
    fileChooser = ownFileDialogs.get();
    tray->setClientArea(mdiArea);
    menuSet = std::make_unique<frameMenus>(
        *this, [this](uint16_t id, bool shift) { command(id, shift); },
        [this] { updateMenuStates(); });
    menuSet->toolbar()->setVisible(session.getOptions().showToolbar != 0);
    toolSide = std::make_unique<frameToolHost>(*this);
    std::vector<std::tuple<QString, QPixmap, bool>> toolEntries;
    // Has to run before the loop, which reads each tool's caption, picture and availability from
    // session.tools().
    session.startTools(*toolSide);
    for (int i = 0; i < TOOL_COUNT; ++i)
        toolEntries.emplace_back(QString::fromStdString(session.tools()->at(i).caption()),
                                 toolPicturePixmap(session.tools()->at(i).picture()),
                                 session.tools()->available(i));
    tray->setTools(toolEntries);
    showTool(session.tools()->indexOf(session.tools()->current()));
    // The tool is told which view is active, or null when the active child is not a 2D view.
    tray->onToolChosen = [this](int index) {
        mapWindow* active = activeView();
        this->session.tools()->choose(index, active ? &active->view() : nullptr);
    };
    // Each of these calls puts its handlers into the one table that command runs and handles looks
    // in.
    addFileCommands(*this, handlers);
    addEditCommands(*this, handlers);
    addModeCommands(*this, handlers);
    addOperateCommands(*this, handlers);
    addViewCommands(*this, handlers);
    addWindowCommands(*this, handlers);
    addArchiveCommands(*this, handlers);
    addCompileCommands(*this, handlers);
    addLightingCommands(*this, handlers);
    addDialogCommands(*this, handlers);
    addOrganiseCommands(*this, handlers);
    addGroupCommands(*this, handlers);
    addTextureCommands(*this, handlers);
    addCameraCommands(*this, handlers);
    addTouchUpCommands(*this, handlers);
    // Comes after all the add calls: an id whose handler is not yet in the table would lose its
    // menu item.
    menuSet->hideUnhandled([this](uint16_t id) { return handles(id); });
    tray->onCommand = [this](uint16_t id) {
        command(id, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    };
    // The result is kept in a member so that the destructor can end it; both callbacks use this
    // frame and must not outlive it.
    textureConservation = session.conservation().join([this] { conserveTextures(true); },
                                                      [this] { conserveTextures(false); });
    // Installed on the application, the filter is called for events of other windows and dialogs
    // too; eventFilter does the narrowing.
    qApp->installEventFilter(this);
    resize(1280, 860);
}

mainFrame::~mainFrame() {
    // What could call back into the frame is cut off first: the key filter, the texture callbacks,
    // the tools and the MDI signals. The windows are deleted after that, while the members they
    // may use still exist.
    qApp->removeEventFilter(this);
    textureConservation.reset();
    // The tools act through this frame: none is current once it goes.
    if (toolSet* tools = session.tools())
        tools->stop();
    // The tray and the menus go before the MDI area, which may still announce activations.
    disconnect(mdiArea, nullptr, this, nullptr);
    // Windows go before the documents they show, and while the frame is still whole: the map
    // windows, and the others (texture browsers) that follow a map or an archive.
    for (QMdiSubWindow* w : mdiArea->subWindowList()) {
        if (auto* view = qobject_cast<mapWindow*>(w)) {
            // The view is closed without a question before it is deleted. The loop walks a list
            // returned by value, so deleting windows does not disturb it.
            view->closeWithoutAsking();
            delete view;
        } else {
            delete w;
        }
    }
}

QAction* mainFrame::actionFor(uint16_t id) const {
    return menuSet->action(id);
}

QWidget* mainFrame::trayWidget(uint16_t id) const {
    return tray->control(id);
}

int mainFrame::traySize() const {
    return tray->traySize();
}

bool mainFrame::largeness() const {
    return session.getOptions().largeness != 0;
}

bool mainFrame::handles(uint16_t id) const {
    // The grid buttons' ids have no handler of the frame's: the active view takes them.
    return handlers.contains(id) || id == cmd::gridSmaller || id == cmd::gridLarger;
}

// Runs a command by its id and tells whether it was taken. The tray is refreshed here only when
// the frame's own table took it; otherwise the answer is the active view's, or false when no 2D
// view is active.
bool mainFrame::command(uint16_t id, bool shift) {
    if (handlers.run(id, shift)) {
        refreshTray();
        return true;
    }
    // Any other id goes to the active window.
    if (mapWindow* view = activeView())
        return view->command(id, shift);
    return false;
}

mapEntity* mainFrame::openMap(const std::string& path) {
    // The window appears once reading is under way, so a missing file shows only its message box.
    loadWindow loading(mapToGlobal(QPoint(20, 50)));
    modeless.add(&loading);
    mapEntity* document = session.openDocument(path, true, &loading);
    // A null document means that nothing was opened: no windows are made and the caller gets null.
    if (document)
        createMapWindows(document);
    return document;
}

void mainFrame::createMapWindows(mapEntity* document) {
    const QSize area = mdiArea->viewport()->size();
    // Horizontal and vertical axis of each view, with 0 for x, 1 for y and 2 for z: the three
    // views show x/y, y/z and x/z.
    const int axes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int i = 0; i < 3; ++i) {
        mapWindow* w = newView(document, axes[i][0], axes[i][1]);
        const windowRect r = initialViewRect(i, area.width(), area.height());
        w->setGeometry(r.x, r.y, r.width, r.height);
        // newView has already done this once, before the window had its rectangle; it is repeated
        // now that the size is known.
        w->initialPlacement();
    }
    // The retained camera comes with every new or opened map while it is available.
    openDefaultCamera(*this, *document);
    updateMapTitles(document);
    followDocument(document);
    refreshTray();
    refreshTrayLists();
}

// Subscribes the frame to a map once. A second call for the same map returns at the test, so the
// changes are not handled twice.
void mainFrame::followDocument(mapEntity* document) {
    if (!document || documentEvents.count(document))
        return;
    documentEvents[document] = document->subscribe([this, document](const documentChange& c) {
        if (c.closing()) {
            // The map is going: its subscription goes after this notification.
            QMetaObject::invokeMethod(
                this, [this, document] { documentEvents.erase(document); }, Qt::QueuedConnection);
            return;
        }
        // The worldspawn's "message" names the views.
        if (c.entitiesChanged())
            updateMapTitles(document);
        // Titles are updated for any followed map, but the tray and its lists show the active one,
        // so changes elsewhere stop here.
        if (document != activeMap())
            return;
        refreshTray();
        if (c.layers || c.currentLayer || c.entitiesChanged())
            refreshTrayLists();
    });
}

mapWindow* mainFrame::newView(mapEntity* document, int horizontal, int vertical) {
    auto* w = new mapWindow(*this, document, horizontal, vertical);
    mdiArea->addSubWindow(w);
    w->show();
    w->initialPlacement();
    updateMapTitles(document);
    return w;
}

void mainFrame::updateMapTitles(mapEntity* document) {
    for (mapWindow* w : viewsOf(document))
        w->updateTitle();
}

// Takes a map off the screen and then closes it. Dialogs, camera and views go first because they
// hold the map; the subscription follows, and the session closes the document last. The tray is
// refreshed afterwards so that it no longer shows the closed map.
void mainFrame::closeMapDocument(mapEntity* document) {
    modeless.closeWindowsOf(document);
    closeCameraOf(*this, document);
    for (mapWindow* w : viewsOf(document))
        w->closeWithoutAsking();
    documentEvents.erase(document);
    session.closeDocument(document);
    refreshTray();
    refreshTrayLists();
}

mapEntity* mainFrame::activeMap() const {
    return mapOfChild(mdiArea->activeSubWindow());
}

// Null when no child is active and also when the active one is of another kind, such as a texture
// browser, so callers have to test the result.
mapWindow* mainFrame::activeView() const {
    return qobject_cast<mapWindow*>(mdiArea->activeSubWindow());
}

::pos* mainFrame::viewFor(const mapEntity* document) const {
    // The active view is preferred when it shows this map. Failing that, the first of the map's
    // views is taken, and null is returned when it has none.
    if (mapWindow* active = activeView(); active && active->map() == document)
        return &active->view();
    const std::vector<mapWindow*> views = viewsOf(document);
    return views.empty() ? nullptr : &views.front()->view();
}

void mainFrame::showTool(int index) {
    toolSet* tools = session.tools();
    // A negative index stands for no tool; the picture shown before then stays.
    if (!tools || index < 0)
        return;
    tray->showTool(index, toolPicturePixmap(tools->at(index).picture()));
    if (onToolShown)
        onToolShown(tools->at(index).caption());
}

// Collects the 2D views of one map. Views already marked closed are left out even while the MDI
// area still lists them, so callers do not update or close them again.
std::vector<mapWindow*> mainFrame::viewsOf(const mapEntity* document) const {
    std::vector<mapWindow*> out;
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* view = qobject_cast<mapWindow*>(w);
            view && !view->isClosed() && view->map() == document)
            out.push_back(view);
    return out;
}

// Brings the tray, the limit items and the mode menus into line with the active child. Both
// pointers may be null, which unticks the limits and shows the map as unmodified.
void mainFrame::refreshTray() {
    mapEntity* map = activeMap();
    mapWindow* view = activeView();
    const uint16_t limits[3] = {cmd::limitX, cmd::limitY, cmd::limitZ};
    // Bit n of moveMask belongs to axis n: a mask of 5 (binary 101) ticks X and Z and leaves Y
    // unticked.
    for (int axis = 0; axis < 3; ++axis)
        menuSet->action(limits[axis])->setChecked(view && (view->view().moveMask & (1 << axis)));
    tray->showModified(map && map->isModified());
    followActiveMap(*this, map);
    tray->showTextures(map);
    updateModeMenus();
    tray->update();
    update();
}

// Without a map or a camera the menu falls back to the normal mode, and the second argument tells
// it that there is no camera.
void mainFrame::updateModeMenus() {
    const mapEntity* map = activeMap();
    menuSet->showModeMenu(map && map->camera ? map->camera->editMode : editModes::normal,
                          map && map->camera);
}

texture* mainFrame::currentTexture() const {
    // The map of the active 2D view, or else the active texture browser's.
    mapEntity* map = nullptr;
    if (mapWindow* view = activeView())
        map = view->map();
    else if (QMdiSubWindow* w = mdiArea->activeSubWindow())
        if (auto* browser = qobject_cast<textureBrowser*>(w->widget()))
            map = browser->map();
    // Only the map's main archive counts; without a map or such an archive the answer is null.
    const wadFile* archive = map ? mainArchive(map->getWads()) : nullptr;
    return archive ? archive->currentTexture() : nullptr;
}

void mainFrame::refreshTrayLists() {
    tray->refreshLists(activeMap());
}

void mainFrame::updateMenuStates() {
    const mapWindow* view = activeView();
    // The -1 stands for no active 2D view, so there is no map mode to mark.
    menuSet->updateStates(activeMap(), view ? view->view().mapMode : -1, session.getOptions());
    // The full-screen retained camera needs the retained camera.
    menuSet->action(cmd::fullScreenCamera)->setEnabled(session.direct3DInitialized);
    const mapEntity* map = activeMap();
    menuSet->updateLightingStates(map ? map->camera : nullptr, session.direct3DInitialized);
}

// Saves through the session's services, whose status text goes to each view of this map. The
// result is true for the outcome saved and for no other, which closeEvent relies on to keep the
// program open when a map was not written.
bool mainFrame::saveDocument(mapEntity* document, bool saveAs) {
    const saveServices services = session.saveServicesFor([this, document](std::string_view text) {
        for (mapWindow* v : viewsOf(document))
            v->setStatusText(std::string(text));
    });
    const fileNameChooser choose = [this] {
        return fileChooser->saveFile({"Save as", std::string(MAP_FILE_FILTERS), {}, {}});
    };
    const saveOutcome outcome = saveAs ? saveMapAs(*document, 0, choose, services)
                                       : saveMap(*document, 0, choose, services);
    refreshTray();
    return outcome == saveOutcome::saved;
}

void mainFrame::redrawAll() {
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* view = qobject_cast<mapWindow*>(w))
            view->redraw();
    // The texture lists draw with the palette and the captions option, which may have changed.
    for (textureBrowser* browser : browserList())
        browser->list().viewport()->update();
    tray->textures().viewport()->update();
    tray->update();
    update();
}

void mainFrame::redrawViewsOf(mapEntity* document) {
    ::redrawViewsOf(session.viewState().views(), document);
}

void mainFrame::showTipsIfWanted() {
    options& o = session.getOptions();
    if (!o.showTips)
        return;
    // The first tip is picked at random: bounded(n) gives 0 to n - 1, so a table of 10 tips starts
    // somewhere from 0 to 9.
    tipsDialog tips(QRandomGenerator::global()->bounded(static_cast<quint32>(tipsTable().size())),
                    true, this);
    tips.exec();
    o.showTips = tips.showTipsAfter() ? 1 : 0;
}

// Lets the session decide whether the program may end, giving it saveDocument as the way to save a
// map. A refusal ignores the event and the window stays open.
void mainFrame::closeEvent(QCloseEvent* event) {
    if (exitConfirmed) {
        event->accept();
        return;
    }
    const bool mayClose = session.confirmExit([this](mapEntity& document) {
        return saveDocument(&document, false) ? saveOutcome::saved : saveOutcome::failed;
    });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Remembered so that a second close event, should one arrive, is accepted without asking the
    // user again.
    exitConfirmed = true;
    event->accept();
}

void mainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void mainFrame::dropEvent(QDropEvent* event) {
    // Several files can be dropped at once and each is opened in turn; an address that is not a
    // local file is skipped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            openMap(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

// Hides the texture browsers' windows and withholds the tray's textures while true, and brings
// both back on false.
void mainFrame::conserveTextures(bool conserve) {
    for (textureBrowser* browser : browserList())
        if (QWidget* window = browser->parentWidget())
            window->setVisible(!conserve);
    tray->withholdTextures(conserve);
}

// Turns key presses into commands before the focused widget sees them. Returning false lets the
// key travel on to its widget; returning true uses it up. The tests run from the general to the
// particular, and a key becomes a command only when none of them gives it to someone else.
bool mainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    // Qt hands a key to the native window object before the focus widget. That object is not a
    // QWidget, so the cast gives null and the command does not run at that earlier stage.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys of this window only, and never while a modal dialog or a menu has
    // them.
    if (!widget || widget->window() != this || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto [id, mods] = acceleratorOf(*key);
    // An id of 0 means that the key is no accelerator. An id that nobody handles is also left to
    // the widget.
    if (id == 0 || !handles(id))
        return false;
    // Cut, Copy, Paste, Clear and Insert go to the active child: a window other than a 2D view
    // (the entity tree's Delete) handles its key itself.
    const bool forwarded = id == cmd::cut || id == cmd::copy || id == cmd::paste ||
                           id == cmd::clear || id == cmd::insert;
    if (forwarded && !qobject_cast<mapWindow*>(mdiArea->activeSubWindow()))
        return false;
    // A text field keeps its plain keys, and Ctrl+A (select all) although it is also Apply
    // current texture.
    if ((isPlainKey(mods) || id == cmd::applyCurrentTexture) &&
        (isTextField(widget) || isTextField(QApplication::focusWidget())))
        return false;
    // A key bound to a camera action is the camera's while it has the focus (Ctrl and Alt keys
    // stay accelerators).
    if (cameraTakesKey(QApplication::focusWidget(), virtualKeyFromEvent(*key),
                       (mods & keyMod::control) != 0, (mods & keyMod::alt) != 0))
        return false;
    // The key is used up whatever command answers: a grid key pressed with no active 2D view does
    // nothing, yet does not reach the widget either.
    command(id, (mods & keyMod::shift) != 0);
    return true;
}
