/*
 * Sets up a GLX pixel buffer with its own context and reads the drawn image back. The constructor
 * works in stages and stops at the first failure, leaving a message and `current` false; the
 * destructor then undoes only the stages that succeeded. Both readers check that flag and return
 * black if setup failed.
 */
#include "camera/gl/offscreenContext.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>

namespace {
// One connection for the process: opening and closing one per context made the X server refuse
// a later one under Xvfb, and the contexts are short-lived.
Display* sharedDisplay() {
    // Initialised once, so a failed open is remembered as null and not tried again.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
} // namespace

// Null or 0 marks a handle that was not made, which the destructor relies on after a partial
// setup.
struct offscreenContext::handles {
    Display* display = nullptr;
    GLXPbuffer buffer = 0;
    GLXContext context = nullptr;
};

offscreenContext::offscreenContext(int width, int height)
    : gl(std::make_unique<handles>()), w(width < 1 ? 1 : width), h(height < 1 ? 1 : height) {
    gl->display = sharedDisplay();
    if (!gl->display) {
        problem = "no X display (run under xvfb-run)";
        return;
    }
    const int attributes[] = {GLX_DRAWABLE_TYPE,
                              GLX_PBUFFER_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              16,
                              GLX_DOUBLEBUFFER,
                              False,
                              None};
    int count = 0;
    GLXFBConfig* configs =
        glXChooseFBConfig(gl->display, DefaultScreen(gl->display), attributes, &count);
    if (!configs || count < 1) {
        if (configs)
            XFree(configs);
        problem = "no pixel format with 24-bit colour and a depth buffer";
        return;
    }
    const int bufferAttributes[] = {GLX_PBUFFER_WIDTH, w, GLX_PBUFFER_HEIGHT, h, None};
    gl->buffer = glXCreatePbuffer(gl->display, configs[0], bufferAttributes);
    gl->context = glXCreateNewContext(gl->display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    // Frees only the array of configurations, so it has to wait until both creation calls have
    // used its first entry.
    XFree(configs);
    if (!gl->buffer || !gl->context) {
        problem = "the pixel buffer or its context could not be made";
        return;
    }
    current = glXMakeContextCurrent(gl->display, gl->buffer, gl->buffer, gl->context);
    if (!current)
        problem = "the context could not be made current";
}

offscreenContext::~offscreenContext() {
    if (!gl->display)
        return;
    // The context is detached first because GLX puts off destroying a context that is still
    // current.
    if (current)
        glXMakeContextCurrent(gl->display, None, None, nullptr);
    if (gl->context)
        glXDestroyContext(gl->display, gl->context);
    if (gl->buffer)
        glXDestroyPbuffer(gl->display, gl->buffer);
}

std::vector<uint8_t> offscreenContext::readRgb() const {
    std::vector<uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (!current)
        return rows;
    glFinish();
    // The default alignment of 4 would pad rows: at width 5 a row is 15 bytes but would take 16,
    // overrunning the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(rows.size());
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    // OpenGL returns the bottom row first, so rows are copied in reverse: with h = 4, output row 0
    // comes from row 3.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride) * (h - 1 - y), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(stride) * y);
    return rows;
}

std::array<uint8_t, 3> offscreenContext::pixel(int x, int y) const {
    std::array<uint8_t, 3> out{};
    // Coordinates outside the image give black too, so the result alone does not tell them from a
    // black pixel.
    if (!current || x < 0 || y < 0 || x >= w || y >= h)
        return out;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    return out;
}
