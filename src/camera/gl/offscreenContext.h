#pragma once
// An OpenGL context without a window, for drawing the camera into an image (cindral-tool render,
// the GL tests): a pixel buffer of the X server with 24-bit colour, a depth buffer and double
// buffering off. Needs an X display (under xvfb-run anywhere).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class offscreenContext {
  public:
    // Opens the display and makes a width x height context current; `error` says why when it
    // could not (ok() is then false).
    offscreenContext(int width, int height);
    ~offscreenContext();
    offscreenContext(const offscreenContext&) = delete;
    offscreenContext& operator=(const offscreenContext&) = delete;

    bool ok() const { return current; }
    const std::string& error() const { return problem; }
    int width() const { return w; }
    int height() const { return h; }
    // The drawn pixels, rows from the top, 3 bytes (red, green, blue) each.
    std::vector<uint8_t> readRgb() const;
    // One pixel, (x, y) from the top-left.
    std::array<uint8_t, 3> pixel(int x, int y) const;

  private:
    struct handles;
    std::unique_ptr<handles> gl;
    int w;
    int h;
    bool current = false;
    std::string problem;
};
