/*
 * Runs the strip of controls at the frame's right edge and places the client area beside it.
 * `layoutFrame` computes all positions from the window size and the options; `layoutTray` applies
 * them to the child widgets, and `paintEvent` asks for them again for the parts drawn by hand.
 * User actions leave through the callbacks `onCommand` and `onToolChosen`, while the frame pushes
 * new state in through the show and refresh methods.
 */
#include "app/ui/frameTray.h"

#include "app/frameCommands.h"
#include "app/options.h"
#include "document/entity.h"
#include "document/layers.h"
#include "document/mapEntity.h"
#include "textures/ui/textureListView.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

frameTray::frameTray(options& opts, QWidget* parent) : QWidget(parent), opts(opts) {
    // Without tracking, Qt sends move events only while a button is down, and the cursor would not
    // change when the mouse passes over the tray's border.
    setMouseTracking(true);
    layersButton = new QPushButton("Layers", this);
    layersButton->setObjectName("402");
    connect(layersButton, &QPushButton::clicked, this, [this] {
        if (onCommand)
            onCommand(cmd::layersButton);
    });
    layerCombo = new QComboBox(this);
    layerCombo->setObjectName("403");
    connect(layerCombo, &QComboBox::activated, this, [this](int index) { chooseLayer(index); });
    toolCombo = new QComboBox(this);
    toolCombo->setObjectName("404");
    toolCombo->setIconSize(QSize(16, 16));
    // Only a choice of the user's switches tools; the frame showing the current tool does not.
    connect(toolCombo, &QComboBox::activated, this, [this](int index) {
        if (onToolChosen)
            onToolChosen(index);
    });
    sidesLabel = new QLabel("Sides:", this);
    sidesEdit = new QLineEdit("6", this);
    sidesEdit->setObjectName("401");
    // The tray's texture list: the recent textures in 32-pixel cells.
    textureList = new textureListView(this);
    textureList->info().cellSize = 32;
    textureList->info().listKind = listKind::recent;
    // Reads the option at each call, so a changed setting counts without a new connection.
    // `this->` is needed because the constructor's parameter has the same name as the member.
    textureList->captionsShown = [this] { return this->opts.noTextureCaptions == 0; };
    connect(textureList, &textureListView::archiveChanged, this, [this](wadChange what) {
        if (what != wadChange::cache)
            update(width() - 40, height() - 20, 40, 20);
    });
    modifiedMarker = new QLabel(this);
    modifiedMarker->setObjectName("IDENTBIT");
    modifiedMarker->setAutoFillBackground(true);
    QPalette red = modifiedMarker->palette();
    red.setColor(QPalette::Window, QColor(220, 30, 30));
    modifiedMarker->setPalette(red);
    modifiedMarker->setToolTip("Modified");
    modifiedMarker->hide();
    templateList = new QListWidget(this);
    templateList->setObjectName("405");
    backToMap = new QPushButton("Back to map", this);
    backToMap->setObjectName("406");
    backToMap->hide();
    connect(backToMap, &QPushButton::clicked, this, [this] {
        if (onCommand)
            onCommand(cmd::backToMap);
    });
    // Menu 1012 on the template list: edit the template as the leading group, or its properties.
    templateMenu = new QMenu(this);
    templateMenu->setObjectName("1012");
    for (const auto& [id, caption] : {std::pair<uint16_t, const char*>{cmd::templateEdit, "&Edit"},
                                      {cmd::templateProperties, "&Properties"}}) {
        QAction* a = templateMenu->addAction(caption);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id = id] {
            if (onCommand)
                onCommand(id);
        });
    }
    templateList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(templateList, &QListWidget::customContextMenuRequested, this, [this](QPoint at) {
        // A right click does not have to land on the selected row, so the row under the mouse is
        // made current before the menu opens. Over empty space the selection stays.
        if (QListWidgetItem* item = templateList->itemAt(at))
            templateList->setCurrentItem(item);
        templateMenu->popup(templateList->viewport()->mapToGlobal(at));
    });
    QFont trayFont = font();
    // One point smaller than the widget's font but at least 7: 9 becomes 8, and 7 stays 7. A font
    // sized in pixels reports -1 and also gets 7.
    trayFont.setPointSize(std::max(7, trayFont.pointSize() - 1));
    for (QWidget* w : std::initializer_list<QWidget*>{
             layersButton, layerCombo, toolCombo, sidesLabel, sidesEdit, templateList, backToMap})
        w->setFont(trayFont);
    // Comes last because it places the controls created above.
    layoutTray();
}

