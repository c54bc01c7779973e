/*
 * Shows the wads of one map in a list widget and lets the user add and remove entries before
 * confirming. The constructor builds the manager from the map, and the list mirrors
 * manager.names(): add() and removeSelected() change the manager first and then call fill(). Only
 * ok() asks the manager to apply its list to the map, and every way out of the dialog passes
 * through done().
 */
#include "textures/ui/multiwadsDialog.h"

#include "document/mapEntity.h"
#include "document/mapTextures.h"
#include "platform/fileDialogs.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

multiwadsDialog::multiwadsDialog(mapEntity& map, resourceProvider& resources, fileDialogs& files,
                                 QWidget* parent)
    : QDialog(parent), map(map), resources(resources), files(files), manager(map) {
    setObjectName("1026");
    setWindowTitle("Multiwads");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Wads:", this), 0, 0);
    list = new QListWidget(this);
    list->setObjectName("101");
    list->setMinimumWidth(320);
    layout->addWidget(list, 1, 0, 4, 1);
    auto button = [this, layout](const char* text, int id, int row) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Without this, a push button in a QDialog is an auto-default button, and Enter could
        // press it.
        b->setAutoDefault(false);
        layout->addWidget(b, row, 1);
        return b;
    };
    connect(button("Add...", 3103, 1), &QPushButton::clicked, this, [this] { add(); });
    connect(button("Remove", 3102, 2), &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(button("Ok", 1, 3), &QPushButton::clicked, this, [this] { ok(); });
    connect(button("Cancel", 2, 4), &QPushButton::clicked, this, [this] { reject(); });
    fill();
}

void multiwadsDialog::fill() {
    list->clear();
    for (const std::string& name : manager.names())
        list->addItem(QString::fromStdString(name));
}

void multiwadsDialog::add() {
    const auto path = files.openFile({"Add wad", "Wad archives (*.wad)|*.wad|", {}, {}});
    if (path && manager.add(*path))
        fill();
}

// The row number doubles as the manager's index, so both must keep the same order. With three
// rows, removing row 2 leaves two, and min(2, 1) selects row 1; removing the sole row gives min(0,
// -1) = -1, which selects nothing.
void multiwadsDialog::removeSelected() {
    const int row = list->currentRow();
    if (row < 0)
        return;
    manager.remove(std::size_t(row));
    fill();
    list->setCurrentRow(std::min(row, list->count() - 1));
}

void multiwadsDialog::ok() {
    // Refused with an empty list: the dialog stays.
    if (manager.apply(map, resources))
        accept();
}

// Both accept() and reject() end here, so the browsers are renewed on either path. After Ok the
// manager has already been applied, so they read the new list.
void multiwadsDialog::done(int result) {
    QDialog::done(result);
    refreshBrowsers(map);
}
