#include "app/ui/mainFrame.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/frameDialogs.h"
#include "app/ui/mapWindow.h"
#include "document/mapWriter.h"
#include "platform/qt/qtKeyMap.h"
#include "platform/userPrompts.h"
#include "views/pos.h"
#include "views/ui/mapView.h"
#include "views/viewList.h"

#include <QtCore/QMimeData>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <filesystem>
#include <strings.h>

// The central widget: the MDI area and the tray, laid out by the frame's table,
// with the border between them that the mouse drags.
class trayHost : public QWidget {
  public:
    explicit trayHost(mainFrame& frame) : QWidget(&frame), frame(frame) { setMouseTracking(true); }

  protected:
    void resizeEvent(QResizeEvent*) override { frame.layoutTray(); }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton &&
            isTrayBorder(width(), height(), frame.traySize(), p.x(), p.y())) {
            dragging = true;
            grabMouse(Qt::SizeHorCursor);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (dragging) {
            frame.session.getOptions().rightTraySize =
                static_cast<uint16_t>(std::min(trayWidthForDrag(width(), p.x()), 65535));
            frame.layoutTray();
            repaint();
        } else {
            setCursor(isTrayBorder(width(), height(), frame.traySize(), p.x(), p.y())
                          ? Qt::SizeHorCursor
                          : Qt::ArrowCursor);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (dragging) {
            dragging = false;
            releaseMouse();
        }
    }

  private:
    mainFrame& frame;
    bool dragging = false;
};

namespace {

constexpr const char* MAP_FILTER =
    "Extended Maps (*.xmp);;Quake Maps (*.map);;All Maps (*.map *.xmp)";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

bool isTextField(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
}

uint8_t modifierBits(Qt::KeyboardModifiers m) {
    uint8_t bits = 0;
    if (m & Qt::ShiftModifier)
        bits |= keyMod::shift;
    if (m & Qt::ControlModifier)
        bits |= keyMod::control;
    if (m & Qt::AltModifier)
        bits |= keyMod::alt;
    return bits;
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

// The editor's icon: a brush in three views, drawn rather than shipped as artwork.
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

} // namespace

mainFrame::mainFrame(editorSession& session) : session(session) {
    setObjectName("CDLWinClass");
    setWindowTitle("Cindral");
    setWindowIcon(editorIcon());
    setAcceptDrops(true);
    tray = new trayHost(*this);
    setCentralWidget(tray);
    mdiArea = new QMdiArea(tray);
    mdiArea->setObjectName("CDLMDIClient");
    // The dark green of the map area; a display of 8 bits or fewer keeps the
    // system colour.
    if (QWidget::depth() > 8)
        mdiArea->setBackground(QColor(41, 96, 32));
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* view = qobject_cast<mapWindow*>(w)) {
            this->session.viewState().views().activate(&view->view());
            if (view->surface())
                view->surface()->setFocus();
        }
        refreshTray();
        refreshTrayLists();
    });
    chooseOpenName = [this]() -> std::optional<std::string> {
        const QString name = QFileDialog::getOpenFileName(this, "Open", QString(), MAP_FILTER);
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    };
    chooseSaveName = [this]() -> std::optional<std::string> {
        const QString name = QFileDialog::getSaveFileName(
            this, "Save as", QString(), MAP_FILTER, nullptr, QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    };
    buildMenus();
    buildToolbar();
    buildTray();
    registerHandlers();
    qApp->installEventFilter(this);
    resize(1280, 860);
}

mainFrame::~mainFrame() {
    qApp->removeEventFilter(this);
    // Windows go before the documents they show.
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* view = qobject_cast<mapWindow*>(w))
            view->closeWithoutAsking();
}

