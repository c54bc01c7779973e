/*
 * Checks the map checker at three levels: faceCheck on a single face, checkEntity on a brush or a
 * tree of entities, and the text shown for an error. The brush tests start from a sound textured
 * cube, damage it in one way and compare the reported pairs of face and kind. Faults of the brush
 * as a whole carry WHOLE_BRUSH in place of a face index. The archive double supplies both a known
 * texture and a placeholder, so texture faults can be produced without a file.
 */
#include "edit/mapCheck.h"

#include "document/brushBuild.h"
#include "geometry/brushFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// An archive that knows one texture and answers every other name with its own placeholder.
class testArchive : public textureArchive {
  public:
    // Never returns null: a miss is recognised by the placeholder's address, which isPlaceholder
    // compares, and not by its name.
    texture* findTexture(std::string_view name) override {
        return name == known.name ? &known : &placeholder;
    }
    bool isPlaceholder(const texture* t) const override { return t == &placeholder; }
    const std::string& fileName() const override { return file; }

    texture known{"stone"};
    texture placeholder{"BADTEXT"};
    std::string file = "test.wad";
};

// The part of an errorDef that the tables compare; the entity is checked separately in check().
// The defaulted equality is what lets whole vectors be compared, order included.
struct found {
    uint8_t face;
    uint32_t kind;
    bool operator==(const found&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The cast to int
// matters because a uint8_t would be streamed as a character.
void PrintTo(const found& f, std::ostream* os) {
    *os << "{face " << int(f.face) << ", " << errorText(f.kind) << "}";
}

// Suits an entity without faulty children, since an error that names another entity fails the
// expectation inside the loop.
std::vector<found> check(entity& e, const wadList& wads, float tolerance) {
    linkedList<errorDef> list;
    checkEntity(e, list, wads, tolerance);
    std::vector<found> out;
    for (const errorDef* d : list) {
        EXPECT_EQ(d->ent, &e);
        out.push_back({d->faceIndex, d->kind});
    }
    return out;
}

// A built cube 0..64 whose faces carry the archive's known texture.
std::unique_ptr<entity> cubeEntity(testArchive& archive) {
    // The faces keep raw pointers into the archive, so callers declare the archive before the
    // entity and it is destroyed after it. The known texture keeps a sound cube free of
    // unknown-texture errors.
    auto e = std::make_unique<entity>();
    addBox(e->getBrush(), {0, 0, 0}, {64, 64, 64});
    buildBrush(e->getBrush());
    for (const auto& f : e->getBrush().getFaces())
        f->tex = &archive.known;
    return e;
}

// Moves the polygons and takes the planes from them, as an edit that moves points does.
void moveWindings(brush& b, const vec3& by) {
    for (const auto& f : b.getFaces())
        for (windingPoint& p : f->w->points)
            p.p = add(p.p, by);
    // Without this the stored planes would stay at the old position, and the points of faces moved
    // along their normal would lie off them.
    rebuildFaces(b);
}

} // namespace

TEST(checkEntity, reportsTheFaultsOfSmallBrushes) {
    struct checkCase {
        const char* what;
        std::function<void(entity&, testArchive&)> change;
        float tolerance;
        std::vector<found> expected;
    };
    // Faces of the cube: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z (top), 5 -z.
    const auto duplicateFaces = [](int extra) {
        // Adds copies of the six faces in rotation, so the count is 6 + extra: 10 gives 16 faces
        // and kind 8, 26 gives 32 faces and kind 9 instead of 8. The copies get the known texture,
        // so that the count is the only fault.
        return [extra](entity& e, testArchive& a) {
            brush& b = e.getBrush();
            for (int i = 0; i < extra; ++i) {
                const face& f = *b.faceAt(i % 6);
                addPlane(b, f.pl.normal, f.pl.distance)->tex = &a.known;
            }
            buildBrush(b);
        };
    };
    const std::vector<found> everyFace = [] {
        std::vector<found> v;
        for (uint8_t i = 0; i < 6; ++i)
            v.push_back({i, 0});
        return v;
    }();
    const auto onEveryFace = [&](uint32_t kind) {
        std::vector<found> v = everyFace;
        for (found& f : v)
            f.kind = kind;
        return v;
    };
    const auto noChange = [](entity&, testArchive&) {};
    const auto liftFourthTopPoint = [](float by) {
        // The planes are deliberately not rebuilt, so the point leaves the stored top plane. The
        // 0.05 passes the normal tolerance and fails the strict one.
        return [by](entity& e, testArchive&) { e.getBrush().faceAt(4)->w->points[3].p[2] += by; };
    };

    const checkCase cases[] = {
        {"sound cube", noChange, NORMAL_CHECK_TOLERANCE, {}},
        {"15 faces", duplicateFaces(9), NORMAL_CHECK_TOLERANCE, {}},
        {"16 faces", duplicateFaces(10), NORMAL_CHECK_TOLERANCE, {{WHOLE_BRUSH, 8}}},
        {"31 faces", duplicateFaces(25), NORMAL_CHECK_TOLERANCE, {{WHOLE_BRUSH, 8}}},
        {"32 faces", duplicateFaces(26), NORMAL_CHECK_TOLERANCE, {{WHOLE_BRUSH, 9}}},
        {"point 0.05 off its plane, normal", liftFourthTopPoint(0.05f), NORMAL_CHECK_TOLERANCE, {}},
        {"point 0.05 off its plane, strict",
         liftFourthTopPoint(0.05f),
         STRICT_CHECK_TOLERANCE,
         {{4, 5}}},
        {"side point raised above the top",
         [](entity& e, testArchive&) {
             // Stays in the plane of its own face: only the brush as a whole is wrong.
             for (windingPoint& p : e.getBrush().faceAt(0)->w->points)
                 if (p.p[2] == 64) {
                     // One unit beyond the top face's plane at z 64. The break leaves the face's
                     // other upper corner where it was.
                     p.p[2] = 65;
                     break;
                 }
         },
         NORMAL_CHECK_TOLERANCE,
         {{WHOLE_BRUSH, 7}}},
        {"brush with origin",
         [](entity& e, testArchive&) { e.setKey("origin", "0 0 0"); },
         NORMAL_CHECK_TOLERANCE,
         {{WHOLE_BRUSH, 13}}},
        {"origin without brush",
         [](entity& e, testArchive&) {
             // With no faces left, the same origin key that gives kind 13 on a cube is no fault.
             e.getBrush().clearFaces();
             e.setKey("origin", "0 0 0");
         },
         NORMAL_CHECK_TOLERANCE,
         {}},
        {"beyond the bogus range",
         [](entity& e, testArchive&) {
             // The cube now spans x 18001 to 18065, so even the -x face has its points past 18000
             // and all six faces report.
             moveWindings(e.getBrush(), {18001, 0, 0});
         },
         NORMAL_CHECK_TOLERANCE, onEveryFace(3)},
        {"at the visible extent",
         [](entity& e, testArchive&) {
             // The cube spans z -10064 to -10000. The top face lies exactly on the limit and is
             // still reported, so the limit itself counts as outside.
             moveWindings(e.getBrush(), {0, 0, -10064});
         },
         NORMAL_CHECK_TOLERANCE, onEveryFace(4)},
        {"winding collapsed to two points",
         [](entity& e, testArchive&) {
             // The list still holds four points but only two distinct places, and the result is
             // the same kind as for a winding of two points.
             auto& pts = e.getBrush().faceAt(1)->w->points;
             pts[2] = pts[1];
             pts[3] = pts[0];
         },
         NORMAL_CHECK_TOLERANCE,
         {{1, 2}}},
        {"winding on a line",
         [](entity& e, testArchive&) {
             // Three points on one line span no plane, so the rebuild that follows cannot give
             // this face a normal.
             e.getBrush().faceAt(5)->w = windingOf({{0, 0, 0}, {32, 0, 0}, {64, 0, 0}});
             rebuildFaces(e.getBrush());
         },
         NORMAL_CHECK_TOLERANCE,
         {{5, 12}}},
        {"unknown texture",
         [](entity& e, testArchive& a) { e.getBrush().faceAt(2)->tex = a.findTexture("nosuch"); },
         NORMAL_CHECK_TOLERANCE,
         {{2, 11}}},
        {"unknown texture on a faulty face",
         [](entity& e, testArchive& a) {
             // The texture test is independent of the geometry test: this face reports both,
             // geometry first.
             e.getBrush().faceAt(4)->tex = &a.placeholder;
             e.getBrush().faceAt(4)->w->points[3].p[2] += 0.05f;
         },
         STRICT_CHECK_TOLERANCE,
         {{4, 5}, {4, 11}}},
    };
    for (const checkCase& c : cases) {
        SCOPED_TRACE(c.what);
        fakePrompts prompts;
        testArchive archive;
        auto e = cubeEntity(archive);
        c.change(*e, archive);
        EXPECT_EQ(check(*e, {&archive}, c.tolerance), c.expected);
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// Without any archive (a map with "wad" "") names resolve to the shared unresolved texture, and
// those faces are unknown as much as an archive's placeholder is.
TEST(checkEntity, facesNoArchiveKnowsAreUnknownEvenWithoutArchives) {
    testArchive archive;
    placeholderArchive none("");
    for (const wadList& wads : {wadList{}, wadList{&none}, wadList{&archive}}) {
        // The other faces keep the archive's known texture even when the list lacks that archive,
        // and they are not reported: a face is not faulted merely because its texture's archive is
        // unlisted.
        auto e = cubeEntity(archive);
        e->getBrush().faceAt(1)->tex = resolveTexture(wads, "nosuch");
        e->getBrush().faceAt(3)->tex = nullptr;
        EXPECT_EQ(
            check(*e, wads, NORMAL_CHECK_TOLERANCE),
            (std::vector<found>{{1, errorKind::unknownTexture}, {3, errorKind::unknownTexture}}))
            << wads.size();
    }
}

TEST(checkEntity, walksTheSubtreeDepthFirstInOrder) {
    testArchive archive;
    entity root;
    // The root takes ownership and the raw pointers stay usable for the comparison. As b is a's
    // child, its error must come between those of a and c.
    entity* a = root.addChild(cubeEntity(archive));
    entity* b = a->addChild(cubeEntity(archive));
    entity* c = root.addChild(cubeEntity(archive));
    a->setKey("origin", "0 0 0");
    b->getBrush().faceAt(3)->tex = &archive.placeholder;
    c->setKey("origin", "0 0 0");

    linkedList<errorDef> list;
    checkEntity(root, list, {&archive}, NORMAL_CHECK_TOLERANCE);
    std::vector<std::tuple<entity*, int, uint32_t>> got;
    for (const errorDef* d : list)
        got.emplace_back(d->ent, d->faceIndex, d->kind);
    EXPECT_EQ(got, (std::vector<std::tuple<entity*, int, uint32_t>>{
                       {a, WHOLE_BRUSH, 13}, {b, 3, 11}, {c, WHOLE_BRUSH, 13}}));
}

TEST(faceCheck, firstFailingTestDecides) {
    struct faceCase {
        const char* what;
        std::vector<vec3> points; // empty: no winding
        plane pl;
        float tolerance;
        uint32_t kind;
    };
    // Corners must run clockwise seen from the side the normal points to, here from above; the
    // square listed the other way round gives kind 7.
    const plane ground{{0, 0, 1}, 0};
    // Each row may break several rules, and the kind is that of the first one tested. The point
    // (-12000, 20000, 0) passes both limits and gives 3, not 4. The short edge from (0, 64) to
    // (0.05, 64.05) is about 0.07 long, below 0.1. In the last row every coordinate of 0.3 rounds
    // to 0, so the three corners become one point and no plane remains.
    const faceCase cases[] = {
        {"sound square", {{0, 0, 0}, {0, 64, 0}, {64, 64, 0}, {64, 0, 0}}, ground, 0.1f, 0},
        {"no winding", {}, ground, 0.1f, 1},
        {"two points", {{0, 0, 0}, {0, 64, 0}}, ground, 0.1f, 2},
        {"beyond 18000", {{0, 0, 0}, {0, 18000.5f, 0}, {64, 0, 0}}, ground, 0.1f, 3},
        {"exactly 18000 is only visible extent",
         {{0, 0, 0}, {0, 18000, 0}, {64, 0, 0}},
         ground,
         0.1f,
         4},
        {"bogus beats visible in one point",
         {{0, 0, 0}, {-12000, 20000, 0}, {64, 0, 0}},
         ground,
         0.1f,
         3},
        {"exactly -10000", {{-10000, 0, 0}, {0, 64, 0}, {64, 0, 0}}, ground, 0.1f, 4},
        {"0.05 off, normal", {{0, 0, 0}, {0, 64, 0}, {64, 64, 0.05f}, {64, 0, 0}}, ground, 0.1f, 0},
        {"0.05 off, strict",
         {{0, 0, 0}, {0, 64, 0}, {64, 64, 0.05f}, {64, 0, 0}},
         ground,
         0.01f,
         5},
        {"edge shorter than 0.1",
         {{0, 0, 0}, {0, 64, 0}, {0.05f, 64.05f, 0}, {64, 64, 0}, {64, 0, 0}},
         ground,
         0.1f,
         6},
        {"dent", {{0, 0, 0}, {0, 64, 0}, {32, 16, 0}, {64, 64, 0}, {64, 0, 0}}, ground, 0.1f, 7},
        {"wound the wrong way", {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}}, ground, 0.1f, 7},
        {"no normal", {{0, 0, 0}, {32, 0, 0}, {64, 0, 0}}, {{0, 0, 0}, 0}, 0.1f, 12},
        // Truncated, these corners would lie on a line; the face is written with rounded ones,
        // which give its plane.
        {"corners on a line once truncated",
         {{0, 0, 0}, {10, 0.5f, 0}, {20, 0.9f, 0}},
         ground,
         0.1f,
         0},
        {"no plane once written as whole numbers",
         {{0, 0, 0}, {0, 0.3f, 0}, {0.3f, 0.3f, 0}},
         ground,
         0.1f,
         12},
    };
    for (const faceCase& c : cases) {
        SCOPED_TRACE(c.what);
        face f;
        // Taken from the row and not computed from the points, so that points can disagree with
        // their plane.
        f.pl = c.pl;
        if (!c.points.empty()) {
            f.w = std::make_unique<winding>();
            for (const vec3& p : c.points)
                f.w->points.push_back({p, 0, 0});
        }
        EXPECT_EQ(faceCheck(f, c.tolerance), c.kind);
    }
}

TEST(mapErrors, linesNameTheEntityAndTheFace) {
    entity door;
    // Without a name key the line says "Unnamed brush", and a whole-brush error leaves out the
    // face number.
    errorDef whole(&door, WHOLE_BRUSH, 8);
    EXPECT_EQ(formatErrorLine(whole), "16 or more faces, Unnamed brush");
    door.setKey("XMPentityname", "door1");
    errorDef onFace(&door, 3, 5);
    EXPECT_EQ(formatErrorLine(onFace), "Point off plane, brush named: door1, face 3");
    errorDef noNormal(&door, 0, 12);
    EXPECT_EQ(formatErrorLine(noNormal), "Brush plane with no normal, brush named: door1, face 0");
    EXPECT_STREQ(errorText(13), "Entity with brush and origin");
    EXPECT_STREQ(errorText(14), "No error");
}
