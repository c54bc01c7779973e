/*
 * Runs a modeless dialog that edits the texture name, scale, shift and rotation of the chosen
 * faces of one map. The text fields hold the pending values: fields() reads them, the editor
 * applies them or works out new ones, and showFields writes them back. Changes to the document
 * queue a refresh, or a close when no faces are left, and the applying flag keeps the dialog's own
 * edits from doing so. A shared list of open dialogs lets openFaceEditor hand a further face to
 * the dialog the map already has.
 */
#include "textures/ui/faceEditDialog.h"

#include "document/brushBuild.h"
#include "document/edit.h"
#include "platform/userPrompts.h"
#include "textures/texture.h"
#include "textures/wadFile.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The constructor adds each dialog and the destructor removes it. The pointers own nothing, as a
// dialog is deleted by being closed.
std::vector<faceEditDialog*>& openDialogs() {
    static std::vector<faceEditDialog*> all;
    return all;
}

QString qt(const std::string& s) {
    return QString::fromStdString(s);
}

// The number becomes the object name, so the widget can be found with findChild.
QLineEdit* field(QWidget* parent, int id) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    return e;
}

QPushButton* button(QWidget* parent, const QString& text, int id) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // Otherwise QDialog would press an auto-default button when Enter is typed in one of the
    // fields.
    b->setAutoDefault(false);
    return b;
}

// The texture's pixels as an image of its archive size stretched from the render size.
QImage textureImage(texture* tex) {
    if (!tex || tex->renderWidth == 0 || tex->renderHeight == 0)
        return {};
    const pixelBuffer rgb = tex->rgbData();
    if (!rgb)
        return {};
    // The row length is passed because the rows are packed, while QImage would otherwise expect
    // them padded to a multiple of 4 bytes. The image has the render size, and callers scale it.
    QImage image(rgb->data(), tex->renderWidth, tex->renderHeight, tex->renderWidth * 3,
                 QImage::Format_RGB888);
    // The QImage above only points into the shared buffer, which may be freed once rgb goes out of
    // scope; the copy owns its pixels.
    return image.copy();
}

} // namespace

faceEditDialog::faceEditDialog(mapEntity& map, QWidget* parent) : QDialog(parent), editor(map) {
    setObjectName("1005");
    setWindowTitle("Face Edit");
    // close() ends the life of the object, so a pointer to a dialog must not be kept past its
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    picture = new QLabel(this);
    picture->setObjectName("1000");
    picture->setFixedSize(48, 40);
    // A QLabel has no clicked signal, so eventFilter watches its mouse presses.
    picture->installEventFilter(this);
    top->addWidget(picture);
    name = field(this, 101);
    name->setMaxLength(static_cast<int>(FACE_NAME_LIMIT));
    top->addWidget(name);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    scaleX = field(this, 104);
    scaleY = field(this, 108);
    shiftX = field(this, 103);
    shiftY = field(this, 105);
    rotate = field(this, 109);
    grid->addWidget(new QLabel("Scale X", this), 0, 0);
    grid->addWidget(scaleX, 0, 1);
    grid->addWidget(new QLabel("Scale Y", this), 0, 2);
    grid->addWidget(scaleY, 0, 3);
    grid->addWidget(new QLabel("Shift X", this), 1, 0);
    grid->addWidget(shiftX, 1, 1);
    grid->addWidget(new QLabel("Shift Y", this), 1, 2);
    grid->addWidget(shiftY, 1, 3);
    grid->addWidget(new QLabel("Rotate", this), 2, 0);
    grid->addWidget(rotate, 2, 1);
    layout->addLayout(grid);
    status = new QLabel("No error", this);
    status->setObjectName("130");
    layout->addWidget(status);
    auto* fixes = new QHBoxLayout;
    QPushButton* split = button(this, "Split Face", 102);
    QPushButton* fan = button(this, "Correct w/fan", 151);
    QPushButton* strip = button(this, "Correct w/Strip", 152);
    QPushButton* fitButton = button(this, "Fit", 250);
    for (QPushButton* b : {split, fan, strip, fitButton})
        fixes->addWidget(b);
    layout->addLayout(fixes);
    auto* buttons = new QHBoxLayout;
    QPushButton* applyButton = button(this, "Apply", 142);
    QPushButton* ok = button(this, "OK", 1);
    QPushButton* cancel = button(this, "Cancel", 2);
    buttons->addWidget(applyButton);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    // The dialog stays open with the typed text when apply reports an error; having nothing to
    // change counts as success.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (apply())
            close();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(fitButton, &QPushButton::clicked, this, [this] { fit(); });
    // The button's number also selects the operation in splitOrCorrect.
    connect(split, &QPushButton::clicked, this, [this] { splitOrCorrect(102); });
    connect(fan, &QPushButton::clicked, this, [this] { splitOrCorrect(151); });
    connect(strip, &QPushButton::clicked, this, [this] { splitOrCorrect(152); });
    connect(name, &QLineEdit::textChanged, this, [this] { paintPicture(); });
    connect(&arrows, &QTimer::timeout, this, [this] { arrowTick(); });
    // The timer runs as long as the dialog lives, and while an arrow is held each tick makes one
    // step, about ten a second.
    arrows.start(100);
    // The reaction is queued so that the dialog is not refilled or closed in the middle of the
    // document's notification. Qt drops the queued call if the dialog is destroyed first.
    following = map.subscribe([this](const documentChange& c) {
        if (c.closing() || applying || !c.entitiesChanged())
            return;
        // The faces may have gone (undo, delete): the display follows, and with none left the
        // dialog goes.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (editor.empty())
                    close();
                else
                    refresh();
            },
            Qt::QueuedConnection);
    });
    openDialogs().push_back(this);
}

