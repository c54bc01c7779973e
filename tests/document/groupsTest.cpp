/*
 * Covers bringing other map files into the open one, as new layers or as an embedded box, and
 * writing a selection out as a file. Reading goes through a reader function passed in by the
 * caller, so the tests supply group text from memory and can note the flags they are called with.
 * Saving writes real files into a scratch folder. The failure cases check that the map, its undo
 * history and the list of recent groups stay as they were.
 */
#include "document/groups.h"
#include "document/embed.h"
#include "document/entityClass.h"
#include "document/mapWriter.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for the files one test writes, removed afterwards.
struct scratchFolder {
    fs::path path;
    scratchFolder() {
        // The process id and the test's name keep runs at the same time out of each other's files;
        // a leftover folder of the same name is cleared before use.
        path = fs::temp_directory_path() /
               ("cindral-groups-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~scratchFolder() { fs::remove_all(path); }
};

// Reads the bytes unchanged, without any translation of line ends, so the checks see what was
// written.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Serves the group file's text as if it were read from disk.
mapReaderFunction readerOf(editMap& m, const std::string& text,
                           std::vector<uint32_t>* flags = nullptr) {
    // The text is copied into the function, but the map is held by reference and must outlive it.
    // The file name is ignored, so any name gives the same text.
    return [&m, text, flags](const std::string&, uint32_t readFlags) {
        if (flags)
            flags->push_back(readFlags);
        return readMapText(text, m.resources).document;
    };
}

TEST(groups, everyLayerOfTheGroupFileBecomesANewNamedLayer) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    // The first entry differs from the inserted name only in case. It counts as the same file and
    // is replaced by the new spelling, so "other.xmp" stays second.
    std::array<std::string, 8> recent{"c:\\G\\DOOR.XMP", "other.xmp"};
    std::vector<uint32_t> flags;
    const std::string group =
        worldspawnText("\"wad\" \"doors.wad\"\n" + layerText("a", cuboidText(0, 0, 0, 8, 8, 8)) +
                       layerText("b", ""));
    ASSERT_TRUE(insertGroup(*m.doc, "C:\\g\\door.xmp", readerOf(m, group, &flags), recent));
    EXPECT_EQ(flags, (std::vector<uint32_t>{readFlags::forInsertion}));
    // Two layers of the sample and two from the group. Both new ones go into a single undo step,
    // checked at the end.
    ASSERT_EQ(m.doc->getEntityList().count(), 4u);
    EXPECT_EQ(*m.layer(2).getKey("XMPentityname"), "a (C:\\g\\door.xmp)");
    EXPECT_EQ(*m.layer(3).getKey("XMPentityname"), "b (C:\\g\\door.xmp)");
    EXPECT_EQ(m.layer(2).getClass(), m.doc->getClassList()->lookup("layer"));
    EXPECT_EQ(m.at(2, 0).getNumFaces(), 6);
    ASSERT_EQ(m.doc->getWads().size(), 1u);
    EXPECT_EQ(m.doc->getWads()[0]->fileName(), "doors.wad");
    EXPECT_EQ(recent[0], "C:\\g\\door.xmp");
    EXPECT_EQ(recent[1], "other.xmp");
    EXPECT_EQ(recent[2], "");
    EXPECT_TRUE(m.doc->isModified());
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u);
}

TEST(groups, aGroupFileThatCannotBeReadChangesNothing) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    std::array<std::string, 8> recent{};
    const std::string before = xmpText(*m.doc);
    // A reader that gives null stands for a file that could not be read.
    EXPECT_FALSE(insertGroup(
        *m.doc, "missing.xmp", [](const std::string&, uint32_t) { return nullptr; }, recent));
    EXPECT_EQ(xmpText(*m.doc), before);
    EXPECT_EQ(recent[0], "");
    EXPECT_EQ(m.doc->getUndo().stepCount(), 0u);
}

TEST(groups, recentGroupsPutTheNameFirstOnceAndDropTheEighth) {
    // "two" and "TWO" both go before the name is put in front, which leaves seven names and an
    // empty last place.
    std::array<std::string, 8> recent{"1", "two", "3", "TWO", "5", "6", "7", "8"};
    rememberGroup(recent, "two");
    EXPECT_EQ(recent, (std::array<std::string, 8>{"two", "1", "3", "5", "6", "7", "8", ""}));
    rememberGroup(recent, "new");
    EXPECT_EQ(recent, (std::array<std::string, 8>{"new", "two", "1", "3", "5", "6", "7", "8"}));
    // The list is full now, so adding at the front pushes "8" off the end.
    rememberGroup(recent, "newer");
    EXPECT_EQ(recent[7], "7");
    rememberGroup(recent, std::string(600, 'x'));
    EXPECT_EQ(recent[0], "newer") << "a name too long to store is not remembered";
}

