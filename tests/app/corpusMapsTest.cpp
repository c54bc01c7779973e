// Every real map of the shared corpus opens the way the editor opens it.

#include "app/resources.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "edit/mapCheck.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path corpus = CINDRAL_CORPUS_DIR;

std::vector<fs::path> mapsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".map")
                out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// An independent count of the blocks of a map: top-level blocks are entities, blocks one level
// down are brushes. Comments and quoted text are skipped.
struct blockCount {
    std::size_t entities = 0;
    std::size_t brushes = 0;
};

bool standalone(const std::string& text, std::size_t i) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return (i == 0 || blank(text[i - 1])) && (i + 1 == text.size() || blank(text[i + 1]));
}

blockCount countBlocks(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    blockCount c;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (ch == '"') {
            i = text.find('"', i + 1);
            if (i == std::string::npos)
                break;
        } else if (ch == '{' && standalone(text, i)) { // "{fence" is a texture name
            if (depth == 0)
                ++c.entities;
            else if (depth == 1)
                ++c.brushes;
            ++depth;
        } else if (ch == '}' && standalone(text, i)) {
            --depth;
        }
    }
    return c;
}

std::size_t countGameEntities(const entity& e) {
    std::size_t n = 0;
    for (const entity* child : e.getEntityList())
        n += (child->getClass()->isGameEntity() ? 1 : 0) + countGameEntities(*child);
    return n;
}

// Brushes that came out of building with fewer than four faces that have a polygon: a solid
// needs four, so such a brush lost planes on the way in (as brushes with decimal points did
// when their coordinates were cut to integers).
std::size_t countCollapsedBrushes(const entity& e) {
    std::size_t n = 0;
    if (e.getNumFaces() > 0) {
        int withPolygon = 0;
        for (const auto& f : e.getBrush().getFaces())
            withPolygon += f->w && f->w->numpoints() >= 3 ? 1 : 0;
        n += withPolygon < 4 ? 1 : 0;
    }
    for (const entity* child : e.getEntityList())
        n += countCollapsedBrushes(*child);
    return n;
}

bool isLaterGamesMap(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.starts_with("spirit2") || name.starts_with("spirit3");
}

// The classic maps and the Valve 220 ones.
TEST(corpusMaps, everyQuakeMapOpensWithAllItsBlocksAndBrushes) {
    auto maps = mapsIn(corpus / "maps");
    for (const fs::path& path : mapsIn(corpus / "maps-other-formats"))
        if (!isLaterGamesMap(path))
            maps.push_back(path);
    if (maps.empty())
        GTEST_SKIP() << "no corpus at " << corpus;
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        fakePrompts prompts;
        applicationResources resources;
        resources.loadDefaults({}, (corpus / "qc" / "misc.qc").string());
        prompts.messages.clear(); // the .qc's own problems are not the map's
        const auto document = openMapFile(path.string(), 0, resources);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(prompts.countCaption("ASSERTION FAILURE"), 0u);
        EXPECT_EQ(prompts.countCaption("Parsing Error"), 0u);
        EXPECT_EQ(prompts.countCaption("Error! Quit?"), 0u);

        const blockCount expected = countBlocks(path);
        EXPECT_EQ(countGameEntities(*document), expected.entities - 1); // the worldspawn is the document
        EXPECT_EQ(countBrushEntities(*document), expected.brushes);
        EXPECT_EQ(document->countBrushes(), expected.brushes); // every one with faces
        EXPECT_EQ(countCollapsedBrushes(*document), 0u);
        // The map check judges faces by the planes they are built from and written with: a real
        // map's sound faces are neither off their planes nor without normal (e3m6 once gave 28).
        linkedList<errorDef> errors;
        checkEntity(*document, errors, document->getWads(), NORMAL_CHECK_TOLERANCE);
        for (const errorDef* e : errors)
            if (e->kind < errorKind::faces16 || e->kind == errorKind::noNormal)
                ADD_FAILURE() << formatErrorLine(*e);
        EXPECT_EQ(document->getEntityList().count(), 1u); // everything in the "import" layer
    }
}

// Quake 2 and Quake 3 maps are refused with one message, not read in part with a message per
// face.
TEST(corpusMaps, mapsOfLaterGamesAreRefusedWithOneMessage) {
    std::vector<fs::path> maps;
    for (const fs::path& path : mapsIn(corpus / "maps-other-formats"))
        if (isLaterGamesMap(path))
            maps.push_back(path);
    if (maps.empty())
        GTEST_SKIP() << "no corpus at " << corpus;
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        fakePrompts prompts;
        applicationResources resources;
        resources.useEmptyDefaults();
        EXPECT_EQ(openMapFile(path.string(), 0, resources), nullptr);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_NE(prompts.messages[0].text.find("uses a face format Cindral does not read: line"),
                  std::string::npos)
            << prompts.messages[0].text;
    }
}

} // namespace
