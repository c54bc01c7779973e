/*
 * Lays out a finished memory report as two captioned lists, maps above textures, with the total
 * and the Close button in a row beneath them; the texts are taken from the report in the
 * constructor and not refreshed.
 */
#include "archives/ui/memoryDialog.h"

#include "app/ui/dialogParts.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The list and its layout belong to the group, so the caller only has to place the group.
QGroupBox* listGroup(const QString& caption, int groupId, int listId,
                     const std::vector<std::string>& lines, QWidget* parent) {
    QGroupBox* group = titledGroup(caption, groupId, parent);
    auto* layout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    setControlId(list, listId);
    for (const std::string& line : lines)
        list->addItem(toQt(line));
    layout->addWidget(list);
    return group;
}

} // namespace

memoryDialog::memoryDialog(const memoryReport& report, QWidget* parent) : QDialog(parent) {
    setObjectName("1033");
    setWindowTitle("Memory usage");

    // Built first but added to the dialog's layout last, which puts it at the bottom.
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel("Total", this));
    total->addWidget(idLabel(toQt(report.totalText()), 150, this));
    total->addWidget(new QLabel("bytes", this));
    total->addStretch();
    auto* close = idButton("Close", 1, this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    total->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    // Both groups have the same stretch, so they share the spare height equally.
    layout->addWidget(listGroup("Maps", 130, 103, report.mapLines(), this), 1);
    layout->addWidget(listGroup("Textures", 101, 102, report.archiveLines(), this), 1);
    layout->addWidget(new QLabel("(This doesn't take into account D3D memory, etc)", this));
    layout->addLayout(total);
    resize(520, 360);
}
