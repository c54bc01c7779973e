#pragma once
// The 3D camera window of a map (View3DWindowFunc): an MDI child holding a camera's surface (the
// retained camera or the OpenGL one), titled "3DView: <message>". At most one per map; it counts
// among the map's windows, so closing the last 2D view leaves the map open while its camera is, and
// closing the camera when no 2D view is left closes the map.

#include "app/ui/mapChild.h"
#include "camera/ui/cameraView.h"
#include "document/mapEntity.h"
#include "tools/cameraHooks.h"

#include <QtWidgets/QMdiSubWindow>

#include <cstdint>
#include <memory>

class commandTable;
class mainFrame;
class options;
class QMenu;
struct cameraSettings;

class cameraWindow : public QMdiSubWindow, public mapChild {
    Q_OBJECT
  public:
    cameraWindow(mainFrame& frame, mapEntity* document, cameraKind kind = cameraKind::openGL);
    ~cameraWindow() override;

    mapEntity* map() const override { return document; }
    pos3D& camera() const;
    cameraView* surface() const { return view; }

    void updateTitle();
    // The options changed (the Options sheet, a View menu toggle).
    void applyOptions();
    // The map is closing: the window goes without asking.
    void closeWithoutAsking();
    bool isClosed() const { return closed; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void activated();

    mainFrame& frame;
    mapEntity* document;
    cameraView* view = nullptr;
    std::unique_ptr<cameraHost> hooks;
    documentSubscription titles;
    bool closingQuietly = false;
    bool closed = false;
};

// The retained camera window every new or opened map gets while the retained camera is available,
// placed at the map's info_player_start when it has one.
void openDefaultCamera(mainFrame& frame, mapEntity& map);

// The camera options as the camera reads them.
cameraSettings cameraSettingsFrom(const options& o);

// The map's camera window, none when it has none.
cameraWindow* cameraWindowOf(const mainFrame& frame, const mapEntity* document);
// The surface of the map's camera, in a camera window or the full-screen window; none without a
// camera. Whatever acts on a map's camera goes through it, so both windows are reached.
cameraView* cameraSurfaceOf(const mapEntity* document);
// The active MDI child when it is a camera window.
cameraWindow* activeCameraWindow(const mainFrame& frame);
// Closes the map's camera window without asking (its map is closing).
void closeCameraOf(mainFrame& frame, const mapEntity* document);
// Whether the widget with the focus is a camera that takes this key (see cameraView::takesKey).
bool cameraTakesKey(const QWidget* focus, uint8_t virtualKey, bool control, bool alt);

// The joystick of "Joystick Number", polled every 100 ms for the active map's camera while "Use
// Joystick" is on; the Options sheet stops and starts it when those options change. A device that
// reports itself unplugged says so; any other failure is silent.
void startJoystick(mainFrame& frame);
void stopJoystick(mainFrame& frame);

// The camera commands: New GL Camera, 3D camera to start, Render point entities, the render
// modes of popup 1003 and its toolbar button, Update 3D, Face edit (Ctrl+F), Apply current
// texture (Ctrl+A).
void addCameraCommands(mainFrame& frame, commandTable& table);
