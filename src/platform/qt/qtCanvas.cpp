#include "platform/qt/qtCanvas.h"

#include <QtGui/QImage>

#include <algorithm>
#include <limits>

namespace {

// Qt's rasteriser works in 32-bit integers and fixed point: coordinates far outside any window
// (a brush at the other end of the map at a high zoom) are brought near it first. Lines keep
// their direction well enough for anything visible; nothing beyond the limit is on screen.
constexpr int32_t FAR_LIMIT = 1 << 22;

int32_t near(int32_t v) {
    return std::clamp(v, -FAR_LIMIT, FAR_LIMIT);
}

} // namespace

QColor toQColor(rgbColour c) {
    return QColor(c.red, c.green, c.blue);
}

QPen toQPen(const pen& p) {
    Qt::PenStyle style = Qt::SolidLine;
    if (p.style == penStyle::dash)
        style = Qt::DashLine;
    else if (p.style == penStyle::dot)
        style = Qt::DotLine;
    QPen out(toQColor(p.colour), std::max(1, p.width), style,
             p.squareCaps ? Qt::SquareCap : Qt::FlatCap, Qt::MiterJoin);
    if (p.width <= 1)
        out.setCosmetic(true);
    return out;
}

qtCanvas::qtCanvas(QPainter& painter, int width, int height)
    : painter(painter), width(width), height(height) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(toQPen(currentPen));
    painter.setBrush(Qt::NoBrush);
    pending.reserve(4096);
}

qtCanvas::qtCanvas(QPainter& painter, QImage& image, const QRect& clip)
    : qtCanvas(painter, image.width(), image.height()) {
    const QImage::Format f = image.format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
        f == QImage::Format_ARGB32_Premultiplied) {
        pixels = reinterpret_cast<uint32_t*>(image.bits());
        rowWords = image.bytesPerLine() / 4;
        clipRect = clip.intersected(image.rect());
    }
}

qtCanvas::~qtCanvas() {
    flush();
}

namespace {

// Sets the pixels of the line from (x0, y0) to (x1, y1), the end point left out (so the sides of
// a polygon never set a corner twice), inside `clip`. Each pixel is the one the midpoint rule
// gives, computed from the line's own start, so a line drawn in two clipped parts (a scrolled
// view) sets exactly the pixels it sets in one piece. `thick`: a 2 x 2 block per pixel.
void rasterLine(uint32_t* bits, qsizetype rowWords, const QRect& clip, int64_t x0, int64_t y0,
                int64_t x1, int64_t y1, uint32_t colour, bool thick) {
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t n = xMajor ? adx : ady; // pixels, the end left out
    const int64_t minorLen = xMajor ? ady : adx;
    const int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t minor0 = xMajor ? y0 : x0;
    const int64_t grow = thick ? 1 : 0; // a thick pixel reaches one further up and left
    const int64_t majorLo = (xMajor ? clip.left() : clip.top());
    const int64_t majorHi = (xMajor ? clip.right() : clip.bottom()) + grow;
    const int64_t minorLo = (xMajor ? clip.top() : clip.left());
    const int64_t minorHi = (xMajor ? clip.bottom() : clip.right()) + grow;
    if (n == 0)
        return;
    // Steps k in [0, n): major = major0 + sMajor * k, minor = minor0 + sMinor * m(k) with
    // m(k) = floor((2 k minorLen + n) / (2 n)). The k range inside the clip on the major axis:
    int64_t kLo = 0;
    int64_t kHi = n - 1;
    auto clampRange = [&](int64_t lo, int64_t hi) { // major0 + s*k in [lo, hi]
        int64_t a, b;
        if (sMajor > 0) {
            a = lo - major0;
            b = hi - major0;
        } else {
            a = major0 - hi;
            b = major0 - lo;
        }
        kLo = std::max(kLo, a);
        kHi = std::min(kHi, b);
    };
    clampRange(majorLo, majorHi);
    if (kLo > kHi)
        return;
    // ... and on the minor axis: m(k) in [mLo, mHi], m nondecreasing in k.
    int64_t mLo, mHi;
    if (sMinor > 0) {
        mLo = minorLo - minor0;
        mHi = minorHi - minor0;
    } else {
        mLo = minor0 - minorHi;
        mHi = minor0 - minorLo;
    }
    if (mHi < 0 || mLo > minorLen)
        return;
    if (minorLen == 0) {
        if (mLo > 0 || mHi < 0)
            return;
    } else {
        // m(k) >= mLo  <=>  2 k minorLen >= 2 n mLo - n
        if (mLo > 0) {
            const int64_t num = 2 * n * mLo - n;
            const int64_t den = 2 * minorLen;
            kLo = std::max(kLo, (num + den - 1) / den);
        }
        // m(k) <= mHi  <=>  2 k minorLen + n < 2 n (mHi + 1)
        if (mHi < minorLen) {
            const int64_t num = 2 * n * (mHi + 1) - n - 1;
            kHi = std::min(kHi, num / (2 * minorLen));
        }
    }
    if (kLo > kHi)
        return;
    const int64_t twoN = 2 * n;
    int64_t num = 2 * kLo * minorLen + n;
    int64_t m = num / twoN;
    int64_t err = num % twoN;
    const QRect inside = clip;
    for (int64_t k = kLo; k <= kHi; ++k) {
        const int64_t major = major0 + sMajor * k;
        const int64_t minor = minor0 + sMinor * m;
        const int64_t x = xMajor ? major : minor;
        const int64_t y = xMajor ? minor : major;
        if (!thick) {
            bits[y * rowWords + x] = colour;
        } else {
            for (int64_t py = y - 1; py <= y; ++py)
                for (int64_t px = x - 1; px <= x; ++px)
                    if (px >= inside.left() && px <= inside.right() && py >= inside.top() &&
                        py <= inside.bottom())
                        bits[py * rowWords + px] = colour;
        }
        err += 2 * minorLen;
        if (err >= twoN) {
            err -= twoN;
            ++m;
        }
    }
}

} // namespace

