// The Qt canvas the views draw with: thin solid lines set straight into the image must give the
// same pixels however the drawing is clipped (a scrolled view draws the uncovered strip alone),
// leave the end point out, and survive coordinates far outside the image.

#include "platform/qt/qtCanvas.h"
#include "ui/qtTestApp.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr QRgb WHITE = 0xffffffff;

QImage blank(int w = 64, int h = 48) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(WHITE);
    return image;
}

void drawLines(QImage& image, const QRect& clip, const std::vector<QLine>& lines, int width = 1) {
    QPainter painter(&image);
    painter.setClipRect(clip);
    qtCanvas dc(painter, image, clip);
    dc.setPen(pen{{0, 0, 255}, width});
    for (const QLine& l : lines)
        dc.line(l.x1(), l.y1(), l.x2(), l.y2());
}

int countSet(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != WHITE;
    return n;
}

} // namespace

TEST(qtCanvas, linesLeaveTheirEndPointOut) {
    qtTestApp();
    QImage image = blank();
    drawLines(image, image.rect(), {{10, 5, 20, 5}, {3, 3, 3, 3}});
    EXPECT_EQ(countSet(image), 10);
    EXPECT_NE(image.pixel(10, 5), WHITE);
    EXPECT_EQ(image.pixel(20, 5), WHITE);
    // A closed outline sets every pixel of its border once.
    QImage box = blank();
    {
        QPainter painter(&box);
        qtCanvas dc(painter, box, box.rect());
        dc.setPen(pen{{255, 0, 0}});
        dc.rectangle(4, 4, 14, 10); // covers 4..13 x 4..9
    }
    EXPECT_EQ(countSet(box), 2 * 10 + 2 * 4);
    EXPECT_NE(box.pixel(13, 9), WHITE);
    EXPECT_EQ(box.pixel(14, 10), WHITE);
}

TEST(qtCanvas, clippedPartsGiveTheSamePixelsAsTheWhole) {
    qtTestApp();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> near(-30, 100);
    std::uniform_int_distribution<int> far(-5000000, 5000000);
    std::vector<QLine> lines;
    for (int i = 0; i < 300; ++i)
        lines.emplace_back(near(random), near(random), near(random), near(random));
    for (int i = 0; i < 30; ++i)
        lines.emplace_back(far(random), near(random), far(random), near(random));
    for (int width : {1, 2}) {
        QImage whole = blank();
        drawLines(whole, whole.rect(), lines, width);
        QImage parts = blank();
        // The strips a scroll uncovers: left, right, top and bottom pieces.
        for (const QRect& strip :
             {QRect(0, 0, 17, 48), QRect(17, 0, 47, 13), QRect(17, 13, 47, 35)})
            drawLines(parts, strip, lines, width);
        EXPECT_EQ(whole, parts) << "width " << width;
        EXPECT_GT(countSet(whole), 500);
    }
}

TEST(qtCanvas, dashedPensGoThroughThePainter) {
    qtTestApp();
    QImage image = blank();
    {
        QPainter painter(&image);
        qtCanvas dc(painter, image, image.rect());
        dc.setPen(pen{{0, 0, 0}, 1, penStyle::dot});
        dc.line(0, 10, 60, 10);
    }
    const int set = countSet(image);
    EXPECT_GT(set, 10);
    EXPECT_LT(set, 50) << "dotted, not solid";
}
