/*
 * Draws the tools' small pictures and mouse pointers in code, with no image files. Pictures are
 * painted on a transparent 16-pixel square and kept by resource number, while pointers are built
 * anew at each request. The creation pointers reuse the solids of the pictures beside a
 * cross-hair, so both change together. Sizing pointers and the plain arrow come from Qt's standard
 * shapes, and the remaining ones are stroked from paths.
 */
#include "tools/ui/toolArt.h"

#include "tools/tool.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <map>
#include <tuple>

namespace {

const QColor INK(20, 40, 90);
const QColor BLUE(0, 128, 255);
const QColor FILL(200, 225, 255);

QPixmap blank(int size = 16) {
    QPixmap p(size, size);
    // A new pixmap's contents are undefined until filled; the transparent fill also gives it the
    // alpha channel the pointers need.
    p.fill(Qt::transparent);
    return p;
}

// The six solids, drawn in the same light outline so the popup reads as one family.
void drawSolid(QPainter& g, int resource) {
    // Pen and brush are set even when no case matches, and `drawSelectorPicture`, called next on
    // the same painter, inherits them.
    g.setPen(QPen(INK, 1));
    g.setBrush(FILL);
    switch (resource) {
    case toolPicture::createCube:
        g.drawPolygon(QPolygon({{2, 5}, {10, 5}, {10, 14}, {2, 14}}));
        g.drawPolygon(QPolygon({{2, 5}, {6, 1}, {14, 1}, {10, 5}}));
        g.drawPolygon(QPolygon({{10, 5}, {14, 1}, {14, 10}, {10, 14}}));
        break;
    case toolPicture::createWedge:
        g.drawPolygon(QPolygon({{1, 14}, {11, 14}, {11, 4}}));
        g.drawPolygon(QPolygon({{11, 4}, {15, 1}, {15, 11}, {11, 14}}));
        break;
    case toolPicture::createColumn:
        g.drawRect(QRectF(3, 4, 10, 9));
        g.drawEllipse(QRectF(3, 1, 10, 5));
        // `drawArc` counts in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at 180 and sweeping 180 draws the lower half, centred on y = 13, the bottom edge of the
        // rectangle.
        g.drawArc(QRectF(3, 10.5, 10, 5), 180 * 16, 180 * 16);
        break;
    case toolPicture::createPyramid:
        g.drawPolygon(QPolygon({{8, 1}, {1, 14}, {10, 14}}));
        g.drawPolygon(QPolygon({{8, 1}, {10, 14}, {15, 11}}));
        break;
    case toolPicture::createSphere:
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(5, 1.5, 6, 13));
        g.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        break;
    case toolPicture::createHemisphere:
        // Only the upper half of the 17-high ellipse is drawn, so the flat base lies at 4 + 8.5 =
        // 12.5.
        g.drawPie(QRectF(1.5, 4, 13, 17), 0, 180 * 16);
        g.setBrush(Qt::NoBrush);
        g.drawArc(QRectF(5, 4, 6, 17), 0, 180 * 16);
        break;
    default:
        break;
    }
}

