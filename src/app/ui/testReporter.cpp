/*
 * Writes a running description of the editor's windows, controls and documents for a test to read.
 * collect() starts from a copy of log, which holds what cannot be read from the widgets later
 * (messages and their answers, status texts, tools shown, window titles), and adds the present
 * state of the screen. refresh() writes the result; it runs on a short timer and also straight
 * after each logged event. reportingPrompts stands in front of another prompts object and logs
 * each question before passing it on and its answer afterwards. The reporter hooks into the frame
 * and the application, and lets go of both in its destructor.
 */
#include "app/ui/testReporter.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/frameMenus.h"
#include "app/ui/layerWindow.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapChild.h"
#include "app/ui/mapWindow.h"
#include "camera/lightingStore.h"
#include "camera/ui/cameraView.h"
#include "document/mapEntity.h"
#include "textures/ui/textureBrowser.h"
#include "textures/ui/textureListView.h"
#include "textures/wadFile.h"
#include "tools/toolSet.h"
#include "views/pos.h"
#include "views/ui/mapView.h"
#include "views/viewList.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

// `local` is in the coordinates of w. Rows of lists and trees must therefore come with the
// viewport and not with the list itself, or they would be off by the width of its frame. Only the
// corner is mapped; the size is kept.
reportRect globalRect(const QWidget* w, const QRect& local) {
    const QPoint at = w->mapToGlobal(local.topLeft());
    return {at.x(), at.y(), local.width(), local.height()};
}

reportRect globalRect(const QWidget* w) {
    return globalRect(w, w->rect());
}

// An action whose data is missing or not a number gets 0, which stands for no command.
int commandId(const QAction* a) {
    bool ok = false;
    const int id = a->data().toInt(&ok);
    return ok ? id : 0;
}

// `on` is the widget in whose coordinates `where` is given: the menu, the menu bar or the tool
// button.
reportControl item(const QAction* a, const QWidget* on, const QRect& where) {
    reportControl c;
    c.text = text(a->text());
    c.id = commandId(a);
    c.rect = globalRect(on, where);
    c.enabled = a->isEnabled();
    c.checkable = a->isCheckable();
    c.checked = a->isChecked();
    c.submenu = a->menu() != nullptr;
    return c;
}

// The rows a test may read or click, at most this many.
constexpr int MAX_REPORTED_ROWS = 500;
// The end of a text window's text (the compile's output window).
constexpr qsizetype MAX_REPORTED_TEXT = 8192;

void addRows(reportControl& c, const QListWidget* list) {
    c.isList = true;
    const QWidget* viewport = list->viewport();
    // Rows scrolled out of view are reported too, with rectangles that lie outside the viewport,
    // so a reader has to compare them with the list's own rectangle before clicking.
    for (int i = 0; i < list->count() && i < MAX_REPORTED_ROWS; ++i) {
        const QListWidgetItem* row = list->item(i);
        c.items.push_back({text(row->text()), globalRect(viewport, list->visualItemRect(row)),
                           row->isSelected()});
    }
}

// The items of a tree in tree order, those inside collapsed items left out.
void addRows(reportControl& c, const QTreeWidget* tree) {
    c.isList = true;
    const QWidget* viewport = tree->viewport();
    int n = 0;
    // The iterator takes only a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it && n < MAX_REPORTED_ROWS;
         ++it) {
        const QRect r = tree->visualItemRect(*it);
        // An item inside a collapsed parent has an empty rectangle. It is skipped before n is
        // raised, so hidden items do not use up the row limit.
        if (r.isEmpty())
            continue;
        // Here the marked row is the tree's current item, not each selected one as in a
        // QListWidget.
        reportItem row{text((*it)->text(0)), globalRect(viewport, r), *it == tree->currentItem(), 0,
                       (*it)->isExpanded()};
        // Counts the ancestors: a top-level item has depth 0, its child 1 and that item's child 2.
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++row.depth;
        c.items.push_back(std::move(row));
        ++n;
    }
}

