/*
 * Shows a gathered mapInformation as captions and values, and keeps a second pane with the BSP
 * summary and exits ready but hidden. The constructor fills both panes at once, so more() gathers
 * nothing: it uncovers the pane, enlarges the dialog and disables its own button. The two panes
 * are separate widgets side by side in one row, which lets the second appear without disturbing
 * the first.
 */
#include "archives/ui/mapInfoDialog.h"

#include "app/ui/dialogParts.h"

#include <algorithm>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The cast picks one overload of QString::number whatever type size_t is on the platform.
QString number(std::size_t n) {
    return QString::number(static_cast<qulonglong>(n));
}

// A value shown beside its caption, selectable so a path can be copied.
QLabel* value(const QString& text, int id, QWidget* parent) {
    QLabel* l = idLabel(text, id, parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Rows keep the order of the items, and an empty vector gives an empty list.
QListWidget* filledList(int id, const std::vector<std::string>& items, QWidget* parent) {
    auto* l = new QListWidget(parent);
    setControlId(l, id);
    for (const std::string& item : items)
        l->addItem(toQt(item));
    return l;
}

// The row is returned without a parent and is taken over by the form's addRow. The labels need
// `parent` at once, which must be the widget the form lays out.
QHBoxLayout* dateRow(const std::string& date, const std::string& time, int dateId, int timeId,
                     QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(value(toQt(date), dateId, parent));
    row->addWidget(value(toQt(time), timeId, parent));
    row->addStretch();
    return row;
}

} // namespace

mapInfoDialog::mapInfoDialog(const mapInformation& info, QWidget* parent) : QDialog(parent) {
    setObjectName("1013");
    setWindowTitle("Map information");

    auto* normal = new QWidget(this);
    // Created without a parent because normal gets its own layout further down, and that one
    // adopts the form in addLayout.
    auto* form = new QFormLayout;
    form->addRow("Filename", value(toQt(info.fileName), 121, normal));
    form->addRow("Map name", value(toQt(info.mapName), 125, normal));
    form->addRow("Number of Brushes", value(number(info.brushes), 120, normal));
    form->addRow("Number of Entities", value(number(info.entities), 123, normal));
    form->addRow("Number of Lights", value(number(info.lights), 250, normal));
    form->addRow("Number of deathmatch starts", value(number(info.deathmatchStarts), 300, normal));
    form->addRow("Number of faces", value(number(info.faces), 330, normal));
    form->addRow("Modified", value(toQt(info.modifiedText), 122, normal));
    form->addRow("Map file date", dateRow(info.mapDate, info.mapTime, 126, 131, normal));

    auto* bsp = titledGroup("BSP file", 101, normal);
    auto* bspForm = new QFormLayout(bsp);
    bspForm->addRow("BSP name", value(toQt(info.bspName), 124, bsp));
    bspForm->addRow("BSP file date", dateRow(info.bspDate, info.bspTime, 132, 133, bsp));
    moreButton = idButton("More>>>", 102, bsp);
    // Without a BSP file the button stays grey, so a click cannot uncover the second pane.
    moreButton->setEnabled(info.bspExists);
    bspForm->addRow(moreButton);

    auto* ok = idButton("OK", 1, normal);
    ok->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("Note: dates in DD/MM/YY format", normal));
    bottom->addStretch();
    bottom->addWidget(ok);

    auto* normalLayout = new QVBoxLayout(normal);
    normalLayout->setContentsMargins(0, 0, 0, 0);
    normalLayout->addLayout(form);
    normalLayout->addWidget(bsp);
    normalLayout->addStretch();
    normalLayout->addLayout(bottom);

    // The summary and the exits lie to the right of the normal width, uncovered by "More>>>".
    details = new QWidget(this);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* summaryTitle = idLabel("BSP file", 401, details);
    summaryTitle->setFont(titleFont());
    detailsLayout->addWidget(summaryTitle);
    QListWidget* summary = filledList(103, info.bspSummary, details);
    summary->setFont(QFont("Courier New"));
    // Wide enough for its longest line once uncovered.
    int widest = 0;
    // Measured after setFont, since the widths must be those of the fixed-pitch font. An empty
    // summary leaves widest at 0, and the minimum is then the scroll bar's width plus 12 pixels.
    for (const std::string& line : info.bspSummary)
        widest = std::max(widest, summary->fontMetrics().horizontalAdvance(toQt(line)));
    summary->setMinimumWidth(widest + summary->verticalScrollBar()->sizeHint().width() + 12);
    detailsLayout->addWidget(summary, 2);
    QLabel* exitsTitle = idLabel("Exits", 400, details);
    exitsTitle->setFont(titleFont());
    detailsLayout->addWidget(exitsTitle);
    detailsLayout->addWidget(filledList(320, info.exits, details), 1);
    // A hidden widget takes no room in the layout, so the dialog opens at the width of the normal
    // pane alone.
    details->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(normal);
    // Only this pane has a stretch, so extra width goes to the lists and not to the captions.
    layout->addWidget(details, 1);

    connect(moreButton, &QPushButton::clicked, this, &mapInfoDialog::more);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The pane must be shown before the size is worked out, because minimumSizeHint leaves hidden
// widgets out.
void mapInfoDialog::more() {
    details->show();
    // The dialog keeps its place and grows to the right.
    const QPoint at = pos();
    // expandedTo takes the larger value for each direction: if the units came to 700 x 400 pixels
    // and the hint were 820 x 380, the dialog would become 820 x 400.
    resize(dialogUnitsToPixels(*this, 380, 230).expandedTo(minimumSizeHint()));
    move(at);
    // Uncovering goes one way; nothing here hides the pane again.
    moreButton->setEnabled(false);
}
