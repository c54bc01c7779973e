/*
 * Hosts a 3D camera in a Qt widget, passing input to the camera and its drawing to a child OpenGL
 * widget. The child calls back into setUp, paint and resized with its context already current,
 * while mouse picks reach the context through withContext. Setup is tried once, on the child's
 * first initialisation or, when there is no child, on the first show. The probes further up the
 * file make throwaway contexts in the same surface format to learn what the machine offers.
 */
#include "camera/ui/cameraView.h"

#include "camera/gl/glSceneDrawer.h"
#include "document/mapEntity.h"
#include "platform/qt/qtKeyMap.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QPainter>
#include <QtGui/QSurfaceFormat>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QApplication>

#include <GL/gl.h>

#include <string>

namespace {
constexpr uint8_t VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18;
} // namespace

// The OpenGL widget: it draws, the view around it takes the input.
class cameraSurface : public QOpenGLWidget {
  public:
    explicit cameraSurface(cameraView& owner) : QOpenGLWidget(&owner), owner(owner) {
        setFormat(cameraSurfaceFormat());
        // The child covers the whole view, so it lets mouse events through and refuses the focus;
        // otherwise the view's own handlers would not get them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void initializeGL() override { owner.setUp(); }
    void paintGL() override { owner.paint(); }
    void resizeGL(int w, int h) override { owner.resized(w, h); }

  private:
    cameraView& owner;
};

bool openGLAvailable() {
    QOpenGLContext probe;
    probe.setFormat(cameraSurfaceFormat());
    return probe.create();
}

namespace {
bool probedHardware = false;

// The software rasterisers a desktop without a graphics driver falls back on.
bool softwareRasteriser(const char* renderer) {
    // A context that reports no renderer name counts as software.
    if (!renderer)
        return true;
    const std::string name(renderer);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(soft) != std::string::npos)
            return true;
    return false;
}
} // namespace

bool hardwareRenderer() {
    return probedHardware;
}

bool retainedCameraAvailable() {
    // Cleared first, so that a probe that fails part way leaves hardwareRenderer answering false
    // instead of repeating an earlier result.
    probedHardware = false;
    QOpenGLContext probe;
    probe.setFormat(cameraSurfaceFormat());
    if (!probe.create())
        return false;
    // The queries below need a current context, and a context needs a surface to be current on.
    // The offscreen one takes the format the context actually got, so that the two match.
    QOffscreenSurface surface;
    surface.setFormat(probe.format());
    surface.create();
    if (!surface.isValid() || !probe.makeCurrent(&surface))
        return false;
    const bool buffers = glSceneDrawer::contextHasBufferObjects();
    probedHardware = !softwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    probe.doneCurrent();
    return buffers;
}

QSurfaceFormat cameraSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

// The record owns the camera; of the two typed pointers exactly one is set, borrowed from it, and
// it also tells which kind this is. The gl pointer stays null when no context can be made, and the
// other methods test it for that.
cameraView::cameraView(mapEntity* document, QWidget* parent, cameraKind kind) : QWidget(parent) {
    if (kind == cameraKind::retained) {
        auto made = std::make_unique<DXpos3D>(document);
        retained = made.get();
        record = std::move(made);
    } else {
        auto made = std::make_unique<GLpos3D>(document);
        openGL = made.get();
        record = std::move(made);
    }
    setObjectName("CDLView3DClass");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    record->window = this;
    if (openGLAvailable()) {
        gl = new cameraSurface(*this);
        gl->setMouseTracking(true);
    }
}

bool cameraView::ready() const {
    return openGL ? openGL->attached() : retained->attached();
}

cameraView::~cameraView() {
    // The texture and buffer objects belong to the OpenGL widget's context.
    if (gl && ready()) {
        gl->makeCurrent();
        record->detach();
        gl->doneCurrent();
    }
    record->window = nullptr;
}

void cameraView::invalidate(bool) {
    if (gl)
        gl->update();
    else
        update();
}

void cameraView::withContext(const std::function<void()>& f) {
    // Without a context the function still runs, so a click is handled by the camera even when
    // nothing can be drawn.
    if (!gl || !ready()) {
        f();
        return;
    }
    gl->makeCurrent();
    f();
    gl->doneCurrent();
}

void cameraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With no child widget setUp is never called, so the failure is reported from here. Passing
    // this to the timer drops the call if the view is destroyed first.
    if (!gl && !setupTried) {
        setupTried = true;
        // Told once the window is up, not from inside its making.
        QTimer::singleShot(0, this, [this] {
            if (onSetupFailed)
                onSetupFailed();
        });
    }
}

void cameraView::paintEvent(QPaintEvent*) {
    // Without OpenGL the window stays blank.
    if (!gl) {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
}

void cameraView::setUp() {
    if (setupTried)
        return;
    setupTried = true;
    if (retained) {
        // The retained camera draws through buffer objects; without them it stays blank.
        if (!glSceneDrawer::contextHasBufferObjects()) {
            if (onSetupFailed)
                onSetupFailed();
            return;
        }
        // The drawer has to be in place before attach is called on the camera below.
        retained->drawer = std::make_unique<glSceneDrawer>(retained->graph());
    }
    if (!record->attach(record->fullScreen) && onSetupFailed)
        onSetupFailed();
}

void cameraView::paint() {
    if (record->map && ready())
        record->render();
}

void cameraView::resized(int w, int h) {
    if (w > 0 && h > 0)
        record->resize(w, h);
}

void cameraView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Setting the child's geometry leads to resizeGL and so to resized; only without a child is
    // the camera told directly. Both paths skip empty sizes.
    if (gl)
        gl->setGeometry(rect());
    else if (width() > 0 && height() > 0)
        record->resize(width(), height());
}

