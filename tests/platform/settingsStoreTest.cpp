/*
 * Checks the settings tree, its registry text form and the store that keeps it in a file. A
 * memorySettingsStore holds named keys with typed values; readRegText fills such a tree below its
 * root and writeRegText turns it back into text. A regFileSettingsStore reads its file when it is
 * constructed and writes it at commit, so the tests of it build a second store or read the file to
 * see what was saved. Tests that touch the disk work in a tempFolder.
 */
#include "platform/settingsStore.h"
#include "platform/posix/regFile.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string makeTempDir() {
    char pattern[] = "/tmp/cindral-settings-XXXXXX";
    return ::mkdtemp(pattern);
}

std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file when the
    // function returns.
    std::ofstream(name, std::ios::binary) << text;
}

// Removes its folder in the destructor, so the folder also goes when a failed ASSERT leaves the
// test early.
class tempFolder {
  public:
    tempFolder() : path(makeTempDir()) {}
    ~tempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    const std::string path;
};

TEST(settingsKey, valuesAnswerOnlyTheirOwnTypeAndSize) {
    memorySettingsStore store;
    settingsKey& key = store.createKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9");
    key.writeDword("Undo Levels", 30);
    key.writeString("Default WAD", std::string(99, 'w'));
    key.writeString("Long", std::string(100, 'l'));
    key.writeString("VIS level", "2");
    // The length is given because a string made from the literal alone would end at the zero.
    key.writeString("Zero", std::string("ab\0cd", 5));
    // Kept as raw text of a type this interface does not interpret, so neither readDword nor
    // readString answers for it below.
    key.writeOther("Binary", "hex:01,02");

    EXPECT_EQ(key.readDword("undo levels"), 30u); // names ignore case
    EXPECT_EQ(key.readString("Undo Levels", 100), std::nullopt);
    EXPECT_EQ(key.readDword("VIS level"), std::nullopt); // a DWORD written as a string
    EXPECT_EQ(key.readString("Default WAD", 100), std::string(99, 'w')); // 99 + zero fits
    EXPECT_EQ(key.readString("Long", 100), std::nullopt);                // 100 + zero does not
    EXPECT_EQ(key.readString("Long", 101), std::string(100, 'l'));
    EXPECT_EQ(key.readString("Zero", 100), "ab"); // a string ends at its zero
    EXPECT_EQ(key.readDword("Binary"), std::nullopt);
    EXPECT_EQ(key.readString("Binary", 100), std::nullopt);
    EXPECT_EQ(key.readDword("Missing"), std::nullopt);

    key.writeDword("UNDO LEVELS", 5); // replaces, keeps the first spelling and place
    // Six values were written before; the write under another spelling added none.
    ASSERT_EQ(key.values().size(), 6u);
    EXPECT_EQ(key.values()[0].name, "Undo Levels");
    EXPECT_EQ(key.readDword("Undo Levels"), 5u);
    EXPECT_TRUE(key.deleteValue("undo levels"));
    EXPECT_EQ(key.readDword("Undo Levels"), std::nullopt);
}

TEST(settingsKey, subkeysEnumerateInCreationOrderAndDeleteWithTheirSubtree) {
    memorySettingsStore store;
    settingsKey& top = store.createKey("A\\B");
    // Comparing addresses shows that opening finds the existing key, whatever the case of the
    // path, and does not make another.
    EXPECT_EQ(&top, store.openKey("a\\b"));
    EXPECT_EQ(&top, store.openKey("\\A\\\\B\\")); // empty levels are skipped
    // These names tell creation order from the alternatives: sorted as text they would be 1, 10,
    // 2, x, and as numbers 1 would also come before 2 and 10.
    for (const char* name : {"10", "2", "x", "1"})
        top.createSubkey(name).writeDword("key", 1);
    // Creates the missing levels deep and deeper under the existing x, so top still has four
    // subkeys.
    top.createSubkey("x\\deep\\deeper").writeString("value", "v");
    ASSERT_EQ(top.subkeyCount(), 4u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < top.subkeyCount(); ++i)
        names.push_back(top.subkeyAt(i)->name());
    EXPECT_EQ(names, (std::vector<std::string>{"10", "2", "x", "1"}));
    // An index equal to the count gives null instead of failing.
    EXPECT_EQ(top.subkeyAt(4), nullptr);

    EXPECT_TRUE(top.deleteSubkey("X"));
    // Deleting x took the levels below it along.
    EXPECT_EQ(store.openKey("A\\B\\x\\deep"), nullptr);
    EXPECT_EQ(top.subkeyCount(), 3u);
    EXPECT_FALSE(top.deleteSubkey("x"));
    // Opening a missing key gives null and does not create it.
    EXPECT_EQ(store.openKey("A\\C"), nullptr);
}

