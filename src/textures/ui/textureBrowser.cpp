/*
 * Runs the texture browser window: a thumbnail list surrounded by tabs, boxes and buttons that all
 * act on the first archive of the attached map. attach() subscribes to the map and calls
 * showArchives(), which fills the list and renews the caption and the archive buttons; later map
 * changes come back through the same subscription. Buttons and popup items meet in command(),
 * which switches tabs, toggles the animation or starts an archive edit. The selected texture is
 * kept by the archive, not here, so each command asks for it afresh.
 */
#include "textures/ui/textureBrowser.h"

#include "app/ui/dialogParts.h"
#include "document/mapTextures.h"
#include "platform/fileDialogs.h"
#include "platform/searchPath.h"
#include "textures/browserEdits.h"
#include "textures/ui/browserHost.h"
#include "textures/ui/textureListView.h"
#include "textures/ui/textureNameDialog.h"
#include "textures/wadFile.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <algorithm>

namespace {

constexpr const char* PCX_FILTER = "PCX files(*.pcx)|*.pcx|";
// The animation steps every 300 ms.
constexpr int ANIMATION_PERIOD = 300;

// The list is a function-local static, built on first use. It holds plain pointers without owning
// them: the constructor adds a browser and the destructor takes it out, so an entry lasts exactly
// as long as its window.
std::vector<textureBrowser*>& openBrowsers() {
    static std::vector<textureBrowser*> list;
    return list;
}

// The id is stored as the object name, and the constructor later reads it back to connect the
// button to command(). NoFocus leaves the keyboard with the thumbnail list after a click.
QPushButton* commandButton(const QString& text, uint16_t id, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

const std::vector<textureBrowser*>& browserList() {
    return openBrowsers();
}

// Returns a separate vector, so a caller can go through it while browsers open or close and change
// the shared list; the pointers themselves can still go stale. A null document finds the browsers
// that have no map.
std::vector<textureBrowser*> browsersOf(const mapEntity* document) {
    std::vector<textureBrowser*> out;
    for (textureBrowser* b : openBrowsers())
        if (b->map() == document)
            out.push_back(b);
    return out;
}

textureBrowser::textureBrowser(browserHost& host, QWidget* parent) : QWidget(parent), host(host) {
    setObjectName("CDLTextureBrowser");
    setWindowTitle("Texture Browser");
    setAttribute(Qt::WA_DeleteOnClose);
    openBrowsers().push_back(this);

    pane = new QFrame(this);
    pane->setFrameShape(QFrame::StyledPanel);
    tabs = new QTabBar(this);
    tabs->setObjectName("tabs");
    for (const char* text : {"All", "Recent", "Used", "Favourites", "Cached"})
        tabs->addTab(text);
    tabs->setDrawBase(false);
    // Connected after the tabs are added: the first addTab() makes tab 0 current and emits
    // currentChanged, which would reach showKind() while listView is still null.
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { showKind(index); });

    listView = new textureListView(this);
    // The list asks through these two callbacks whenever it needs an answer, so it needs no
    // knowledge of the host or the map. Without a map the used set is empty.
    listView->captionsShown = [this] { return this->host.captionsShown(); };
    listView->usedTextures = [this] { return document ? usedTextures(*document) : textureSet{}; };
    // The list has already made the clicked texture current when this arrives, so the caption
    // shows the new choice. A double click also lowers the browser and tells the host to skip the
    // next button release.
    connect(listView, &textureListView::textureClicked, this, [this](texture*, bool doubleClick) {
        updateCaption();
        if (doubleClick) {
            sendToBack();
            this->host.ignoreNextButtonUp();
        }
    });
    connect(listView, &textureListView::menuWanted, this,
            [this](QPoint at) { popupMenu()->exec(at); });
    // Cache news can come with every pixel read, so the caption is not renewed for it.
    connect(listView, &textureListView::archiveChanged, this, [this](wadChange what) {
        if (what != wadChange::cache)
            updateCaption();
    });

    caption = new QLabel(this);
    caption->setObjectName("caption");
    caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sizeBox = new QComboBox(this);
    sizeBox->setObjectName("sizeBox");
    sizeBox->addItems({"32x32", "64x64", "128x128", "256x256", "Variable"});
    sizeBox->setCurrentIndex(1);
    // activated is emitted for a user's choice only, not for setCurrentIndex(). A new cell size
    // changes how many thumbnails fit in a row, so the old row number means little: the list goes
    // to the top and then just far enough to show the current texture.
    connect(sizeBox, &QComboBox::activated, this, [this](int index) {
        listView->setCellSize(CELL_SIZES[std::clamp(index, 0, 4)]);
        listView->scrollToRow(0);
        listView->makeCurrentVisible();
    });
    sortBox = new QComboBox(this);
    sortBox->setObjectName("sortBox");
    sortBox->addItems({"Alphabet", "Brightness", "Red", "Green", "Blue"});
    connect(sortBox, &QComboBox::activated, this, [this](int index) {
        listView->setSortOrder(uint8_t(std::clamp(index, 0, 4)));
        listView->makeCurrentVisible();
    });
    toBack = commandButton("To back", browserCommand::toBack, this);
    count = new QLabel(this);
    count->setObjectName("count");
    count->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    insertButton = commandButton("Insert", browserCommand::insert, this);
    exportButton = commandButton("Export", browserCommand::exportPcx, this);
    removeButton = commandButton("Remove", browserCommand::remove, this);
    alterButton = commandButton("Alter", browserCommand::alter, this);
    nameButton = commandButton("Name...", browserCommand::name, this);
    multiwadsButton = commandButton("Multiwads", browserCommand::multiwads, this);
    for (QPushButton* b : {toBack, insertButton, exportButton, removeButton, alterButton,
                           nameButton, multiwadsButton}) {
        // The object name set by commandButton() is the decimal id, so it converts back without a
        // second table.
        const auto id = uint16_t(b->objectName().toUInt());
        connect(b, &QPushButton::clicked, this, [this, id] { command(id); });
    }
    animateBox = new QCheckBox("Animate", this);
    animateBox->setObjectName(QString::number(browserCommand::animate));
    animateBox->setFocusPolicy(Qt::NoFocus);
    // The check box is the single switch for the animation: the command and the loss of activation
    // change the box, and its toggled signal starts or stops the timer.
    connect(animateBox, &QCheckBox::toggled, this, [this](bool on) { setAnimation(on); });
    animation = new QTimer(this);
    animation->setInterval(ANIMATION_PERIOD);
    // Each tick only advances the counter and asks for a repaint; the drawing code picks the frame
    // from the counter. Ten ticks take about three seconds.
    connect(animation, &QTimer::timeout, this, [this] {
        ++listView->info().animCounter;
        listView->viewport()->update();
    });

    // Menu items go through command() just like the buttons, so both share one set of handlers.
    auto addItem = [this](QMenu* menu, const char* text, uint16_t id) {
        QAction* a = menu->addAction(text);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { command(id); });
    };
    browserMenu = new QMenu(this);
    browserMenu->setObjectName("1001");
    addItem(browserMenu, "Make Favourite", browserCommand::makeFavourite);
    favouritesMenu = new QMenu(this);
    favouritesMenu->setObjectName("1002");
    addItem(favouritesMenu, "Remove favourite", browserCommand::removeFavourite);
    for (QMenu* menu : {browserMenu, favouritesMenu}) {
        menu->addSeparator();
        addItem(menu, "Show Full", browserCommand::showFull);
        addItem(menu, "Show Recent", browserCommand::showRecent);
        addItem(menu, "Show Used", browserCommand::showUsed);
        addItem(menu, "Show Favourites", browserCommand::showFavourites);
        addItem(menu, "Show Cached", browserCommand::showCached);
    }

