/*
 * Puts cameras on maps, in a subwindow of the frame or full screen, and ties them to the tools,
 * options, menus and joystick. A map has at most one camera: setting up a surface stores it in the
 * map's camera pointer, and the window clears that pointer on closing only if it still names its
 * own camera. The commands and the joystick timer start from the active map and reach the surface
 * through the same pointer, so they serve both kinds of window. Work on the scene runs inside
 * withContext.
 */
#include "app/ui/cameraWindow.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/options.h"
#include "app/ui/commandTable.h"
#include "app/ui/frameMenus.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "camera/ui/cameraView.h"
#include "document/brushBuild.h"
#include "document/edit.h"
#include "platform/joystick.h"
#include "platform/qt/qtKeyMap.h"
#include "platform/userPrompts.h"
#include "textures/ui/faceEditDialog.h"
#include "textures/ui/textureSearch.h"
#include "textures/wadFile.h"
#include "tools/toolSet.h"
#include "views/pos.h"
#include "views/ui/mapView.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// The camera's requests to the tools (selection clicks) and to the frame (face dialogs, menus).
class frameCameraHost : public toolCameraHost {
  public:
    frameCameraHost(mainFrame& frame, toolSet& tools) : toolCameraHost(tools), frame(frame) {}

    void editFace(pos3D& camera, entity& owner, int index, bool add) override {
        if (camera.map)
            openFaceEditor(&frame, *camera.map, owner, index, add);
    }
    // Gathers the faces from the open face dialogs of the camera's map. A face held by two dialogs
    // appears twice, and the pointers are borrowed from the map.
    std::vector<const face*> editedFaces(pos3D& camera) override {
        std::vector<const face*> out;
        if (camera.map)
            for (faceEditDialog* d : faceEditDialogsOf(*camera.map))
                for (const auto& [owner, f] : d->faces().faces())
                    out.push_back(f);
        return out;
    }
    void faceEditEnded(pos3D& camera) override {
        if (camera.map)
            for (faceEditDialog* d : faceEditDialogsOf(*camera.map))
                d->close();
    }
    void modesChanged(pos3D&) override { frame.refreshTray(); }

  private:
    mainFrame& frame;
};

// The render modes of popup 1003, in the order of renderMode.
constexpr std::array<uint16_t, renderModes::count> MODE_COMMANDS{51782, 51783, 51784,
                                                                 51785, 51702, 51715};
// Matched by index with MODE_COMMANDS, and the index is also the mode number. Reordering one array
// without the other would put a caption on the wrong mode.
constexpr std::array<const char*, renderModes::count> MODE_CAPTIONS{
    "&Wireframe",           "&Solid", "&Textured", "1x1&Mipmap", "Textured W&ireframe",
    "&Uncorrected Textured"};

} // namespace

cameraSettings cameraSettingsFrom(const options& o) {
    cameraSettings s;
    s.keys = o.cameraKeys;
    s.renderPointEntities = o.renderPointEntities != 0;
    s.trackMouse = o.trackMouse != 0;
    s.joystickSpeed = o.joystickSpeed;
    s.swapJoyPitch = o.swapJoyPitch != 0;
    // The cap is applied before the conversion, so a large unsigned value cannot turn negative:
    // 4000000000 becomes 1073741824.
    s.backClip = static_cast<int>(std::min<uint32_t>(o.backClip, 1u << 30));
    s.dither = o.dither3D != 0;
    s.moveMethod = o.cameraMoveMethod;
    return s;
}

