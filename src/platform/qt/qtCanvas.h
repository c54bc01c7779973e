#pragma once
// The canvas over a QPainter: the views draw into widgets and images through it. Lines, hollow
// polygons and hollow rectangles drawn with one pen are collected and handed to the painter in
// one call, which is what makes a map of a hundred thousand brushes draw quickly.

#include "platform/canvas.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <memory>
#include <vector>

class qtCanvas : public canvas {
  public:
    // Draws with `painter` (already begun on a widget or an image of `width` x `height`).
    qtCanvas(QPainter& painter, int width, int height);
    // Draws into `image` (32 bits per pixel) with `painter` begun on it, only inside `clip` (the
    // painter clips the same way). Solid lines one or two pixels wide are set into the pixels
    // directly, which is several times faster than the painter for the short lines of a map seen
    // from afar.
    qtCanvas(QPainter& painter, QImage& image, const QRect& clip);
    ~qtCanvas() override;
    qtCanvas(const qtCanvas&) = delete;
    qtCanvas& operator=(const qtCanvas&) = delete;

    std::pair<int, int> size() const override { return {width, height}; }
    void setPen(const pen& p) override;
    void setFill(const fill& f) override;
    void setFont(const font& f) override;
    void setMode(drawMode mode) override;
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void polyline(const canvasPoint* points, std::size_t n) override;
    void polygon(const canvasPoint* points, std::size_t n) override;
    void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                  rgbColour colour) override;
    std::pair<int, int> measureText(std::string_view text) override;
    void text(int32_t left, int32_t top, std::string_view text, rgbColour colour) override;
    void image(int32_t left, int32_t top, int width, int height, const uint8_t* rgb,
               std::size_t stride) override;
    void flush() override;

  private:
    void addLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void preparePainter();
    QFontMetrics& metrics();

    QPainter& painter;
    int width;
    int height;
    pen currentPen;
    fill currentFill;
    font currentFont;
    bool fontValid = false;
    std::unique_ptr<QFontMetrics> fontMetrics;
    QFont qfont;
    std::vector<QLine> pending;
    // Direct drawing into the image: its pixels, words per row, and the clip.
    uint32_t* pixels = nullptr;
    qsizetype rowWords = 0;
    QRect clipRect;
    bool copyMode = true;
    bool painterPenStale = false;
};

QColor toQColor(rgbColour c);
QPen toQPen(const pen& p);
