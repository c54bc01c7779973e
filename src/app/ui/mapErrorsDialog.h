#pragma once
// Map errors (1014): the check's errors of one map, modeless, one per map; "Normal" or
// "Strict", "Goto" (or a double click) selects the line's entity alone and centres every 2D
// view of the map on it, "Update" checks again. A line whose entity is no longer in the map is
// never touched: "Goto" on it checks again. The window closes with its map.

#include "app/mapErrors.h"
#include "document/entityRef.h"

#include <QtWidgets/QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class mapEntity;
class viewList;

class mapErrorsDialog : public QDialog {
    Q_OBJECT
  public:
    mapErrorsDialog(mapEntity& map, viewList& views, QWidget* parent = nullptr);

    // The map, none once it has closed.
    mapEntity* map() const;
    bool strict() const;
    const std::vector<mapErrorEntry>& errors() const { return found; }

    void runCheck();
    // Fills the list with `errors`, one line each.
    void showErrors(std::vector<mapErrorEntry> errors);
    // "Goto" on the selected line.
    void gotoSelected();

  private:
    std::weak_ptr<documentAnchor> document;
    viewList& views;
    std::vector<mapErrorEntry> found;
    QComboBox* tolerance;
    QListWidget* list;
};
