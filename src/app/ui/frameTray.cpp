#include "app/ui/frameTray.h"

#include "app/frameCommands.h"
#include "app/options.h"
#include "document/entity.h"
#include "document/mapEntity.h"
#include "textures/ui/textureListView.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <strings.h>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

bool isLayer(const entity& e) {
    const std::string* cls = e.getKey("classname");
    return cls && strcasecmp(cls->c_str(), "layer") == 0;
}

} // namespace

frameTray::frameTray(options& opts, QWidget* parent) : QWidget(parent), opts(opts) {
    setMouseTracking(true);
    layersButton = new QPushButton("Layers", this);
    layersButton->setObjectName("402");
    // The layer window comes with the layer tools; until then the button cannot
    // do anything.
    layersButton->setEnabled(false);
    layerCombo = new QComboBox(this);
    layerCombo->setObjectName("403");
    connect(layerCombo, &QComboBox::activated, this, [this](int index) { chooseLayer(index); });
    toolCombo = new QComboBox(this);
    toolCombo->setObjectName("404");
    for (std::string_view caption : toolCaptions())
        toolCombo->addItem(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    toolCombo->setCurrentIndex(1);
    // The editing tools arrive with their own work; the selector shows the
    // start-up tool.
    toolCombo->setEnabled(false);
    sidesLabel = new QLabel("Sides:", this);
    sidesEdit = new QLineEdit("6", this);
    sidesEdit->setObjectName("401");
    // The tray's texture list: the recent textures in 32-pixel cells.
    textureList = new textureListView(this);
    textureList->info().cellSize = 32;
    textureList->info().listKind = listKind::recent;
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
    QFont trayFont = font();
    trayFont.setPointSize(std::max(7, trayFont.pointSize() - 1));
    for (QWidget* w : std::initializer_list<QWidget*>{
             layersButton, layerCombo, toolCombo, sidesLabel, sidesEdit, templateList, backToMap})
        w->setFont(trayFont);
    layoutTray();
}

void frameTray::setClientArea(QWidget* area) {
    clientArea = area;
    layoutTray();
}

int frameTray::traySize() const {
    return opts.rightTraySize;
}

void frameTray::layoutTray() {
    const frameLayout l = layoutFrame(width(), height(), 0, traySize(), opts.largeness != 0, false);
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
    place(backToMap, l.templateList);
}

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
    if (map == textureMap && wads == textureList->info().archives())
        return;
    textureMap = map;
    textureList->attach(wads);
    textureList->rebuild(listKind::recent);
    update(width() - 40, height() - 20, 40, 20);
}

void frameTray::paintEvent(QPaintEvent*) {
    texture* t = currentTexture ? currentTexture() : nullptr;
    if (!t)
        return;
    const windowRect r = currentTexturePicture(width(), height(), t->width, t->height);
    const pixelBuffer pixels = t->pixels();
    if (!pixels || r.width <= 0 || r.height <= 0 ||
        pixels->size() < std::size_t(t->renderWidth) * t->renderHeight)
        return;
    QImage image(pixels->data(), t->renderWidth, t->renderHeight, t->renderWidth,
                 QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        colours.push_back(
            qRgb(gamePalette()[i].red, gamePalette()[i].green, gamePalette()[i].blue));
    image.setColorTable(colours);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(r.x, r.y, r.width, r.height), image);
}

void frameTray::chooseLayer(int row) {
    mapEntity* map = activeMap ? activeMap() : nullptr;
    if (!map || row < 0)
        return;
    int at = 0;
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
    if (e->button() == Qt::LeftButton && isCurrentTextureCorner(width(), height(), p.x(), p.y())) {
        if (onCommand)
            onCommand(cmd::textureBrowser);
        return;
    }
    if (e->button() == Qt::LeftButton &&
        isTrayBorder(width(), height(), traySize(), p.x(), p.y())) {
        dragging = true;
        grabMouse(Qt::SizeHorCursor);
    }
}

void frameTray::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (dragging) {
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
    if (dragging) {
        dragging = false;
        releaseMouse();
    }
}
