/*
 * Runs the texture search and replace dialogs over one map. Both keep their choice as a name
 * inside a texturePicture and turn it into a texture with lookupInArchives only when OK is
 * pressed. Clicking a picture offers the current texture in a small menu. The find dialog also
 * listens to the first archive, while the replace dialog changes a side only on a click. OK does
 * its work first and closes afterwards, since closing deletes the dialog.
 */
#include "textures/ui/textureSearch.h"

#include "app/ui/dialogParts.h"
#include "document/mapEntity.h"
#include "edit/faceEdit.h"
#include "textures/texture.h"
#include "textures/wadFile.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The result is a 32 x 32 pixmap in every case: a null texture, a zero side or missing pixels
// leave it black, so callers need no check of their own.
QPixmap pictureOf(texture* tex) {
    QPixmap out(32, 32);
    out.fill(Qt::black);
    if (!tex || tex->renderWidth == 0 || tex->renderHeight == 0)
        return out;
    const pixelBuffer rgb = tex->rgbData();
    if (!rgb)
        return out;
    // QImage borrows these bytes without copying, so rgb has to outlive it. The line length is
    // given because Qt otherwise expects lines padded to 4 bytes: a width of 2 takes 6 bytes here,
    // not 8.
    const QImage image(rgb->data(), tex->renderWidth, tex->renderHeight, tex->renderWidth * 3,
                       QImage::Format_RGB888);
    QPainter p(&out);
    p.drawImage(QRect(0, 0, 32, 32),
                image.scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation));
    return out;
}

} // namespace

texture* currentTextureOf(const mapEntity& map) {
    const wadFile* archive = mainArchive(map.getWads());
    return archive ? archive->currentTexture() : nullptr;
}

texturePicture::texturePicture(int pictureId, int nameId, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    picture = new QLabel(this);
    picture->setObjectName(QString::number(pictureId));
    picture->setFixedSize(32, 32);
    // A plain QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
    picture->installEventFilter(this);
    label = new QLabel(this);
    label->setObjectName(QString::number(nameId));
    row->addWidget(picture);
    row->addWidget(label, 1);
}

// The texture is used only to draw the pixmap and its pointer is not kept; later lookups go by the
// stored name.
void texturePicture::setTexture(const std::string& name, texture* tex) {
    shownName = name;
    label->setText(QString::fromStdString(name));
    picture->setPixmap(pictureOf(tex));
}