// Gathers what the reader must cope with: a UTF-8 byte order mark, CRLF line ends, a comment,
// escaped and unescaped backslashes, the default value written as @, and a hex value continued on
// an indented line.
const char* const SAMPLE = "\xEF\xBB\xBFREGEDIT4\r\n"
                           "\r\n"
                           "; a comment\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9]\r\n"
                           "\"Undo Levels\"=dword:0000001E\r\n"
                           "\"Default WAD\"=\"c:\\\\quake\\\\id1\\\\quake.wad\"\r\n"
                           "\"Quote \\\"me\\\"\"=\"two\\nlines\"\r\n"
                           "\"Loose\"=\"c:\\quake\"\r\n"
                           "@=\"default\"\r\n"
                           "\"Binary\"=hex:01,02,\\\r\n"
                           "  03,04\r\n"
                           "\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\boundEntities]\r\n"
                           "\"Num Classnames\"=dword:00000000\r\n";

TEST(regText, readsAWindowsRegistryExport) {
    memorySettingsStore store;
    const regReadReport report = readRegText(SAMPLE, store.root());
    EXPECT_TRUE(report.header);
    EXPECT_EQ(report.problemCount, 0u) << (report.problems.empty() ? "" : report.problems[0]);
    const settingsKey* key = store.openKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readDword("Undo Levels"), 30u);
    EXPECT_EQ(key->readString("Default WAD", 100), "c:\\quake\\id1\\quake.wad");
    EXPECT_EQ(key->readString("Quote \"me\"", 100), "two\nlines");
    EXPECT_EQ(key->readString("Loose", 100), "c:\\quake"); // an unescaped backslash stays
    // The value written as @ is found under the empty name.
    EXPECT_EQ(key->readString("", 100), "default");
    ASSERT_NE(key->findValue("Binary"), nullptr);
    // The continuation backslash, the line break and the indent are gone; the rest is kept as
    // text, not decoded.
    EXPECT_EQ(key->findValue("Binary")->text, "hex:01,02,03,04");
    EXPECT_EQ(key->readDword("Binary"), std::nullopt);
    ASSERT_NE(key->openSubkey("boundEntities"), nullptr);
    // A stored zero is an answer of its own, distinct from the std::nullopt of a missing value.
    EXPECT_EQ(key->openSubkey("boundEntities")->readDword("Num Classnames"), 0u);

    // Written text has one form: no byte order mark or comment, LF line ends, eight lowercase hex
    // digits, and escaped backslashes even for "Loose". HKEY_LOCAL_MACHINE, Software and cindral
    // get no section, because they hold nothing but the path to a deeper key.
    EXPECT_EQ(writeRegText(store.root()),
              "REGEDIT4\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9]\n"
              "\"Undo Levels\"=dword:0000001e\n"
              "\"Default WAD\"=\"c:\\\\quake\\\\id1\\\\quake.wad\"\n"
              "\"Quote \\\"me\\\"\"=\"two\\nlines\"\n"
              "\"Loose\"=\"c:\\\\quake\"\n"
              "@=\"default\"\n"
              "\"Binary\"=hex:01,02,03,04\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\boundEntities]\n"
              "\"Num Classnames\"=dword:00000000\n"
              "\n");
}