namespace {

// What a camera's surface needs from the frame, whichever window holds it.
void connectSurface(cameraView& view, mainFrame& frame, std::unique_ptr<cameraHost>& hooks,
                    mapEntity* document) {
    pos3D& cam = view.camera();
    // Set directly here, while applyOptions goes through applySettings when the options change
    // later.
    cam.settings = cameraSettingsFrom(frame.getSession().getOptions());
    // The window owns the host through `hooks`, while the camera holds a plain pointer to it.
    // Without tools `hooks` stays empty and the camera's host is null.
    if (toolSet* tools = frame.getSession().tools())
        hooks = std::make_unique<frameCameraHost>(frame, *tools);
    cam.host = hooks.get();
    // Both kinds of camera draw the map's lit images.
    view.camera().litImages = frame.getSession().litImagesOf(*document);
    // From here on the map counts as having a camera, and newCamera refuses a second one.
    document->camera = &cam;
    // Hardware drawing needs both the user's option and a hardware renderer; either one missing
    // leaves it off.
    if (DXpos3D* retained = view.retainedCamera())
        retained->hardwareDevice =
            frame.getSession().getOptions().useHardware != 0 && hardwareRenderer();
    if (view.kind() == cameraKind::retained) {
        view.onSetupFailed = [] {
            prompts().messageBox(
                "D3D error",
                "Cindral could not create the required Direct3D device. This is probably due to "
                "lack of memory.\n\nTry closing a few applications to free up some memory, and "
                "opening a new D3D window.\n\r\n",
                promptButtons::ok, promptIcon::stop);
        };
    } else {
        view.onSetupFailed = [] {
            prompts().messageBox("Cannot continue", "Cannot setup pixel format!", promptButtons::ok,
                                 promptIcon::stop);
        };
    }
    view.onCommand = [&frame](uint16_t id) { frame.command(id); };
}

} // namespace

cameraWindow::cameraWindow(mainFrame& frame, mapEntity* document, cameraKind kind)
    : frame(frame), document(document) {
    setObjectName("CDLView3DClass");
    // Closing deletes the window later, from the event loop, so a pointer to it must not be kept
    // past its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(frame.windowIcon());
    view = new cameraView(document, this, kind);
    setWidget(view);
    connectSurface(*view, frame, hooks, document);
    // Clear, Copy and Cut reach the current tool with this camera as its view.
    view->onOtherKey = [&frame](const QKeyEvent& key) {
        const uint16_t id = acceleratorOf(key).id;
        if (id != cmd::clear && id != cmd::copy && id != cmd::cut)
            return false;
        frame.command(id);
        return true;
    };
    view->onGridStep = [this, &frame](int step) {
        // A camera has no grid of its own: the step goes to a 2D view of the same map, and nothing
        // happens when there is none. A negative step makes the grid smaller, any other makes it
        // larger.
        if (::pos* first = frame.viewFor(this->document)) {
            if (step < 0)
                first->gridSmaller(true);
            else
                first->gridLarger(true);
        }
    };
    view->onHover = [this] {
        // "Track Mouse": the keyboard follows the pointer from a 2D view into the camera.
        if (view->camera().settings.trackMouse && QApplication::activeWindow() &&
            qobject_cast<mapView*>(QApplication::focusWidget()))
            view->setFocus();
    };
    // The title comes from the map's keys, so entity changes refresh it. A closing map is skipped,
    // as its keys should no longer be read.
    titles = document->subscribe([this](const documentChange& c) {
        if (!c.closing() && c.entitiesChanged())
            updateTitle();
    });
    // The signal reports whichever subwindow became active, and null when none is, so the window
    // picks out its own turn.
    connect(frame.mdi(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w == this)
            activated();
    });
    updateTitle();
}

cameraWindow::~cameraWindow() {
    // Covers a window destroyed without a close event. After a normal close `document` is already
    // null and nothing happens here. The view is a child widget, deleted after this body, so its
    // camera can still be compared.
    if (document && document->camera == &view->camera())
        document->camera = nullptr;
}

pos3D& cameraWindow::camera() const {
    return view->camera();
}

void cameraWindow::updateTitle() {
    // A missing key gives "3DView: Unnamed", while a key that is present but empty gives "3DView:
    // " with nothing after it.
    const std::string* message = document ? document->getKey("message") : nullptr;
    setWindowTitle(QString("3DView: %1")
                       .arg(QString::fromStdString(message ? *message : std::string("Unnamed"))));
}

void cameraWindow::applyOptions() {
    // The new settings go in before the scene is rebuilt, so the rebuild sees them; the repaint is
    // requested last.
    pos3D& cam = view->camera();
    view->withContext(
        [&] { cam.applySettings(cameraSettingsFrom(frame.getSession().getOptions())); });
    view->withContext([&] { cam.rebuildScene(); });
    view->update();
}

