#pragma once
// The drawing surface of a 3D camera window: it hands the camera its keys and mouse, and holds
// the OpenGL widget whose context the camera draws into: the OpenGL camera, or the retained
// camera with its buffer-object drawer. What the keys and clicks do lives
// in pos3D; this widget only translates Qt's events and keeps the context current around the
// camera's calls. Where OpenGL cannot be had the surface stays blank (and says so once).

#include "camera/dxCamera.h"
#include "camera/gl/glCamera.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <set>

class cameraSurface;
class QKeyEvent;

// The two kinds of camera a window can hold.
enum class cameraKind { retained, openGL };

class cameraView : public QWidget, public posWindow {
    Q_OBJECT
  public:
    explicit cameraView(mapEntity* document, QWidget* parent = nullptr,
                        cameraKind kind = cameraKind::openGL);
    ~cameraView() override;

    posedCamera& camera() { return *record; }
    cameraKind kind() const { return retained ? cameraKind::retained : cameraKind::openGL; }
    // The retained camera, none for an OpenGL one.
    DXpos3D* retainedCamera() { return retained; }
    // Whether the context was set up (false: the window stays blank).
    bool ready() const;
    // Runs `f` with the camera's context current (picks and renders outside paint events).
    void withContext(const std::function<void()>& f);

    // A character the camera hands on: 'c' selects nothing, the bracket keys change the grid of
    // the map's 2D views (-1 smaller, +1 larger).
    std::function<void(uint16_t command)> onCommand;
    std::function<void(int step)> onGridStep;
    // The context could not be made.
    std::function<void()> onSetupFailed;
    // A key the camera has no use for (the window hands Cut, Copy and Clear on); true when used.
    std::function<bool(const QKeyEvent& key)> onOtherKey;
    // The mouse moved over the camera with no button held ("Track Mouse").
    std::function<void()> onHover;

    // posWindow
    std::pair<int, int> clientSize() const override { return {width(), height()}; }
    std::pair<int, int> frameClientSize() const override { return {width(), height()}; }
    void invalidate(bool) override;
    void invalidateOverlay() override { invalidate(false); }
    void scrollContent(int, int) override {}
    void setScrollBar(int, int, int, int, int) override {}
    bool barShown() const override { return false; }
    void showCaption(const std::string&) override {}
    void showStatus(const std::string&) override {}
    void showCoords(const std::string&) override {}
    void beep() override {}
    void warpPointer(int x, int y) override;

    // Whether the camera takes this key while it has the focus: a key bound to a camera action
    // without Ctrl or Alt (those stay the frame's accelerators).
    bool takesKey(uint8_t virtualKey, bool control, bool alt) const;

    // The OpenGL widget's calls.
    void setUp();
    void paint();
    void resized(int w, int h);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool keyHeld(uint8_t virtualKey) const;
    void keepPointerInside(QPoint global);

    std::unique_ptr<posedCamera> record;
    GLpos3D* openGL = nullptr;
    DXpos3D* retained = nullptr;
    cameraSurface* gl = nullptr; // none without OpenGL
    std::set<uint8_t> held;
    bool setupTried = false;
};

// Whether an OpenGL context of the camera's format can be made at all.
bool openGLAvailable();
// Whether such a context offers buffer objects (the retained camera needs them).
bool retainedCameraAvailable();
// Whether the context the last retainedCameraAvailable probed is drawn by graphics hardware
// rather than a software rasteriser (a hardware camera starts with white ambient light).
bool hardwareRenderer();

class QSurfaceFormat;
// The surface format of camera windows: a compatibility context with 24-bit colour, a depth
// buffer and double buffering.
QSurfaceFormat cameraSurfaceFormat();
