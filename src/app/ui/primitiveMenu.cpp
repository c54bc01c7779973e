/*
 * Builds a popup menu from a fixed table of captions, commands and pictures, and draws its items
 * with a style of its own. The constructor turns each table row into an action whose trigger hands
 * the row's command to the caller's function. The style works in two steps that must agree:
 * sizeFromContents reserves the room for picture and text, and drawControl paints them at the same
 * offsets. Whatever is not a menu item or one of the zeroed margins goes on to the base style.
 */
#include "app/ui/primitiveMenu.h"

#include "tools/tool.h"
#include "tools/toolSet.h"
#include "tools/ui/toolArt.h"

#include <QtGui/QPainter>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionMenuItem>

namespace {

// Draws the items itself: the platform style would add check columns and margins of its own.
class primitiveStyle : public QProxyStyle {
  public:
    // The 32 extra pixels are 8 before the picture, 16 for it and 8 after it, which is where
    // drawControl starts the text. A caption 150 pixels wide gives an item of 182 by 32. Change
    // the two together, or the text is cut off.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                return QSize(item->fontMetrics.horizontalAdvance(item->text) + 32, 32);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Without a frame or margins the items reach the edges of the popup, so the highlight
        // fills its whole width.
        switch (metric) {
        case PM_MenuPanelWidth:
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The base style is not called for an item, so background, picture and text must all be
        // painted here.
        const QRect r = item->rect;
        const bool selected = (item->state & State_Selected) != 0;
        const QPalette& p = item->palette;
        painter->fillRect(r, selected ? p.color(QPalette::Highlight) : p.color(QPalette::Window));
        const QPixmap picture = item->icon.pixmap(16, 16);
        // Centres the 16 pixel picture: in an item with its top at 0 and a height of 32 the centre
        // is 15, so the picture starts at 7.
        painter->drawPixmap(r.left() + 8, r.center().y() - 8, picture);
        painter->setPen(selected ? p.color(QPalette::HighlightedText)
                                 : p.color(QPalette::ButtonText));
        painter->drawText(QRect(r.left() + 32, r.top(), r.width() - 32, r.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, item->text);
    }
};

struct primitiveItem {
    const char* caption;
    uint16_t command;
    int picture;
};

// The order here is the order in the popup. The Alt keys are part of the caption text only; no
// shortcut is set from them.
constexpr primitiveItem ITEMS[] = {
    {"Create cuboid (Alt+1)", toolCommand::createCube, toolPicture::createCube},
    {"Create wedge (Alt+2)", toolCommand::createWedge, toolPicture::createWedge},
    {"Create column (Alt+3)", toolCommand::createColumn, toolPicture::createColumn},
    {"Create Pyramid (Alt+4)", toolCommand::createPyramid, toolPicture::createPyramid},
    {"Create Sphere (Alt+5)", toolCommand::createSphere, toolPicture::createSphere},
    {"Create Hemisphere (Alt+6)", toolCommand::createHemisphere, toolPicture::createHemisphere},
};

} // namespace

primitiveMenu::primitiveMenu(std::function<void(uint16_t id)> choose, QWidget* parent)
    : QMenu(parent) {
    setObjectName("primitiveMenu");
    auto* style = new primitiveStyle;
    // setStyle does not take ownership, so the menu is made the parent and deletes the style with
    // itself.
    style->setParent(this);
    setStyle(style);
    for (const primitiveItem& i : ITEMS) {
        QAction* a = addAction(QIcon(toolPicturePixmap(i.picture)), QString::fromUtf8(i.caption));
        // The command is also kept as the action's data, where testReporter reads it as the item's
        // id.
        a->setData(i.command);
        const uint16_t id = i.command;
        // Each connection holds its own copy of the function and the command. An empty function
        // makes the choice do nothing.
        connect(a, &QAction::triggered, this, [choose, id] {
            if (choose)
                choose(id);
        });
    }
}
