/*
 * Shows two lists side by side, one of texture archive file names and one of class list file
 * names, above a row of OK and Cancel buttons.
 */
#include "app/ui/filesListDialog.h"
#include "app/ui/dialogParts.h"

#include "app/resources.h"
#include "document/entityClass.h"
#include "textures/textureArchive.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {
QListWidget* nameList(int id, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    list->setMinimumSize(260, 180);
    return list;
}
} // namespace

filesListDialog::filesListDialog(const applicationResources& resources, QWidget* parent)
    : QDialog(parent) {
    setObjectName("1006");
    setWindowTitle("Files List");
    auto* layout = new QGridLayout(this);
    auto* wads = nameList(101, this);
    auto* qcs = nameList(102, this);
    // Both lists are filled once, here, with copies of the names; an archive or class list loaded
    // while the dialog is open does not appear in it.
    for (const textureArchive* a : resources.archives())
        wads->addItem(QString::fromStdString(a->fileName()));
    for (const entityClassList* l : resources.loadedClassLists())
        qcs->addItem(QString::fromStdString(l->getFileName()));
    layout->addWidget(new QLabel("Open Wad List", this), 0, 0);
    layout->addWidget(new QLabel("Open QC List", this), 0, 1);
    layout->addWidget(wads, 1, 0);
    layout->addWidget(qcs, 1, 1);
    // Row 2, column 0, one row high and two columns wide, so the buttons run under both lists.
    layout->addLayout(okCancelButtons(this).row, 2, 0, 1, 2);
}