TEST(regText, skipsWhatItCannotUnderstandAndReadsOn) {
    // A bad key line also strands the value that follows it: two problems of their own.
    const std::pair<const char*, std::size_t> cases[] = {
        {"[HKEY_LOCAL_MACHINE\\Broken\n\"Lost\"=dword:1\n", 2},
        {"[A\\\\B]\n\"Lost\"=dword:1\n", 2},
        {"[A\\B\\]\n\"Lost\"=dword:1\n", 2},
        {"[-A\\B]\n\"Lost\"=dword:1\n", 2},
        {"[A\\B]\n\"Lost\"=dword:123456789\n", 1},
        {"[A\\B]\n\"Lost\"=dword:\n", 1},
        {"[A\\B]\n\"Lost\"=dword:12x4\n", 1},
        {"[A\\B]\n\"Lost\"=\"unterminated\n", 1},
        {"[A\\B]\n\"Lost\"=\"text\" garbage\n", 1},
        {"[A\\B]\n\"Lost\"=3.5\n", 1},
        {"[A\\B]\n\"Lost\"\n", 1},
        {"[A\\B]\n\"Lost=dword:1\n", 1},
        {"[A\\B]\nLost=dword:1\n", 1},
    };
    // An empty level such as [A\\B] is a problem here although openKey skips empty levels in a
    // path, and so is the form with a leading minus. A dword needs one to eight hex digits, so
    // nine digits and none are both refused.
    for (const auto& [bad, problems] : cases) {
        SCOPED_TRACE(bad);
        memorySettingsStore store;
        // The bad lines stand between a value outside any key and a good key. For the first case
        // that makes three problems: "Outside", the broken key line and the stranded "Lost".
        // "Kept" then shows that the reader has recovered.
        const std::string text =
            std::string("REGEDIT4\n\n\"Outside\"=dword:1\n") + bad + "[A\\B]\n\"Kept\"=dword:2\n";
        const regReadReport report = readRegText(text, store.root());
        EXPECT_EQ(report.problemCount, 1 + problems); // 1: the value before any key
        ASSERT_NE(store.openKey("A\\B"), nullptr);
        EXPECT_EQ(store.openKey("A\\B")->readDword("Kept"), 2u);
        // A value counted as a problem must not be stored in part either, not even when its own
        // key line was good.
        EXPECT_EQ(store.openKey("A\\B")->findValue("Lost"), nullptr);
    }
    memorySettingsStore store;
    // A wrong first line only leaves header false; the key after it is still read.
    EXPECT_FALSE(readRegText("not a registry\n[A]\n\"v\"=dword:1\n", store.root()).header);
    EXPECT_EQ(store.openKey("A")->readDword("v"), 1u);
}

