// The Pak tool's logic: opening, the four lists, the buttons and the double clicks, with the
// messages the user sees.

#include "archives/pakTool.h"
#include "archiveTestSupport.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace archiveTest;

namespace {

using names = std::vector<std::string>;

// The tool keeps two current folders, one on the disk and one in the archive. Adding and
// extracting take a bare file name and join it to both, so the order of the folder changes decides
// where each file goes.
TEST(pakTool, browsingAddingAndExtractingAsTheDialogDoes) {
    fakePrompts prompts;
    scratchFolder dir;
    writeFile(dir / "disk/e1m1.bsp", "level");
    writeFile(dir / "disk/readme.txt", "text");
    std::filesystem::create_directories(dir / "disk/sub");
    std::filesystem::create_directories(dir / "disk/locked");
    ::chmod((dir / "disk/locked").c_str(), 0555); // a read-only folder is still a folder

    pakTool tool(dir / "disk");
    ASSERT_TRUE(tool.createNew(dir / "game.pak"));
    EXPECT_EQ(readFile(dir / "game.pak").size(), 12u);
    ASSERT_TRUE(tool.createDirectory("maps"));
    pakTool::lists l = tool.fill();
    // The disk list shows both dot folders, while the archive list has no way up at the root.
    EXPECT_EQ(l.diskFolders, (names{".", "..", "locked", "sub"}));
    EXPECT_EQ(l.diskFiles, (names{"e1m1.bsp", "readme.txt"}));
    EXPECT_EQ(l.pakFolders, names{"maps"});
    EXPECT_TRUE(l.pakFiles.empty());

    tool.openPakFolder("maps");
    EXPECT_EQ(tool.pakFolder(), "maps/");
    ASSERT_TRUE(tool.addFile("e1m1.bsp"));
    l = tool.fill();
    EXPECT_EQ(l.pakFolders, names{".."});
    EXPECT_EQ(l.pakFiles, (names{"dummy", "e1m1.bsp"}));

    // Moving the disk side alone changes the target of the extraction; the archive side stays in
    // maps/, so the bare name still finds the entry.
    tool.openDiskFolder("sub");
    EXPECT_EQ(tool.diskFolder(), dir / "disk/sub");
    ASSERT_TRUE(tool.extract("e1m1.bsp"));
    EXPECT_EQ(readFile(dir / "disk/sub/e1m1.bsp"), "level");
    EXPECT_FALSE(tool.extract("gone.bsp")); // no longer there: nothing happens, nothing is said
    tool.openDiskFolder("..");
    EXPECT_EQ(tool.diskFolder(), dir / "disk");

    tool.openPakFolder("..");
    EXPECT_EQ(tool.pakFolder(), "");
    // An empty name is a cancelled action, so it fails without a message.
    EXPECT_FALSE(tool.createDirectory(""));
    EXPECT_TRUE(prompts.messages.empty());
    ::chmod((dir / "disk/locked").c_str(), 0755);
}

// The four refusals each give one message, and the checks below rely on their order: missing
// archive, damaged archive, missing source file, name too long.
TEST(pakTool, refusalsSayWhyAndChangeNothing) {
    fakePrompts prompts;
    scratchFolder dir;
    pakTool tool(dir.path);
    EXPECT_FALSE(tool.open(dir / "missing.pak"));
    EXPECT_FALSE(tool.isOpen());

    writeFile(dir / "bad.pak", craftPak("PACK", 12, 64, "", {}));
    EXPECT_FALSE(tool.open(dir / "bad.pak"));

    writeFile(dir / "good.pak", makePak({{"a.txt", "A"}, {"a.txt", "again"}}));
    // The repeated name does not prevent opening.
    ASSERT_TRUE(tool.open(dir / "good.pak"));
    const std::string before = readFile(dir / "good.pak");
    EXPECT_FALSE(tool.addFile("absent.txt"));
    EXPECT_FALSE(tool.createDirectory(std::string(60, 'd')));
    const pakTool::lists l = tool.fill();
    EXPECT_EQ(l.pakFiles, names{"a.txt"});
    // The duplicate comes back with the lists and is not shown as a prompt, which is why the count
    // below stays at four.
    EXPECT_EQ(l.warnings,
              names{"The pak file holds a.txt more than once; the game reads the first one"});
    EXPECT_EQ(readFile(dir / "good.pak"), before);

    // Asserted, since the lines below index the messages.
    ASSERT_EQ(prompts.messages.size(), 4u);
    for (const auto& m : prompts.messages) {
        EXPECT_EQ(m.caption, "Cannot continue");
        EXPECT_EQ(m.icon, promptIcon::stop);
    }
    EXPECT_EQ(prompts.messages[0].text, "Cannot open file!");
    EXPECT_EQ(prompts.messages[1].text.rfind("Damaged pak file: ", 0), 0u);
    EXPECT_EQ(prompts.messages[2].text, "Cannot find file");
    EXPECT_EQ(prompts.messages[3].text.rfind("The name is too long for a pak file", 0), 0u);

    if (::geteuid() != 0) { // root may write to anything
        ::chmod((dir / "good.pak").c_str(), 0444);
        // The archive can still be read, but opening also requires permission to write, so the
        // refusal comes here and not at the first add.
        EXPECT_FALSE(pakTool(dir.path).open(dir / "good.pak"));
        EXPECT_EQ(prompts.messages.back().text, "Cannot open file!");
    }
}

} // namespace