void cameraWindow::activated() {
    view->setFocus();
    view->camera().activate(true);
    // The current tool hears of the new view only when there are tools, one of them is current and
    // the map is still attached.
    if (toolSet* tools = frame.getSession().tools(); tools && tools->current() && document)
        tools->current()->viewActivated(view->camera());
    frame.refreshTray();
}

void cameraWindow::closeWithoutAsking() {
    // Set before close(), which runs closeEvent at once and reads the flag to skip the question
    // about the map.
    closingQuietly = true;
    close();
}

void cameraWindow::closeEvent(QCloseEvent* event) {
    pos3D& cam = view->camera();
    // Each leaves its own mode only.
    cam.endTouchUp();
    cam.endFaceEdit();
    // The camera counts among the map's windows: without a 2D view, closing it closes the map.
    if (!closingQuietly && document && frame.viewsOf(document).empty()) {
        // On a refusal the window and the map stay open, but the edit modes have already been
        // ended above.
        if (!mayCloseMapWithWindow(*document)) {
            event->ignore();
            return;
        }
        // Deletion comes later, so the window can still be in the frame's list; the flag makes
        // cameraWindowOf pass over it.
        closed = true;
        QMdiSubWindow::closeEvent(event);
        if (document->camera == &cam)
            document->camera = nullptr;
        // The member is cleared before the map is closed, so the destructor, which runs later,
        // does not touch a map that may be gone by then.
        mapEntity* closing = document;
        document = nullptr;
        frame.closeMapDocument(closing);
        return;
    }
    closed = true;
    if (document && document->camera == &cam)
        document->camera = nullptr;
    document = nullptr;
    // Ends the subscription now, so that map changes arriving before the deferred deletion no
    // longer reach this window.
    titles = {};
    QMdiSubWindow::closeEvent(event);
}

cameraWindow* cameraWindowOf(const mainFrame& frame, const mapEntity* document) {
    if (!document)
        return nullptr;
    // Finds cameras in subwindows only. The full-screen camera is a top-level window and is
    // reached through cameraSurfaceOf instead.
    for (QMdiSubWindow* w : frame.mdi()->subWindowList())
        if (auto* c = qobject_cast<cameraWindow*>(w); c && !c->isClosed() && c->map() == document)
            return c;
    return nullptr;
}

cameraView* cameraSurfaceOf(const mapEntity* document) {
    if (!document || !document->camera)
        return nullptr;
    // Goes by the map's own pointer, so it answers for a subwindow and for full screen alike; a
    // window of another type gives null.
    return dynamic_cast<cameraView*>(document->camera->window);
}

cameraWindow* activeCameraWindow(const mainFrame& frame) {
    // The cast of a null pointer is null, so having no active subwindow needs no test of its own.
    return qobject_cast<cameraWindow*>(frame.mdi()->activeSubWindow());
}

void closeCameraOf(mainFrame& frame, const mapEntity* document) {
    // A full-screen camera is not found here and stays open.
    if (cameraWindow* c = cameraWindowOf(frame, document))
        c->closeWithoutAsking();
}

bool cameraTakesKey(const QWidget* focus, uint8_t virtualKey, bool control, bool alt) {
    // No focus, or focus in another kind of widget, answers false.
    const auto* view = qobject_cast<const cameraView*>(focus);
    return view && view->takesKey(virtualKey, control, alt);
}

// ---- commands --------------------------------------------------------------------------------