// A layer window's rows, the current layer's selected.
void addRows(reportControl& c, const layerList* list) {
    c.isList = true;
    // The rows belong to the layer window, not to the list widget, so a list with another parent
    // is reported without rows.
    const auto* owner = qobject_cast<const layerWindow*>(list->parentWidget());
    if (!owner)
        return;
    for (std::size_t r = 0; r < owner->rows().size(); ++r) {
        // The row's top depends on the scroll offset, so the rectangle is where the row is drawn
        // now. It starts one pixel in from the left and one below layerRowTop.
        const int y = layerRowTop(static_cast<int>(r), owner->scrollOffset()) + 1;
        c.items.push_back({owner->rows()[r].name,
                           globalRect(list, QRect(1, y, list->rowsWidth(), LAYER_ROW_HEIGHT)),
                           owner->rows()[r].current});
    }
}

// A dialog's controls: its buttons, its lists with their rows, and every control named by its
// control id.
std::vector<reportControl> controlsOf(const QWidget* window) {
    std::vector<reportControl> out;
    // The search goes through all levels below the window, so controls inside group boxes and
    // pages are found. Those on a hidden page are left out by the visibility test.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        bool named = false;
        // Dialogs name their controls by number, such as "109". A name that is not a number leaves
        // named false, and the control is then reported by name with id 0.
        const int id = w->objectName().toInt(&named);
        // Each tab of a tab bar is a control of its own, named by its text.
        if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                reportControl tab;
                tab.text = text(tabs->tabText(i));
                tab.kind = "QTabBar";
                tab.rect = globalRect(tabs, tabs->tabRect(i));
                tab.checkable = true;
                tab.checked = i == tabs->currentIndex();
                out.push_back(std::move(tab));
            }
            // The bar itself is not reported in addition to its tabs.
            continue;
        }
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const auto* list = qobject_cast<const QListWidget*>(w);
        const auto* tree = qobject_cast<const QTreeWidget*>(w);
        const auto* layers = qobject_cast<const layerList*>(w);
        // Labels, edits, combos and sliders come through only with a numeric name. This keeps out
        // plain captions and the inner widgets Qt makes for itself.
        if (!button && !named && !list && !tree)
            continue;
        reportControl c;
        c.id = named ? id : 0;
        if (!named)
            c.name = text(w->objectName());
        if (list)
            addRows(c, list);
        if (tree)
            addRows(c, tree);
        if (layers)
            addRows(c, layers);
        // The class name is that of the actual object, so a derived widget shows its own class and
        // not the Qt class it was matched by.
        c.kind = w->metaObject()->className();
        c.rect = globalRect(w);
        c.enabled = w->isEnabled();
        if (button) {
            c.text = text(button->text());
            c.checkable = button->isCheckable();
            c.checked = button->isChecked();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            c.text = text(edit->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            c.text = text(label->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // Its lines as the rows of a list, the current one selected.
            c.isList = true;
            // The rows have empty rectangles, as they are not on screen while the combo is closed.
            // To click one, a test has to open the combo first.
            for (int i = 0; i < combo->count(); ++i)
                c.items.push_back({text(combo->itemText(i)), {}, i == combo->currentIndex()});
            c.text = text(combo->currentText());
        } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) {
            c.text = std::to_string(slider->value());
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool isPopupMenu(const QWidget* w) {
    return qobject_cast<const QMenu*>(w) != nullptr;
}

// Popup menus are left out because collect() reports them in a list of their own, and the frame
// because it has its own entry.
bool isReportedWindow(const QWidget* w, const QWidget* frame) {
    return w->isWindow() && w != frame && !isPopupMenu(w) && w->windowType() != Qt::ToolTip &&
           w->windowType() != Qt::Desktop;
}

// The remainder keeps the index within the three letters: orienu 0 and orienv 4 give "XY".
std::string axesOf(const ::pos& view) {
    const char letters[] = "XYZ";
    return {letters[view.orienu % 3], letters[view.orienv % 3]};
}

// `tabs` may be null, as it is for the tray's list, and then no tabs are reported. Without a map
// the map name is empty.
reportTextureList textureListOf(const textureListView& list, std::string owner,
                                const mapEntity* map, const QTabBar* tabs) {
    reportTextureList l;
    const browserInfo& info = list.info();
    l.owner = std::move(owner);
    l.map = map ? mapDisplayName(*map) : std::string();
    // Without a main archive both the archive and the current texture stay empty.
    if (const wadFile* archive = info.mainArchive()) {
        l.archive = archive->fileName();
        l.current = archive->currentTexture()->name;
    }
    l.kind = info.listKind;
    l.cellSize = info.cellSize;
    l.scroll = list.scrollRow();
    const browserLayout layout = list.layout();
    l.columns = layout.columns();
    l.rect = globalRect(list.viewport());
    for (const texture* t : info.shown())
        l.shown.push_back(t->name);
    const int caption = layout.captionHeight();
    // `shown` above names every texture of the list, while `cells` covers only those laid out from
    // the present scroll row. A cell's index counts in info.shown(), so both use the same order.
    // The caption's height is added so that the rectangle takes in the name below the picture.
    for (const browserCell& c : layout.cellsAt(list.scrollRow()))
        l.cells.push_back(
            {info.shown()[c.index]->name,
             globalRect(list.viewport(), QRect(c.x, c.y, c.cellWidth, c.cellHeight + caption))});
    if (tabs)
        for (int i = 0; i < tabs->count(); ++i) {
            reportControl c;
            c.text = text(tabs->tabText(i));
            // A tab has no command, so its position serves as its id.
            c.id = i;
            c.rect = globalRect(tabs, tabs->tabRect(i));
            c.checkable = true;
            c.checked = tabs->currentIndex() == i;
            l.tabs.push_back(std::move(c));
        }
    return l;
}

std::string answerName(promptAnswer a) {
    switch (a) {
    case promptAnswer::ok:
        return "ok";
    case promptAnswer::yes:
        return "yes";
    case promptAnswer::no:
        return "no";
    case promptAnswer::cancel:
        return "cancel";
    }
    // Reached only for a value outside the enum. The empty text is also how messageAnswered
    // recognises an open question, so each real answer needs a name of its own.
    return "";
}

// The first brush of a map in tree order, none without one.
const entity* firstBrush(const entity& e) {
    // An entity with faces counts as a brush. The entity is tested before its children, and each
    // child's whole subtree before the next child, which gives the tree order.
    if (e.getNumFaces() > 0)
        return &e;
    for (const entity* child : e.getEntityList())
        if (const entity* found = firstBrush(*child))
            return found;
    return nullptr;
}

// A camera's surface, in whichever window holds it (`title` is that window's).
reportCamera cameraReport(mainFrame& frame, const QString& title, mapEntity* map,
                          cameraView& surface, bool active) {
    reportCamera c;
    const pos3D& cam = surface.camera();
    c.title = text(title);
    c.map = map ? mapDisplayName(*map) : std::string();
    c.rect = globalRect(&surface);
    const vec3 p = cam.getPosition();
    const vec3 d = cam.getDirection();
    for (std::size_t i = 0; i < 3; ++i) {
        c.position[i] = p[i];
        c.direction[i] = d[i];
    }
    // Each kind other than retained is reported as "gl".
    c.kind = surface.kind() == cameraKind::retained ? "retained" : "gl";
    c.lightBits = cam.getLightFlags();
    c.renderMode = cam.renderMode;
    c.editMode = cam.editMode;
    c.ready = surface.ready();
    c.active = active;
    c.fullScreen = cam.fullScreen;
    // Without a map the selection, first brush and lighting entries keep their defaults. The brush
    // entries also do when the map has no brush, and the lit face count when no lighting is found.
    if (map) {
        c.selectionCount = static_cast<int>(map->selectionCount());
        if (const entity* b = firstBrush(*map)) {
            for (std::size_t i = 0; i < 3; ++i)
                c.firstBrushColour[i] = b->getBrush().colour[i];
            c.firstBrushSelected = map->getSelection().indexOf(b) != notFound;
        }
        if (const lightingStore* lit = frame.getSession().findLighting(*map))
            c.litFaces = static_cast<int>(lit->size());
    }
    return c;
}

} // namespace

// The hooks set here capture this reporter, and the destructor clears them through the frame, so
// the reporter must be destroyed before the frame.
testReporter::testReporter(mainFrame& frame, std::string file)
    : frame(frame), writer(std::move(file)) {
    frame.onStatusText = [this](const mapWindow& view, const std::string& status) {
        log.statusLog.push_back({text(view.windowTitle()), status});
        refresh();
    };
    // A tool chosen before the hook below is in place would go unnoticed, so its caption is read
    // here. It is not added to toolLog, which holds only the tools shown from now on.
    if (const toolSet* tools = frame.getSession().tools(); tools && tools->current())
        log.tool = tools->current()->caption();
    frame.onToolShown = [this](const std::string& caption) {
        log.tool = caption;
        log.toolLog.push_back(caption);
        refresh();
    };
    // A filter on the application sees the events of all its widgets, so new windows need no
    // registration.
    qApp->installEventFilter(this);
    connect(&poll, &QTimer::timeout, this, &testReporter::refresh);
    // Twenty times a second, to pick up changes that no hook announces, such as a moved window or
    // text typed into a field.
    poll.start(50);
    refresh();
}

// Without this, a later event or status text would call into a destroyed reporter.
testReporter::~testReporter() {
    qApp->removeEventFilter(this);
    frame.onStatusText = nullptr;
    frame.onToolShown = nullptr;
}

void testReporter::setReady() {
    log.ready = true;
    refresh();
}

void testReporter::messageAsked(std::string_view caption, std::string_view message,
                                promptButtons buttons) {
    const char* kind = buttons == promptButtons::ok      ? "ok"
                       : buttons == promptButtons::yesNo ? "yesNo"
                                                         : "yesNoCancel";
    // The empty answer marks the question as open until messageAnswered fills it in.
    log.messages.push_back({std::string(caption), std::string(message), kind, ""});
    refresh();
}

void testReporter::messageAnswered(promptAnswer answer) {
    // Searches from the newest message back, because a question asked while another is open is
    // answered first. If A is asked and then B, the first answer goes to B and the next to A.
    for (auto it = log.messages.rbegin(); it != log.messages.rend(); ++it)
        if (it->answer.empty()) {
            it->answer = answerName(answer);
            break;
        }
    refresh();
}

bool testReporter::eventFilter(QObject* watched, QEvent* event) {
    // Logging at the moment of showing also catches a window that opens and closes again between
    // two ticks of the timer.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && !isPopupMenu(w) && w->windowType() != Qt::ToolTip) {
            log.windowLog.push_back(text(w->windowTitle()));
            // Once it is laid out and placed.
            QTimer::singleShot(0, this, &testReporter::refresh);
        }
    }
    // False lets the event go on to its widget; the filter only watches.
    return false;
}

