#pragma once
// A face's lit image: what the cameras draw instead of the face's texture once the lighting
// preview has lit it. The lighting computes these and keeps them in a store of the document,
// keyed by the identity of the entity owning the face and the face's index in its brush; the
// cameras only read them.

#include "document/entity.h"

#include <cstdint>
#include <functional>
#include <vector>

struct litImage {
    // Powers of two, at least 4.
    int width = 0;
    int height = 0;
    // Palette indices (or, when `grayscale`, intensities 0-255 shown through the grey palette),
    // `height` rows of `width`.
    std::vector<uint8_t> pixels;
    bool grayscale = false;
    // The image's coordinates of a winding point p on the face's (unrotated) texture axes S and T:
    // s = (p . S + x offset - minimumS) / extentS, t = (p . T + y offset - minimumT) / extentT.
    int minimumS = 0;
    int minimumT = 0;
    int extentS = 1;
    int extentT = 1;
};

// How a camera finds the lit image of face `faceIndex` of entity `owner`'s brush: none when the
// face is drawn with its texture.
using litImageLookup = std::function<const litImage*(entityId owner, int faceIndex)>;