QAction* mainFrame::addCommand(QMenu* menu, uint16_t id, const char* caption, bool checkable) {
    auto* action = menu->addAction(QString::fromUtf8(caption));
    action->setData(id);
    action->setCheckable(checkable);
    actions[id] = action;
    connect(action, &QAction::triggered, this, [this, id] {
        command(id, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    });
    return action;
}

void mainFrame::buildMenus() {
    QMenuBar* bar = menuBar();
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
    for (QMenu* m : {file, edit, view, window})
        connect(m, &QMenu::aboutToShow, this, &mainFrame::updateMenuStates);

    // Toolbar popups: the 2D map modes (1005) and the new windows (1007).
    newWindowMenu = new QMenu(this);
    newWindowMenu->addAction(actions[cmd::newTopView]);
    newWindowMenu->addAction(actions[cmd::newSideView]);
    newWindowMenu->addAction(actions[cmd::newFrontView]);
}

void mainFrame::buildToolbar() {
    toolbar = addToolBar("Toolbar");
    toolbar->setObjectName("toolbar");
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(24, 24));
    auto button = [this](uint16_t id, const QString& glyph, QColor colour, bool checkable = false) {
        QAction* a = toolbar->addAction(glyphIcon(glyph, colour), QString());
        a->setToolTip(QString::fromUtf8(toolTipText(id).data(),
                                        static_cast<qsizetype>(toolTipText(id).size())));
        a->setData(id);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, id] {
            command(id, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        });
        return a;
    };
    button(cmd::fileOpen, "O", QColor(70, 110, 170));
    button(cmd::fileSave, "S", QColor(70, 110, 170));
    toolbar->addSeparator();
    button(cmd::mapModePopup, "2D", QColor(90, 140, 80));
    toolbar->addSeparator();
    button(cmd::newWindowPopup, "+", QColor(90, 140, 80));
    toolbar->addSeparator();
    for (uint16_t id : {cmd::limitX, cmd::limitY, cmd::limitZ}) {
        const QString axis = id == cmd::limitX ? "X" : id == cmd::limitY ? "Y" : "Z";
        QAction* a = button(id, axis, QColor(160, 90, 60), true);
        a->setChecked(true);
        actions[id] = a;
    }
    toolbar->setVisible(session.getOptions().showToolbar != 0);
}

