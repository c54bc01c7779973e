#pragma once
// The editor's modeless windows (the loading window, layer windows, compile windows, entity
// dialogs, ...) and the map each belongs to. Closing a map closes its windows first, so none is
// left showing a map that is gone; Tile and Cascade arrange the map windows around them. A window
// leaves the list when it is destroyed, so a window that closes itself needs no bookkeeping.
//
// A registered window is owned by Qt (a parent, or Qt::WA_DeleteOnClose), never by a smart
// pointer of its own: when its map closes and it refuses the close request, the list deletes it.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <vector>

class mapEntity;
class QMdiArea;
class QWidget;

class dialogList : public QObject {
    Q_OBJECT
  public:
    dialogList() = default;
    ~dialogList() override;
    dialogList(const dialogList&) = delete;
    dialogList& operator=(const dialogList&) = delete;

    // Registers `window` (a top-level window or an MDI child, or the widget an MDI child holds)
    // as belonging to `map`; none: to no map. Registering again changes its map.
    void add(QWidget* window, mapEntity* map = nullptr);
    void remove(QWidget* window);
    bool contains(const QWidget* window) const;
    // The map of a registered window (none for another window).
    mapEntity* mapOf(const QWidget* window) const;

    // Every registered window, in registration order; those of one map.
    std::vector<QWidget*> windows() const;
    std::vector<QWidget*> windowsOf(const mapEntity* map) const;

    // The map is closing: every window of it gets a close request. One that refuses is deleted
    // anyway, since its map is about to go; afterwards none of the map's windows is listed.
    void closeWindowsOf(const mapEntity* map);

    // Tile or Cascade of the MDI area with the registered windows left where they are.
    void tile(QMdiArea& area) const;
    void cascade(QMdiArea& area) const;

  private:
    struct entry {
        QPointer<QWidget> window;
        mapEntity* map = nullptr;
    };
    void forget(QObject* window);
    template <class arrange> void arrangeAround(QMdiArea& area, arrange&& f) const;

    std::vector<entry> entries;
};
