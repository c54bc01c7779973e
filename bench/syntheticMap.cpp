#include "syntheticMap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace {

// Integer map coordinates: every point written and every vertex of every brush is a whole unit,
// so the orientation tests below are exact.
using ivec3 = std::array<long long, 3>;
using ivec2 = std::array<long long, 2>;

constexpr long long WORLD_EXTENT = 8000;
// Brushes with slanted planes are centred this close to the origin. A face's polygon starts as a
// square of half-size 8192 centred on the point of its plane nearest the origin; a vertex farther
// than that from the origin could fall outside the square of a slanted plane through it. With
// at most some 400 units from centre to corner, every vertex of these brushes stays inside.
constexpr long long SLANTED_RADIUS = 7000;

constexpr std::array<std::string_view, 24> wallTextures = {
    "COP1_4",   "TECH04_3", "METAL1_3", "METAL2_4",  "TECH08_1",  "METAL5_2",
    "TECH04_1", "COP1_1",   "METAL2_2", "BRICKA2_4", "METAL2_3",  "METAL1_7",
    "COP1_3",   "UWALL1_2", "LGMETAL4", "SFLOOR4_2", "ECOP1_1",   "CITY4_7",
    "TECH07_2", "TWALL2_6", "MET5_1",   "WALL14_5",  "GROUND1_6", "WBRICK1_5"};
constexpr std::array<std::string_view, 4> doorTextures = {"DOOR02_7", "COP2_5", "DOOR01_2",
                                                          "COP1_6"};
constexpr std::array<std::string_view, 8> monsterClasses = {
    "monster_army",   "monster_dog",    "monster_ogre",     "monster_knight",
    "monster_zombie", "monster_demon1", "monster_shambler", "monster_wizard"};

// The standard library's distributions may differ between implementations; the map must not,
// so ranges are taken from the engine's raw 32-bit output.
class randomSource {
  public:
    explicit randomSource(unsigned seed) : engine(seed) {}

    // A whole number in [lo, hi].
    long long between(long long lo, long long hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<long long>(engine() % span);
    }
    // A multiple of `step` in [lo, hi] (lo and hi multiples of step).
    long long onGrid(long long lo, long long hi, long long step) {
        return between(lo / step, hi / step) * step;
    }
    bool percent(int p) { return between(0, 99) < p; }
    template <std::size_t N> std::string_view pick(const std::array<std::string_view, N>& list) {
        return list[static_cast<std::size_t>(between(0, static_cast<long long>(N) - 1))];
    }

  private:
    std::mt19937 engine;
};

// Three points of a face plane, in the order written.
using facePoints = std::array<ivec3, 3>;

struct shape {
    std::vector<facePoints> faces;
    std::array<double, 3> inside{}; // a point strictly inside the brush
};

ivec3 subtract(const ivec3& a, const ivec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
ivec3 cross(const ivec3& a, const ivec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The reader takes (p0 - p1) x (p2 - p1) as the face normal, and the normal points out of the
// brush: swap the outer points when the interior lies on the normal's side.
void orientOutwards(facePoints& f, const std::array<double, 3>& inside) {
    const ivec3 n = cross(subtract(f[0], f[1]), subtract(f[2], f[1]));
    double side = 0;
    for (int k = 0; k < 3; ++k)
        side += static_cast<double>(n[k]) * (inside[k] - static_cast<double>(f[1][k]));
    if (side > 0)
        std::swap(f[0], f[2]);
}

// (u, v) in the plane across `axis`, w along it.
ivec3 fromPlane(int axis, long long u, long long v, long long w) {
    switch (axis) {
    case 0:
        return {w, u, v};
    case 1:
        return {u, w, v};
    default:
        return {u, v, w};
    }
}

shape cuboid(const ivec3& lo, const ivec3& hi) {
    shape s;
    for (int k = 0; k < 3; ++k)
        s.inside[k] = (static_cast<double>(lo[k]) + static_cast<double>(hi[k])) / 2;
    // Three corners of each side; orientOutwards puts them in the order the reader expects.
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3;
        const int b = (axis + 2) % 3;
        for (const long long at : {lo[axis], hi[axis]}) {
            ivec3 p0{}, p1{}, p2{};
            p0[axis] = p1[axis] = p2[axis] = at;
            p0[a] = lo[a], p0[b] = lo[b];
            p1[a] = hi[a], p1[b] = lo[b];
            p2[a] = lo[a], p2[b] = hi[b];
            s.faces.push_back({p0, p1, p2});
        }
    }
    return s;
}

// A strictly convex polygon (no vertex closer than a unit to the line of its neighbours; either
// winding) extruded across `axis` from w0 to w1.
shape prism(const std::vector<ivec2>& polygon, int axis, long long w0, long long w1) {
    shape s;
    double u = 0, v = 0;
    for (const ivec2& p : polygon) {
        u += static_cast<double>(p[0]);
        v += static_cast<double>(p[1]);
    }
    const auto n = static_cast<double>(polygon.size());
    const double w = (static_cast<double>(w0) + static_cast<double>(w1)) / 2;
    switch (axis) {
    case 0:
        s.inside = {w, u / n, v / n};
        break;
    case 1:
        s.inside = {u / n, w, v / n};
        break;
    default:
        s.inside = {u / n, v / n, w};
        break;
    }
    const ivec2& a = polygon[0];
    const ivec2& b = polygon[1];
    const ivec2& c = polygon[2];
    for (const long long at : {w0, w1})
        s.faces.push_back({fromPlane(axis, a[0], a[1], at), fromPlane(axis, b[0], b[1], at),
                           fromPlane(axis, c[0], c[1], at)});
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ivec2& p = polygon[i];
        const ivec2& q = polygon[(i + 1) % polygon.size()];
        s.faces.push_back({fromPlane(axis, p[0], p[1], w0), fromPlane(axis, q[0], q[1], w0),
                           fromPlane(axis, p[0], p[1], w1)});
    }
    return s;
}

