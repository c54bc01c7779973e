/*
 * Turns a finished density analysis into pictures. Both densityImage constructors paint one pixel
 * per cell or legend entry into a small QImage, and paintEvent only draws the frame and stretches
 * that image, so painting never goes back to the analysis. densityDialog puts the three passes and
 * the figure in a 2 x 2 grid with the legend beside it.
 */
#include "archives/ui/densityDialog.h"

#include "app/ui/dialogParts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Cells and legend entries both get their colour here, so a value looks the same in a map as in
// the legend.
QRgb rampColour(uint8_t v) {
    const rgbColour c = densityColour(v);
    return qRgb(c.red, c.green, c.blue);
}

// A frame with its label above it.
QWidget* labelled(const QString& label, QWidget* picture, QWidget* parent) {
    // Adding the picture to the layout makes box its parent, whatever parent it was created with.
    // The stretch of 1 gives it the spare height.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label, box), 0, Qt::AlignHCenter);
    layout->addWidget(picture, 1);
    return box;
}

} // namespace

densityImage::densityImage(const densityPass& pass, int id, QWidget* parent) : QWidget(parent) {
    setControlId(this, id);
    // Square cells, as the map's box is cut into eighths along both axes.
    setFixedSize(194, 194);
    // Returning here leaves the image null, which paintEvent takes as "frame only".
    if (!pass.shown)
        return;
    picture = QImage(DENSITY_CELLS, DENSITY_CELLS, QImage::Format_RGB32);
    // Image rows count downwards, so the row is mirrored: with 8 cells, row 0 goes to y = 7 and
    // row 7 to y = 0.
    for (int r = 0; r < DENSITY_CELLS; ++r)
        for (int c = 0; c < DENSITY_CELLS; ++c)
            // Row 0 at the bottom, so larger y (or z) is higher up.
            picture.setPixel(c, DENSITY_CELLS - 1 - r, rampColour(pass.value(r, c)));
}

densityImage::densityImage(int id, QWidget* parent) : QWidget(parent) {
    setControlId(this, id);
    setFixedSize(26, 194);
    const auto legend = densityLegend();
    // One pixel wide: paintEvent stretches it across the widget's width.
    picture = QImage(1, DENSITY_LEGEND_ENTRIES, QImage::Format_RGB32);
    for (int i = 0; i < DENSITY_LEGEND_ENTRIES; ++i)
        picture.setPixel(0, i, rampColour(legend[static_cast<std::size_t>(i)]));
}

void densityImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The one pixel border leaves 192 of the 194 pixels, so each of 8 cells becomes a block of
    // exactly 24.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height; without
    // the -1 the right and bottom edges would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (picture.isNull())
        return;
    // Each cell a block of one colour: stretched without smoothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(inside, picture);
}

densityDialog::densityDialog(const densityAnalysis& a, QWidget* parent) : QDialog(parent) {
    setObjectName("1032");
    setWindowTitle("Brush Density Analysis");

    auto* legend = new QWidget(this);
    auto* legendLayout = new QVBoxLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->addStretch();
    legendLayout->addWidget(new QLabel("Sparse", legend), 0, Qt::AlignHCenter);
    legendLayout->addWidget(new densityImage(203, legend), 0, Qt::AlignHCenter);
    legendLayout->addWidget(new QLabel("Dense", legend), 0, Qt::AlignHCenter);
    legendLayout->addStretch();

    auto* grid = new QGridLayout;
    // The control ids do not follow the grid's order: XZ is 202 and YZ is 201.
    grid->addWidget(labelled("XY", new densityImage(a.xy, 200, this), this), 0, 0);
    grid->addWidget(labelled("XZ", new densityImage(a.xz, 202, this), this), 0, 1);
    grid->addWidget(labelled("YZ", new densityImage(a.yz, 201, this), this), 1, 0);
    auto* figure = new QWidget(this);
    auto* figureLayout = new QVBoxLayout(figure);
    figureLayout->addStretch();
    figureLayout->addWidget(new QLabel("Maximum Density", figure));
    figureLayout->addWidget(idLabel(toQt(a.figureText()), 140, figure));
    figureLayout->addStretch();
    grid->addWidget(figure, 1, 1);
    // Spans both rows, so the stretches inside the legend centre it against the whole grid.
    grid->addWidget(legend, 0, 2, 2, 1);

    auto* ok = idButton("OK", 1, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
}
