/*
 * Puts a window on a pakTool and keeps no archive state of its own. A button or double click
 * passes the text of a list row to the tool, then refresh() reads everything back with fill() and
 * rewrites the lists, the two path labels and the warnings. The dialog holds the tool by
 * reference, so the tool must outlive it. The constructor's refresh() collects the first warnings,
 * and showEvent queues their message. askDirectoryName is a small modal prompt of its own.
 */
#include "archives/ui/pakToolDialog.h"

#include "app/ui/dialogParts.h"
#include "archives/pakTool.h"
#include "platform/userPrompts.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QListWidget* idList(int id, QWidget* parent) {
    auto* l = new QListWidget(parent);
    setControlId(l, id);
    l->setMinimumSize(150, 100);
    return l;
}

// Clearing deletes the old rows and with them the selection, so after a refresh a file must be
// chosen again.
void fillList(QListWidget* list, const std::vector<std::string>& items) {
    list->clear();
    for (const std::string& item : items)
        list->addItem(toQt(item));
}

// An empty string stands for "nothing chosen", and the callers then do nothing.
std::string chosen(const QListWidget* list) {
    // A row can be current without being selected, for example by keyboard focus alone. Testing
    // both keeps the arrows from acting on a file the user did not pick.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

} // namespace

// Cancel and an OK on an empty field both give an empty string, so the caller needs one test only.
// The text is returned as typed, without trimming.
std::string askDirectoryName(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("1015");
    dialog.setWindowTitle("Create Directory");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Directory name:", &dialog));
    auto* name = new QLineEdit("maps", &dialog);
    setControlId(name, 101);
    // The archive's current folder keeps 99 characters.
    name->setMaxLength(99);
    // With the preset selected, the first key typed replaces it.
    name->selectAll();
    layout->addWidget(name);
    auto* buttons = new QHBoxLayout;
    auto* ok = idButton("OK", 1, &dialog);
    auto* cancel = idButton("Cancel", 2, &dialog);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return name->text().toStdString();
}

pakToolDialog::pakToolDialog(pakTool& tool, QWidget* parent) : QDialog(parent), tool(tool) {
    setObjectName("1003");
    setWindowTitle("Pak tool");

    auto* disk = titledGroup("Disk", 101, this);
    auto* diskLayout = new QVBoxLayout(disk);
    diskWhere = new QLabel(disk);
    diskWhere->setObjectName("diskFolder");
    diskWhere->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diskWhere->setWordWrap(true);
    diskLayout->addWidget(diskWhere);
    diskFolders = idList(160, disk);
    diskFiles = idList(102, disk);
    diskLayout->addWidget(diskFolders, 1);
    diskLayout->addWidget(diskFiles, 1);

    auto* arrows = new QVBoxLayout;
    auto* add = idButton("->", 107, this);
    auto* extract = idButton("<-", 108, this);
    arrows->addStretch();
    arrows->addWidget(add);
    arrows->addWidget(extract);
    arrows->addStretch();

    auto* pak = titledGroup("PAK", 103, this);
    auto* pakLayout = new QVBoxLayout(pak);
    pakWhere = new QLabel(pak);
    pakWhere->setObjectName("pakFolder");
    pakWhere->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pakWhere->setWordWrap(true);
    pakLayout->addWidget(pakWhere);
    pakFolders = idList(161, pak);
    pakFiles = idList(104, pak);
    pakLayout->addWidget(pakFolders, 1);
    pakLayout->addWidget(pakFiles, 1);

    auto* panes = new QHBoxLayout;
    panes->addWidget(disk, 1);
    panes->addLayout(arrows);
    panes->addWidget(pak, 1);

    auto* buttons = new QHBoxLayout;
    auto* create = idButton("Create Directory", 105, this);
    auto* refreshButton = idButton("Refresh", 150, this);
    auto* close = idButton("Close", 1, this);
    buttons->addWidget(create);
    buttons->addWidget(refreshButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);
    resize(760, 480);
    // Return in a list must not add or extract a file: only "Close" is the default.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // The loop above reaches only the buttons that exist by then, so a button created further down
    // would keep its auto-default.
    close->setDefault(true);

    connect(add, &QPushButton::clicked, this, [this] { addChosen(); });
    connect(extract, &QPushButton::clicked, this, [this] { extractChosen(); });
    connect(create, &QPushButton::clicked, this, [this] { createDirectory(); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Written this->tool because the plain name would mean the constructor's parameter, which the
    // lambda does not capture.
    connect(diskFolders, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        this->tool.openDiskFolder(item->text().toStdString());
        refresh();
    });
    connect(pakFolders, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        this->tool.openPakFolder(item->text().toStdString());
        refresh();
    });
    // Comes last, as it writes to all four lists and both labels.
    refresh();
}

// Finds a list by its control id; any other id gives null, which the caller must check.
QListWidget* pakToolDialog::list(int id) const {
    switch (id) {
    case 160:
        return diskFolders;
    case 102:
        return diskFiles;
    case 161:
        return pakFolders;
    case 104:
        return pakFiles;
    default:
        return nullptr;
    }
}

void pakToolDialog::refresh() {
    // One call supplies the lists and the warnings, so they describe the same moment.
    pakTool::lists l = tool.fill();
    fillList(diskFolders, l.diskFolders);
    fillList(diskFiles, l.diskFiles);
    fillList(pakFolders, l.pakFolders);
    fillList(pakFiles, l.pakFiles);
    diskWhere->setText(toQt(tool.diskFolder()));
    // With "maps/" as the current folder the label ends in " : /maps/"; at the root it ends in " :
    // /".
    pakWhere->setText(toQt(tool.archivePath()) + " : /" + toQt(tool.pakFolder()));
    warnings = std::move(l.warnings);
}

// The zero timer fires once control is back in the event loop, after the show has been handled.
// While there has been nothing to report, a later show queues the check again.
void pakToolDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once the tool is on the screen, so the message has it behind it.
    if (!warned)
        QTimer::singleShot(0, this, &pakToolDialog::reportWarnings);
}

void pakToolDialog::reportWarnings() {
    if (warned || warnings.empty())
        return;
    // Set before the message opens, so another queued call arriving while it is up returns at
    // once.
    warned = true;
    std::string text;
    // Puts a line break between warnings but none before the first. The brackets matter: without
    // them the + would belong to the "\n" branch, and text would stay empty.
    for (const std::string& w : warnings)
        text += (text.empty() ? "" : "\n") + w;
    prompts().messageBox("Cindral says", text, promptButtons::ok, promptIcon::warning);
}

void pakToolDialog::addChosen() {
    const std::string name = chosen(diskFiles);
    if (name.empty())
        return;
    // The result is not needed: the tool shows its own failures, and the lists are filled again
    // either way.
    tool.addFile(name);
    refresh();
}

void pakToolDialog::extractChosen() {
    const std::string name = chosen(pakFiles);
    if (name.empty())
        return;
    tool.extract(name);
    refresh();
}

void pakToolDialog::createDirectory() {
    const std::string name = askDirectoryName(this);
    // Cancelled or left empty: the archive is untouched, so no refresh is needed.
    if (name.empty())
        return;
    tool.createDirectory(name);
    refresh();
}