// True when every vertex turns left and stands at least a unit off the line through its
// neighbours: then every side is a face of the prism, with room to spare for the clip tolerance.
bool strictlyConvex(const std::vector<ivec2>& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const ivec2& a = polygon[i];
        const ivec2& b = polygon[(i + 1) % n];
        const ivec2& c = polygon[(i + 2) % n];
        const long long turn = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        const double chord =
            std::hypot(static_cast<double>(c[0] - a[0]), static_cast<double>(c[1] - a[1]));
        if (turn <= 0 || static_cast<double>(turn) / chord < 1.0)
            return false;
    }
    return true;
}

class generator {
  public:
    explicit generator(unsigned seed) : rnd(seed) {}

    std::string run(int brushes);

  private:
    randomSource rnd;
    std::string out;

    void writeInt(long long v) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
        out.append(buffer, result.ptr);
    }
    void writePoint(const ivec3& p) {
        out += "( ";
        for (const long long c : p) {
            writeInt(c);
            out += ' ';
        }
        out += ") ";
    }
    void writeKey(std::string_view name, std::string_view value) {
        out += '"';
        out += name;
        out += "\" \"";
        out += value;
        out += "\"\n";
    }
    void writeBrush(shape s, std::string_view textureName);

    ivec3 anywhere(const ivec3& size);
    ivec3 nearOrigin();
    shape randomCuboid();
    shape randomSlanted();
    shape bevelledCuboid(const ivec3& centre);
    shape cornerCutCuboid(const ivec3& centre);
    shape wedge(const ivec3& centre);
    shape column(const ivec3& centre);
    void writePointEntity(bool playerStart);
    void writeDoor(int brushCount);
};

void generator::writeBrush(shape s, std::string_view textureName) {
    // Most faces keep the default alignment; some are shifted, turned or scaled as mappers do.
    out += "{\n";
    for (facePoints& f : s.faces) {
        orientOutwards(f, s.inside);
        for (const ivec3& p : f)
            writePoint(p);
        out += textureName;
        out += ' ';
        if (rnd.percent(80)) {
            out += "0 0 0";
        } else {
            writeInt(rnd.onGrid(0, 120, 8));
            out += ' ';
            writeInt(rnd.onGrid(-64, 64, 8));
            out += ' ';
            writeInt(rnd.percent(70) ? 0 : rnd.onGrid(90, 270, 90));
        }
        static constexpr std::array<std::string_view, 4> scales = {
            " 1.000000 1.000000\n", " 0.500000 0.500000\n", " 2.000000 1.000000\n",
            " 1.000000 2.000000\n"};
        out += rnd.percent(85) ? scales[0] : scales[static_cast<std::size_t>(rnd.between(1, 3))];
    }
    out += "}\n";
}

// A corner for a box of `size` anywhere in the world, on the 16-unit grid.
ivec3 generator::anywhere(const ivec3& size) {
    ivec3 lo{};
    for (int k = 0; k < 3; ++k)
        lo[k] = rnd.onGrid(-WORLD_EXTENT, WORLD_EXTENT - size[k], 16);
    return lo;
}

ivec3 generator::nearOrigin() {
    for (;;) {
        ivec3 c{};
        double squared = 0;
        for (int k = 0; k < 3; ++k) {
            c[k] = rnd.onGrid(-SLANTED_RADIUS, SLANTED_RADIUS, 8);
            squared += static_cast<double>(c[k]) * static_cast<double>(c[k]);
        }
        if (squared <= static_cast<double>(SLANTED_RADIUS) * SLANTED_RADIUS)
            return c;
    }
}