void qtCanvas::flush() {
    if (pending.empty())
        return;
    const bool direct = pixels && copyMode && currentPen.style == penStyle::solid &&
                        currentPen.width <= 2 && !clipRect.isEmpty();
    if (direct) {
        const uint32_t colour = 0xff000000u | uint32_t(currentPen.colour.red) << 16 |
                                uint32_t(currentPen.colour.green) << 8 | currentPen.colour.blue;
        const bool thick = currentPen.width == 2;
        for (const QLine& l : pending)
            rasterLine(pixels, rowWords, clipRect, l.x1(), l.y1(), l.x2(), l.y2(), colour, thick);
    } else {
        preparePainter();
        painter.drawLines(pending.data(), static_cast<int>(pending.size()));
    }
    pending.clear();
}

void qtCanvas::setPen(const pen& p) {
    if (p == currentPen)
        return;
    flush();
    currentPen = p;
    // The painter gets the pen only when it draws with it: lines drawn straight into the image
    // (one pen per brush in the texture mode) never need it.
    painterPenStale = true;
}

void qtCanvas::preparePainter() {
    if (painterPenStale) {
        painter.setPen(toQPen(currentPen));
        painterPenStale = false;
    }
}

void qtCanvas::setFill(const fill& f) {
    if (f == currentFill)
        return;
    // Pending lines are outlines only, so the fill can change under them.
    currentFill = f;
    if (f.hollow)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(toQColor(f.colour));
}

void qtCanvas::setFont(const font& f) {
    if (fontValid && f == currentFont)
        return;
    currentFont = f;
    fontValid = true;
    qfont = QFont(QString::fromStdString(f.family));
    qfont.setPixelSize(std::max(1, f.height));
    qfont.setWeight(f.weight >= 700 ? QFont::Bold : QFont::Normal);
    fontMetrics.reset();
}

QFontMetrics& qtCanvas::metrics() {
    if (!fontValid)
        setFont(currentFont);
    if (!fontMetrics)
        fontMetrics = std::make_unique<QFontMetrics>(qfont);
    return *fontMetrics;
}

void qtCanvas::setMode(drawMode mode) {
    flush();
    copyMode = mode == drawMode::copy;
    painter.setCompositionMode(mode == drawMode::exclusiveOr
                                   ? QPainter::RasterOp_SourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
}

void qtCanvas::addLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    pending.emplace_back(near(x1), near(y1), near(x2), near(y2));
    if (pending.size() >= 65536)
        flush();
}

void qtCanvas::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    addLine(x1, y1, x2, y2);
}

void qtCanvas::polyline(const canvasPoint* points, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i)
        addLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void qtCanvas::polygon(const canvasPoint* points, std::size_t n) {
    if (n == 0)
        return;
    if (currentFill.hollow) {
        for (std::size_t i = 0; i < n; ++i) {
            const canvasPoint& a = points[i];
            const canvasPoint& b = points[(i + 1) % n];
            addLine(a.x, a.y, b.x, b.y);
        }
        return;
    }
    flush();
    preparePainter();
    std::vector<QPoint> q;
    q.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        q.emplace_back(near(points[i].x), near(points[i].y));
    painter.drawPolygon(q.data(), static_cast<int>(q.size()));
}

void qtCanvas::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The outline covers left..right-1 and top..bottom-1.
    const int32_t r = std::max(left, right - 1);
    const int32_t b = std::max(top, bottom - 1);
    if (currentFill.hollow) {
        addLine(left, top, r, top);
        addLine(r, top, r, b);
        addLine(r, b, left, b);
        addLine(left, b, left, top);
        return;
    }
    flush();
    preparePainter();
    painter.drawRect(QRect(QPoint(near(left), near(top)), QPoint(near(r), near(b))));
}

void qtCanvas::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    flush();
    preparePainter();
    const int32_t r = std::max(left, right - 1);
    const int32_t b = std::max(top, bottom - 1);
    painter.drawEllipse(QRect(QPoint(near(left), near(top)), QPoint(near(r), near(b))));
}

void qtCanvas::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        rgbColour colour) {
    flush();
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    painter.fillRect(
        QRect(near(left), near(top), near(right) - near(left), near(bottom) - near(top)),
        toQColor(colour));
}

std::pair<int, int> qtCanvas::measureText(std::string_view text) {
    QFontMetrics& m = metrics();
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return {m.horizontalAdvance(s), m.height()};
}

void qtCanvas::text(int32_t left, int32_t top, std::string_view text, rgbColour colour) {
    flush();
    QFontMetrics& m = metrics();
    painter.save();
    painter.setFont(qfont);
    painter.setPen(toQColor(colour));
    painter.drawText(QPoint(near(left), near(top) + m.ascent()),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter.restore();
}

void qtCanvas::image(int32_t left, int32_t top, int w, int h, const uint8_t* rgb,
                     std::size_t stride) {
    if (w <= 0 || h <= 0 || !rgb ||
        stride > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return;
    flush();
    const QImage img(rgb, w, h, static_cast<qsizetype>(stride), QImage::Format_RGB888);
    painter.drawImage(QPoint(near(left), near(top)), img);
}
