#include "tools/ui/qtToolHost.h"

#include "tools/ui/toolArt.h"
#include "views/pos.h"
#include "views/ui/mapView.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QInputEvent>
#include <QtWidgets/QWidget>

// Every key and mouse event carries the modifiers held when it happened; the last one seen is the
// state the tool acts on (the application's own record follows only the window system's events).
class qtToolHost::inputWatch : public QObject {
  public:
    inputWatch() { qApp->installEventFilter(this); }
    ~inputWatch() override { qApp->removeEventFilter(this); }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            modifiers = static_cast<QInputEvent*>(event)->modifiers();
            break;
        default:
            break;
        }
        return false;
    }
};

qtToolHost::qtToolHost() : watch(std::make_unique<inputWatch>()) {}

qtToolHost::~qtToolHost() = default;

bool qtToolHost::shiftHeld() const {
    return (watch->modifiers & Qt::ShiftModifier) != 0;
}

bool qtToolHost::controlHeld() const {
    return (watch->modifiers & Qt::ControlModifier) != 0;
}

bool qtToolHost::anyButtonHeld() const {
    // The state after the event being handled: a switch made inside a release sees no button.
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

QWidget* qtToolHost::surfaceOf(const pos& view) {
    auto* surface = dynamic_cast<mapView*>(view.window);
    return surface ? surface->viewport() : nullptr;
}

void qtToolHost::setCursor(pos& view, toolCursor shape) {
    if (QWidget* w = surfaceOf(view))
        w->setCursor(toolCursorShape(shape));
}

void qtToolHost::capture(pos& view) {
    if (QWidget* w = surfaceOf(view); w && w->isVisible())
        w->grabMouse();
}

void qtToolHost::release(pos& view) {
    if (QWidget* w = surfaceOf(view); w && QWidget::mouseGrabber() == w)
        w->releaseMouse();
}
