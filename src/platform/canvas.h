#pragma once
// The 2D drawing surface the views draw on: pens, fills, lines, polylines, rectangles, ellipses,
// polygons, text and images, in window pixels (x to the right, y downward). The editor draws
// through it into a widget or an image (platform/qt); tests record what is drawn.
//
// Outlines follow the usual convention of the views: a rectangle or an ellipse given by
// (left, top, right, bottom) covers left..right-1 and top..bottom-1, and a line from a to b does
// not light b, so consecutive lines of a polyline never draw a shared pixel twice.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

struct rgbColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const rgbColour&) const = default;
};

enum class penStyle : uint8_t { solid, dash, dot };

struct pen {
    rgbColour colour;
    int width = 1;
    penStyle style = penStyle::solid;
    // Square end caps (the wide pens of the texture map mode); round ones otherwise.
    bool squareCaps = false;

    bool operator==(const pen&) const = default;
};

// What closed shapes are filled with: nothing (hollow) or one colour.
struct fill {
    bool hollow = true;
    rgbColour colour;

    bool operator==(const fill&) const = default;
    static fill none() { return {}; }
    static fill solid(rgbColour c) { return {false, c}; }
};

struct font {
    std::string family = "Times New Roman";
    int height = 14; // pixels
    int weight = 400;

    bool operator==(const font&) const = default;
};

struct canvasPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const canvasPoint&) const = default;
};

// How new drawing combines with what is there.
enum class drawMode : uint8_t {
    copy,        // paint over
    exclusiveOr, // invert against what is there: drawing the same shape twice removes it
};

class canvas {
  public:
    virtual ~canvas() = default;

    // Size of the surface in pixels.
    virtual std::pair<int, int> size() const = 0;

    virtual void setPen(const pen& p) = 0;
    virtual void setFill(const fill& f) = 0;
    virtual void setFont(const font& f) = 0;
    virtual void setMode(drawMode mode) = 0;

    virtual void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // Open polyline through n points.
    virtual void polyline(const canvasPoint* points, std::size_t n) = 0;
    // Closed polygon: outlined with the pen, filled with the fill.
    virtual void polygon(const canvasPoint* points, std::size_t n) = 0;
    virtual void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // Fills the rectangle with a colour; pen and fill are not used.
    virtual void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          rgbColour colour) = 0;

    // Width and height of one line of text in the current font.
    virtual std::pair<int, int> measureText(std::string_view text) = 0;
    // One line of text with its top-left corner at (left, top), transparent background.
    virtual void text(int32_t left, int32_t top, std::string_view text, rgbColour colour) = 0;

    // width x height pixels of red, green, blue bytes, rows from the top, `stride` bytes apart.
    virtual void image(int32_t left, int32_t top, int width, int height, const uint8_t* rgb,
                       std::size_t stride) = 0;

    // Everything drawn so far has reached the surface (a canvas may batch).
    virtual void flush() {}
};
