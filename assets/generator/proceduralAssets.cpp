/*
 * Computes the palette and the texture images by plain arithmetic on ramp numbers, pixel positions
 * and seeds. A texture pixel holds a palette index, not a colour: index packs a ramp and a
 * brightness from 0 to 1 into one byte, using the same layout in which shippedPalette stores the
 * output of rampColour. Functions such as bricks and liquid return a closure that yields one
 * pixel, and draw runs it over the image. Irregular detail comes from hash through random01,
 * tileNoise and fbm. No state survives a call, so changing a constant or a seed changes the
 * output.
 */
#include "proceduralAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace {

// The value is the ramp's position in both RAMP_TOPS and the palette, so the orders must agree:
// BRICK is 3 and fills entries 48 to 63.
enum rampId : int {
    GREY,
    BROWN,
    SAND,
    BRICK,
    RUST,
    YELLOW,
    OLIVE,
    GREEN,
    SLIME,
    TEAL,
    STEEL,
    BLUE,
    PURPLE,
    MAGENTA,
    STONE,
    FIRE
};

constexpr int SHADES = 16;
constexpr double PI = 3.14159265358979323846;

struct rgb {
    int r, g, b;
};

// The brightest colour of each ramp but grey and fire, which are built apart.
constexpr rgb RAMP_TOPS[SHADES] = {{255, 255, 255}, {176, 112, 64}, {224, 192, 136}, {200, 72, 56},
                                   {232, 128, 40},  {255, 224, 96}, {152, 160, 72},  {72, 184, 72},
                                   {136, 255, 64},  {56, 184, 168}, {128, 152, 184}, {64, 104, 232},
                                   {160, 80, 208},  {232, 88, 160}, {168, 160, 144}, {255, 0, 0}};

rgb rampColour(int ramp, int shade) {
    if (ramp == GREY) {
        const int v = shade * 17;
        return {v, v, v};
    }
    if (ramp == FIRE) {
        const double t = shade / 15.0;
        // Red is full from shade 11, green starts above shade 3 and blue joins at shade 12, so the
        // ramp runs from dark red through orange to pale yellow.
        const int r = int(48 + 207 * std::min(1.0, t * 1.4));
        // Clamped before pow, because a negative base with a fractional exponent gives NaN.
        const int g = int(255 * std::pow(std::max(0.0, (t - 0.2) / 0.8), 1.3));
        const int b = t > 0.75 ? int((t - 0.75) * 4 * 176) : 0;
        return {r, g, b};
    }
    const rgb top = RAMP_TOPS[ramp];
    // Counting from 1 keeps a sixteenth of the hue in shade 0 instead of making it black.
    const double f = (shade + 1) / double(SHADES);
    double r = top.r * f, g = top.g * f, b = top.b * f;
    if (shade >= 12) { // the last shades lighten towards white, as highlights do
        const double w = (shade - 11) / 10.0;
        r += (255 - r) * w;
        g += (255 - g) * w;
        b += (255 - b) * w;
    }
    return {int(r), int(g), int(b)};
}

uint8_t index(int ramp, double shade) {
    // The clamp lets painters overshoot: 1.0 gives 16 and becomes shade 15. For BRICK, 0.5 gives 3
    // * 16 + 8 = 56.
    const int s = std::clamp(int(shade * SHADES), 0, SHADES - 1);
    return uint8_t(ramp * SHADES + s);
}

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double random01(int x, int y, uint32_t seed) {
    // The low 24 bits divided by 2 to the 24th: 0 is possible, 1 is not.
    return (hash(x, y, seed) & 0xffffff) / 16777216.0;
}

int wrap(int v, int period) {
    // The C++ remainder takes the sign of v, hence the second step: -1 with a period of 16 gives
    // -1, then 15.
    return ((v % period) + period) % period;
}

// Value noise on a lattice of cellsX x cellsY cells over the texture, wrapping at its edges so
// the texture tiles.
double tileNoise(double u, double v, int cellsX, int cellsY, uint32_t seed) {
    const double x = u * cellsX, y = v * cellsY;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    // Easing the fractions makes the slope zero at the lattice points; a straight blend would show
    // the cells as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // With 4 cells, u = 63/64 lies in cell 3 and blends towards column 4, read as column 0, so it
    // meets the value at u = 0.
    auto at = [&](int i, int j) { return random01(wrap(i, cellsX), wrap(j, cellsY), seed); };
    const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Octaves of tileNoise, 0 to 1.
double fbm(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling keeps the cell count whole, so every octave still wraps at the edges. The seed
        // step gives each one a lattice of its own.
        sum += amplitude * tileNoise(u, v, cellsX << o, cellsY << o, seed + uint32_t(o) * 101);
        total += amplitude;
        amplitude *= 0.5;
    }
    // Three octaves have a total of 0.875, so dividing restores the full range. At least one
    // octave is needed, or this is 0 / 0.
    return sum / total;
}