void mainFrame::buildTray() {
    layersButton = new QPushButton("Layers", tray);
    layersButton->setObjectName("402");
    // The layer window comes with the layer tools; until then the button cannot
    // do anything.
    layersButton->setEnabled(false);
    layerCombo = new QComboBox(tray);
    layerCombo->setObjectName("403");
    connect(layerCombo, &QComboBox::activated, this, [this](int index) {
        mapEntity* map = activeMap();
        if (!map || index < 0)
            return;
        int row = 0;
        for (entity* child : map->getEntityList()) {
            const std::string* cls = child->getKey("classname");
            if (cls && strcasecmp(cls->c_str(), "layer") == 0) {
                if (row++ == index) {
                    map->setCurrentLayer(child);
                    break;
                }
            }
        }
    });
    toolCombo = new QComboBox(tray);
    toolCombo->setObjectName("404");
    for (std::string_view caption : toolCaptions())
        toolCombo->addItem(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    toolCombo->setCurrentIndex(1);
    // The editing tools arrive with their own work; the selector shows the
    // start-up tool.
    toolCombo->setEnabled(false);
    sidesLabel = new QLabel("Sides:", tray);
    sidesEdit = new QLineEdit("6", tray);
    sidesEdit->setObjectName("401");
    textureList = new QFrame(tray);
    textureList->setObjectName("CDLTextureList");
    textureList->setFrameShape(QFrame::StyledPanel);
    textureList->setAutoFillBackground(true);
    QPalette dark = textureList->palette();
    dark.setColor(QPalette::Window, QColor(60, 60, 60));
    textureList->setPalette(dark);
    modifiedMarker = new QLabel(tray);
    modifiedMarker->setObjectName("IDENTBIT");
    modifiedMarker->setAutoFillBackground(true);
    QPalette red = modifiedMarker->palette();
    red.setColor(QPalette::Window, QColor(220, 30, 30));
    modifiedMarker->setPalette(red);
    modifiedMarker->setToolTip("Modified");
    modifiedMarker->hide();
    templateList = new QListWidget(tray);
    templateList->setObjectName("405");
    backToMap = new QPushButton("Back to map", tray);
    backToMap->setObjectName("406");
    backToMap->hide();
    QFont trayFont = font();
    trayFont.setPointSize(std::max(7, trayFont.pointSize() - 1));
    for (QWidget* w : std::initializer_list<QWidget*>{
             layersButton, layerCombo, toolCombo, sidesLabel, sidesEdit, templateList, backToMap})
        w->setFont(trayFont);
    layoutTray();
}

int mainFrame::traySize() const {
    return session.getOptions().rightTraySize;
}

bool mainFrame::largeness() const {
    return session.getOptions().largeness != 0;
}

void mainFrame::layoutTray() {
    const int w = tray->width(), h = tray->height();
    const frameLayout l =
        layoutFrame(w, h, 0, traySize(), session.getOptions().largeness != 0, false);
    auto place = [](QWidget* widget, const windowRect& r) {
        widget->setGeometry(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
    };
    place(mdiArea, l.mdiClient);
    place(layersButton, l.layersButton);
    // Drop-down heights are the list's; the closed box is one line high.
    place(layerCombo,
          {l.layerCombo.x, l.layerCombo.y, l.layerCombo.width, l.layersButton.height + 2});
    place(toolCombo, {l.toolCombo.x, l.toolCombo.y, l.toolCombo.width, l.layersButton.height + 2});
    place(sidesLabel, l.sidesLabel);
    place(sidesEdit, l.sidesEdit);
    place(textureList, l.textureList);
    place(modifiedMarker, l.modifiedMarker);
    place(templateList, l.templateList);
    place(backToMap, l.templateList);
}

QWidget* mainFrame::trayWidget(uint16_t id) const {
    switch (id) {
    case cmd::layersButton:
        return layersButton;
    case cmd::layerCombo:
        return layerCombo;
    case cmd::toolCombo:
        return toolCombo;
    case cmd::sidesEdit:
        return sidesEdit;
    case cmd::templateList:
        return templateList;
    case cmd::backToMap:
        return backToMap;
    default:
        return nullptr;
    }
}

QAction* mainFrame::actionFor(uint16_t id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

bool mainFrame::handles(uint16_t id) const {
    return handlers.count(id) != 0 || id == cmd::gridSmaller || id == cmd::gridLarger;
}

bool mainFrame::command(uint16_t id, bool shift) {
    const auto it = handlers.find(id);
    if (it != handlers.end()) {
        it->second(shift);
        refreshTray();
        return true;
    }
    // Any other id goes to the active window.
    if (mapWindow* view = activeView())
        return view->command(id, shift);
    return false;
}

void mainFrame::registerHandlers() {
    auto withMap = [this](std::function<void(mapEntity*, bool)> f) {
        return [this, f](bool shift) {
            if (mapEntity* map = activeMap())
                f(map, shift);
        };
    };
    auto withView = [this](std::function<void(mapWindow*, bool)> f) {
        return [this, f](bool shift) {
            if (mapWindow* view = activeView())
                f(view, shift);
        };
    };
    handlers[cmd::fileNew] = [this](bool) {
        mapEntity* document = session.newDocument();
        createMapWindows(document);
    };
    handlers[cmd::fileOpen] = [this](bool) {
        if (const auto name = chooseOpenName())
            openMap(*name);
    };
    for (uint16_t i = 0; i < 6; ++i)
        handlers[static_cast<uint16_t>(cmd::recentFile0 + i)] = [this, i](bool) {
            const std::string path = session.getOptions().previousFiles[i];
            if (!path.empty())
                openMap(path);
        };
    handlers[cmd::closeMap] = withMap([this](mapEntity* map, bool) {
        if (prompts().messageBox("Close Map?", "Are you sure you want to close this map?",
                                 promptButtons::yesNo, promptIcon::question) == promptAnswer::yes)
            closeMapDocument(map);
    });
    handlers[cmd::fileSave] = withMap([this](mapEntity* map, bool) { saveDocument(map, false); });
    handlers[cmd::fileSaveAs] = withMap([this](mapEntity* map, bool) { saveDocument(map, true); });
    handlers[cmd::exportQuake] = withMap([this](mapEntity* map, bool) { exportDocument(map); });
    handlers[cmd::fileExit] = [this](bool) { close(); };

    handlers[cmd::undo] = withMap([this](mapEntity* map, bool) {
        if (map->undoStep())
            redrawViewsOf(map);
    });
    handlers[cmd::redo] = withMap([this](mapEntity* map, bool) {
        if (map->redoStep())
            redrawViewsOf(map);
    });

    handlers[cmd::zoomIn] = withView([](mapWindow* v, bool) { v->surface()->zoomIn(); });
    handlers[cmd::zoomOut] = withView([](mapWindow* v, bool) { v->surface()->zoomOut(); });
    handlers[cmd::zoomTo] = [](bool) {
        prompts().messageBox("Cindral says",
                             "Hold down D and click a position on a 2d map to zoom in on it. Hold "
                             "down Shift+D and click a position to zoom out.",
                             promptButtons::ok, promptIcon::information);
    };
    auto toggleFlags = [this](void (*toggle)(viewList&, mapEntity*)) {
        return [this, toggle](bool) {
            if (mapEntity* map = activeMap())
                toggle(session.viewState().views(), map);
        };
    };
    handlers[cmd::gridToggle] = toggleFlags(toggleGrid);
    handlers[cmd::snapToggle] = toggleFlags(toggleSnap);
    handlers[cmd::gridAndSnapToggle] = toggleFlags(toggleGridAndSnap);
    handlers[cmd::modeNormal] = [this](bool) { setMapMode(0); };
    handlers[cmd::modeMipMap] = [this](bool) { setMapMode(1); };
    handlers[cmd::modeHeights] = [this](bool) { setMapMode(2); };
    handlers[cmd::modeLayerColour] = [this](bool) { setMapMode(3); };
    auto toggleOption = [this](uint8_t options::*field) {
        return [this, field](bool) {
            uint8_t& value = session.getOptions().*field;
            value = value ? 0 : 1;
            redrawAll();
        };
    };
    handlers[cmd::drawNames] = toggleOption(&options::entityNames);
    handlers[cmd::drawLightRadius] = toggleOption(&options::drawLightRadius);
    handlers[cmd::drawTemplates] = toggleOption(&options::drawTemplates);
    handlers[cmd::centreOnSelection] = withMap(
        [this](mapEntity* map, bool) { centreViewsOnSelection(session.viewState().views(), map); });
    handlers[cmd::centreAndZoom] = withView([this](mapWindow* active, bool shift) {
        centreAndZoom(session.viewState().views(), active->view(), shift);
    });
    handlers[cmd::zoomToFit] = withView([this](mapWindow* active, bool shift) {
        zoomViewsToMap(session.viewState().views(), active->map(), &active->view(), shift);
    });

    handlers[cmd::tile] = [this](bool) { mdiArea->tileSubWindows(); };
    handlers[cmd::cascade] = [this](bool) { mdiArea->cascadeSubWindows(); };
    handlers[cmd::quarters] = [this](bool) { arrange(0); };
    handlers[cmd::xyLarge] = [this](bool) { arrange(1); };
    handlers[cmd::large3D] = [this](bool) { arrange(2); };
    handlers[cmd::refreshAll] = [this](bool) { redrawAll(); };
    handlers[cmd::showToolbar] = [this](bool) {
        uint8_t& shown = session.getOptions().showToolbar;
        shown = shown ? 0 : 1;
        toolbar->setVisible(shown != 0);
    };
    handlers[cmd::newTopView] = withMap([this](mapEntity* map, bool) { newView(map, 0, 1); });
    handlers[cmd::newSideView] = withMap([this](mapEntity* map, bool) { newView(map, 1, 2); });
    handlers[cmd::newFrontView] = withMap([this](mapEntity* map, bool) { newView(map, 0, 2); });
    handlers[cmd::about] = [this](bool) {
        aboutDialog about(this);
        about.exec();
    };
    handlers[cmd::mapModePopup] = [this](bool) { mapModeMenu->exec(QCursor::pos()); };
    handlers[cmd::newWindowPopup] = [this](bool) { newWindowMenu->exec(QCursor::pos()); };
    handlers[cmd::limitX] = [this](bool shift) { toggleAxisLimit(0, shift); };
    handlers[cmd::limitY] = [this](bool shift) { toggleAxisLimit(1, shift); };
    handlers[cmd::limitZ] = [this](bool shift) { toggleAxisLimit(2, shift); };
}

void mainFrame::updateMenuStates() {
    mapEntity* map = activeMap();
    actions[cmd::undo]->setEnabled(map && map->getUndo().stepCount() != 0);
    actions[cmd::redo]->setEnabled(map && map->getUndo().canRedo());
    const options& o = session.getOptions();
    actions[cmd::drawNames]->setChecked(o.entityNames != 0);
    actions[cmd::drawLightRadius]->setChecked(o.drawLightRadius != 0);
    actions[cmd::drawTemplates]->setChecked(o.drawTemplates != 0);
    actions[cmd::showToolbar]->setChecked(o.showToolbar != 0);
    actions[cmd::gridToggle]->setChecked(map && (map->viewFlags & viewFlag::grid));
    actions[cmd::snapToggle]->setChecked(map && (map->viewFlags & viewFlag::snap));
    const mapWindow* view = activeView();
    const int mode = view ? view->view().mapMode : -1;
    actions[cmd::modeNormal]->setChecked(mode == 0);
    actions[cmd::modeMipMap]->setChecked(mode == 1);
    actions[cmd::modeHeights]->setChecked(mode == 2);
    actions[cmd::modeLayerColour]->setChecked(mode == 3);
    updateRecentFiles();
}

void mainFrame::updateRecentFiles() {
    const auto& files = session.getOptions().previousFiles;
    for (uint16_t i = 0; i < 6; ++i) {
        QAction* a = actions[static_cast<uint16_t>(cmd::recentFile0 + i)];
        a->setText(files[i].empty() ? QString("- NO FILE -")
                                    : QString("&%1 %2").arg(i + 1).arg(qs(files[i])));
        a->setEnabled(!files[i].empty());
    }
}

mapEntity* mainFrame::openMap(const std::string& path) {
    std::unique_ptr<loadWindow> loading;
    mapEntity* document = session.openDocument(
        path, true, [&](std::size_t position, std::size_t size, std::size_t entities) {
            // The window appears once reading is under way, so a missing file shows
            // only its message box.
            if (!loading)
                loading = std::make_unique<loadWindow>(path, loadWindow::kind::entities,
                                                       mapToGlobal(QPoint(20, 50)));
            loading->setProgress(position / 256, size / 256, entities);
        });
    loading.reset();
    if (document)
        createMapWindows(document);
    return document;
}

void mainFrame::createMapWindows(mapEntity* document) {
    const QSize area = mdiArea->viewport()->size();
    const int axes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int i = 0; i < 3; ++i) {
        mapWindow* w = newView(document, axes[i][0], axes[i][1]);
        const windowRect r = initialViewRect(i, area.width(), area.height());
        w->setGeometry(r.x, r.y, r.width, r.height);
        w->initialPlacement();
    }
    updateMapTitles(document);
    refreshTray();
    refreshTrayLists();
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

void mainFrame::closeMapDocument(mapEntity* document) {
    for (mapWindow* w : viewsOf(document))
        w->closeWithoutAsking();
    session.closeDocument(document);
    refreshTray();
    refreshTrayLists();
}

mapEntity* mainFrame::activeMap() const {
    const mapWindow* view = activeView();
    return view ? view->map() : nullptr;
}

mapWindow* mainFrame::activeView() const {
    return qobject_cast<mapWindow*>(mdiArea->activeSubWindow());
}

std::vector<mapWindow*> mainFrame::viewsOf(const mapEntity* document) const {
    std::vector<mapWindow*> out;
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* view = qobject_cast<mapWindow*>(w);
            view && !view->isClosed() && view->map() == document)
            out.push_back(view);
    return out;
}

void mainFrame::refreshTray() {
    mapEntity* map = activeMap();
    mapWindow* view = activeView();
    const uint16_t limits[3] = {cmd::limitX, cmd::limitY, cmd::limitZ};
    for (int axis = 0; axis < 3; ++axis)
        actions[limits[axis]]->setChecked(view && (view->view().moveMask & (1 << axis)));
    modifiedMarker->setVisible(map && map->isModified());
    update();
}

void mainFrame::refreshTrayLists() {
    layerCombo->clear();
    templateList->clear();
    mapEntity* map = activeMap();
    if (!map)
        return;
    int current = 0, row = 0;
    for (entity* child : map->getEntityList()) {
        const std::string* cls = child->getKey("classname");
        if (!cls || strcasecmp(cls->c_str(), "layer") != 0)
            continue;
        const std::string* name = child->getKey("XMPentityname");
        layerCombo->addItem(name ? qs(*name) : QString("Unnamed"));
        if (child == map->getCurrentLayer())
            current = row;
        ++row;
    }
    layerCombo->setCurrentIndex(row ? current : -1);
    for (entity* e = map->findByKeyValue(nullptr, "classname", "templateClass"); e;
         e = map->findByKeyValue(e, "classname", "templateClass")) {
        const std::string* name = e->getKey("XMPentityname");
        templateList->addItem(name ? qs(*name) : QString("Unnamed"));
    }
}

bool mainFrame::saveDocument(mapEntity* document, bool saveAs) {
    const saveServices services = session.saveServicesFor([this, document](std::string_view text) {
        for (mapWindow* v : viewsOf(document))
            v->setStatusText(std::string(text));
    });
    const fileNameChooser choose = [this] { return chooseSaveName(); };
    const saveOutcome outcome = saveAs ? saveMapAs(*document, 0, choose, services)
                                       : saveMap(*document, 0, choose, services);
    refreshTray();
    return outcome == saveOutcome::saved;
}

void mainFrame::exportDocument(mapEntity* document) {
    // The game-format copy beside the document: NAME.map in lower case. For a
    // document that is itself NAME.map this is the same as saving it.
    std::filesystem::path target(document->getFileName());
    target.replace_extension(".map");
    std::string error;
    const saveServices services = session.saveServicesFor({});
    if (!writeMapFile(*document, target.string(), services.settings, 0, error)) {
        prompts().messageBox("Error", error, promptButtons::ok, promptIcon::stop);
        return;
    }
    for (mapWindow* v : viewsOf(document))
        v->setStatusText("Saved MAP format");
}

void mainFrame::setMapMode(int mode) {
    if (mapEntity* map = activeMap())
        setMapModeOfViews(session.viewState().views(), map, static_cast<uint8_t>(mode));
}

void mainFrame::redrawAll() {
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* view = qobject_cast<mapWindow*>(w))
            view->redraw();
    update();
}

void mainFrame::redrawViewsOf(mapEntity* document) {
    ::redrawViewsOf(session.viewState().views(), document);
}

void mainFrame::arrange(int kind) {
    mapEntity* map = activeMap();
    if (!map)
        return;
    const QSize area = mdiArea->viewport()->size();
    for (mapWindow* v : viewsOf(map)) {
        // Each view says where it goes, so a camera can take its own place.
        const ::pos& view = v->view();
        const std::array<int, 4> r = kind == 0   ? view.arrangeQuarters(area.width(), area.height())
                                     : kind == 1 ? view.arrangeXYLarge(area.width(), area.height())
                                                 : view.arrange3DLarge(area.width(), area.height());
        v->showNormal();
        v->setGeometry(r[0], r[1], r[2], r[3]);
    }
}

void mainFrame::toggleAxisLimit(int axis, bool shift) {
    mapWindow* active = activeView();
    if (!active)
        return;
    const bool checked[3] = {actions[cmd::limitX]->isChecked(), actions[cmd::limitY]->isChecked(),
                             actions[cmd::limitZ]->isChecked()};
    applyAxisButtons(session.viewState().views(), active->view(), checked, axis, shift);
}

void mainFrame::showTipsIfWanted() {
    options& o = session.getOptions();
    if (!o.showTips)
        return;
    tipsDialog tips(QRandomGenerator::global()->bounded(static_cast<quint32>(tipsTable().size())),
                    true, this);
    tips.exec();
    o.showTips = tips.showTipsAfter() ? 1 : 0;
}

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
    exitConfirmed = true;
    event->accept();
}

void mainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void mainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            openMap(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

bool mainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys of this window only, and never while a modal dialog or a menu has
    // them.
    if (!widget || widget->window() != this || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const uint8_t mods = modifierBits(key->modifiers());
    const QString text = key->text();
    const char character = text.size() == 1 && text[0].unicode() < 128 ? text[0].toLatin1() : 0;
    const uint16_t id = findAccelerator(virtualKeyFromEvent(*key), mods, character);
    if (id == 0 || !handles(id))
        return false;
    if (isPlainKey(mods) && (isTextField(widget) || isTextField(QApplication::focusWidget())))
        return false;
    command(id, (mods & keyMod::shift) != 0);
    return true;
}