shape generator::randomCuboid() {
    // Walls and floors: one side often thin, the others long.
    ivec3 size{};
    for (long long& s : size)
        s = rnd.percent(30) ? rnd.onGrid(16, 32, 16) : rnd.onGrid(32, 512, 16);
    const ivec3 lo = anywhere(size);
    return cuboid(lo, {lo[0] + size[0], lo[1] + size[1], lo[2] + size[2]});
}

shape generator::randomSlanted() {
    const ivec3 centre = nearOrigin();
    switch (rnd.between(0, 3)) {
    case 0:
        return bevelledCuboid(centre);
    case 1:
        return cornerCutCuboid(centre);
    case 2:
        return wedge(centre);
    default:
        return column(centre);
    }
}

// A box across a random axis with two to four of its edges along that axis bevelled: 8 to 10
// faces.
shape generator::bevelledCuboid(const ivec3& centre) {
    const int axis = static_cast<int>(rnd.between(0, 2));
    const long long du = rnd.onGrid(48, 384, 16), dv = rnd.onGrid(48, 384, 16);
    const long long dw = rnd.onGrid(16, 256, 16);
    // The (u, v, w) of fromPlane.
    const long long cu = axis == 0 ? centre[1] : centre[0];
    const long long cv = axis == 2 ? centre[1] : centre[2];
    const long long cw = centre[axis];
    const long long u0 = cu - du / 2, u1 = u0 + du, v0 = cv - dv / 2, v1 = v0 + dv;
    const long long b = rnd.onGrid(8, std::min(du, dv) / 3, 8);
    std::array<bool, 4> cut{};
    const int cuts = static_cast<int>(rnd.between(2, 4));
    for (int i = 0; i < cuts; ++i)
        cut[static_cast<std::size_t>(i)] = true;
    std::rotate(cut.begin(), cut.begin() + rnd.between(0, 3), cut.end());
    std::vector<ivec2> polygon;
    const auto corner = [&](bool bevel, ivec2 at, ivec2 before, ivec2 after) {
        if (bevel) {
            polygon.push_back(before);
            polygon.push_back(after);
        } else {
            polygon.push_back(at);
        }
    };
    corner(cut[0], {u0, v0}, {u0, v0 + b}, {u0 + b, v0});
    corner(cut[1], {u1, v0}, {u1 - b, v0}, {u1, v0 + b});
    corner(cut[2], {u1, v1}, {u1, v1 - b}, {u1 - b, v1});
    corner(cut[3], {u0, v1}, {u0 + b, v1}, {u0, v1 - b});
    return prism(polygon, axis, cw - dw / 2, cw - dw / 2 + dw);
}

// A box with one to six of its corners cut off by a plane through the three edges: 7 to 12 faces.
shape generator::cornerCutCuboid(const ivec3& centre) {
    ivec3 size{}, lo{}, hi{};
    for (int k = 0; k < 3; ++k) {
        size[k] = rnd.onGrid(48, 384, 16);
        lo[k] = centre[k] - size[k] / 2;
        hi[k] = lo[k] + size[k];
    }
    shape s = cuboid(lo, hi);
    const long long b = rnd.onGrid(8, std::min({size[0], size[1], size[2]}) / 3, 8);
    std::array<int, 8> corners = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 7; i > 0; --i)
        std::swap(corners[static_cast<std::size_t>(i)],
                  corners[static_cast<std::size_t>(rnd.between(0, i))]);
    const int cuts = static_cast<int>(rnd.between(1, 6));
    for (int i = 0; i < cuts; ++i) {
        const int which = corners[static_cast<std::size_t>(i)];
        ivec3 corner{};
        ivec3 inward{};
        for (int k = 0; k < 3; ++k) {
            const bool high = (which >> k) & 1;
            corner[k] = high ? hi[k] : lo[k];
            inward[k] = high ? -b : b;
        }
        facePoints f{corner, corner, corner};
        for (int k = 0; k < 3; ++k)
            f[static_cast<std::size_t>(k)][k] += inward[k];
        s.faces.push_back(f);
    }
    return s;
}

