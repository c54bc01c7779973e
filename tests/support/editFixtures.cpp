/*
 * Builds the documents that editing tests start from and damages brushes on request. The text
 * helpers nest: cuboid blocks go into layers, layers into a worldspawn, and editMap reads the
 * result into a document whose entities are reached by index. xmpText turns a document back into
 * text for comparison. The last two functions change a face's points in memory and leave its plane
 * as it was.
 */
#include "support/editFixtures.h"

#include "document/mapWriter.h"

#include <gtest/gtest.h>

// Relies on `resources` being declared before `doc`: it is ready when the text is read, and it is
// destroyed after the document that points into it.
editMap::editMap(const std::string& text) : doc(readMapText(text, resources).document) {}

entity& editMap::layer(std::size_t i) const {
    return *doc->getEntityList().itemAt(i);
}

entity& editMap::at(std::size_t l, std::size_t i) const {
    return *layer(l).getEntityList().itemAt(i);
}

std::string worldspawnText(const std::string& inside) {
    // The closing brace follows `inside` directly, so `inside` must be empty or end with a
    // newline.
    return "{\n\"classname\" \"worldspawn\"\n" + inside + "}\n";
}

std::string layerText(const std::string& name, const std::string& inside) {
    return "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"" + name + "\"\n\"XMPstate\" \"0\"\n" +
           inside + "}\n";
}

std::string sampleMapText() {
    const std::string door = "{\n\"classname\" \"func_door\"\n\"XMPentityname\" \"door\"\n" +
                             cuboidText(256, 0, 0, 272, 64, 64) +
                             cuboidText(256, 64, 0, 272, 128, 64) + "}\n";
    const std::string light = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 96\"\n}\n";
    // Tests address these children by index, so their order matters: in "walls" the cuboids are 0
    // and 1, the door 2 and the light 3.
    return worldspawnText(layerText("walls", cuboidText(0, 0, 0, 64, 64, 64) +
                                                 cuboidText(128, 0, 0, 192, 64, 64) + door +
                                                 light) +
                          layerText("details", cuboidText(0, 128, 0, 32, 160, 32)));
}

std::string xmpText(mapEntity& doc) {
    std::string text;
    std::string error;
    EXPECT_TRUE(writeXmp(doc, mapWriteSettings{}, text, error)) << error;
    return text;
}

void dentFirstFace(entity& brush) {
    auto& points = brush.getBrush().faceAt(0)->w->points;
    // A triangle would not do: its point would land on the opposite edge and leave the outline
    // convex. A failed ASSERT leaves only this function, not the calling test.
    ASSERT_GE(points.size(), 4u);
    // Halfway from the centre of the other corners towards the opposite one: inside the polygon.
    const std::size_t others = points.size() - 1;
    const vec3& opposite = points[points.size() / 2].p;
    for (int axis = 0; axis < 3; ++axis) {
        double centre = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            centre += points[i].p[axis];
        centre /= static_cast<double>(others);
        // For a square with corners (0, 0), (64, 0), (64, 64), (0, 64), the other three average
        // 42.67 on each axis, so the first point moves to (53.33, 53.33). That is beyond the
        // diagonal joining its neighbours, which makes the corner point inwards.
        points[0].p[axis] = static_cast<float>((centre + opposite[axis]) / 2);
    }
}

void liftFirstPoint(entity& brush, double by) {
    // Only the point moves; `pl` keeps its values, so the polygon and its plane no longer agree.
    face& f = *brush.getBrush().faceAt(0);
    for (int axis = 0; axis < 3; ++axis)
        f.w->points[0].p[axis] =
            static_cast<float>(f.w->points[0].p[axis] + f.pl.normal[axis] * by);
}