    resize(720, 520);
    updateCaption();
    layoutChildren();
    listView->setFocus();
}

textureBrowser::~textureBrowser() {
    std::erase(openBrowsers(), this);
}

// Hides QWidget::window(), which is not virtual: a call through a plain QWidget pointer gets Qt's
// version instead. The const_cast is needed because a const method hands out a widget that callers
// close or lower.
QWidget* textureBrowser::window() const {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame;
    return const_cast<textureBrowser*>(this);
}

wadFile* textureBrowser::mainArchive() const {
    return listView->info().mainArchive();
}

// May be called again with another map or with null. The old subscription is dropped before the
// new one is made, so a browser never listens to two maps.
void textureBrowser::attach(mapEntity* map) {
    document = map;
    documentEvents.reset();
    if (document)
        documentEvents = document->subscribe([this](const documentChange& c) {
            // The document pointer is cleared before showArchives(), so the list is attached to an
            // empty wad list and the archive buttons go before the window closes.
            if (c.closing()) {
                // A browser shows one map: it goes with it.
                document = nullptr;
                documentEvents.reset();
                showArchives();
                window()->close();
                return;
            }
            // A changed archive list takes precedence, since showArchives() rebuilds everything.
            // Otherwise only the Used list depends on the map's contents, so the other lists are
            // left alone.
            if (c.wads)
                showArchives();
            else if ((c.entitiesChanged() || c.textures) &&
                     listView->info().listKind == listKind::used)
                listView->rebuild(listKind::used);
        });
    showArchives();
    // The window follows the MDI area's activation: leaving it stops the animation.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        frame && frame != watchedWindow) {
        // Remembering the frame keeps a second attach() in the same window from connecting the
        // handler twice.
        watchedWindow = frame;
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Reacts only to the step from active to inactive, not to other state changes
                    // such as maximizing.
                    if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                        animateBox->setChecked(false);
                });
    }
}