bool texturePicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture && event->type() == QEvent::MouseButtonPress) {
        if (onClicked)
            onClicked();
        // The press is consumed even when onClicked is unset; any mouse button counts.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Pops up the one-item menu of the current texture under `at`; true when it was chosen.
static bool offerCurrent(QWidget* at, texture* current) {
    if (!current)
        return false;
    QMenu menu(at);
    menu.addAction(QIcon(pictureOf(current)), QString::fromStdString(current->name));
    // exec waits until the menu closes and returns null if it was dismissed. The menu opens at the
    // widget's lower left corner.
    return menu.exec(at->mapToGlobal(QPoint(0, at->height()))) != nullptr;
}

findTextureDialog::findTextureDialog(mapEntity& map, QWidget* parent) : QDialog(parent), map(map) {
    setObjectName("1027");
    setWindowTitle("Find Texture");
    // close() deletes the dialog, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    shown = new texturePicture(121, 2001, this);
    layout->addWidget(shown);
    onlyVisible = new QCheckBox("Only visible", this);
    onlyVisible->setObjectName("101");
    layout->addWidget(onlyVisible);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = idButton("OK", 1, this);
    QPushButton* cancel = idButton("Cancel", 2, this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        find();
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    shown->onClicked = [this] {
        if (offerCurrent(shown, currentTextureOf(this->map)))
            follow();
    };
    // The current texture is chosen elsewhere (the texture browser, a double click in the
    // camera): the dialog shows whichever it is now.
    if (wadFile* archive = mainArchive(map.getWads()))
        choices = archive->subscribe([this](wadChange c) {
            // Other kinds of change are ignored, and so is a choice that leaves the same texture
            // current, which saves redrawing the picture.
            if (c == wadChange::choice && currentTextureOf(this->map) != followed)
                follow();
        });
    follow();
}

// Without a current texture the name becomes empty and the picture black, and find() then does
// nothing.
void findTextureDialog::follow() {
    followed = currentTextureOf(map);
    shown->setTexture(followed ? followed->name : std::string(), followed);
}

void findTextureDialog::find() {
    if (shown->name().empty())
        return;
    texture* tex = lookupInArchives(map, shown->name());
    // Cleared first so that the result replaces the old selection instead of adding to it;
    // selectionChanged() follows once both steps are done.
    map.getSelection().clear();
    selectByTexture(map, map, tex, onlyVisible->isChecked());
    map.selectionChanged();
}

replaceTextureDialog::replaceTextureDialog(mapEntity& map, QWidget* parent)
    : QDialog(parent), map(map) {
    setObjectName("1028");
    setWindowTitle("Texture Replace");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    auto* oldBox = new QGroupBox("Old", this);
    auto* newBox = new QGroupBox("New", this);
    oldTexture = new texturePicture(121, 2001, oldBox);
    newTexture = new texturePicture(122, 1001, newBox);
    (new QVBoxLayout(oldBox))->addWidget(oldTexture);
    (new QVBoxLayout(newBox))->addWidget(newTexture);
    sides->addWidget(oldBox);
    sides->addWidget(newBox);
    layout->addLayout(sides);
    auto* bounds = new QGroupBox("Bounds", this);
    auto* boundsLayout = new QVBoxLayout(bounds);
    onlySelection = new QRadioButton("Only Selection", bounds);
    onlySelection->setObjectName("102");
    onlyVisible = new QRadioButton("Only Visible", bounds);
    onlyVisible->setObjectName("101");
    all = new QRadioButton("All", bounds);
    all->setObjectName("103");
    all->setChecked(true);
    // The three buttons share one parent, so Qt lets only one be checked at a time.
    for (QRadioButton* r : {onlySelection, onlyVisible, all})
        boundsLayout->addWidget(r);
    layout->addWidget(bounds);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = idButton("OK", 1, this);
    QPushButton* cancel = idButton("Cancel", 2, this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        replace();
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    texture* current = currentTextureOf(map);
    const std::string name = current ? current->name : std::string();
    // Both sides start with the same texture, so OK changes nothing until one side is given
    // another.
    oldTexture->setTexture(name, current);
    newTexture->setTexture(name, current);
    for (texturePicture* side : {oldTexture, newTexture})
        side->onClicked = [this, side] {
            // Read at the time of the click, so a texture chosen after the dialog opened is the
            // one offered. A null one makes offerCurrent return false, so now->name is not
            // reached.
            texture* now = currentTextureOf(this->map);
            if (offerCurrent(side, now))
                side->setTexture(now->name, now);
        };
}

void replaceTextureDialog::replace() {
    if (oldTexture->name().empty() || newTexture->name().empty())
        return;
    const texture* from = lookupInArchives(map, oldTexture->name());
    texture* to = lookupInArchives(map, newTexture->name());
    // Also ends here when neither name is found, as both pointers are then null.
    if (from == to)
        return;
    // Only Selection passes the selected entities, or an empty list if there are none. The other
    // two pass the map itself and differ in the last argument: true for Only Visible, false for
    // All.
    std::vector<entity*> roots;
    if (onlySelection->isChecked())
        for (std::size_t i = 0; i < map.selectionCount(); ++i)
            roots.push_back(map.selectionItem(i));
    else
        roots.push_back(&map);
    replaceTexture(map, roots, from, to, onlyVisible->isChecked());
}
