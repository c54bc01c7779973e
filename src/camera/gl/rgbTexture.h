#pragma once
// The cameras' textures: RGB rows packed tightly, repeated across a face, sampled without
// filtering so every texel shows as the palette colour it is.

#include <GL/gl.h>

#include <cstdint>

// Fills the bound 2D texture with `width` x `height` RGB texels.
inline void uploadRgbTexture(int width, int height, const uint8_t* rgb) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}