// A ramp: a right triangle standing on the floor, extruded sideways: 5 faces.
shape generator::wedge(const ivec3& centre) {
    const int axis = static_cast<int>(rnd.between(0, 1)); // extruded along x or y
    const long long du = rnd.onGrid(32, 512, 16), dv = rnd.onGrid(16, 256, 16);
    const long long dw = rnd.onGrid(32, 256, 16);
    const long long cu = axis == 0 ? centre[1] : centre[0];
    const long long u0 = cu - du / 2, u1 = u0 + du, v0 = centre[2] - dv / 2, v1 = v0 + dv;
    const long long w0 = centre[axis] - dw / 2;
    std::vector<ivec2> polygon;
    if (rnd.percent(50))
        polygon = {{u0, v0}, {u1, v0}, {u0, v1}};
    else
        polygon = {{u0, v0}, {u1, v0}, {u1, v1}};
    return prism(polygon, axis, w0, w0 + dw);
}

// An upright column of 3 to 10 sides: 5 to 12 faces.
shape generator::column(const ivec3& centre) {
    const int sides = static_cast<int>(rnd.between(3, 10));
    const double radius = static_cast<double>(rnd.onGrid(64, 256, 8));
    const double turn = static_cast<double>(rnd.between(0, 359)) * std::numbers::pi / 180.0;
    std::vector<ivec2> polygon;
    for (int i = 0; i < sides; ++i) {
        const double a = turn + 2.0 * std::numbers::pi * i / sides;
        polygon.push_back({centre[0] + std::llround(radius * std::cos(a)),
                           centre[1] + std::llround(radius * std::sin(a))});
    }
    const long long height = rnd.onGrid(64, 512, 16);
    if (!strictlyConvex(polygon))
        return bevelledCuboid(centre);
    return prism(polygon, 2, centre[2] - height / 2, centre[2] - height / 2 + height);
}

void generator::writePointEntity(bool playerStart) {
    ivec3 at{};
    for (long long& c : at)
        c = rnd.onGrid(-WORLD_EXTENT + 64, WORLD_EXTENT - 64, 8);
    std::string origin;
    for (const long long c : at) {
        if (!origin.empty())
            origin += ' ';
        origin += std::to_string(c);
    }
    out += "{\n";
    if (playerStart) {
        writeKey("classname", "info_player_start");
        writeKey("origin", origin);
        writeKey("angle", "90");
    } else if (rnd.percent(70)) {
        writeKey("classname", "light");
        writeKey("origin", origin);
        writeKey("light", "300");
    } else {
        writeKey("classname", rnd.pick(monsterClasses));
        writeKey("origin", origin);
        writeKey("angle", std::to_string(rnd.onGrid(0, 315, 45)));
        if (rnd.percent(20))
            writeKey("spawnflags", "1");
    }
    out += "}\n";
}

void generator::writeDoor(int brushCount) {
    out += "{\n";
    writeKey("classname", "func_door");
    writeKey("angle", rnd.percent(50) ? "-1" : std::to_string(rnd.onGrid(0, 270, 90)));
    writeKey("speed", "100");
    writeKey("sounds", std::to_string(rnd.between(1, 4)));
    const std::string_view textureName = rnd.pick(doorTextures);
    // The leaves of one door stand side by side.
    ivec3 size{rnd.onGrid(32, 128, 16), 16, rnd.onGrid(64, 192, 16)};
    ivec3 lo = anywhere({size[0] * brushCount, size[1], size[2]});
    for (int i = 0; i < brushCount; ++i) {
        writeBrush(cuboid(lo, {lo[0] + size[0], lo[1] + size[1], lo[2] + size[2]}), textureName);
        lo[0] += size[0];
    }
    out += "}\n";
}

std::string generator::run(int brushes) {
    brushes = std::max(brushes, 0);
    // A few doors of one to three leaves; small maps keep all their brushes in the world.
    std::vector<int> doors;
    int doorBrushes = 0;
    if (brushes >= 20) {
        const int count = 1 + brushes / 5000;
        for (int i = 0; i < count; ++i) {
            const int leaves = static_cast<int>(rnd.between(1, 3));
            doors.push_back(leaves);
            doorBrushes += leaves;
        }
    }
    const int worldBrushes = brushes - doorBrushes;
    const int pointEntities = std::max(1, brushes / 20);

    out.clear();
    out.reserve(static_cast<std::size_t>(brushes) * 640 + 4096);
    out += "{\n";
    writeKey("classname", "worldspawn");
    writeKey("wad", "gfx/base.wad");
    for (int i = 0; i < worldBrushes; ++i) {
        // One texture per brush, as most hand-made brushes have.
        const std::string_view textureName = rnd.pick(wallTextures);
        writeBrush(rnd.percent(70) ? randomCuboid() : randomSlanted(), textureName);
    }
    out += "}\n";
    for (int i = 0; i < pointEntities; ++i)
        writePointEntity(i == 0);
    for (const int leaves : doors)
        writeDoor(leaves);
    return std::move(out);
}

} // namespace

std::string syntheticMap(int brushes, unsigned seed) {
    return generator(seed).run(brushes);
}