namespace {

cameraWindow* newCamera(mainFrame& frame, mapEntity& map, cameraKind kind) {
    // Tested before the window is made, because its constructor overwrites the map's camera
    // pointer. A full-screen camera counts too.
    if (map.camera) {
        prompts().messageBox("Cannot continue", "You can only have one 3D view per map",
                             promptButtons::ok, promptIcon::stop);
        return nullptr;
    }
    if (kind == cameraKind::retained && !frame.getSession().direct3DInitialized) {
        prompts().messageBox(
            "Cannot continue",
            "Direct3d has been turned off. Use OpenGL, or turn in on in the options.",
            promptButtons::ok, promptIcon::stop);
        return nullptr;
    }
    auto* w = new cameraWindow(frame, &map, kind);
    frame.mdi()->addSubWindow(w);
    const QSize area = frame.mdi()->viewport()->size();
    const int width = area.width() / 2, height = area.height() / 2;
    // The lower right quarter of the area: in 1200 x 800 the window sits at (600, 400) and
    // measures 600 x 400.
    w->setGeometry(width, height, width, height);
    w->show();
    frame.updateMapTitles(&map);
    return w;
}

// At the player start when there is one; a map without one keeps the camera where it is, without
// a message.
void placeAtStart(mapEntity& map, pos3D& camera) {
    // The caller makes the camera's context current first.
    if (const entity* start = playerStart(map))
        cameraToPlayerStart(camera, *start);
}

// The retained camera on a top-level window of its own, titled "Cindral", full screen; Esc
// closes it. It belongs to its map like a dialog: closing the map closes it.
class fullScreenCamera : public QWidget {
  public:
    fullScreenCamera(mainFrame& frame, mapEntity& map) : document(&map) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName("CDLView3DClass");
        setWindowTitle("Cindral");
        view = new cameraView(&map, this, cameraKind::retained);
        view->camera().fullScreen = true;
        connectSurface(*view, frame, hooks, &map);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        frame.dialogs().add(this, &map);
        // Without a window manager full screen means nothing: the window takes the screen itself
        // first.
        if (const QScreen* screen = frame.screen())
            setGeometry(screen->geometry());
        showFullScreen();
        // The keyboard goes to the view at once, without a click.
        view->setFocus();
    }
    cameraView& surface() { return *view; }
    ~fullScreenCamera() override {
        // Does nothing after a normal close, which has already cleared `document`.
        if (document && document->camera == &view->camera())
            document->camera = nullptr;
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (document && document->camera == &view->camera())
            document->camera = nullptr;
        // Deletion follows later, when the map may be gone, so the destructor must find null here.
        document = nullptr;
        QWidget::closeEvent(event);
    }

  private:
    mapEntity* document;
    cameraView* view = nullptr;
    std::unique_ptr<cameraHost> hooks;
};

// Popup 1003, made once per frame.
QMenu* renderModeMenu(mainFrame& frame) {
    // The object name is the key to the one menu: it is searched among the frame's direct
    // children, and a second call gets the first menu back.
    if (auto* made = frame.findChild<QMenu*>("1003", Qt::FindDirectChildrenOnly))
        return made;
    auto* menu = new QMenu(&frame);
    menu->setObjectName("1003");
    for (std::size_t i = 0; i < MODE_COMMANDS.size(); ++i) {
        QAction* a = menu->addAction(MODE_CAPTIONS[i]);
        // The command number travels in the action's data, where both the check marks and the
        // triggered signal read it.
        a->setData(MODE_COMMANDS[i]);
        a->setCheckable(true);
    }
    menu->addSeparator();
    menu->addAction("Update 3D")->setData(100);
    // Marks are worked out at each opening, because the active map or its mode can have changed
    // since, and because choosing a checkable action flips its mark by itself. Without a camera no
    // mode is marked.
    QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame, menu] {
        const pos3D* cam = frame.activeMap() ? frame.activeMap()->camera : nullptr;
        for (QAction* a : menu->actions()) {
            const int id = a->data().toInt();
            // The index doubles as the mode: 51784 stands at index 2 and is marked when renderMode
            // is 2. Entries whose number is not in the table are left alone.
            for (std::size_t i = 0; i < MODE_COMMANDS.size(); ++i)
                if (id == MODE_COMMANDS[i])
                    a->setChecked(cam && cam->renderMode == i);
        }
    });
    QObject::connect(menu, &QMenu::triggered, &frame, [&frame](QAction* a) {
        frame.command(static_cast<uint16_t>(a->data().toInt()));
    });
    return menu;
}

// Runs `f` on the active map's camera with its context current.
commandTable::handler onCamera(mainFrame& frame, std::function<void(pos3D&)> f) {
    // The function is copied into the handler, which outlives this call. The camera is looked up
    // at each run, not when the command is registered, so the handler follows the active map and
    // does nothing when that map has no camera.
    return [&frame, f](bool) {
        cameraView* view = cameraSurfaceOf(frame.activeMap());
        if (!view)
            return;
        view->withContext([&] { f(view->camera()); });
    };
}

