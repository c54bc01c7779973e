/*
 * Runs the first-start setup inside a temporary folder and reads back the desktop entries and the
 * MIME package it writes. The fixture's desktopSetup points at that folder and replaces the helper
 * runner with one that only records its command lines. Setup goes from a greeting to an optional
 * menu entry and then to registering the file type, which stops with one of two errors depending
 * on how far it got. The last test covers how the default setup is derived from environment
 * variables.
 */
#include "app/firstRun.h"
#include "app/options.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const GREETING =
    "Either this is the first time you have run Cindral or the installation seems to have been "
    "corrupted, in which case it might be worthwhile reinstalling. Either way, you will need to "
    "set your Quake directory in File/Options";
// Reported when the type itself cannot be registered, either because something already claims
// *.xmp or because the package cannot be written.
const char* const FIRST_ERROR = "Cannot create file association information! This means .xmp "
                                "files will not load up Cindral when you double click them.";
// Reported when the type raises no objection but the desktop entry that opens it already exists.
const char* const SECOND_ERROR = "Cannot complete creation of file association information! "
                                 "This means .xmp files will not load up Cindral when you double "
                                 "click them.";

// A file that cannot be opened reads as empty text, so a search in it fails the expectation
// instead of throwing.
std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The name must contain a slash: everything before the last one is created as a folder first,
// since ofstream creates no folders.
void writeAll(const std::string& name, const std::string& text) {
    const std::size_t slash = name.rfind('/');
    std::system(("mkdir -p '" + name.substr(0, slash) + "'").c_str());
    std::ofstream(name, std::ios::binary) << text;
}

// True for folders as well as files, because stat succeeds on both.
bool exists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

class firstRunTest : public ::testing::Test {
  protected:
    firstRunTest() {
        // A writable array is needed because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/cindral-firstrun-XXXXXX";
        root = ::mkdtemp(pattern);
        setup.dataHome = root + "/data";
        // This folder is not created here, so the system search finds nothing unless a test writes
        // into it.
        setup.dataDirs = {root + "/system"};
        // The space in the path makes missing quotes on an Exec line show up.
        setup.program = "/opt/cindral 1.0/cindral";
        setup.workingFolder = "/home/mapper/maps";
        setup.documentation = "/opt/cindral 1.0/cindral.doc";
        // Recording the arguments keeps the real database tools from running during the tests.
        setup.runHelper = [this](const std::vector<std::string>& args) { helpers.push_back(args); };
    }
    ~firstRunTest() override { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string data(const std::string& rest) const { return setup.dataHome + rest; }

    std::string root;
    desktopSetup setup;
    std::vector<std::vector<std::string>> helpers;
    fakePrompts prompts;
};

TEST_F(firstRunTest, greetsOffersTheMenuEntryAndRegistersXmp) {
    memorySettingsStore store;
    options o;
    prompts.answers = {promptAnswer::yes};
    // With an empty store, load returns false and calls the hook, which is how the setup gets
    // started.
    EXPECT_FALSE(o.load(store, [&] { firstRun(setup); }));

    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].caption, "Cindral");
    EXPECT_EQ(prompts.messages[0].text, GREETING);
    EXPECT_EQ(prompts.messages[0].icon, promptIcon::stop);
    EXPECT_EQ(prompts.messages[1].caption, "Cindral");
    EXPECT_EQ(prompts.messages[1].text, "Create shortcut to Cindral in Start menu?");
    EXPECT_EQ(prompts.messages[1].buttons, promptButtons::yesNo);

    const std::string menu = readAll(data("/applications/cindral.desktop"));
    EXPECT_NE(menu.find("Name=Cindral\n"), std::string::npos) << menu;
    EXPECT_NE(menu.find("Exec=\"/opt/cindral 1.0/cindral\"\n"), std::string::npos) << menu;
    EXPECT_NE(menu.find("Path=/home/mapper/maps\n"), std::string::npos) << menu;
    const std::string documentation = readAll(data("/applications/cindral-documentation.desktop"));
    EXPECT_NE(documentation.find("Name=Cindral Documentation\n"), std::string::npos);
    EXPECT_NE(documentation.find("Exec=xdg-open \"/opt/cindral 1.0/cindral.doc\"\n"),
              std::string::npos);

    const std::string package = readAll(data("/mime/packages/cindral-extended-map.xml"));
    EXPECT_NE(package.find("<comment>Extended Map</comment>"), std::string::npos) << package;
    EXPECT_NE(package.find("<glob pattern=\"*.xmp\"/>"), std::string::npos) << package;
    const std::string opener = readAll(data("/applications/cindral-extended-map.desktop"));
    // The %f stays outside the quotes, because a field code inside a quoted argument is not
    // expanded reliably.
    EXPECT_NE(opener.find("Exec=\"/opt/cindral 1.0/cindral\" %f\n"), std::string::npos) << opener;
    EXPECT_NE(opener.find(std::string("MimeType=") + XMP_MIME_TYPE + ";\n"), std::string::npos);

    // Searching the recorded calls, not comparing the whole list, leaves the order of the helpers
    // open.
    EXPECT_NE(std::find(helpers.begin(), helpers.end(),
                        std::vector<std::string>{"update-mime-database", data("/mime")}),
              helpers.end());
    EXPECT_NE(std::find(helpers.begin(), helpers.end(),
                        std::vector<std::string>{"update-desktop-database", data("/applications")}),
              helpers.end());
    // The defaults stay; the settings are written by the first save, not now.
    EXPECT_EQ(o.undoLevels, 30u);
    EXPECT_EQ(store.commits, 0);
}

