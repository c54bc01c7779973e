/*
 * Setters only store the current pen, fill, font and mode; each drawing call goes through one
 * private helper that appends a shape stamped with copies of that state. A later setter therefore
 * leaves shapes already recorded unchanged. Shapes stay in call order and accumulate for the life
 * of the canvas, and tests read them directly or filtered by kind.
 */
#pragma once
// A canvas that records every drawing call with the pen and fill in effect, for tests of what a
// view draws.

#include "platform/canvas.h"

#include <string>
#include <vector>

struct drawnShape {
    enum kind { line, polyline, polygon, rectangle, ellipse, fillRect, text, image } what;
    pen p;
    fill f;
    // Text and image hold just their left top corner; polyline and polygon hold all n points.
    std::vector<canvasPoint> points; // line: 2, rectangle / ellipse / fillRect: 2 corners
    std::string label;
    // Set by fillRect and text alone; outlines take their colour from `p`.
    rgbColour colour;
    drawMode mode = drawMode::copy;
    font typeface;
};

class recordingCanvas : public canvas {
  public:
    recordingCanvas(int width = 400, int height = 300) : width(width), height(height) {}

    std::pair<int, int> size() const override { return {width, height}; }
    void setPen(const pen& p) override { currentPen = p; }
    void setFill(const fill& f) override { currentFill = f; }
    void setFont(const font& f) override { currentFont = f; }
    void setMode(drawMode m) override { mode = m; }
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        add(drawnShape::line, {{x1, y1}, {x2, y2}});
    }
    void polyline(const canvasPoint* points, std::size_t n) override {
        add(drawnShape::polyline, {points, points + n});
    }
    void polygon(const canvasPoint* points, std::size_t n) override {
        add(drawnShape::polygon, {points, points + n});
    }
    void rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override {
        add(drawnShape::rectangle, {{l, t}, {r, b}});
    }
    void ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override {
        add(drawnShape::ellipse, {{l, t}, {r, b}});
    }
    void fillRect(int32_t l, int32_t t, int32_t r, int32_t b, rgbColour c) override {
        add(drawnShape::fillRect, {{l, t}, {r, b}}).colour = c;
    }
    // Every character is 7 pixels wide, a line 10 high.
    std::pair<int, int> measureText(std::string_view text) override {
        // Counts bytes, so "S25%" gives {28, 10} and empty text {0, 10}, whatever font is set.
        return {7 * static_cast<int>(text.size()), 10};
    }
    void text(int32_t left, int32_t top, std::string_view text, rgbColour c) override {
        drawnShape& s = add(drawnShape::text, {{left, top}});
        // Copied because the view may not outlive the call.
        s.label = std::string(text);
        s.colour = c;
    }
    void image(int32_t left, int32_t top, int, int, const uint8_t*, std::size_t) override {
        add(drawnShape::image, {{left, top}});
    }

    std::vector<drawnShape> shapes;

    // Shapes of one kind, optionally only those drawn with the pen colour `c`.
    std::vector<drawnShape> of(drawnShape::kind k) const {
        std::vector<drawnShape> out;
        for (const auto& s : shapes)
            if (s.what == k)
                out.push_back(s);
        return out;
    }
    // Compares the pen, not `colour`: a fillRect or text matches by the pen in effect when it was
    // drawn.
    std::vector<drawnShape> of(drawnShape::kind k, rgbColour c) const {
        std::vector<drawnShape> out;
        for (const auto& s : shapes)
            if (s.what == k && s.p.colour == c)
                out.push_back(s);
        return out;
    }

  private:
    drawnShape& add(drawnShape::kind k, std::vector<canvasPoint> points) {
        // The values are positional, so their order must follow the fields of drawnShape.
        shapes.push_back(
            {k, currentPen, currentFill, std::move(points), {}, {}, mode, currentFont});
        // The reference lets fillRect and text fill in their extras; use it before the next add,
        // which may reallocate `shapes`.
        return shapes.back();
    }

    int width;
    int height;
    pen currentPen;
    fill currentFill;
    font currentFont;
    drawMode mode = drawMode::copy;
};