void drawSelectorPicture(QPainter& g, int resource) {
    QPen dashed(INK, 1, Qt::DashLine);
    switch (resource) {
    case toolPicture::entitySelector:
        g.setPen(QPen(QColor(0, 150, 0), 1));
        g.setBrush(QColor(190, 240, 190));
        g.drawRect(3, 3, 10, 10);
        g.drawLine(8, 1, 8, 15);
        g.drawLine(1, 8, 15, 8);
        break;
    case toolPicture::brushSelector:
        g.setPen(QPen(BLUE, 1));
        g.setBrush(Qt::NoBrush);
        g.drawRect(5, 5, 9, 9);
        g.setPen(QPen(INK, 1));
        g.setBrush(Qt::white);
        g.drawPolygon(QPolygon({{1, 1}, {1, 10}, {3, 8}, {5, 12}, {6, 11}, {4, 7}, {7, 7}}));
        break;
    case toolPicture::areaSelector:
    case toolPicture::entityFullSelector:
    case toolPicture::multiVerticeSelector:
        g.setPen(dashed);
        // Without this the frame would be filled with the colour left over from `drawSolid`.
        g.setBrush(Qt::NoBrush);
        g.drawRect(1, 2, 13, 11);
        // Green marks the entity variant, as in the entity selector's own picture; the others use
        // blue.
        g.setPen(QPen(resource == toolPicture::entityFullSelector ? QColor(0, 150, 0) : BLUE, 1));
        if (resource == toolPicture::multiVerticeSelector) {
            for (const QPoint& p : {QPoint(5, 6), QPoint(10, 6), QPoint(7, 10)})
                g.drawRect(p.x() - 1, p.y() - 1, 2, 2);
        } else {
            g.drawRect(4, 5, 3, 3);
            g.drawRect(8, 8, 3, 3);
        }
        break;
    case toolPicture::vertexSelector:
        // No brush is set here, so the shape and its corner marks take the fill left by
        // `drawSolid`.
        g.setPen(QPen(BLUE, 1));
        g.drawPolygon(QPolygon({{2, 12}, {6, 2}, {14, 5}, {12, 14}}));
        g.setPen(QPen(QColor(220, 0, 0), 1));
        // A 2 by 2 square starting one pixel up and left is centred on its corner: (2, 12) gives a
        // square from (1, 11) to (3, 13).
        for (const QPoint& p : {QPoint(2, 12), QPoint(6, 2), QPoint(14, 5), QPoint(12, 14)})
            g.drawRect(p.x() - 1, p.y() - 1, 2, 2);
        break;
    case toolPicture::pathLay:
        g.setPen(QPen(INK, 1));
        g.drawPolyline(QPolygon({{2, 13}, {6, 4}, {10, 11}, {14, 3}}));
        for (const QPoint& p : {QPoint(2, 13), QPoint(6, 4), QPoint(10, 11), QPoint(14, 3)})
            g.drawRect(p.x() - 1, p.y() - 1, 2, 2);
        break;
    case toolPicture::cameraPosition:
        g.setPen(QPen(INK, 1));
        g.setBrush(FILL);
        g.drawRect(1, 5, 10, 8);
        g.drawPolygon(QPolygon({{11, 7}, {15, 4}, {15, 14}, {11, 11}}));
        g.drawEllipse(3, 1, 4, 4);
        break;
    default:
        break;
    }
}

// A pointer of our own: a cross-hair with a small sign beside it, hot spot at the cross.
QCursor crossWith(int resource, bool band) {
    QPixmap p = blank(32);
    {
        // The inner block ends the painter before the cursor is made from the pixmap.
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing, false);
        // White goes first and three wide, then black one wide on top, leaving a white rim that
        // keeps the cross visible on dark and light views.
        for (const QColor& c : {QColor(Qt::white), QColor(Qt::black)}) {
            g.setPen(QPen(c, c == Qt::white ? 3 : 1));
            g.drawLine(7, 0, 7, 14);
            g.drawLine(0, 7, 14, 7);
        }
        if (band) {
            g.setPen(QPen(Qt::black, 1, Qt::DashLine));
            g.drawRect(14, 14, 14, 12);
        } else {
            // The solids are drawn in 16-pixel coordinates; moved by 14 they end at 30, inside the
            // 32-pixel pointer and clear of the cross's centre.
            g.translate(14, 14);
            drawSolid(g, resource);
        }
    }
    return QCursor(p, 7, 7);
}

