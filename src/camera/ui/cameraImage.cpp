/*
 * Renders one frame of a map's 3D camera into an offscreen OpenGL context and saves it as a PNG.
 * The context is made first and, being declared before the camera, outlives it. The brushes are
 * then recoloured, the requested camera is built, attached, posed and drawn, and its pixels are
 * read back. A step that fails puts its reason in the error text and returns false.
 */
#include "camera/ui/cameraImage.h"

#include "camera/gl/glCamera.h"
#include "camera/gl/glSceneDrawer.h"
#include "camera/gl/offscreenContext.h"
#include "document/mapEntity.h"

#include <QImage>

#include <chrono>
#include <functional>
#include <random>

namespace {

// Every brush gets a colour from the same sequence, in tree order.
void colourBrushes(entity& root) {
    // The C++ standard fixes this generator's sequence, so the seed gives the same colours on each
    // run. A remainder of 0 to 191 plus 64 keeps a channel within 64 to 255.
    std::minstd_rand generator(20261215);
    std::function<void(entity&)> walk = [&](entity& e) {
        if (e.getNumFaces() > 0)
            for (uint8_t& c : e.getBrush().colour)
                c = static_cast<uint8_t>(64 + generator() % 192);
        for (entity* child : e.getEntityList())
            walk(*child);
    };
    walk(root);
}

} // namespace

bool renderCameraToPng(mapEntity& map, const cameraImageRequest& request, const std::string& path,
                       std::string& error, double* milliseconds) {
    offscreenContext context(request.width, request.height);
    if (!context.ok()) {
        error = "no OpenGL: " + context.error();
        return false;
    }
    // This overwrites the colours in the caller's map, and they stay changed when a later step
    // fails.
    colourBrushes(map);
    std::unique_ptr<posedCamera> made;
    if (request.retained) {
        if (!glSceneDrawer::contextHasBufferObjects()) {
            error = "no OpenGL buffer objects";
            return false;
        }
        auto retained = std::make_unique<DXpos3D>(&map);
        retained->drawer = std::make_unique<glSceneDrawer>(retained->graph());
        retained->lightBits = request.lightBits;
        made = std::move(retained);
    } else {
        made = std::make_unique<GLpos3D>(&map);
    }
    posedCamera& camera = *made;
    camera.litImages = request.litImages;
    camera.renderMode = request.renderMode;
    camera.resize(request.width, request.height);
    if (!camera.attach(false)) {
        error = "no OpenGL context";
        return false;
    }
    if (request.pose) {
        const auto& p = *request.pose;
        camera.placeAt(p[0], p[1], p[2], p[3]);
    } else if (!cameraToStart(camera)) {
        camera.detach();
        error = "No info_player_start entity!";
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    camera.render();
    const std::vector<uint8_t> rgb = context.readRgb();
    if (milliseconds)
        *milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    camera.detach();
    // The image only wraps the buffer, so rgb must outlive it. The stride is passed because the
    // rows are unpadded: a width of 801 takes 2403 bytes, not the 2404 Qt would assume.
    QImage image(rgb.data(), request.width, request.height, request.width * 3,
                 QImage::Format_RGB888);
    if (!image.save(QString::fromStdString(path), "PNG")) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