// The joystick, polled by the frame's 100 ms timer for the active map's camera.
class joystickPoller : public QObject {
  public:
    // The frame is the parent and deletes the poller with itself. The object name set here is what
    // pollerOf searches for, so the two must stay the same.
    explicit joystickPoller(mainFrame& frame) : QObject(&frame), frame(frame) {
        setObjectName("joystickPoller");
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void stop() {
        // The timer stops before the device is released.
        timer.stop();
        device.reset();
    }
    void start() {
        // Starting is also restarting: the old device is released first, then the options are read
        // afresh, so a changed joystick number or a switched-off option takes effect.
        stop();
        const options& o = frame.getSession().getOptions();
        if (!o.useJoystick)
            return;
        bool unplugged = false;
        device = openJoystick(o.joystickNumber, unplugged);
        if (unplugged)
            prompts().messageBox("Joystick/SpaceOrb will not be available", "Joystick unplugged",
                                 promptButtons::ok, promptIcon::stop);
        // Without a device the timer stays off and no ticks are spent.
        if (device)
            timer.start(100);
    }

  private:
    void tick() {
        // The camera is looked up on each tick, so the joystick follows the active map. Ticks
        // without a camera do nothing and leave the device open.
        cameraView* view = cameraSurfaceOf(frame.activeMap());
        if (device && view)
            view->withContext([&] { view->camera().joystickTick(*device); });
    }
    mainFrame& frame;
    QTimer timer;
    std::unique_ptr<joystickDevice> device;
};

} // namespace

namespace {
joystickPoller* pollerOf(mainFrame& frame) {
    // The class has no Q_OBJECT of its own, so it is found as a plain QObject by name and cast
    // unchecked. No other direct child of the frame may carry that name.
    return static_cast<joystickPoller*>(
        frame.findChild<QObject*>("joystickPoller", Qt::FindDirectChildrenOnly));
}
} // namespace

void openDefaultCamera(mainFrame& frame, mapEntity& map) {
    // Makes the same two tests as newCamera, but silently: a camera opened automatically should
    // not bring up a message box.
    if (map.camera || !frame.getSession().direct3DInitialized)
        return;
    cameraWindow* w = newCamera(frame, map, cameraKind::retained);
    if (!w)
        return;
    w->surface()->withContext([&] { placeAtStart(map, w->camera()); });
}

void startJoystick(mainFrame& frame) {
    if (joystickPoller* poller = pollerOf(frame))
        poller->start();
}

void stopJoystick(mainFrame& frame) {
    if (joystickPoller* poller = pollerOf(frame))
        poller->stop();
}