void textureBrowser::showArchives() {
    listView->attach(document ? document->getWads() : wadList{});
    {
        // The tab is reset silently because the rebuild follows explicitly. Relying on the signal
        // would not do: it is not emitted when tab 0 is already current, and otherwise the list
        // would be built twice.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(0);
    }
    listView->rebuild(listKind::all);
    listView->scrollToRow(0);
    listView->makeCurrentVisible();
    updateCaption();
    rebuildArchiveButtons();
}

void textureBrowser::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

// Fixed offsets from the bottom edge leave a 64-pixel strip for the controls. At a height of 520
// the pane ends at 456, the list covers 44 to 452, and the control rows start near 458, 480 and
// 500. The archive buttons are made anew because their width depends on the window's.
void textureBrowser::layoutChildren() {
    const int w = width(), h = height();
    pane->setGeometry(0, 0, w, h - 64);
    tabs->setGeometry(0, 0, w, std::min(tabs->sizeHint().height(), 40));
    listView->setGeometry(2, 44, w - 4, h - 112);
    caption->setGeometry(5, h - 60, 140, 18);
    sizeBox->setGeometry(150, h - 62, 100, 22);
    sortBox->setGeometry(255, h - 62, 100, 22);
    toBack->setGeometry(360, h - 62, 100, 18);
    count->setGeometry(465, h - 62, 100, 18);
    insertButton->setGeometry(5, h - 40, 100, 18);
    exportButton->setGeometry(105, h - 40, 100, 18);
    removeButton->setGeometry(205, h - 40, 100, 18);
    alterButton->setGeometry(305, h - 40, 100, 18);
    nameButton->setGeometry(405, h - 40, 100, 18);
    multiwadsButton->setGeometry(w - 75, h - 20, 70, 18);
    animateBox->setGeometry(w - 150, h - 20, 70, 18);
    rebuildArchiveButtons();
}

void textureBrowser::rebuildArchiveButtons() {
    for (QWidget* b : archiveButtons)
        delete b;
    archiveButtons.clear();
    if (!document)
        return;
    const wadList& wads = document->getWads();
    const int n = static_cast<int>(wads.size());
    if (n == 0)
        return;
    const int w = width(), h = height();
    // The 155 pixels are the left margin of 5 plus the 150 at the right for Animate and Multiwads.
    // At width 720 with three archives each gets 565 / 3 = 188 pixels, at x = 5, 193 and 381,
    // ending at 569, just before Animate at 570. In a very narrow window this falls to zero or
    // below, hence the minimum width of 1 further down.
    const int each = (w - 155) / n;
    for (int i = 0; i < n; ++i) {
        const QString text = toQt(fileNamePart(wads[std::size_t(i)]->fileName()));
        QWidget* b = nullptr;
        if (i == 0) {
            // The main archive's is a label: it is the one shown.
            auto* label = new QLabel(text, this);
            label->setAlignment(Qt::AlignCenter);
            b = label;
        } else {
            auto* button = new QPushButton(text, this);
            button->setFocusPolicy(Qt::NoFocus);
            // The captured index is a position in the archive list as it was when the buttons were
            // built, so the buttons have to be rebuilt whenever that list changes.
            connect(button, &QPushButton::clicked, this, [this, i] {
                // The map's list changes: every browser of the map attaches again.
                if (document)
                    makeMainArchive(*document, std::size_t(i));
            });
            b = button;
        }
        b->setObjectName(QString::number(browserCommand::archiveButton0 + i));
        b->setGeometry(5 + i * each, h - 20, std::max(each, 1), 18);
        // Children added to a parent that is already visible stay hidden until shown.
        b->show();
        archiveButtons.push_back(b);
    }
}

texture* textureBrowser::currentTexture() const {
    wadFile* archive = mainArchive();
    return archive ? archive->currentTexture() : nullptr;
}

// A 64 by 32 texture reads as its name followed by "(64x32)"; without a current texture the
// caption is blank. The count comes from the list's state and is renewed here too, so call this
// after a rebuild.
void textureBrowser::updateCaption() {
    const texture* t = currentTexture();
    caption->setText(
        t ? QString("%1 (%2x%3)").arg(QString::fromStdString(t->name)).arg(t->width).arg(t->height)
          : QString());
    count->setText(QString::fromStdString(listView->info().countText()));
}