TEST_F(firstRunTest, declinedMenuEntryStillRegistersTheFileType) {
    // One refusal skips both menu entries, the program's and the documentation's, without
    // affecting the registration that follows.
    prompts.answers = {promptAnswer::no};
    firstRun(setup);
    EXPECT_FALSE(exists(data("/applications/cindral.desktop")));
    EXPECT_FALSE(exists(data("/applications/cindral-documentation.desktop")));
    EXPECT_TRUE(exists(data("/mime/packages/cindral-extended-map.xml")));
    EXPECT_TRUE(exists(data("/applications/cindral-extended-map.desktop")));
    EXPECT_EQ(prompts.countCaption("Error"), 0u);
}

TEST_F(firstRunTest, anExistingXmpAssociationIsLeftUntouched) {
    // Four ways for *.xmp to be taken: the package file this setup writes itself, another package
    // whose pattern differs in case, a globs2 line in the user's folder, and one in a system
    // folder. The last has a comment line and a trailing flag field, so the parser must skip the
    // first and not take "*.xmp:cs" as the pattern.
    const std::pair<std::string, std::string> existing[] = {
        {"/data/mime/packages/cindral-extended-map.xml", "ours, from an earlier run"},
        {"/data/mime/packages/other.xml", "<glob pattern=\"*.XMP\"/>"},
        {"/data/mime/globs2", "50:application/rdf+xml:*.xmp\n"},
        {"/system/mime/globs2",
         "# comment\n50:text/plain:*.txt\n60:application/x-other:*.xmp:cs\n"},
    };
    for (const auto& [file, text] : existing) {
        SCOPED_TRACE(file);
        // Both folders are emptied each round so that only the current file can cause the refusal.
        std::system(("rm -rf '" + root + "/data' '" + root + "/system'").c_str());
        writeAll(root + file, text);
        prompts.messages.clear();
        EXPECT_FALSE(registerFileType(setup));
        EXPECT_EQ(prompts.textsWithCaption("Error"), std::vector<std::string>{FIRST_ERROR});
        EXPECT_EQ(readAll(root + file), text);
        // The refusal comes before the opener is written, so no half-made association is left
        // behind.
        EXPECT_FALSE(exists(data("/applications/cindral-extended-map.desktop")));
    }
}

TEST_F(firstRunTest, anExistingOpenerStopsWithTheSecondError) {
    writeAll(data("/applications/cindral-extended-map.desktop"), "someone else's");
    EXPECT_FALSE(registerFileType(setup));
    EXPECT_EQ(prompts.textsWithCaption("Error"), std::vector<std::string>{SECOND_ERROR});
    EXPECT_EQ(readAll(data("/applications/cindral-extended-map.desktop")), "someone else's");
    // The helpers must run only after both files are in place; stopping at the opener leaves them
    // uncalled.
    EXPECT_TRUE(helpers.empty());
}

TEST_F(firstRunTest, anUnwritableDataFolderIsReportedForTheFileTypeOnly) {
    // A plain file in place of the folder blocks creation beneath it even for a privileged user,
    // whom permission bits would not stop.
    writeAll(root + "/blocker", "a file where the data folder should be");
    setup.dataHome = root + "/blocker";
    prompts.answers = {promptAnswer::yes};
    firstRun(setup); // the menu entry fails silently, as a shell link did
    EXPECT_EQ(prompts.textsWithCaption("Error"), std::vector<std::string>{FIRST_ERROR});
}

TEST_F(firstRunTest, programPathsAreQuotedForTheExecLine) {
    // After both rounds of escaping, a quote or dollar sign has two backslashes before it and a
    // single backslash has become four. The C++ literal in the check doubles each of those once
    // more.
    setup.program = "/opt/50%\"off\"/$HOME\\cindral";
    prompts.answers = {promptAnswer::yes};
    firstRun(setup);
    // Quoting escapes ", $ and \ (a backslash is then doubled again as any string value's is);
    // '%' is doubled so that no part of the path reads as a field code.
    EXPECT_NE(readAll(data("/applications/cindral.desktop"))
                  .find("Exec=\"/opt/50%%\\\\\"off\\\\\"/\\\\$HOME\\\\\\\\cindral\"\n"),
              std::string::npos)
        << readAll(data("/applications/cindral.desktop"));
}

TEST_F(firstRunTest, theDefaultSetupFollowsTheXdgVariables) {
    ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", ("relative:" + root + "/a::" + root + "/b").c_str(), 1);
    desktopSetup s = defaultDesktopSetup();
    EXPECT_EQ(s.dataHome, root + "/xdg");
    // The relative entry and the empty one between the two colons are dropped; the absolute ones
    // keep their order.
    EXPECT_EQ(s.dataDirs, (std::vector<std::string>{root + "/a", root + "/b"}));
    EXPECT_EQ(s.program.front(), '/');
    EXPECT_EQ(s.documentation, s.program.substr(0, s.program.rfind('/')) + "/cindral.doc");

    // Copied into a string because setenv may invalidate the pointer from getenv. The check for
    // null is needed since a std::string cannot be built from it.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_DATA_HOME", "not/absolute", 1);
    ::unsetenv("XDG_DATA_DIRS");
    s = defaultDesktopSetup();
    // A relative XDG_DATA_HOME is ignored just as an unset one would be, so the folder under HOME
    // is used.
    EXPECT_EQ(s.dataHome, root + "/.local/share");
    EXPECT_EQ(s.dataDirs, (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
}

} // namespace