faceEditDialog::~faceEditDialog() {
    auto& all = openDialogs();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// The values are matched by position, so their order here has to follow that of faceFields.
faceFields faceEditDialog::fields() const {
    return {name->text().toStdString(),   scaleX->text().toStdString(),
            scaleY->text().toStdString(), shiftX->text().toStdString(),
            shiftY->text().toStdString(), rotate->text().toStdString()};
}

void faceEditDialog::showFields(const faceFields& f) {
    name->setText(qt(f.name));
    scaleX->setText(qt(f.scaleX));
    scaleY->setText(qt(f.scaleY));
    shiftX->setText(qt(f.shiftX));
    shiftY->setText(qt(f.shiftY));
    rotate->setText(qt(f.rotate));
    // setText sends textChanged only when the text differs, so this repaint covers a name that
    // stayed the same.
    paintPicture();
}

// Overwrites whatever is typed, so callers that want to keep pending text call apply first.
void faceEditDialog::refresh() {
    showFields(editor.display());
    status->setText(qt(editor.status()));
}

// The flag is up during the edit because the change notification would otherwise queue a refresh
// over the fields. False means that an error was shown; the typed text then stays for correction.
bool faceEditDialog::apply() {
    std::string error;
    applying = true;
    const bool changed = editor.apply(fields(), error);
    applying = false;
    if (!error.empty()) {
        prompts().messageBox("Cannot continue", error, promptButtons::ok, promptIcon::stop);
        return false;
    }
    if (changed)
        refresh();
    return true;
}

// When the face replaces the present ones, the typed values are applied first, while the editor
// still holds the faces they were meant for.
void faceEditDialog::acceptFace(entity& owner, int index, bool add) {
    if (!add)
        apply();
    if (!editor.accept(owner, index, add)) {
        close();
        return;
    }
    refresh();
}

void faceEditDialog::selectAllFaces() {
    apply();
    if (editor.selectAllFaces())
        refresh();
}

// As in selectAllFaces, pending text goes to the present faces before the set of faces changes.
void faceEditDialog::invertSelection() {
    apply();
    if (editor.invertSelection())
        refresh();
    else
        close();
}

// There are three outcomes: new values to show, a message, or neither, and then nothing happens.
void faceEditDialog::fit() {
    std::string message;
    const auto fitted = editor.fit(fields(), message);
    if (fitted)
        showFields(*fitted);
    else if (!message.empty())
        prompts().messageBox("Cannot continue", message, promptButtons::ok, promptIcon::stop);
}

void faceEditDialog::splitOrCorrect(int which) {
    // A copy of the list, so the loop does not depend on what the editor does with its own while
    // the brushes change.
    const auto held = editor.faces();
    if (held.empty())
        return;
    edit change(map(), "Split face");
    bool failed = false;
    for (const auto& [original, originalFace] : held) {
        // Several faces may belong to one brush. The first one makes the working copy through
        // modify, and later ones get that copy from current, so their changes add up.
        entity* owner = change.current(original);
        if (!owner || owner == original)
            owner = change.modify(original);
        // The held face pointer belongs to the original brush; its index finds the counterpart in
        // the working copy.
        const int index = original->getBrush().indexOfFace(originalFace);
        face* f = owner ? owner->getBrush().faceAt(index) : nullptr;
        if (!f)
            continue;
        brush& b = owner->getBrush();
        const bool done = which == 102   ? splitFace(b, *f)
                          : which == 151 ? fanFace(b, *f)
                                         : stripFace(b, *f);
        // A refusal counts as an error only when two more faces would exceed the limit, as they do
        // from MAXFACES - 1 faces on. Other refusals are passed over and the loop goes on.
        if (!done && b.getNumFaces() + 2 > MAXFACES) {
            failed = true;
            break;
        }
    }
    // Also reached after the break, so faces handled before the limit was met keep their change.
    change.commit();
    if (failed)
        prompts().messageBox("Cannot continue", "There are too many faces on this brush!",
                             promptButtons::ok, promptIcon::stop);
    close();
}

// Draws the texture of the typed name, which need not be applied yet, in the left 32 x 32 of the
// label. An empty name leaves the square blank, without the caption.
void faceEditDialog::paintPicture() {
    QPixmap square(48, 40);
    square.fill(palette().color(QPalette::Window));
    const std::string typed = name->text().toStdString();
    if (!typed.empty()) {
        QPainter painter(&square);
        const QImage image = textureImage(lookupInArchives(map(), typed));
        if (!image.isNull())
            painter.drawImage(QRect(0, 0, 32, 32),
                              image.scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation));
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "Click");
    }
    picture->setPixmap(square);
}

