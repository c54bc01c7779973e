/*
 * Checks how resource names become loaded files, from resolving a name on disk to opening and
 * saving a map. A name is tried against the search path, a file already loaded is shared, and a
 * failed load shows a message and hands back the default. Tests that use applicationResources
 * therefore give it defaults first, through useEmptyDefaults or loadDefaults. fakePrompts collects
 * the messages so that their exact text can be compared, and recordingProgress does the same for
 * the steps of a map load.
 */
#include "app/resources.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/mapWriter.h"
#include "support/fakePrompts.h"
#include "support/recordingProgress.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class resourcesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cindral-res-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Creates the parent folders too, so a test can name a nested file directly. The default text
    // is for tests that care only that the file exists.
    std::string touch(const std::string& relative, const std::string& text = "x") {
        const fs::path p = fs::path(dir) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string dir;
};

TEST_F(resourcesFixture, dosStyleNamesFindTheFileOnDisk) {
    const std::string actual = touch("Gfx/Base.WAD");
    EXPECT_EQ(resolveExistingFile(actual), actual);
    // Backslashes count as slashes and letter case is ignored, yet the result has the spelling
    // found on disk: "\gfx\base.wad" gives "/Gfx/Base.WAD".
    EXPECT_EQ(resolveExistingFile(dir + "\\gfx\\base.wad"), actual);
    // The drive letter is dropped and the rest is taken as an absolute path.
    EXPECT_EQ(resolveExistingFile("c:" + dir + "/GFX/base.wad"), actual);
    EXPECT_EQ(resolveExistingFile(dir + "/gfx/other.wad"), "");
    EXPECT_EQ(resolveExistingFile(""), "");
}

TEST_F(resourcesFixture, searchPathKeepsNinePrefixesTheLastOneOverwritten) {
    searchPath path;
    // /d0/ to /d8/ fill the nine places; the tenth call replaces the last one, so /d8/ is lost and
    // /d7/ stays at index 7.
    for (int i = 0; i < 10; ++i)
        path.addSearchDirectory("/d" + std::to_string(i) + "/");
    ASSERT_EQ(path.prefixes().size(), 9u);
    EXPECT_EQ(path.prefixes()[7], "/d7/");
    EXPECT_EQ(path.prefixes()[8], "/d9/");

    searchPath found;
    found.addSearchDirectory("");
    found.addSearchDirectory(dir + "/");
    // The file is made after the prefixes were added, so the search has to look at the disk at the
    // time of the call. The first prefix yields nothing and the second one finds it.
    const std::string actual = touch("maps/ents.qc");
    EXPECT_EQ(found.find("maps\\ents.qc"), actual);
    EXPECT_EQ(found.find("nothing.qc"), "");
}

TEST_F(resourcesFixture, archivesAreSharedByNameAndExtensionWhateverTheFolder) {
    fakePrompts prompts;
    // An empty archive: "WAD2", no entries, the directory right after the header.
    touch("base.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
    applicationResources resources;
    resources.useEmptyDefaults();
    resources.getSearchPath().addSearchDirectory(dir + "/");
    // The folder given here is not the one the file is in; the archive is found by its file name
    // through the search directory.
    textureArchive* first = resources.loadWadFile("C:\\x\\base.wad", false);
    textureArchive* second = resources.loadWadFile("BASE.WAD", false);
    EXPECT_EQ(first, second);
    // Without this check, two loads that both fell back to the default archive would also compare
    // equal.
    EXPECT_NE(first, resources.defaultWadFile());
    EXPECT_TRUE(prompts.messages.empty());

    // A failed load never gives null: the caller gets the default archive and the user one
    // message.
    EXPECT_EQ(resources.loadWadFile("missing.wad", false), resources.defaultWadFile());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Error");
    EXPECT_EQ(prompts.messages[0].text, "Could not load wadfile \"missing.wad\", using default");
}

TEST_F(resourcesFixture, classListsAreSharedByTheirWholeName) {
    fakePrompts prompts;
    const std::string qc = touch("ents.qc", "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n");
    applicationResources resources;
    resources.loadDefaults({}, qc);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(resources.defaultClassList()->lookup("light")->getName(), "light");
    // The free function and the resources object must give the very same list, or entities classed
    // through one would not match the other.
    EXPECT_EQ(&defaultClassList(), resources.defaultClassList());
    // The default list was loaded under this full path, so asking for the path again returns it
    // instead of reading a second copy.
    EXPECT_EQ(resources.loadQcFile(qc, false), resources.defaultClassList());

    // Unlike archives, a class list with the same file name in another folder is a list of its
    // own.
    const std::string copy = touch("other/ents.qc", "/*QUAKED other (0 1 0) ?\n*/\n");
    EXPECT_NE(resources.loadQcFile(copy, false), resources.defaultClassList());
    EXPECT_EQ(resources.loadQcFile(dir + "/nope.qc", false), resources.defaultClassList());
    EXPECT_EQ(
        prompts.textsWithCaption("Error"),
        std::vector<std::string>{"Could not load .qc file \"" + dir + "/nope.qc\", using default"});
}

TEST_F(resourcesFixture, missingDefaultsGiveEmptyOnesAfterTheMessage) {
    fakePrompts prompts;
    applicationResources resources;
    resources.loadDefaults("quake.wad", "ents.qc");
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              (std::vector<std::string>{
                  "Could not load default wadfile quake.wad! Set the default in Options.",
                  "Could not load default .qc file ents.qc! Set the default in Options."}));
    ASSERT_NE(resources.defaultWadFile(), nullptr);
    // Looking up a name the list does not have gives the class "unknown", not null, so even an
    // empty list classes every entity.
    EXPECT_EQ(resources.defaultClassList()->lookup("light")->getName(), "unknown");
}

