#pragma once
// How a face's alignment (offsets, rotation, scales) becomes texture coordinates, and the
// arithmetic of fitting a texture to a face. Plain functions of vectors and numbers: the document
// applies them to its faces, the renderers and the Face Edit dialog share them.
//
// Kept in a namespace: `textureAxes` is also the name of the explicit axes a Valve 220 face
// carries (document/entity.h).

#include "geometry/vec3.h"

#include <array>
#include <optional>
#include <span>

class texture;

namespace texturing {

// The two directions a face's texture is laid along: S across, T down.
struct axisPair {
    dvec3 s{0, 0, 0};
    dvec3 t{0, 0, 0};
    bool operator==(const axisPair&) const = default;
};

// The row of the game's axis table whose base normal is closest to `normal` (greatest dot
// product, the earlier row on a tie; a normal with no positive dot product takes the floor row).
axisPair textureAxes(const dvec3& normal);

// The alignment of one face and the size of its texture.
struct alignment {
    double rotation = 0; // degrees
    double xoffset = 0;
    double yoffset = 0;
    double xscale = 1;
    double yscale = 1;
    double width = 64; // the texture's archive size
    double height = 64;
};

// The size a face projects with: the archive size of its texture, 64 x 64 when it has none
// usable (no texture, or a zero size).
std::pair<double, double> projectionSize(const texture* tex);

// Texture coordinates in whole textures. A zero scale counts as 1 here; the stored value is the
// caller's. Classic faces rotate the table axes' (u, v) by the rotation; a face with explicit
// axes (`ownAxes`) takes them as they stand, its rotation already being part of them.
struct coordinates {
    float s = 0;
    float t = 0;
};
class projector {
  public:
    // The classic projection for a face with this normal.
    projector(const dvec3& normal, const alignment& a);
    // The projection along a face's own axes.
    projector(const axisPair& ownAxes, const alignment& a);

    coordinates operator()(const vec3& p) const;

  private:
    void fold(const axisPair& axes, long double cs, long double sn, const alignment& a);
    // The rotated axes divided by scale and size, and the offsets divided by the size.
    std::array<long double, 3> sAxis{}, tAxis{};
    long double sOffset = 0, tOffset = 0;
};

// Fit: the scales and shifts that lay exactly one texture across the face's points along
// (S, T). None when the face spans less than one unit along either axis (the scale would be 0).
struct fitResult {
    float xscale = 1;
    float yscale = 1;
    double xshift = 0;
    double yshift = 0;
};
std::optional<fitResult> fitTexture(std::span<const vec3> points, const axisPair& axes, int width,
                                    int height);

} // namespace texturing