void addCameraCommands(mainFrame& frame, commandTable& table) {
    // The joystick runs from start-up when "Use Joystick" is on.
    auto* poller = new joystickPoller(frame);
    // The zero delay puts the start off until the event loop runs, so a message about an unplugged
    // joystick does not appear while commands are still being registered. With the poller as
    // context, the call is dropped if the poller is gone first.
    QTimer::singleShot(0, poller, [poller] { poller->start(); });
    // Find and Replace Texture (Edit menu): modeless, one of each kind per map.
    table.add(cmd::findTexture, withMap(frame, [&frame](mapEntity& map, bool) {
                  auto* d = new findTextureDialog(map, &frame);
                  frame.dialogs().add(d, &map);
                  d->show();
              }));
    table.add(cmd::replaceTexture, withMap(frame, [&frame](mapEntity& map, bool) {
                  auto* d = new replaceTextureDialog(map, &frame);
                  frame.dialogs().add(d, &map);
                  d->show();
              }));
    table.add(cmd::newGLCamera, withMap(frame, [&frame](mapEntity& map, bool) {
                  newCamera(frame, map, cameraKind::openGL);
              }));
    table.add(cmd::newD3DCamera, withMap(frame, [&frame](mapEntity& map, bool) {
                  newCamera(frame, map, cameraKind::retained);
              }));
    table.add(
        cmd::fullScreenCamera, withMap(frame, [&frame](mapEntity& map, bool) {
            if (!frame.getSession().direct3DInitialized)
                return;
            // The full-screen camera goes on from where the camera it replaces stood
            // (a new camera would start far from the map), else from the player start.
            std::optional<std::pair<vec3, vec3>> pose;
            // Position and direction are copied out before the old window closes. Closing clears
            // the map's camera pointer at once, which lets the test below pass.
            if (cameraWindow* old = cameraWindowOf(frame, &map)) {
                pose.emplace(old->camera().getPosition(), old->camera().getDirection());
                old->closeWithoutAsking();
            }
            // A camera that is still here was not in a subwindow, such as one already in full
            // screen; a second is not made.
            if (map.camera)
                return;
            auto* full = new fullScreenCamera(frame, map);
            full->surface().withContext([&] {
                pos3D& cam = full->surface().camera();
                if (!pose) {
                    placeAtStart(map, cam);
                    return;
                }
                const auto& [at, direction] = *pose;
                cam.setPosition(at);
                // lookAt takes a point, not a direction, so the direction is added to the
                // position: from (10, 20, 30) along (1, 0, 0) the target is (11, 20, 30).
                cam.lookAt({at[0] + direction[0], at[1] + direction[1], at[2] + direction[2]}, 2);
            });
        }));
    table.add(cmd::cameraToStart, onCamera(frame, [](pos3D& cam) { cameraToStart(cam); }));
    table.add(cmd::renderPointEntities, [&frame](bool) {
        // A reference into the session's options, so the flip is stored there and each
        // applyOptions below reads the new value.
        uint8_t& on = frame.getSession().getOptions().renderPointEntities;
        on = on ? 0 : 1;
        for (QMdiSubWindow* w : frame.mdi()->subWindowList())
            if (auto* c = qobject_cast<cameraWindow*>(w))
                c->applyOptions();
    });
    table.add(cmd::cameraDetailPopup,
              [&frame](bool) { renderModeMenu(frame)->exec(QCursor::pos()); });
    // The mode number is captured by value for each command: 51702 stands at index 4 and sets mode
    // 4.
    for (std::size_t i = 0; i < MODE_COMMANDS.size(); ++i)
        table.add(MODE_COMMANDS[i],
                  onCamera(frame, [i](pos3D& cam) { cam.setRenderMode(static_cast<uint8_t>(i)); }));
    table.add(cmd::update3D, onCamera(frame, [](pos3D& cam) {
                  cam.rebuildScene();
                  cam.invalidateCamera();
              }));
    table.add(cmd::faceEdit, [&frame](bool) {
        cameraView* view = cameraSurfaceOf(frame.activeMap());
        if (!view) {
            prompts().messageBox("Cannot continue", "You must have a 3D camera open",
                                 promptButtons::ok, promptIcon::stop);
            return;
        }
        pos3D& cam = view->camera();
        // One command both enters and leaves the mode, depending on the camera's present state.
        if (cam.editMode == editModes::faceEdit)
            cam.endFaceEdit();
        else
            cam.startFaceEdit();
        frame.refreshTray();
    });
    // Apply Current Texture: the selection's faces take the current texture, as one step.
    table.add(cmd::applyCurrentTexture, withMap(frame, [](mapEntity& map, bool) {
                  // This test and the one for a current texture come before the edit is made, so a
                  // call with nothing to do starts no edit.
                  if (map.selectionCount() == 0)
                      return;
                  const wadFile* archive = mainArchive(map.getWads());
                  texture* current = archive ? archive->currentTexture() : nullptr;
                  if (!current)
                      return;
                  edit change(map, "Apply current texture");
                  // Called before the first face is touched, so the edit learns of the selection
                  // in its old state.
                  change.modifySelection();
                  // A std::function rather than a plain lambda, because the body calls itself by
                  // name to go down into child entities at any depth.
                  std::function<void(entity&)> paint = [&](entity& e) {
                      for (const auto& f : e.getBrush().getFaces()) {
                          // Pointer and name change together so that they name the same texture;
                          // the coordinates are refreshed last, when the new texture is in place.
                          f->tex = current;
                          f->name = current->name;
                          refreshTextureCoordinates(*f);
                      }
                      for (entity* child : e.getEntityList())
                          paint(*child);
                  };
                  for (std::size_t i = 0; i < map.selectionCount(); ++i)
                      paint(*map.selectionItem(i));
                  // One commit after the whole loop covers all the selected items and their
                  // children.
                  change.commit();
              }));
}
