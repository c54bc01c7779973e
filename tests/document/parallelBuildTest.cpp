// Brush building on both cores after the text is read gives what building each brush as it is
// read gives: on every corpus map, and on a map whose reading shows messages between brushes
// (the pending brushes are built before each message, so the messages keep their order).

#include "document/brushBuild.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct readOutcome {
    readResult read;
    std::vector<recordedPrompt> messages;
};

// Reads `text` as the editor does, building each brush as it is read (`threads` 0) or after the
// text with a deferred build of `threads` threads.
readOutcome readWith(const std::string& text, unsigned threads) {
    fakePrompts prompts;
    fakeResources resources;
    readOutcome out;
    if (threads == 0) {
        out.read = readMapText(text, resources);
    } else {
        deferredBrushBuild building(threads);
        out.read = readMapText(text, resources);
        building.finish();
    }
    out.messages = prompts.messages;
    return out;
}

// The two trees hold the same entities with the same faces, windings and boxes, bit for bit.
void expectSameTree(const entity& a, const entity& b, const std::string& where) {
    ASSERT_EQ(a.getNumFaces(), b.getNumFaces()) << where;
    const brush& ba = a.getBrush();
    const brush& bb = b.getBrush();
    EXPECT_EQ(ba.mins, bb.mins) << where;
    EXPECT_EQ(ba.maxs, bb.maxs) << where;
    for (int i = 0; i < ba.getNumFaces(); ++i) {
        const face& fa = *ba.faceAt(i);
        const face& fb = *bb.faceAt(i);
        EXPECT_EQ(fa.name, fb.name) << where;
        EXPECT_EQ(fa.points, fb.points) << where;
        ASSERT_EQ(static_cast<bool>(fa.w), static_cast<bool>(fb.w)) << where;
        if (!fa.w)
            continue;
        ASSERT_EQ(fa.w->points.size(), fb.w->points.size()) << where << " face " << i;
        for (std::size_t k = 0; k < fa.w->points.size(); ++k) {
            EXPECT_EQ(fa.w->points[k].p, fb.w->points[k].p) << where << " face " << i;
            EXPECT_EQ(fa.w->points[k].s, fb.w->points[k].s) << where << " face " << i;
            EXPECT_EQ(fa.w->points[k].t, fb.w->points[k].t) << where << " face " << i;
        }
    }
    const auto& ca = a.getEntityList();
    const auto& cb = b.getEntityList();
    ASSERT_EQ(ca.count(), cb.count()) << where;
    auto ib = cb.begin();
    for (const entity* child : ca) {
        expectSameTree(*child, **ib, where);
        ++ib;
    }
}

void expectSameMessages(const std::vector<recordedPrompt>& a, const std::vector<recordedPrompt>& b,
                        const std::string& where) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].caption, b[i].caption) << where;
        EXPECT_EQ(a[i].text, b[i].text) << where;
    }
}

void expectSameAsSerial(const std::string& text, const std::string& where) {
    const readOutcome serial = readWith(text, 0);
    for (unsigned threads : {1u, 2u, 3u}) {
        const readOutcome parallel = readWith(text, threads);
        const std::string label = where + " with " + std::to_string(threads) + " threads";
        ASSERT_EQ(serial.read.refused, parallel.read.refused) << label;
        expectSameMessages(serial.messages, parallel.messages, label);
        expectSameTree(*serial.read.document, *parallel.read.document, label);
    }
}

} // namespace

TEST(deferredBrushBuild, corpusMapsBuildAsWhenEachBrushIsBuiltAsRead) {
    const fs::path corpus = CINDRAL_CORPUS_DIR;
    if (!fs::is_directory(corpus / "maps"))
        GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<fs::path> maps;
    for (const char* folder : {"maps", "maps-other-formats"})
        if (fs::is_directory(corpus / folder))
            for (const auto& e : fs::directory_iterator(corpus / folder))
                if (e.path().extension() == ".map")
                    maps.push_back(e.path());
    std::sort(maps.begin(), maps.end());
    ASSERT_FALSE(maps.empty());
    for (const fs::path& path : maps) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        expectSameAsSerial(text.str(), path.filename().string());
    }
}

// Messages of reading between many brushes: a bad character, a brush with too many faces and a
// bad number, each after hundreds of brushes, and a brush whose planes leave a face without a
// polygon (the face is dropped).
TEST(deferredBrushBuild, messagesBetweenBrushesKeepTheirOrder) {
    std::string text = "{\n\"classname\" \"worldspawn\"\n";
    for (int i = 0; i < 1500; ++i) {
        const int x = (i % 40) * 64;
        const int y = (i / 40) * 64;
        if (i == 300)
            text += "}\n{\n\"classname\" \"func_wall\"\n";
        if (i == 400)
            text += "#\n";
        std::string brush = cuboidText(x, y, 0, x + 32, y + 32, 32);
        if (i == 700) // a seventh plane beyond the box: it bounds no face
            brush.insert(brush.size() - 2,
                         "( 0 0 1000 ) ( 0 1 1000 ) ( 1 0 1000 ) wall 0 0 0 1 1\n");
        if (i == 900) {
            std::string extra;
            for (int k = 0; k < 60; ++k)
                extra += "( 0 0 " + std::to_string(40 + k) + " ) ( 0 1 " + std::to_string(40 + k) +
                         " ) ( 1 0 " + std::to_string(40 + k) + " ) wall 0 0 0 1 1\n";
            brush.insert(brush.size() - 2, extra);
        }
        if (i == 1000) // faces, a key, then more faces of the same brush
            brush.insert(brush.size() - 2,
                         "\"wad\" \"x.wad\"\n( 0 0 20 ) ( 0 1 20 ) ( 1 0 20 ) wall 0 0 0 1 1\n");
        if (i == 1200)
            brush.insert(brush.size() - 2, "( 0 0 x ) ( 0 1 0 ) ( 1 0 0 ) wall 0 0 0 1 1\n");
        text += brush;
    }
    text += "}\n";
    const readOutcome serial = readWith(text, 0);
    EXPECT_GE(serial.messages.size(), 3u);
    expectSameAsSerial(text, "generated map");
}
