// Every real map of the shared corpus survives saving: written, read back and written again it
// gives the same bytes in both formats, its brushes, entities and face planes come back, and
// every face is written with the very points it was read with.

#include "document/mapWriter.h"
#include "edit/mapCheck.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path corpus = CINDRAL_CORPUS_DIR;

// The classic maps and the Valve 220 maps of the corpus (the maps of later games among the
// other formats are refused on reading).
std::vector<fs::path> corpusMaps() {
    std::vector<fs::path> out;
    for (const char* folder : {"maps", "maps-other-formats"})
        if (fs::is_directory(corpus / folder))
            for (const auto& e : fs::directory_iterator(corpus / folder))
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

// The explicit texture axes of every face in tree order (zero axes for a classic face).
void collectAxes(const entity& e, std::vector<textureAxes>& out) {
    for (const auto& f : e.getBrush().getFaces())
        out.push_back(f->axes ? *f->axes : textureAxes{});
    for (const entity* child : e.getEntityList())
        collectAxes(*child, out);
}

void expectSameAxes(const std::vector<textureAxes>& a, const entity& actual, const char* what) {
    std::vector<textureAxes> b;
    collectAxes(actual, b);
    EXPECT_TRUE(a == b) << what << ": texture axes changed";
}

// The planes of a read of the map against those of the first read, face by face in tree order.
void expectSamePlanes(const std::vector<plane>& a, const entity& actual, const char* what) {
    std::vector<plane> b;
    collectPlanes(actual, b);
    ASSERT_EQ(a.size(), b.size()) << what;
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool same = std::fabs(a[i].distance - b[i].distance) < 1e-6;
        for (int k = 0; k < 3; ++k)
            same = same && std::fabs(a[i].normal[k] - b[i].normal[k]) < 1e-6;
        if (!same && off++ < 5)
            ADD_FAILURE() << what << ": face " << i << " plane (" << a[i].normal[0] << " "
                          << a[i].normal[1] << " " << a[i].normal[2] << " " << a[i].distance
                          << ") came back as (" << b[i].normal[0] << " " << b[i].normal[1] << " "
                          << b[i].normal[2] << " " << b[i].distance << ")";
    }
    EXPECT_EQ(off, 0u) << what << ": faces whose plane moved";
}

// A number as the writer formats it: a whole number as an integer, anything else as the shortest
// decimal that reads back to the same double.
std::string formatted(std::string_view word) {
    double v = 0;
    std::from_chars(word.data(), word.data() + word.size(), v);
    char text[400];
    char* end = v == std::trunc(v) && std::fabs(v) < 1e15
                    ? std::to_chars(text, text + sizeof text, static_cast<long long>(v)).ptr
                    : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// The three points of every face line of a map text, in file order, each number formatted as
// the writer formats it: "( x y z ) ( x y z ) ( x y z )".
std::vector<std::string> facePoints(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '(')
            continue;
        std::istringstream words(line.substr(start));
        std::string word, points;
        for (int i = 0; i < 15 && words >> word; ++i)
            points += (i ? " " : "") + (word == "(" || word == ")" ? word : formatted(word));
        out.push_back(points);
    }
    return out;
}

// Every face of the document, written, carries the points of a face line of the original file,
// in file order (faces that building dropped have no line in the output).
void expectPointsAsRead(const std::string& original, const std::string& written,
                        std::size_t faces) {
    const std::vector<std::string> read = facePoints(original);
    const std::vector<std::string> out = facePoints(written);
    EXPECT_EQ(out.size(), faces);
    std::size_t at = 0;
    for (const std::string& points : out) {
        while (at < read.size() && read[at] != points)
            ++at;
        if (at == read.size()) {
            ADD_FAILURE() << "written with points that were not read: " << points;
            return;
        }
        ++at;
    }
}

std::size_t countFaces(const entity& e) {
    std::size_t n = static_cast<std::size_t>(e.getNumFaces());
    for (const entity* child : e.getEntityList())
        n += countFaces(*child);
    return n;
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
        const std::string text = fileText(path);
        readResult read = readMapText(text, resources);
        if (read.refused)
            continue; // a later game's map: the reader test sees that it is refused
        auto original = std::move(read.document);
        std::vector<plane> planes;
        collectPlanes(*original, planes);
        std::vector<textureAxes> axes;
        collectAxes(*original, axes);

        std::string a, b, c, d;
        ASSERT_TRUE(writeXmp(*original, settings, a, error)) << error;
        auto fromA = readMapText(a, resources).document;
        ASSERT_TRUE(writeXmp(*fromA, settings, b, error)) << error;
        EXPECT_EQ(firstDifference(a, b), "") << "extended format";
        expectSamePlanes(planes, *fromA, "extended format");
        expectSameAxes(axes, *fromA, "extended format");

        // The .map round trip goes the way File/Save goes: the map check runs first, and it
        // leaves the faces as they are.
        saveCheck(*original);
        ASSERT_TRUE(writeMap(*original, settings, 0, c, error)) << error;
        expectPointsAsRead(text, c, countFaces(*original));
        auto fromC = readMapText(c, resources).document;
        expectSamePlanes(planes, *fromC, ".map format");
        expectSameAxes(axes, *fromC, ".map format");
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
