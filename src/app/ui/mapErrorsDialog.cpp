/*
 * Lists what checkMap reports for one map and takes the user to the entity of a chosen line. A
 * check replaces both the stored entries and the visible lines, so a row number serves as the
 * index into the entries. The map is held only through a weak anchor and looked up again on each
 * use; once it is gone, a check empties the list and going to a line does nothing.
 */
#include "app/ui/mapErrorsDialog.h"

#include "app/ui/dialogParts.h"
#include "document/mapEntity.h"
#include "edit/mapCheck.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

mapErrorsDialog::mapErrorsDialog(mapEntity& map, viewList& views, QWidget* parent)
    : QDialog(parent), document(map.anchorForRefs()), views(views) {
    setObjectName("1014");
    setWindowTitle("Map errors");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Errors in the map", this);
    heading->setObjectName("120");
    heading->setFont(titleFont());
    layout->addWidget(heading);
    list = new QListWidget(this);
    list->setObjectName("101");
    list->setUniformItemSizes(true);
    list->setMinimumSize(460, 260);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    tolerance = new QComboBox(this);
    tolerance->setObjectName("103");
    tolerance->addItems({"Normal", "Strict"});
    row->addWidget(tolerance);
    row->addStretch();
    auto* go = new QPushButton("Goto", this);
    go->setObjectName("102");
    go->setDefault(true);
    auto* update = new QPushButton("Update", this);
    update->setObjectName("104");
    update->setAutoDefault(false);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("1");
    close->setAutoDefault(false);
    row->addWidget(go);
    row->addWidget(update);
    row->addWidget(close);
    layout->addLayout(row);
    connect(tolerance, &QComboBox::currentIndexChanged, this, &mapErrorsDialog::runCheck);
    connect(update, &QPushButton::clicked, this, &mapErrorsDialog::runCheck);
    connect(go, &QPushButton::clicked, this, &mapErrorsDialog::gotoSelected);
    connect(list, &QListWidget::itemDoubleClicked, this, &mapErrorsDialog::gotoSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The first check is started by hand: addItems moved the combo box to index 0 before its
    // signal was connected, so that change ran nothing.
    runCheck();
}

mapEntity* mapErrorsDialog::map() const {
    const auto anchor = document.lock();
    return anchor ? anchor->document : nullptr;
}

bool mapErrorsDialog::strict() const {
    return tolerance->currentIndex() == 1;
}

void mapErrorsDialog::runCheck() {
    mapEntity* doc = map();
    showErrors(doc ? checkMap(*doc, strict() ? STRICT_CHECK_TOLERANCE : NORMAL_CHECK_TOLERANCE)
                   : std::vector<mapErrorEntry>{});
}

void mapErrorsDialog::showErrors(std::vector<mapErrorEntry> errors) {
    // Row i of the list must stay found[i], because gotoSelected indexes by row; a filter or sort
    // has to change both.
    found = std::move(errors);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(found.size()));
    for (const mapErrorEntry& e : found)
        lines.push_back(QString::fromStdString(e.line));
    list->clear();
    list->addItems(lines);
}

void mapErrorsDialog::gotoSelected() {
    mapEntity* doc = map();
    const int row = list->currentRow();
    // currentRow is -1 with nothing selected, which must be ruled out before the cast to size_t
    // turns it into a huge index.
    if (!doc || row < 0 || static_cast<std::size_t>(row) >= found.size())
        return;
    // A failed goto means the entry no longer fits the map, so the list is built afresh.
    if (!gotoMapError(*doc, found[static_cast<std::size_t>(row)], views))
        runCheck();
}
