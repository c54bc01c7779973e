#pragma once
// A 2D view of a map drawn into an image file, with the same drawing code the editor's views
// use: for cindral-tool render and for tests. The header names no Qt type, so plain C++ callers
// include it.

#include "views/mapDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

class mapEntity;

struct renderRequest {
    int axisU = 0; // world axis shown horizontally (0 X, 1 Y, 2 Z)
    int axisV = 1;
    int width = 1600;
    int height = 1000;
    uint8_t mapMode = 0;
    drawSettings settings;
};

// The view zoomed to fit the map (an empty map: map point 0,0 in the middle), drawn into
// width x height pixels of red, green, blue bytes, rows from the top. Makes an offscreen Qt
// application when the process has none.
std::vector<uint8_t> renderView(mapEntity& map, const renderRequest& request);
// The same, written as a PNG file; false with `error` set when it cannot be written.
bool renderViewToPng(mapEntity& map, const renderRequest& request, const std::string& path,
                     std::string& error);
