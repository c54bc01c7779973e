// Every real map of the shared corpus survives saving: written, read back and written again it
// gives the same bytes in both formats, and its brushes, entities and face planes come back.

#include "document/mapWriter.h"
#include "edit/mapCheck.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path corpus = CINDRAL_CORPUS_DIR;

std::vector<fs::path> corpusMaps() {
    std::vector<fs::path> out;
    if (fs::is_directory(corpus / "maps"))
        for (const auto& e : fs::directory_iterator(corpus / "maps"))
            if (e.path().extension() == ".map")
                out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where two texts first differ, as "line N: <a> | <b>", so a failure shows the line at fault
// instead of two megabytes of map.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b)
        return {};
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(sa, la));
        const bool gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb)
            return "texts differ only in their last line break";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + ": \"" + (ga ? la : "<end>") + "\" | \"" +
                   (gb ? lb : "<end>") + "\"";
    }
}

void collectPlanes(const entity& e, std::vector<plane>& out) {
    for (const auto& f : e.getBrush().getFaces())
        out.push_back(f->pl);
    for (const entity* child : e.getEntityList())
        collectPlanes(*child, out);
}

// The planes of a read of the map against those of the first read, face by face in tree order.
void expectSamePlanes(const std::vector<plane>& a, const entity& actual, const char* what) {
    std::vector<plane> b;
    collectPlanes(actual, b);
    ASSERT_EQ(a.size(), b.size()) << what;
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool same = std::fabs(a[i].distance - b[i].distance) < 0.1f;
        for (int k = 0; k < 3; ++k)
            same = same && std::fabs(a[i].normal[k] - b[i].normal[k]) < 0.01f;
        if (!same && off++ < 5)
            ADD_FAILURE() << what << ": face " << i << " plane (" << a[i].normal[0] << " "
                          << a[i].normal[1] << " " << a[i].normal[2] << " " << a[i].distance
                          << ") came back as (" << b[i].normal[0] << " " << b[i].normal[1] << " "
                          << b[i].normal[2] << " " << b[i].distance << ")";
    }
    EXPECT_EQ(off, 0u) << what << ": faces whose plane moved";
}

void saveCheck(mapEntity& document) {
    linkedList<errorDef> errors;
    checkEntity(document, errors, document.getWads(), NORMAL_CHECK_TOLERANCE);
}

std::size_t countGameEntities(const entity& e) {
    std::size_t n = 0;
    for (const entity* child : e.getEntityList())
        n += (child->getClass()->isGameEntity() ? 1 : 0) + countGameEntities(*child);
    return n;
}

TEST(mapWriterCorpus, everyMapRoundTripsByteForByteInBothFormats) {
    const auto maps = corpusMaps();
    if (maps.empty())
        GTEST_SKIP() << "no corpus maps at " << corpus / "maps";
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        fakePrompts prompts;
        fakeResources resources;
        const mapWriteSettings settings;
        std::string error;
        auto original = readMapText(fileText(path), resources).document;
        // As read: the map check below rebuilds planes from polygon corners.
        std::vector<plane> planes;
        collectPlanes(*original, planes);

        std::string a, b, c, d;
        ASSERT_TRUE(writeXmp(*original, settings, a, error)) << error;
        auto fromA = readMapText(a, resources).document;
        ASSERT_TRUE(writeXmp(*fromA, settings, b, error)) << error;
        EXPECT_EQ(firstDifference(a, b), "") << "extended format";
        expectSamePlanes(planes, *fromA, "extended format");

        // The .map round trip goes the way File/Save goes: the map check runs first, and it
        // rebuilds every face's plane from three corners of its polygon.
        saveCheck(*original);
        ASSERT_TRUE(writeMap(*original, settings, 0, c, error)) << error;
        auto fromC = readMapText(c, resources).document;
        expectSamePlanes(planes, *fromC, ".map format");
        saveCheck(*fromC);
        ASSERT_TRUE(writeMap(*fromC, settings, 0, d, error)) << error;
        EXPECT_EQ(firstDifference(c, d), "") << ".map format";

        // The extended format keeps every entity; the .map format every game entity and every
        // brush with faces (a brush that lost all its faces when it was read has nothing to
        // write).
        EXPECT_EQ(fromA->countEntities(), original->countEntities());
        EXPECT_EQ(fromA->countBrushes(), original->countBrushes());
        EXPECT_EQ(countGameEntities(*fromC), countGameEntities(*original));
        EXPECT_EQ(fromC->countBrushes(), original->countBrushes());
        EXPECT_EQ(prompts.countCaption("ASSERTION FAILURE"), 0u);
    }
}

} // namespace