void textureBrowser::selectTab(int index) {
    tabs->setCurrentIndex(index);
}

int textureBrowser::currentTab() const {
    return tabs->currentIndex();
}

// Tab positions are added to the first list kind, so the tabs must stay in the order of the kind
// numbers: tab 3 gives listKind::all + 3. The clamp also turns the -1 of an empty tab bar into the
// first kind.
void textureBrowser::showKind(int tab) {
    listView->rebuild(uint16_t(listKind::all + std::clamp(tab, 0, 4)));
    listView->scrollToRow(0);
    listView->makeCurrentVisible();
    updateCaption();
}

QMenu* textureBrowser::popupMenu() const {
    return listView->info().listKind == listKind::favourites ? favouritesMenu : browserMenu;
}

bool textureBrowser::animating() const {
    return animation->isActive();
}

// The counter restarts at zero both ways, so stopping brings every texture back to its starting
// step instead of freezing the one last shown.
void textureBrowser::setAnimation(bool on) {
    listView->info().animCounter = 0;
    if (on)
        animation->start();
    else
        animation->stop();
    listView->viewport()->update();
}

void textureBrowser::sendToBack() {
    // Behind the other windows, where it was, still the active one.
    window()->lower();
}

// The single entry for buttons and popup items. Ids without a case are ignored; the archive
// buttons do not come through here but have their own handlers.
void textureBrowser::command(uint16_t id) {
    wadFile* archive = mainArchive();
    switch (id) {
    case browserCommand::toBack:
        sendToBack();
        return;
    case browserCommand::multiwads:
        if (document)
            host.openMultiwads(*document);
        return;
    case browserCommand::insert:
        insertTexture();
        return;
    case browserCommand::exportPcx:
        exportTexture();
        return;
    case browserCommand::remove:
        removeTexture();
        return;
    case browserCommand::alter:
        alterTexture();
        return;
    case browserCommand::name:
        renameTexture();
        return;
    case browserCommand::animate:
        // Toggles the box rather than calling setAnimation(), so the check mark and the timer stay
        // in agreement.
        animateBox->toggle();
        return;
    case browserCommand::makeFavourite:
    case browserCommand::removeFavourite:
        if (!archive)
            return;
        if (id == browserCommand::makeFavourite)
            archive->addFavourite(archive->currentTexture());
        else
            archive->removeFavourite(archive->currentTexture());
        host.favouritesChanged(*archive);
        return;
    case browserCommand::showFull:
        // Goes through the tab bar, whose change signal calls showKind(). Choosing the kind
        // already shown therefore does nothing.
        selectTab(0);
        return;
    case browserCommand::showRecent:
        selectTab(1);
        return;
    case browserCommand::showUsed:
        selectTab(2);
        return;
    case browserCommand::showFavourites:
        selectTab(3);
        return;
    case browserCommand::showCached:
        selectTab(4);
        return;
    default:
        return;
    }
}

// Needs only an archive, not a selected texture, unlike the other edits. A cancelled file dialog
// gives no path and leaves the archive untouched.
void textureBrowser::insertTexture() {
    wadFile* archive = mainArchive();
    if (!archive)
        return;
    const auto path = host.files().openFile({"Insert texture", PCX_FILTER, {}, {}});
    if (path)
        insertPcxTexture(*archive, *path);
}

// The save dialog starts with a file name derived from the texture.
void textureBrowser::exportTexture() {
    texture* t = currentTexture();
    if (!t)
        return;
    const auto path = host.files().saveFile({"Export texture", PCX_FILTER, {}, exportFileName(*t)});
    if (path)
        exportTextureToPcx(*t, *path);
}

void textureBrowser::removeTexture() {
    wadFile* archive = mainArchive();
    if (texture* t = currentTexture(); archive && t)
        removeTextureAsked(*archive, *t);
}

// The texture to alter is picked up before the file dialog opens, so the edit applies to the one
// that was current when the command began.
void textureBrowser::alterTexture() {
    wadFile* archive = mainArchive();
    texture* t = currentTexture();
    if (!archive || !t)
        return;
    const auto path = host.files().openFile({"Alter texture", PCX_FILTER, {}, {}});
    if (path)
        alterTextureFromPcx(*archive, *t, *path);
}

void textureBrowser::renameTexture() {
    wadFile* archive = mainArchive();
    texture* t = currentTexture();
    if (!archive || !t)
        return;
    textureNameDialog dialog(t->name, this);
    const std::string newName = dialog.exec() == QDialog::Accepted ? dialog.name() : std::string();
    renameTextureChecked(*archive, *t, newName);
}