TEST(regText, writingAndReadingAgainChangesNothing) {
    memorySettingsStore store;
    settingsKey& key = store.createKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9");
    // The text contains a line feed and a carriage return. In a format of one value per line they
    // survive only as escapes.
    key.writeString("Back\\slash \"quoted\"", "a\\b\"c\"\nd\re");
    key.writeDword("Max", 0xffffffff);
    // Empty name and empty text: the default value, which must not be taken for a missing one.
    key.writeString("", "");
    // A key with neither values nor subkeys needs a section of its own, or it would be lost. The
    // levels above it come back by themselves when a deeper key is read.
    store.createKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\empty");
    // Brackets and a semicolon inside a quoted string must not be read as a key line or a comment.
    store.createKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\list\\0\\0")
        .writeString("name", "[odd] ;name");
    const std::string once = writeRegText(store.root());

    memorySettingsStore again;
    const regReadReport report = readRegText(once, again.root());
    EXPECT_TRUE(report.header);
    EXPECT_EQ(report.problemCount, 0u);
    // Comparing the two texts covers names, types, values and order at once.
    EXPECT_EQ(writeRegText(again.root()), once);
    EXPECT_NE(again.openKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\empty"), nullptr);
    EXPECT_EQ(again.openKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9")
                  ->readString("Back\\slash \"quoted\"", 100),
              "a\\b\"c\"\nd\re");
}

TEST(regFileSettingsStore, keepsTheSettingsInAFileUnderXdgConfigHome) {
    tempFolder dir;
    ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    EXPECT_EQ(defaultSettingsPath(), dir.path + "/cindral/registry.reg");
    // HOME belongs to the whole process and is put back below. It is copied into a string because
    // the setenv that follows may invalidate the pointer from getenv.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.path.c_str(), 1);
    // The XDG rules ask for an absolute path, so a relative or empty value counts as unset and
    // .config under HOME is used.
    for (const char* ignored : {"relative/folder", ""}) {
        ::setenv("XDG_CONFIG_HOME", ignored, 1);
        EXPECT_EQ(defaultSettingsPath(), dir.path + "/.config/cindral/registry.reg");
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);

    {
        regFileSettingsStore store(defaultSettingsPath());
        EXPECT_FALSE(store.existed());
        // A store without a file starts empty, and asking for a key creates nothing.
        EXPECT_EQ(store.openKey("HKEY_LOCAL_MACHINE"), nullptr);
        store.createKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9").writeDword("Undo Levels", 7);
        ASSERT_TRUE(store.commit()) << store.error(); // creates the cindral folder
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir.path + "/cindral").c_str(), &st), 0);
    // The mask removes the file type bits; what remains must be access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A new store on the same path, so the 7 below can only have come from the file.
    regFileSettingsStore reopened(defaultSettingsPath());
    EXPECT_TRUE(reopened.existed());
    EXPECT_EQ(
        reopened.openKey("HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9")->readDword("Undo Levels"),
        7u);
}

TEST(regFileSettingsStore, neverReplacesAFileItCouldNotRead) {
    tempFolder dir;
    // A damaged file is read as far as it goes and kept beside the new one.
    const std::string damaged = dir.path + "/damaged.reg";
    // The value "w" has no known form and is the one problem; "v" before it is good and must be
    // kept.
    const std::string original = "REGEDIT4\n\n[A]\n\"v\"=dword:1\n\"w\"=what is this\n";
    writeAll(damaged, original);
    {
        regFileSettingsStore store(damaged);
        EXPECT_EQ(store.readReport().problemCount, 1u);
        EXPECT_EQ(store.openKey("A")->readDword("v"), 1u);
        ASSERT_TRUE(store.commit()) << store.error();
        // The new file no longer has the line for "w", so the copy has to hold the old bytes
        // exactly.
        EXPECT_EQ(readAll(damaged + ".bak"), original);
        EXPECT_EQ(readAll(damaged), "REGEDIT4\n\n[A]\n\"v\"=dword:00000001\n\n");
    }
    // A folder in the file's place, or a file far too large to be settings, is left alone.
    const std::string folder = dir.path + "/folder.reg";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string huge = dir.path + "/huge.reg";
    writeAll(huge, "REGEDIT4\n");
    // Extends the file to 17 MiB without writing data. Its first line is a valid header, so the
    // size is what makes the store refuse it.
    ASSERT_EQ(::truncate(huge.c_str(), 17 << 20), 0);
    for (const std::string& path : {folder, huge}) {
        regFileSettingsStore store(path);
        // Constructing the store on such a path does not throw; the refusal appears at commit,
        // with the reason in error().
        EXPECT_FALSE(store.commit());
        EXPECT_NE(store.error().find("not replaced"), std::string::npos) << store.error();
    }
    struct stat st {};
    // The failed commits must have left both as they were: the folder still a folder and the file
    // at its full size.
    EXPECT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(::stat(huge.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 17 << 20);
}

} // namespace