QCursor drawnCursor(toolCursor shape) {
    QPixmap p = blank(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The painter has no brush yet, so paths are only stroked: a wide white line under a thin
    // black one.
    auto outlined = [&g](const QPainterPath& path) {
        g.setPen(QPen(Qt::white, 3));
        g.drawPath(path);
        g.setPen(QPen(Qt::black, 1.2));
        g.drawPath(path);
    };
    QPainterPath path;
    switch (shape) {
    case toolCursor::rotate:
        // `arcTo` joins the current point to the arc with a line, so the path is first moved to
        // the arc's start. Angles here are whole degrees: from 30 through 280 to 310, leaving an
        // 80-degree gap on the right. The arrow head sits near the start, at about (26.4, 10).
        path.arcMoveTo(QRectF(4, 4, 24, 24), 30);
        path.arcTo(QRectF(4, 4, 24, 24), 30, 280);
        path.moveTo(26, 6);
        path.lineTo(26.5, 12);
        path.lineTo(20.5, 11);
        outlined(path);
        // The painter lives until the function returns, so it is ended by hand before the pixmap
        // is used.
        g.end();
        return QCursor(p, 16, 16);
    case toolCursor::right:
    case toolCursor::left: {
        // The left pointer mirrors the right one about x = 16: the tip moves from 28 to 4 and the
        // bar at the tail from 4 to 28. The hot spot in the middle suits both.
        const bool right = shape == toolCursor::right;
        path.moveTo(4, 16);
        path.lineTo(28, 16);
        path.moveTo(right ? 22 : 10, 10);
        path.lineTo(right ? 28 : 4, 16);
        path.lineTo(right ? 22 : 10, 22);
        path.moveTo(right ? 4 : 28, 9);
        path.lineTo(right ? 4 : 28, 23);
        outlined(path);
        g.end();
        return QCursor(p, 16, 16);
    }
    case toolCursor::entityHover:
        path.moveTo(16, 2);
        path.lineTo(16, 30);
        path.moveTo(2, 16);
        path.lineTo(30, 16);
        // Each triple is one arrow head, side, tip, side, with its tip on an end of the cross
        // drawn above.
        for (auto [a, b, c] : {std::tuple{QPointF(12, 6), QPointF(16, 2), QPointF(20, 6)},
                               std::tuple{QPointF(12, 26), QPointF(16, 30), QPointF(20, 26)},
                               std::tuple{QPointF(6, 12), QPointF(2, 16), QPointF(6, 20)},
                               std::tuple{QPointF(26, 12), QPointF(30, 16), QPointF(26, 20)}}) {
            path.moveTo(a);
            path.lineTo(b);
            path.lineTo(c);
        }
        outlined(path);
        g.end();
        return QCursor(p, 16, 16);
    default:
        g.end();
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

// `none` gives a null pixmap. A number that neither drawing function knows gives an empty
// transparent picture, which is kept like the rest.
QPixmap toolPicturePixmap(int resource) {
    static std::map<int, QPixmap> made;
    if (resource == toolPicture::none)
        return {};
    if (const auto it = made.find(resource); it != made.end())
        return it->second;
    QPixmap p = blank();
    {
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        // Both functions are called for every number and each passes over those it has no case
        // for. The order matters, because some selector pictures rely on the brush set by the
        // first.
        drawSolid(g, resource);
        drawSelectorPicture(g, resource);
    }
    made[resource] = p;
    return p;
}

QCursor toolCursorShape(toolCursor shape) {
    switch (shape) {
    case toolCursor::arrow:
        return QCursor(Qt::ArrowCursor);
    case toolCursor::sizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case toolCursor::sizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case toolCursor::sizeNS:
        return QCursor(Qt::SizeVerCursor);
    case toolCursor::sizeWE:
        return QCursor(Qt::SizeHorCursor);
    case toolCursor::createCube:
        return crossWith(toolPicture::createCube, false);
    case toolCursor::createWedge:
        return crossWith(toolPicture::createWedge, false);
    case toolCursor::createColumn:
        return crossWith(toolPicture::createColumn, false);
    case toolCursor::createPyramid:
        return crossWith(toolPicture::createPyramid, false);
    case toolCursor::createSphere:
        return crossWith(toolPicture::createSphere, false);
    case toolCursor::createHemisphere:
        return crossWith(toolPicture::createHemisphere, false);
    case toolCursor::area:
        // The band replaces the solid, so the resource number is not used.
        return crossWith(0, true);
    // Takes the rotate, left, right and entity-hover shapes; a shape added to the enum without a
    // drawing ends up as the standard arrow.
    default:
        return drawnCursor(shape);
    }
}