void frameTray::setClientArea(QWidget* area) {
    clientArea = area;
    layoutTray();
}

int frameTray::traySize() const {
    return opts.rightTraySize;
}

void frameTray::setTools(const std::vector<std::tuple<QString, QPixmap, bool>>& entries) {
    toolCombo->clear();
    for (const auto& [caption, picture, available] : entries) {
        toolCombo->addItem(QIcon(picture), caption);
        // The tools of later work are listed, greyed.
        if (!available)
            if (auto* model = qobject_cast<QStandardItemModel*>(toolCombo->model()))
                model->item(toolCombo->count() - 1)->setEnabled(false);
    }
}

void frameTray::showTool(int index, const QPixmap& picture) {
    toolCombo->setCurrentIndex(0);
    toolCombo->setCurrentIndex(index);
    const bool hadPicture = !toolPicture.isNull();
    toolPicture = picture;
    // The layout depends on whether there is a picture, not on which one, so going from one
    // picture to another needs a repaint and no new layout.
    if (hadPicture != !toolPicture.isNull())
        layoutTray();
    update();
}

void frameTray::layoutTray() {
    const frameLayout l =
        layoutFrame(width(), height(), 0, traySize(), opts.largeness != 0, !toolPicture.isNull());
    // Skips the client area while none has been set, and turns the negative sizes a very small
    // window can give into 0.
    auto place = [](QWidget* widget, const windowRect& r) {
        if (widget)
            widget->setGeometry(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
    };
    place(clientArea, l.mdiClient);
    place(layersButton, l.layersButton);
    // Drop-down heights are the list's; the closed box is one line high.
    place(layerCombo,
          {l.layerCombo.x, l.layerCombo.y, l.layerCombo.width, l.layersButton.height + 2});
    place(toolCombo, {l.toolCombo.x, l.toolCombo.y, l.toolCombo.width, l.layersButton.height + 2});
    place(sidesLabel, l.sidesLabel);
    place(sidesEdit, l.sidesEdit);
    place(textureList, l.textureList);
    place(modifiedMarker, l.modifiedMarker);
    place(templateList, l.templateList);
    // Shares the template list's rectangle. It was created later, so it lies on top of the list
    // when shown.
    place(backToMap, l.templateList);
}

// Fills the layer box with the map's layers in entity order, leaving out other entities.
// `chooseLayer` turns a row back into a layer by counting the same way, so both loops must use the
// same test and order.
void frameTray::refreshLists(mapEntity* map) {
    layerCombo->clear();
    templateList->clear();
    if (!map)
        return;
    int current = 0, row = 0;
    for (entity* child : map->getEntityList()) {
        if (!isLayer(*child))
            continue;
        const std::string* name = child->getKey("XMPentityname");
        layerCombo->addItem(name ? qs(*name) : QString("Unnamed"));
        if (child == map->getCurrentLayer())
            current = row;
        ++row;
    }
    // With no layers the box shows nothing; if the current layer is not among the rows, the first
    // row is shown. Setting the index from code does not send `activated`, so `chooseLayer` is not
    // run.
    layerCombo->setCurrentIndex(row ? current : -1);
    for (entity* e = map->findByKeyValue(nullptr, "classname", "templateClass"); e;
         e = map->findByKeyValue(e, "classname", "templateClass")) {
        const std::string* name = e->getKey("XMPentityname");
        templateList->addItem(name ? qs(*name) : QString("Unnamed"));
    }
}

void frameTray::showTextures(mapEntity* map) {
    const wadList none;
    const wadList& wads = map ? map->getWads() : none;
    // Rebuilding the list is skipped when both the map and its archives are the same as before.
    // The archives are compared too, since they can change while the map stays the same.
    if (map == textureMap && wads == textureList->info().archives())
        return;
    textureMap = map;
    textureList->attach(wads);
    textureList->rebuild(listKind::recent);
    update(width() - 40, height() - 20, 40, 20);
}

void frameTray::withholdTextures(bool withhold) {
    texturesWithheld = withhold;
    textureList->setVisible(!withhold);
    update();
}

void frameTray::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The current tool's picture, left of the tool selector.
    if (!toolPicture.isNull()) {
        // Must be given the same arguments as in `layoutTray`, or the picture would drift away
        // from the selector. The last one is true here because a picture is known to exist.
        const frameLayout l =
            layoutFrame(width(), height(), 0, traySize(), opts.largeness != 0, true);
        painter.drawPixmap(l.toolCombo.x - 20, 50, toolPicture);
    }
    // The current texture in the bottom-right corner.
    texture* t = currentTexture && !texturesWithheld ? currentTexture() : nullptr;
    if (!t)
        return;
    const windowRect r = currentTexturePicture(width(), height(), t->width, t->height);
    const pixelBuffer pixels = t->pixels();
    // The image below reads one byte per pixel straight from this buffer, so a buffer shorter than
    // width times height must not get that far.
    if (!pixels || r.width <= 0 || r.height <= 0 ||
        pixels->size() < std::size_t(t->renderWidth) * t->renderHeight)
        return;
    // QImage does not copy the data, so `pixels` has to live until the drawing is done. The row
    // length is passed because QImage otherwise expects rows padded to 4 bytes: a width of 18
    // would be read as 20 and the picture would slant.
    QImage image(pixels->data(), t->renderWidth, t->renderHeight, t->renderWidth,
                 QImage::Format_Indexed8);
    const auto colours = gamePalette().rgbTable();
    image.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(r.x, r.y, r.width, r.height), image);
}