void cameraView::warpPointer(int x, int y) {
    QCursor::setPos(mapToGlobal(QPoint(x, y)));
}

bool cameraView::keyHeld(uint8_t virtualKey) const {
    // Modifiers are asked of the system at the time of the call, so they are right even if their
    // key events went to another window. Other keys are known only from the held set.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case VK_SHIFT:
        return mods & Qt::ShiftModifier;
    case VK_CONTROL:
        return mods & Qt::ControlModifier;
    case VK_MENU:
        return mods & Qt::AltModifier;
    default:
        return held.count(virtualKey) > 0;
    }
}

bool cameraView::takesKey(uint8_t virtualKey, bool control, bool alt) const {
    return !control && !alt && record->isCameraKey(virtualKey);
}

void cameraView::keyPressEvent(QKeyEvent* event) {
    // Esc closes a full-screen camera.
    if (event->key() == Qt::Key_Escape && record->fullScreen) {
        window()->close();
        event->accept();
        return;
    }
    const uint8_t vk = virtualKeyFromEvent(*event);
    // The key joins the held set before keyDown runs, because the probe passed there looks it up
    // through keyHeld. A key without a virtual code is left out.
    if (vk != 0)
        held.insert(vk);
    const bool moved = record->keyDown([this](uint8_t k) { return keyHeld(k); });
    if (!moved && onOtherKey && onOtherKey(*event)) {
        event->accept();
        return;
    }
    // Characters, unless their key just moved the camera (z strafes, it does not change the grid).
    const QString text = event->text();
    // The camera comes first, then onOtherKey, then these characters. A key that moved the camera
    // or was used by the window never gets this far, so one press has one effect.
    if (!moved && text.size() == 1) {
        const char c = text[0].toLatin1();
        if ((c == 'c' || c == 'C') && onCommand)
            onCommand(51692);
        else if (std::string_view("[{,<aA").find(c) != std::string_view::npos && c && onGridStep)
            onGridStep(-1);
        else if (std::string_view("]}.>zZ").find(c) != std::string_view::npos && c && onGridStep)
            onGridStep(1);
    }
    event->accept();
}

void cameraView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat sends releases while the key is still down; ignoring them keeps the key held
    // until it really comes up.
    if (!event->isAutoRepeat())
        held.erase(virtualKeyFromEvent(*event));
    event->accept();
}

void cameraView::focusOutEvent(QFocusEvent* event) {
    // Once the focus is gone the releases go elsewhere, and a key left in the set would seem to be
    // held for good.
    held.clear();
    QWidget::focusOutEvent(event);
}

void cameraView::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    const QPoint local = event->position().toPoint();
    auto probe = [this](uint8_t k) { return keyHeld(k); };
    if (event->button() == Qt::LeftButton) {
        const Qt::KeyboardModifiers m = event->modifiers();
        const pos3D::clickKeys keys{(m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0,
                                    (m & Qt::AltModifier) != 0};
        bool selection = true;
        // Picking may need the context, so the whole click runs inside withContext. The click
        // position is local to the view, while the pointer position kept for dragging is global.
        withContext([&] {
            selection =
                record->leftButtonDown(local.x(), local.y(), global.x(), global.y(), keys, probe);
        });
        // A false result means the click was not a selection, so the mouse is grabbed and a drag
        // keeps reporting outside the view.
        if (!selection)
            grabMouse();
    } else if (event->button() == Qt::RightButton) {
        record->setLastMouse(global.x(), global.y());
        grabMouse();
    }
    event->accept();
}

void cameraView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::NoButton && onHover)
        onHover();
    if (record->mouseMoved(global.x(), global.y(), buttons & Qt::LeftButton,
                           buttons & Qt::RightButton, [this](uint8_t k) { return keyHeld(k); }))
        keepPointerInside(global);
    event->accept();
}

void cameraView::keepPointerInside(QPoint global) {
    const QWidget* main = window();
    const QRect frame(main->mapToGlobal(QPoint(0, 0)), main->size());
    const QPoint middle = mapToGlobal(QPoint(width() / 2, height() / 2));
    QPoint to = global;
    // The margins are measured against the top-level window, but the jump goes to the middle of
    // this view. With a window from x 100 to 899, a pointer at 880 is 19 from the right edge and
    // is sent back. One axis is corrected per move, horizontal first.
    if (global.x() - frame.left() < 5 || frame.right() - global.x() < 20)
        to.setX(middle.x());
    else if (global.y() - frame.top() < 5 || frame.bottom() - global.y() < 5)
        to.setY(middle.y());
    else
        return;
    // The new position is recorded before the pointer jumps, so the move event caused by the jump
    // shows no distance and does not turn the camera.
    record->setLastMouse(to.x(), to.y());
    QCursor::setPos(to);
}

void cameraView::mouseReleaseEvent(QMouseEvent* event) {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    event->accept();
}

void cameraView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The face under the pointer gives the current texture (the texture browser follows).
    const QPoint local = event->position().toPoint();
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so
    // leftButtonDown sees only the first.
    withContext([&] { record->pickCurrentTexture(local.x(), local.y()); });
    event->accept();
}