TEST_F(resourcesFixture, openingAMapAddsItsFolderAndClassesItsEntities) {
    fakePrompts prompts;
    const std::string qc = touch("ents.qc", "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n");
    const std::string map = touch("maps/room.map", "{\n\"classname\" \"worldspawn\"\n}\n"
                                                   "{\n\"classname\" \"light\"\n}\n");
    applicationResources resources;
    resources.loadDefaults({}, qc);
    recordingProgress loading;
    const auto doc = openMapFile(map, 0, resources, &loading);
    ASSERT_NE(doc, nullptr);
    // The count at the end of the advance call is 1 although the file has two entities, because
    // the worldspawn is not counted.
    EXPECT_EQ(loading.calls,
              (std::vector<std::string>{"begin " + map + " 2", "advance 0/0 1", "end"}));
    EXPECT_EQ(resources.getSearchPath().prefixes().back(), dir + "/maps/");
    // The map names no class list of its own, so its light is classed from the default one.
    EXPECT_EQ(doc->getCurrentLayer()->getEntityList().first()->getClass()->getName(), "light");
    EXPECT_EQ(doc->getFileName(), map);

    // Fifty entities of the worldspawn a step; the last step's count is every entity read, not
    // the pass's 0.
    std::string many = "{\n\"classname\" \"worldspawn\"\n";
    // The worldspawn is closed only after the loop, so all 120 entities are nested in it.
    for (int i = 0; i < 120; ++i)
        many += "{\n\"classname\" \"info_null\"\n}\n";
    many += "}\n";
    loading.calls.clear();
    ASSERT_NE(openMapFile(touch("maps/many.map", many), 0, resources, &loading), nullptr);
    // The calls are begin, three advances with the counts 50, 100 and 120, and end.
    ASSERT_EQ(loading.calls.size(), 5u);
    // "advance " is 8 characters long, so the search from 8 skips the first space and finds the
    // one before the count: "advance 0/0 1" would give " 1".
    EXPECT_EQ(loading.calls[1].substr(loading.calls[1].find(' ', 8)), " 50");
    EXPECT_EQ(loading.calls[3].substr(loading.calls[3].find(' ', 8)), " 120");

    // A missing file shows its message only: no loading window comes up.
    loading.calls.clear();
    EXPECT_EQ(openMapFile(dir + "/none.map", 0, resources, &loading), nullptr);
    EXPECT_TRUE(loading.calls.empty());
    ASSERT_EQ(prompts.countCaption("File Error - cannot continue"), 1u);
    EXPECT_EQ(prompts.messages.back().text, "Can't find requested map: " + dir + "/none.map");
    EXPECT_EQ(prompts.messages.back().icon, promptIcon::stop);
}

// A map whose archives are not on this machine is saved with its own archive list as read (dm1's
// "gfx/medieval.wad" once became the default archive's name); once the user changes the list,
// the list is what is written.
TEST_F(resourcesFixture, aMapKeepsTheArchivesItNamesUntilTheUserChangesThem) {
    fakePrompts prompts;
    touch("base.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
    const std::string path = touch(
        "m.map",
        "{\n\"classname\" \"worldspawn\"\n\"wad\" \"gfx/medieval.wad;c:\\q\\other.wad\"\n}\n");
    applicationResources resources;
    resources.useEmptyDefaults();
    const auto doc = openMapFile(path, 0, resources);
    ASSERT_NE(doc, nullptr);
    // Writes the map in either format and cuts out the text from the "wad" key up to the end of
    // its line, so the cases below compare just the archive list.
    const auto wadLine = [&](bool mapFormat, bool onlyOne) {
        mapWriteSettings settings;
        settings.exportOnlyOneWad = onlyOne;
        std::string text, error;
        EXPECT_TRUE(mapFormat ? writeMap(*doc, settings, 0, text, error)
                              : writeXmp(*doc, settings, text, error))
            << error;
        const std::size_t at = text.find("\"wad\"");
        return text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(wadLine(true, false), "\"wad\" \"gfx/medieval.wad;c:\\q\\other.wad\"");
    // With exportOnlyOneWad set, the list is cut at its first semicolon, and the name that remains
    // is still the one read from the file.
    EXPECT_EQ(wadLine(true, true), "\"wad\" \"gfx/medieval.wad\"");
    EXPECT_EQ(wadLine(false, false), "\"wad\" \"gfx/medieval.wad;c:\\q\\other.wad\"");

    resources.getSearchPath().addSearchDirectory(dir + "/");
    // Adding an archive counts as the user's change, so the names as read are given up from here
    // on.
    doc->addWad(resources.loadWadFile("base.wad", false));
    // Both missing archives were replaced by the default one, which the map lists once, so the two
    // old names become a single entry ahead of base.wad.
    EXPECT_EQ(wadLine(false, false),
              "\"wad\" \"" + resources.defaultWadFile()->fileName() + ";base.wad\"");
}

} // namespace