void faceEditDialog::picturePopup() {
    // 51954: the current texture; 51698 + i: the texture of edited face i. Each texture once.
    QMenu menu(this);
    menu.setObjectName("faceTextures");
    std::vector<texture*> listed;
    auto item = [&](texture* tex, int id) {
        if (!tex || std::find(listed.begin(), listed.end(), tex) != listed.end())
            return;
        listed.push_back(tex);
        const QImage image = textureImage(tex);
        QAction* a = menu.addAction(
            image.isNull() ? QIcon()
                           : QIcon(QPixmap::fromImage(image.scaled(64, 64, Qt::KeepAspectRatio,
                                                                   Qt::FastTransformation))),
            qt(tex->name));
        a->setData(id);
        a->setProperty("textureName", qt(tex->name));
    };
    if (const wadFile* archive = mainArchive(map().getWads()))
        item(archive->currentTexture(), 51954);
    menu.addSeparator();
    int i = 0;
    // The number advances for skipped faces too: if three faces use A, A and B, and neither is the
    // current texture, A gets 51698 and B gets 51700.
    for (const auto& [owner, f] : editor.faces())
        item(f->tex, 51698 + i++);
    // exec waits for a choice and gives null when the menu is dismissed. A choice fills in the
    // name field and so repaints the picture; the faces change when the fields are applied.
    if (QAction* chosen = menu.exec(picture->mapToGlobal(QPoint(0, 32))))
        name->setText(chosen->property("textureName").toString());
}

// The menu opens for a left press inside the 32 x 32 picture. Other presses on the label are
// swallowed as well and do not reach the dialog.
bool faceEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->position().x() < 32 &&
            mouse->position().y() < 32)
            picturePopup();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Releasing an arrow ends the editor's hold even if another arrow is still down.
void faceEditDialog::setArrowHeld(int key, bool down) {
    if (key >= 0 && key < 4)
        arrowHeld[static_cast<std::size_t>(key)] = down;
    if (!down)
        editor.endHold();
}

namespace {
// These numbers are the slots of arrowHeld, the order of precedence in arrowTick and the direction
// passed to the editor, so they must change together.
int arrowIndex(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Up:
        return 0;
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Left:
        return 2;
    case Qt::Key_Right:
        return 3;
    default:
        return -1;
    }
}
} // namespace

// A press just records the key. Keyboard auto-repeat sets the same flag again, so the step rate
// comes from the timer.
void faceEditDialog::keyPressEvent(QKeyEvent* event) {
    if (const int k = arrowIndex(event->key()); k >= 0) {
        setArrowHeld(k, true);
        return;
    }
    QDialog::keyPressEvent(event);
}

void faceEditDialog::keyReleaseEvent(QKeyEvent* event) {
    // Some platforms send releases while a key repeats; counting those would break one hold into
    // many.
    if (const int k = arrowIndex(event->key()); k >= 0 && !event->isAutoRepeat()) {
        setArrowHeld(k, false);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void faceEditDialog::arrowTick() {
    // Only the first held key in the order Up, Down, Left, Right acts.
    for (int k = 0; k < 4; ++k)
        if (arrowHeld[static_cast<std::size_t>(k)]) {
            // As in apply, the flag stops the step's own notification from queuing a refresh; the
            // new values are shown directly below.
            applying = true;
            const faceFields now = editor.arrow(k, fields());
            applying = false;
            showFields(now);
            status->setText(qt(editor.status()));
            return;
        }
}

faceEditDialog* openFaceEditor(QWidget* parent, mapEntity& map, entity& owner, int index, bool add,
                               bool create) {
    for (faceEditDialog* d : openDialogs())
        if (&d->map() == &map) {
            d->acceptFace(owner, index, add);
            return d;
        }
    if (!create)
        return nullptr;
    auto* d = new faceEditDialog(map, parent);
    // The face goes straight to the editor, since acceptFace would first apply the still empty
    // fields. There is nothing to add to yet, so add is not passed on.
    d->faces().accept(owner, index, false);
    d->refresh();
    d->show();
    return d;
}

// The pointers are borrowed and hold until the dialogs close.
std::vector<faceEditDialog*> faceEditDialogsOf(const mapEntity& map) {
    std::vector<faceEditDialog*> out;
    for (faceEditDialog* d : openDialogs())
        if (&d->map() == &map)
            out.push_back(d);
    return out;
}
