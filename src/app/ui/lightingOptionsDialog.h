#pragma once
// "Lighting options" (dialog 1031): how the Quake lighting preview lights the map. Four boxes
// start from "Quake Lighting Flags"; the two that narrow the preview to the selection are
// unticked and disabled when the selection holds nothing they could narrow it to.

#include <QtWidgets/QDialog>

#include <cstdint>

class QCheckBox;
class mapEntity;

class lightingOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    lightingOptionsDialog(uint32_t flags, const mapEntity& map, QWidget* parent = nullptr);
    // The four boxes' bits.
    uint32_t chosenFlags() const;

    // Shows the dialog for `map`: on OK the chosen bits (and no others) become "Quake Lighting
    // Flags" and are returned; -1 on Cancel.
    static int64_t ask(uint32_t& quakeLightingFlags, const mapEntity& map, QWidget* parent);

  private:
    QCheckBox* shadows;
    QCheckBox* grayscale;
    QCheckBox* selectedBrushes;
    QCheckBox* selectedLights;
};