void testReporter::refresh() {
    writer.write(collect());
}

testReportState testReporter::collect() const {
    // The copy brings in the logs and the ready flag. Everything below is read afresh each time,
    // so nothing on screen is remembered from one report to the next.
    testReportState s = log;
    if (const QWidget* active = QApplication::activeWindow())
        s.activeWindow = text(active->windowTitle());
    if (const QMdiSubWindow* child = frame.mdi()->activeSubWindow())
        s.activeChild = text(child->windowTitle());
    if (mapEntity* map = frame.activeMap())
        s.activeMap = mapDisplayName(*map);
    if (const QWidget* focus = QApplication::focusWidget())
        s.focus = std::string(focus->metaObject()->className()) + "#" + text(focus->objectName());
    s.frame = globalRect(&frame);

    for (const auto& d : frame.getSession().documents()) {
        reportDocument doc{mapDisplayName(*d),
                           d->getFileName(),
                           d->isModified(),
                           {},
                           static_cast<int>(d->markedVertices.size())};
        for (std::size_t i = 0; i < d->selectionCount(); ++i) {
            const entity* e = d->selectionItem(i);
            // A missing key gives a null pointer, which is reported as an empty text.
            const std::string* cls = e->getKey("classname");
            const std::string* name = e->getKey("XMPentityname");
            doc.selection.push_back({cls ? *cls : std::string(), name ? *name : std::string()});
        }
        s.documents.push_back(std::move(doc));
    }

    const mapWindow* activeView = frame.activeView();
    for (QMdiSubWindow* child : frame.mdi()->subWindowList()) {
        if (!child->isVisible())
            continue;
        const mapEntity* map = mapOfChild(child);
        // The kind is the class of the window's content, or that of the sub window when it holds
        // no widget.
        reportChild c{text(child->windowTitle()),
                      child->widget() ? child->widget()->metaObject()->className()
                                      : child->metaObject()->className(),
                      map ? mapDisplayName(*map) : std::string(),
                      globalRect(child),
                      {},
                      {}};
        // The whole text is taken here; the limit on text length applies only to top-level windows
        // further down.
        if (const auto* shown = qobject_cast<const QPlainTextEdit*>(child->widget()))
            c.text = text(shown->toPlainText());
        // A map view is described among the views below, so its inner widgets are not listed as
        // controls.
        if (child->widget() && !qobject_cast<const mapWindow*>(child)) {
            c.controls = controlsOf(child->widget());
        }
        s.children.push_back(std::move(c));
        // Camera and map windows get a second, more detailed entry besides the one in children.
        // One that is already closed but not yet gone is left out of it.
        if (const auto* cam = qobject_cast<const cameraWindow*>(child); cam && !cam->isClosed()) {
            s.cameras.push_back(cameraReport(frame, cam->windowTitle(), cam->map(), *cam->surface(),
                                             child == frame.mdi()->activeSubWindow()));
            continue;
        }
        const auto* w = qobject_cast<const mapWindow*>(child);
        if (!w || w->isClosed())
            continue;
        const ::pos& p = w->view();
        reportView v;
        v.title = text(w->windowTitle());
        v.map = mapDisplayName(*w->map());
        v.file = w->map()->getFileName();
        v.axes = axesOf(p);
        // The viewport is the area the map is drawn in, so positions worked out from origin and
        // scale are measured from its corner and not from the window's.
        v.rect = globalRect(w->surface()->viewport());
        v.originU = p.originU;
        v.originV = p.originV;
        v.scaleU = p.scaleU;
        v.scaleV = p.scaleV;
        v.gridU = p.gridU();
        v.gridV = p.gridV();
        v.mapMode = p.mapMode;
        v.status = w->statusText();
        v.caption = w->captionText();
        v.active = w == activeView;
        const viewList& list = frame.getSession().viewState().views();
        // The view is found by address in the session's list. One that is not in the list keeps
        // the default order.
        for (std::size_t i = 0; i < list.count(); ++i)
            if (list.at(i) == &p)
                v.order = static_cast<int>(i);
        s.views.push_back(std::move(v));
    }

    for (const textureBrowser* b : browserList())
        if (b->isVisible())
            s.textureLists.push_back(textureListOf(b->list(), text(b->windowTitle()), b->map(),
                                                   b->findChild<QTabBar*>("tabs")));
    // Only direct children are searched, so a texture list nested deeper in the central widget is
    // not taken for the tray's.
    if (const auto* tray = frame.centralWidget()->findChild<textureListView*>(
            QString(), Qt::FindDirectChildrenOnly)) {
        s.textureLists.push_back(textureListOf(*tray, "tray", frame.activeMap(), nullptr));
        if (texture* t = frame.currentTexture()) {
            const QWidget* corner = frame.centralWidget();
            // The current texture has no widget to ask for its place, so its rectangle is worked
            // out from the size of the central widget and of the texture, and then mapped from
            // that widget.
            const windowRect r =
                currentTexturePicture(corner->width(), corner->height(), t->width, t->height);
            s.currentTexture = {t->name, globalRect(corner, QRect(r.x, r.y, r.width, r.height)),
                                t->flatColour.red, t->flatColour.green, t->flatColour.blue};
        }
    }

    const QMenuBar* bar = frame.menuBar();
    for (const QAction* a : bar->actions())
        if (!a->isSeparator() && a->isVisible())
            s.menuBar.push_back(item(a, bar, bar->actionGeometry(const_cast<QAction*>(a))));
    const QToolBar* tools = frame.menus().toolbar();
    if (tools->isVisible())
        for (QAction* a : tools->actions()) {
            const QWidget* button = tools->widgetForAction(a);
            // A button has no widget, or a hidden one, when the toolbar is too narrow for it. It
            // cannot be clicked then, so it is not reported.
            if (a->isSeparator() || !button || !button->isVisible())
                continue;
            reportControl c = item(a, button, button->rect());
            // The tooltip replaces the action's text, as it is what the user can read on a button
            // that shows a picture.
            c.text = text(a->toolTip());
            s.toolbar.push_back(std::move(c));
        }

    for (uint16_t id : {cmd::sidesEdit, cmd::layersButton, cmd::layerCombo, cmd::toolCombo,
                        cmd::templateList, cmd::backToMap}) {
        // followActiveMap shows either the template list or "Back to map", so the visibility test
        // normally lets only one of them through.
        const QWidget* w = frame.trayWidget(id);
        if (!w || !w->isVisible())
            continue;
        reportControl c;
        c.id = id;
        c.kind = w->metaObject()->className();
        c.rect = globalRect(w);
        c.enabled = w->isEnabled();
        // A control of another kind, such as the template list, is reported without text.
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            c.text = text(edit->text());
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            c.text = text(combo->currentText());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            c.text = text(button->text());
        s.tray.push_back(std::move(c));
    }

    // A camera in no window of the map area: the full-screen one.
    for (const auto& d : frame.getSession().documents())
        if (cameraView* surface = cameraSurfaceOf(d.get()); surface && surface->camera().fullScreen)
            s.cameras.push_back(cameraReport(frame, surface->window()->windowTitle(), d.get(),
                                             *surface, surface->window()->isActiveWindow()));

    // Dialogs, message boxes and open popup menus are top-level widgets and so are not found among
    // the sub windows above.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            reportMenu m;
            m.title = text(menu->title());
            m.rect = globalRect(menu);
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    m.items.push_back(item(a, menu, menu->actionGeometry(a)));
            s.menus.push_back(std::move(m));
            continue;
        }
        if (!isReportedWindow(w, &frame))
            continue;
        reportWindow r;
        r.title = text(w->windowTitle());
        // A dialog that carries its number as object name, such as "1010" or "1034", is recognised
        // by it; other windows fall back to their class.
        r.kind = w->objectName().isEmpty() ? w->metaObject()->className() : text(w->objectName());
        if (const auto* box = qobject_cast<const QMessageBox*>(w))
            r.text = text(box->text());
        else if (const auto* textWindow = qobject_cast<const QPlainTextEdit*>(w))
            r.text = text(textWindow->toPlainText().right(MAX_REPORTED_TEXT));
        r.rect = globalRect(w);
        r.modal = w->isModal();
        r.controls = controlsOf(w);
        s.windows.push_back(std::move(r));
    }
    return s;
}

promptAnswer reportingPrompts::messageBox(std::string_view caption, std::string_view message,
                                          promptButtons buttons, promptIcon icon) {
    // The question has to be written before the inner call, which comes back only with the answer.
    // Otherwise a test would not learn that a box is waiting for it.
    reporter.messageAsked(caption, message, buttons);
    const promptAnswer answer = inner.messageBox(caption, message, buttons, icon);
    reporter.messageAnswered(answer);
    return answer;
}

void reportingPrompts::terminate(std::string_view message, int exitCode) {
    // The last state is written first, because nothing can be reported once the inner call has
    // ended the program.
    reporter.refresh();
    inner.terminate(message, exitCode);
}
