#pragma once
// A 3D camera (the retained one or the OpenGL one) drawn into an image file, as cindral-tool render
// --view camera does: the camera placed as "3D camera to start" or at a given pose, brush colours
// from a fixed seed so that two runs give the same picture.

#include "camera/litImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class mapEntity;

struct cameraImageRequest {
    int width = 800;
    int height = 600;
    uint8_t renderMode = 2;
    // x, y, z, yaw; none: "3D camera to start".
    std::optional<std::array<float, 4>> pose;
    // The retained camera (the editor's default) or the OpenGL one.
    bool retained = true;
    // The retained camera's light bits.
    uint8_t lightBits = 0;
    // The lighting preview's images, drawn in place of the lit faces' textures.
    litImageLookup litImages;
};

// False, with `error` saying why, when there is no OpenGL, no player start to stand on, or the
// file cannot be written. `milliseconds`, when given, gets the time one frame took.
bool renderCameraToPng(mapEntity& map, const cameraImageRequest& request, const std::string& path,
                       std::string& error, double* milliseconds = nullptr);