void frameTray::chooseLayer(int row) {
    mapEntity* map = activeMap ? activeMap() : nullptr;
    if (!map || row < 0)
        return;
    int at = 0;
    // `at` goes up for layers alone, since `&&` stops before it for other entities. With the
    // entities brush, layer A, light, layer B and row 1, A is compared as 0 and B as 1, so B is
    // chosen.
    for (entity* child : map->getEntityList())
        if (isLayer(*child) && at++ == row) {
            map->chooseCurrentLayer(child);
            return;
        }
}

void frameTray::showModified(bool modified) {
    modifiedMarker->setVisible(modified);
}

QWidget* frameTray::control(uint16_t id) const {
    switch (id) {
    case cmd::layersButton:
        return layersButton;
    case cmd::layerCombo:
        return layerCombo;
    case cmd::toolCombo:
        return toolCombo;
    case cmd::sidesEdit:
        return sidesEdit;
    case cmd::templateList:
        return templateList;
    case cmd::backToMap:
        return backToMap;
    default:
        return nullptr;
    }
}

void frameTray::resizeEvent(QResizeEvent*) {
    layoutTray();
}

void frameTray::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The corner is tested before the border and returns, so a click there opens the browser and
    // cannot start a drag.
    if (e->button() == Qt::LeftButton && isCurrentTextureCorner(width(), height(), p.x(), p.y())) {
        if (onCommand)
            onCommand(cmd::textureBrowser);
        return;
    }
    if (e->button() == Qt::LeftButton &&
        isTrayBorder(width(), height(), traySize(), p.x(), p.y())) {
        dragging = true;
        // The grab keeps move and release events coming here when the mouse leaves the tray or
        // passes over a child control during the drag.
        grabMouse(Qt::SizeHorCursor);
    }
}

void frameTray::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (dragging) {
        // The width goes into the options, from where `traySize` reads it for each layout. The cap
        // fits the 16-bit field: 70000 would otherwise wrap round to 4464.
        opts.rightTraySize =
            static_cast<uint16_t>(std::min(trayWidthForDrag(width(), p.x()), 65535));
        layoutTray();
        repaint();
    } else {
        setCursor(isTrayBorder(width(), height(), traySize(), p.x(), p.y()) ? Qt::SizeHorCursor
                                                                            : Qt::ArrowCursor);
    }
}

void frameTray::mouseReleaseEvent(QMouseEvent*) {
    // The mouse is given back only if a drag took it, so the release after a plain click changes
    // nothing.
    if (dragging) {
        dragging = false;
        releaseMouse();
    }
}
