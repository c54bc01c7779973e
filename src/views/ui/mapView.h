#pragma once
// MapFunc: the drawing surface of a 2D view. It shows the map drawn by the view drawing code,
// keeps that picture cached so rubber bands and drag previews are combined over it without
// drawing the map again, turns keys and mouse into the view's zoom, scroll, pan and grid
// commands, and hands every other input to the current tool.
//
// The frame around it (labels of the bar, the "Controls" button, its own size) is reached through
// the public hooks below, which the frame sets; their defaults do nothing harmful. The current
// tool and the settings it draws with come from the view context it is given (the editor
// session's), never from a process-wide record.

#include "document/mapEntity.h"
#include "views/pos.h"

#include <QtGui/QImage>
#include <QtWidgets/QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class viewContext;
class viewTool;

class mapView : public QAbstractScrollArea, public posWindow {
    Q_OBJECT
  public:
    // `context` and `view` must outlive the widget; the widget becomes the view's window until
    // it is deleted.
    mapView(viewContext& context, ::pos& view, QWidget* parent = nullptr);
    ~mapView() override;

    ::pos& view() const { return record; }
    viewContext& context() const { return shared; }

    // Hooks the frame sets. Caption, status and coordinate texts for the bar labels.
    std::function<void(const std::string&)> onCaption;
    std::function<void(const std::string&)> onStatus;
    std::function<void(const std::string&)> onCoords;
    // Whether the bar is shown (default: yes) and the frame's client size (default: this
    // widget's size).
    std::function<bool()> controlsShown;
    std::function<std::pair<int, int>()> frameSize;
    // A command for the main frame (for example 51692 Select None from the 'c' key).
    std::function<void(uint16_t id)> onCommand;
    // A mouse button went down (or the pointer came in with "Track mouse focus" on): the frame
    // takes the keyboard focus. Default: this widget takes it.
    std::function<void()> onFocusFrame;
    // The view changed the map (Ctrl+arrow moves the selection) and has drawn the map's views
    // again: the frame refreshes its title and tray.

    // View-menu commands for this view.
    void zoomIn();
    void zoomOut();
    void gridSmaller(bool shift);
    void gridLarger(bool shift);
    void zoomToMap();
    void zoomToSelection();
    void centreOn(const vec3& point);
    void setMapMode(uint8_t mode);
    // The first zoom and scroll, once the widget has its size.
    void initialPlacement();
    // The map, the grid or snap flags, or the options changed: draw the map again and renew the
    // caption.
    void redraw();
    // Overlays changed (a tool's drag): combine them over the cached map again.
    void redrawOverlay();
    // Show or hide both scroll bars (the frame's "Controls" toggle).
    void setScrollBarsShown(bool shown);

    // The cached picture of the map (tests).
    const QImage& mapImage() const { return cache; }
    // How many times the map was drawn into the cache (tests, the benchmark).
    int mapDrawCount() const { return drawCount; }

    // posWindow.
    std::pair<int, int> clientSize() const override;
    std::pair<int, int> frameClientSize() const override;
    void invalidate(bool erase) override;
    void invalidateOverlay() override;
    void scrollContent(int dx, int dy) override;
    void setScrollBar(int axis, int minimum, int maximum, int page, int position) override;
    bool barShown() const override;
    void showCaption(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void showCoords(const std::string& text) override;
    void beep() override;
    void warpPointer(int x, int y) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    documentSubscription mapEvents;
    void renderMap();
    // Draws the pixel rectangle of the cached map again (after a scroll uncovered it).
    void renderStrip(const QRect& strip);
    void barAction(int axis, int action);
    QPoint pointer() const;
    void keyCharacter(QChar c, bool shift);
    bool toolReady() const;
    viewTool* tool() const;

    viewContext& shared;
    ::pos& record;
    QImage cache;
    bool cacheValid = false;
    int drawCount = 0;
    bool settingBars = false;
    bool spaceHeld = false;
    bool dHeld = false;
};
