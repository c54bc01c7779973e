#pragma once
// The primitive popup of the toolbar: "Create cuboid (Alt+1)" to "Create Hemisphere (Alt+6)",
// each item 32 pixels high and as wide as its text plus 32, the creation tool's picture at its
// left and the text beside it, drawn on the menu colour or, when selected, the highlight.

#include <QtWidgets/QMenu>

#include <cstdint>
#include <functional>

class primitiveMenu : public QMenu {
    Q_OBJECT
  public:
    // `choose` receives the command of the chosen item (200, 201, 190, 250, 206 or 207).
    primitiveMenu(std::function<void(uint16_t id)> choose, QWidget* parent = nullptr);
};