using painter = std::function<uint8_t(int x, int y)>;

proceduralTexture draw(const std::string& name, int w, int h, const painter& paint) {
    proceduralTexture t{name, uint16_t(w), uint16_t(h), std::vector<uint8_t>(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.pixels[std::size_t(y) * w + x] = paint(x, y);
    return t;
}

// Bricks of bw x bh with a mortar line, every other row shifted by half a brick.
painter bricks(int size, int bw, int bh, int ramp, uint32_t seed) {
    // Captured by copy, since the closure runs after this function's parameters are gone.
    return [=](int x, int y) {
        const int row = y / bh;
        const int shifted = x + (row % 2) * bw / 2;
        const int bx = shifted % bw, by = y % bh;
        const double grain = fbm(x / double(size), y / double(size), 8, 8, 3, seed);
        if (bx < 2 || by < 2)
            return index(STONE, 0.30 + 0.15 * grain);
        // A brick cut by the right edge must match its other half on the left. In row 1 with
        // 32-pixel bricks, x = 50 gives shifted 66, brick 2, which wraps to brick 0, the one seen
        // at x = 5.
        const double own = random01(wrap(shifted / bw, size / bw), row, seed + 7);
        double shade = 0.38 + 0.18 * own + 0.25 * grain;
        if (bx == 2 || by == 2)
            shade += 0.12; // the lit top-left edge
        if (bx == bw - 1 || by == bh - 1)
            shade -= 0.12;
        return index(ramp, shade);
    };
}

// Square panels with a bevelled border.
painter panels(int size, int panel, int ramp, uint32_t seed, bool rivets) {
    return [=](int x, int y) {
        const int px = x % panel, py = y % panel;
        const double grain = fbm(x / double(size), y / double(size), 4, 16, 3, seed);
        double shade = 0.45 + 0.2 * grain;
        if (px == 0 || py == 0)
            shade = 0.75;
        else if (px == panel - 1 || py == panel - 1)
            shade = 0.15;
        if (rivets) {
            // The centres sit 4 pixels in from each side, at 4 and 27 on a 32-pixel panel. A
            // squared distance up to 2 fills a 3 x 3 block.
            for (int cx : {4, panel - 5})
                for (int cy : {4, panel - 5}) {
                    const int dx = px - cx, dy = py - cy;
                    if (dx * dx + dy * dy <= 2)
                        shade = (dx + dy < 0) ? 0.85 : 0.6;
                }
        }
        return index(ramp, shade);
    };
}

// Planks along x (horizontal) or y, with a wavy grain.
painter planks(int size, int plank, int ramp, uint32_t seed, bool horizontal) {
    return [=](int x, int y) {
        const int across = horizontal ? y : x, along = horizontal ? x : y;
        const int board = across / plank;
        const double u = along / double(size), v = across / double(size);
        // u and v follow the board, so they are put back into x, y order here. Adding board to the
        // seed bends the grain of each plank differently.
        const double warp = fbm(horizontal ? u : v, horizontal ? v : u, 4, 4, 2, seed + board);
        const double grain = 0.5 + 0.5 * std::sin(2 * PI * (v * size / 3.0 + warp * 3));
        double shade = 0.35 + 0.15 * random01(board, 0, seed) + 0.2 * grain;
        if (across % plank == 0)
            shade = 0.12;
        return index(ramp, shade);
    };
}

painter noiseOf(int size, int ramp, double low, double range, int cells, uint32_t seed) {
    return [=](int x, int y) {
        // Shades run from low to low + range: 0.15 and 0.45 give shades 2 to 9.
        return index(ramp,
                     low + range * fbm(x / double(size), y / double(size), cells, cells, 4, seed));
    };
}

// Tiles of `tile` pixels with grout, alternating two shades.
painter tiles(int size, int tile, int ramp, uint32_t seed) {
    return [=](int x, int y) {
        const int tx = x / tile, ty = y / tile;
        const double grain = fbm(x / double(size), y / double(size), 8, 8, 3, seed);
        if (x % tile == 0 || y % tile == 0)
            return index(GREY, 0.25 + 0.1 * grain);
        // The checkerboard continues across the texture's edge only with an even number of tiles
        // on a side, as the sizes used here have.
        const double base = ((tx + ty) % 2 == 0) ? 0.55 : 0.42;
        return index(ramp, base + 0.12 * grain + 0.06 * random01(tx, ty, seed));
    };
}

painter stripes(int period, int rampA, int rampB) {
    return [=](int x, int y) {
        const int d = wrap(x + y, period);
        return d < period / 2 ? index(rampA, 0.7) : index(rampB, 0.35);
    };
}

// A liquid: two crossing sine waves bent by noise.
painter liquid(int size, int ramp, double low, double range, uint32_t seed) {
    return [=](int x, int y) {
        const double u = x / double(size), v = y / double(size);
        const double bend = fbm(u, v, 4, 4, 3, seed);
        // Whole numbers of waves, 2 along x and 3 along y, make opposite edges meet, since bend
        // wraps too. The weights keep wave within 0 to 1.
        const double wave = 0.5 + 0.25 * std::sin(2 * PI * (2 * u + bend)) +
                            0.25 * std::sin(2 * PI * (3 * v + 2 * bend));
        return index(ramp, low + range * (0.6 * wave + 0.4 * bend));
    };
}

painter button(int size, bool lit) {
    // One panel as large as the image, with one seed for both states, so only the disc changes
    // when the button animates.
    const painter frame = panels(size, size, STEEL, 31, false);
    return [=](int x, int y) {
        const int dx = x - size / 2, dy = y - size / 2;
        const int r2 = dx * dx + dy * dy;
        if (r2 < 18 * 18) {
            // Light from the upper left: 12 pixels up and left of the centre gives 0.5 + 24 / 80 =
            // 0.8, the opposite point 0.2.
            const double shine = 0.5 - (dx + dy) / 80.0;
            return lit ? index(FIRE, 0.7 + 0.3 * shine) : index(BRICK, 0.35 + 0.25 * shine);
        }
        if (r2 < 21 * 21)
            return index(GREY, 0.2);
        return frame(x, y);
    };
}

} // namespace

palette shippedPalette() {
    palette p;
    std::set<std::tuple<int, int, int>> used;
    // SHADES bounds the ramps too, as there are sixteen of each. On a clash the later ramp's
    // colour is the one that moves.
    for (int ramp = 0; ramp < SHADES; ++ramp)
        for (int shade = 0; shade < SHADES; ++shade) {
            rgb c = rampColour(ramp, shade);
            // Keep every colour unique: a PCX round trip then maps each index to itself.
            while (!used.insert({c.r, c.g, c.b}).second)
                c.b = c.b < 255 ? c.b + 1 : c.b - 1;
            p.entries[std::size_t(ramp * SHADES + shade)] = {uint8_t(c.r), uint8_t(c.g),
                                                             uint8_t(c.b), 1};
        }
    return p;
}

std::vector<proceduralTexture> shippedTextures() {
    std::vector<proceduralTexture> out;
    auto add = [&](const std::string& name, int w, int h, const painter& paint) {
        out.push_back(draw(name, w, h, paint));
    };
    // Walls.
    add("brick1", 64, 64, bricks(64, 32, 16, BRICK, 1));
    add("wbrick1_5", 64, 64, bricks(64, 32, 16, BROWN, 2));
    add("stone1", 64, 64, noiseOf(64, STONE, 0.2, 0.65, 4, 3));
    add("rock1", 64, 64, [](int x, int y) {
        const double n = fbm(x / 64.0, y / 64.0, 4, 4, 4, 4);
        // The distance of a second noise from its midpoint is near 0 along thin contour lines,
        // which become the cracks.
        const double crack = std::abs(fbm(x / 64.0, y / 64.0, 3, 3, 2, 44) - 0.5);
        return index(STONE, crack < 0.025 ? 0.05 : 0.12 + 0.5 * n);
    });
    add("metal1", 64, 64, panels(64, 32, STEEL, 5, true));
    add("metal1_3", 64, 64, [](int x, int y) {
        // Diamond plate: raised diamonds on brushed steel.
        const int dx = std::abs(wrap(x, 16) - 8),
                  dy = std::abs(wrap(y + 8 * ((x / 16) % 2), 16) - 8);
        const double base = 0.4 + 0.15 * fbm(x / 64.0, y / 64.0, 2, 32, 2, 6);
        if (dx + dy < 4)
            return index(STEEL, dx > dy ? 0.8 : 0.6);
        return index(STEEL, base);
    });
    add("metal2", 64, 64, [](int x, int y) {
        const double rust = fbm(x / 64.0, y / 64.0, 4, 4, 4, 7);
        if (rust > 0.58)
            return index(RUST, 0.25 + (rust - 0.58) * 1.8);
        return panels(64, 64, STEEL, 8, true)(x, y);
    });
    add("wood1", 64, 64, planks(64, 16, BROWN, 9, false));
    add("wizwood1_8", 64, 64, planks(64, 16, BROWN, 10, true));
    add("door1", 64, 128, [](int x, int y) {
        if ((y >= 20 && y < 28) || (y >= 100 && y < 108))
            return panels(64, 8, STEEL, 11, false)(x, y);
        // The size stays 64 on a texture 128 rows tall: the noise wraps, so the grain of the lower
        // half repeats the upper.
        return planks(64, 16, BROWN, 12, false)(x, y);
    });
    add("door02_1", 64, 128, [](int x, int y) {
        if (x == 31)
            return index(GREY, 0.1);
        if (x == 32)
            return index(STEEL, 0.8);
        return panels(64, 32, STEEL, 13, true)(x, y % 64);
    });
    // Floors and ceilings.
    add("floor1", 64, 64, tiles(64, 16, SAND, 14));
    add("floor01_5", 64, 64, tiles(64, 32, STONE, 15));
    add("tile1", 64, 64, tiles(64, 8, BLUE, 16));
    add("ceiling1", 64, 64, panels(64, 32, STONE, 17, false));
    add("ceiling5", 64, 64, panels(64, 16, STEEL, 18, false));
    add("dirt1", 64, 64, noiseOf(64, BROWN, 0.15, 0.45, 8, 19));
    add("grass1", 64, 64, noiseOf(64, GREEN, 0.2, 0.55, 8, 20));
    // Sky: the left half is the moving cloud layer (index 0 lets the back layer through), the
    // right half the back layer.
    add("sky1", 256, 128, [](int x, int y) {
        const bool front = x < 128;
        // Each half gets its own 0 to 1 range, so each layer wraps at its own edges and not into
        // the other.
        const double u = (x % 128) / 128.0, v = y / 128.0;
        if (front) {
            const double cloud = fbm(u, v, 4, 4, 4, 21);
            // Clouds start at GREY shade 8, clear of the see-through index 0, and reach shade 15
            // at a noise of 0.75.
            return cloud > 0.55 ? index(GREY, 0.5 + (cloud - 0.55) * 2.5) : uint8_t(0);
        }
        return index(BLUE, 0.25 + 0.4 * fbm(u, v, 4, 4, 3, 22));
    });
    // Liquids.
    add("*water1", 64, 64, liquid(64, TEAL, 0.2, 0.55, 23));
    add("*lava1", 64, 64, liquid(64, FIRE, 0.3, 0.7, 24));
    add("*slime1", 64, 64, liquid(64, SLIME, 0.25, 0.6, 25));
    add("*teleport", 64, 64, noiseOf(64, PURPLE, 0.0, 1.0, 16, 26));
    // Lights and switches: +0button and +1button animate between off and lit.
    add("light1", 32, 32, [](int x, int y) {
        // The rim is three pixels wide on each side, 0 to 2 and 29 to 31.
        if (x < 3 || y < 3 || x > 28 || y > 28)
            return index(STEEL, (x < 3 || y < 3) ? 0.7 : 0.25);
        return index(YELLOW, 0.85 + 0.15 * fbm(x / 32.0, y / 32.0, 4, 4, 2, 27));
    });
    add("+0button", 64, 64, button(64, false));
    add("+1button", 64, 64, button(64, true));
    // Tool textures the map compilers know by name.
    add("trigger", 64, 64, stripes(16, MAGENTA, PURPLE));
    add("clip", 64, 64, stripes(32, MAGENTA, GREY));
    add("skip", 64, 64, tiles(64, 32, YELLOW, 28));
    // x - y goes below 0 when y is larger, so wrap is needed to keep the lines evenly spaced.
    add("hint", 64, 64,
        [](int x, int y) { return (wrap(x - y, 16) < 2) ? index(BLUE, 0.9) : index(BLUE, 0.3); });
    add("origin", 64, 64, [](int x, int y) {
        const int dx = x - 32, dy = y - 32;
        return (dx * dx + dy * dy < 20 * 20) ? index(RUST, 0.8) : index(RUST, 0.35);
    });
    return out;
}