TEST(groups, savingAGroupWritesOnlyTheSelectionInTheFormatOfTheName) {
    fakePrompts prompts;
    scratchFolder folder;
    editMap m(sampleMapText());
    m.doc->getSelection().add(&m.at(0, 0));
    m.doc->getSelection().add(&m.at(0, 2));
    const std::string before = xmpText(*m.doc);

    // The extension in capitals still selects the plain map format, in which no XMP keys may
    // appear.
    const fs::path mapName = folder.path / "door.MAP";
    ASSERT_TRUE(saveGroup(*m.doc, mapName.string(), mapWriteSettings{}));
    const std::string map = fileText(mapName);
    EXPECT_EQ(map.rfind(std::string(mapFileHeader()), 0), 0u);
    EXPECT_EQ(map.find("XMP"), std::string::npos);
    EXPECT_NE(map.find("\"classname\" \"func_door\""), std::string::npos);
    EXPECT_EQ(map.find("( 128 "), std::string::npos) << "brush B was not selected";
    EXPECT_NE(map.find("( 64 "), std::string::npos) << "brush A was";

    // Without an extension the name gets .xmp, and the extended format keeps the XMP keys.
    ASSERT_TRUE(saveGroup(*m.doc, (folder.path / "door").string(), mapWriteSettings{}));
    const std::string xmp = fileText(folder.path / "door.xmp");
    EXPECT_NE(xmp.find("\"XMPentityname\" \"layer1\""), std::string::npos);
    EXPECT_NE(xmp.find("\"XMPentityname\" \"door\""), std::string::npos);

    EXPECT_EQ(xmpText(*m.doc), before) << "the map itself is not changed";
    // The dot belongs to the folder, so this name has no extension yet.
    EXPECT_EQ(groupFileName("a.b/c"), "a.b/c.xmp");
    EXPECT_EQ(groupFileName("c.map"), "c.map");
}

TEST(groups, savingNothingAsksForASelection) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    // The folder does not exist either, yet the single message is about the selection: that is
    // what stops the save.
    EXPECT_FALSE(saveGroup(*m.doc, "/nonexistent/x.xmp", mapWriteSettings{}));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Cannot continue");
    EXPECT_EQ(prompts.messages[0].text, "Select some brushes first");
}

TEST(embed, theEmbeddedMapIsABoxOfItsExtentAtTheOrigin) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    m.doc->setCurrentLayer(&m.layer(1));
    std::vector<uint32_t> flags;
    entity* made = nullptr;
    // The light counts as a box reaching 8 units around its origin. It lowers the smallest y from
    // 0 to -8 and raises the largest z from 40 to 100.5 + 8 = 108.5; the cuboid sets the other
    // sides.
    const std::string room =
        worldspawnText(cuboidText(-16, 0, 8, 48, 32, 40) +
                       "{\n\"classname\" \"light\"\n\"origin\" \"0 0 100.5\"\n}\n");
    ASSERT_TRUE(embedMap(*m.doc, "rooms/room.map", readerOf(m, room, &flags), &made));
    // The embedded map is read for its extent, so its resources are not asked for.
    EXPECT_EQ(flags, (std::vector<uint32_t>{readFlags::noResources | readFlags::forInsertion}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentEntity(), &m.layer(1));
    EXPECT_EQ(made->getClass(), m.doc->getClassList()->lookup("embed"));
    EXPECT_EQ(*made->getKey("origin"), "0.000000 0.000000 0.000000");
    EXPECT_EQ(*made->getKey("XMPminx"), "-16");
    EXPECT_EQ(*made->getKey("XMPminy"), "-8");
    EXPECT_EQ(*made->getKey("XMPminz"), "8");
    EXPECT_EQ(*made->getKey("XMPmaxx"), "48");
    EXPECT_EQ(*made->getKey("XMPmaxy"), "32");
    EXPECT_EQ(*made->getKey("XMPmaxz"), "108.5");
    EXPECT_EQ(*made->getKey("XMPfilename"), "rooms/room.map");
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u);

    EXPECT_FALSE(
        embedMap(*m.doc, "gone.map", [](const std::string&, uint32_t) { return nullptr; }));
    // E and the box made above; the failed read added nothing.
    EXPECT_EQ(m.layer(1).getEntityList().count(), 2u);
}

} // namespace
