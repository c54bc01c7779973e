/*
 * Draws a map offscreen and hands the picture out as raw RGB bytes or as a PNG file. Both public
 * functions go through draw, which fits a temporary view on a headless window to the map and runs
 * the map drawing code on a QImage. The PNG is encoded in memory first, so a failed encoding never
 * reaches the file.
 */
#include "views/ui/renderImage.h"

#include "document/bounds.h"
#include "document/mapEntity.h"
#include "platform/atomicFile.h"
#include "platform/qt/qtApplication.h"
#include "platform/qt/qtCanvas.h"
#include "views/pos.h"

#include <QtCore/QBuffer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstring>
#include <memory>

namespace {

QImage draw(mapEntity& map, const renderRequest& r) {
    ensureQtApplication();
    // Sizes below 1 are raised to 1, because a QImage of zero width or height is null and cannot
    // be painted on.
    const int width = std::max(1, r.width);
    const int height = std::max(1, r.height);
    headlessWindow window(width, height);
    pos view;
    view.window = &window;
    view.setAxes(r.axisU, r.axisV);
    view.map = &map;
    view.setRoot(&map);
    view.mapMode = r.mapMode;
    vec3 mins;
    vec3 maxs;
    if (entityBounds(map, mins, maxs))
        view.zoomToMap();
    else
        view.initialPlacement();

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        qtCanvas dc(painter, image, image.rect());
        paintMap(dc, view, 0, 0, width, height, r.settings, nullptr);
    }
    painter.end();
    return image;
}

} // namespace

std::vector<uint8_t> renderView(mapEntity& map, const renderRequest& request) {
    const QImage image = draw(map, request).convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> out(static_cast<std::size_t>(image.width()) * 3u *
                             static_cast<std::size_t>(image.height()));
    // QImage pads each scan line to a multiple of 4 bytes: at width 3 a row holds 9 bytes but
    // takes 12. Copying row by row drops the padding.
    const std::size_t row = static_cast<std::size_t>(image.width()) * 3u;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.data() + row * static_cast<std::size_t>(y), image.constScanLine(y), row);
    return out;
}

bool renderViewToPng(mapEntity& map, const renderRequest& request, const std::string& path,
                     std::string& error) {
    const QImage image = draw(map, request);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "cannot encode the image";
        return false;
    }
    std::string why;
    if (!writeFileAtomically(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}
