/*
 * Lets the user choose the lighting preview's flags: the constructor turns bits into ticks,
 * chosenFlags turns ticks back into bits, and ask writes the result to the caller's flags on OK
 * alone.
 */
#include "app/ui/lightingOptionsDialog.h"

#include "app/ui/dialogParts.h"
#include "camera/lightFaces.h"
#include "document/mapEntity.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

lightingOptionsDialog::lightingOptionsDialog(uint32_t flags, const mapEntity& map, QWidget* parent)
    : QDialog(parent) {
    setObjectName("1031");
    setWindowTitle("Lighting options");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(idLabel("Quake lighting preview options", 120, this));
    auto box = [&](const char* caption, int id, uint32_t bit, bool enabled) {
        auto* b = new QCheckBox(caption, this);
        setControlId(b, id);
        // A disabled box starts unticked even if its bit was set. With the selectedLights bit
        // stored and no light selected, pressing OK therefore removes that bit.
        b->setChecked(enabled && (flags & bit) != 0);
        b->setEnabled(enabled);
        layout->addWidget(b);
        return b;
    };
    shadows = box("Calculate shadows", 101, lightingFlag::shadows, true);
    grayscale = box("Grayscale Textures", 102, lightingFlag::grayscale, true);
    selectedBrushes = box("Only light selected brushes", 103, lightingFlag::selectedBrushes,
                          selectionHasBrushes(map));
    selectedLights =
        box("Only use selected lights", 104, lightingFlag::selectedLights, selectionHasLight(map));
    layout->addLayout(okCancelButtons(this).row);
}

// Starts from zero, so bits outside the four boxes are not carried over from the flags passed in.
uint32_t lightingOptionsDialog::chosenFlags() const {
    uint32_t flags = 0;
    if (shadows->isChecked())
        flags |= lightingFlag::shadows;
    if (grayscale->isChecked())
        flags |= lightingFlag::grayscale;
    if (selectedBrushes->isChecked())
        flags |= lightingFlag::selectedBrushes;
    if (selectedLights->isChecked())
        flags |= lightingFlag::selectedLights;
    return flags;
}

// The 64-bit result keeps -1 apart from all flag values: 0xFFFFFFFF would come back as 4294967295.
// On Cancel the caller's flags stay untouched.
int64_t lightingOptionsDialog::ask(uint32_t& quakeLightingFlags, const mapEntity& map,
                                   QWidget* parent) {
    lightingOptionsDialog dialog(quakeLightingFlags, map, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    quakeLightingFlags = dialog.chosenFlags();
    return quakeLightingFlags;
}
