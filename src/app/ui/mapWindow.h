#pragma once
// The frame around one 2D view (ClientWindowFunc): the drawing surface above a bottom bar with
// the "Controls" button, the coordinates, the status line, the grid caption and the two grid
// buttons; its title; and what closing it does to the map.

#include "app/ui/mapChild.h"

#include <QtWidgets/QMdiSubWindow>

#include <cstdint>
#include <string>

class mainFrame;
class mapEntity;
class mapView;
class pos;
class QLabel;
class QPushButton;
class viewContext;
class viewFrameWidget;

class mapWindow : public QMdiSubWindow, public mapChild {
    Q_OBJECT
  public:
    mapWindow(mainFrame& frame, mapEntity* document, int horizontal, int vertical);
    ~mapWindow() override;

    mapEntity* map() const override { return document; }
    ::pos& view() const { return *record; }
    mapView* surface() const { return drawing; }

    // The title "XYView (Top): <message>".
    void updateTitle();
    // The first zoom and scroll, once the window has its size.
    void initialPlacement();
    // The map changed: repaint from scratch (and renew the caption).
    void redraw();
    void setStatusText(const std::string& text);
    const std::string& statusText() const { return status; }
    // The grid caption of the bar ("(64x64)S25%").
    std::string captionText() const;

    // Commands the frame passes on to the active view (grid buttons, controls, zoom keys).
    bool command(uint16_t id, bool shift);
    bool controlsShown() const { return barShown; }
    void setControlsShown(bool shown);

    // Closing the map's windows one by one: this window goes without asking.
    void closeWithoutAsking();
    // Closed and waiting to be deleted: no longer one of the map's windows.
    bool isClosed() const { return closed; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class viewFrameWidget;
    void layoutBar();

    mainFrame& frame;
    // The session's: the window may outlive the frame's own parts when the frame is destroyed.
    viewContext& views;
    mapEntity* document;
    ::pos* record = nullptr;
    viewFrameWidget* client = nullptr;
    mapView* drawing = nullptr;
    QPushButton* controlsButton = nullptr;
    QLabel* coordLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* captionLabel = nullptr;
    QPushButton* gridSmaller = nullptr;
    QPushButton* gridLarger = nullptr;
    QAction* controlsAction = nullptr;
    bool barShown = true;
    bool closingQuietly = false;
    bool closed = false;
    std::string status = "Ready";
};
