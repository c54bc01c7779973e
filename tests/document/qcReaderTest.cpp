/*
 * Checks how QUAKED definition comments in QC text become entity classes: name, colour, box, flag
 * names, default flags and description, and what is reported when the text is malformed. Most
 * tests follow one path: a fakePrompts is created first to collect message boxes, text is loaded
 * into an entityClassList, and gameClasses picks out the classes that came from the text. One test
 * instead calls parseQuaked directly on a fileBuffer. The last tests go through real files, using
 * a temporary folder and, when it is present, a corpus folder loaded with both kinds of line
 * ending.
 */
#include "document/entityClass.h"
#include "platform/fileBuffer.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// A list holds special classes besides those read from text, so tests filter them out before
// counting or indexing. The pointers refer to objects reached through the list, so the list has to
// outlive the result.
std::vector<const entityClass*> gameClasses(const entityClassList& list) {
    std::vector<const entityClass*> out;
    for (const entityClass* cls : list.getClasses())
        if (!cls->isSpecial())
            out.push_back(cls);
    return out;
}

// Drops each carriage return wherever it stands, a lone one included, so texts that differ just in
// line ending compare equal.
std::string withoutCR(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Puts a carriage return before each line feed without looking at what precedes it. Text that
// already has "\r\n" would come out as "\r\r\n", so the input must have plain line feeds.
std::string toCRLF(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Binary mode keeps the carriage returns; a text-mode read on Windows would turn "\r\n" into "\n"
// and hide the line ending under test.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode again: in text mode Windows would write "\n" as "\r\n", and the line-feed copy of a
// file would no longer be one.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A folder that lives as long as the object. The random number in its name keeps test runs going
// on at the same time out of each other's files.
class tempDir {
  public:
    tempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("cindral-qc-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~tempDir() {
        // The error_code overload reports failure through ec instead of throwing, because an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Written with plain line feeds, so toCRLF can convert it directly.
const char* const LIGHT = "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n"
                          "Non-displayed light.\n"
                          "Default light value is 300\n"
                          "*/\n"
                          "void() light = {};\n";
} // namespace

TEST(qcReader, readsPointClassWithColourBoxFlagAndDescription) {
    for (const std::string& text : {std::string(LIGHT), toCRLF(LIGHT)}) {
        fakePrompts prompts;
        entityClassList list;
        list.loadText(text, "light.qc");
        ASSERT_EQ(gameClasses(list).size(), 1u);
        const entityClass& light = *gameClasses(list)[0];
        EXPECT_EQ(light.getName(), "light");
        EXPECT_EQ(light.colour, (std::array<float, 3>{0, 1, 0}));
        EXPECT_EQ(light.mins, (std::array<int16_t, 3>{-8, -8, -8}));
        EXPECT_EQ(light.maxs, (std::array<int16_t, 3>{8, 8, 8}));
        // In the CRLF pass this also proves that the carriage return ending the line does not
        // stick to the last flag name.
        EXPECT_EQ(light.getFlagNames(), std::vector<std::string>{"START_OFF"});
        EXPECT_EQ(withoutCR(light.getDescription()),
                  "Non-displayed light.\nDefault light value is 300\n");
        EXPECT_FALSE(light.hasDefaultFlags);
        // Colour parts run from 0 to 1 and the pen's from 0 to 255, so (0, 1, 0) becomes (0, 255,
        // 0).
        EXPECT_EQ(light.penColour(), (std::array<uint8_t, 3>{0, 255, 0}));
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(list.getFileName(), "light.qc");
    }
}

TEST(qcReader, parseQuakedReadsOneDefinitionAfterItsOpening) {
    fakePrompts prompts;
    fileBuffer file;
    file.openText(" func_door (0 .5 .8) ? START_OPEN x DOOR_DONT_LINK\nA door.\n*/ rest");
    entityClass door;
    parseQuaked(door, file);
    EXPECT_EQ(door.getName(), "func_door");
    EXPECT_EQ(door.colour, (std::array<float, 3>{0, 0.5f, 0.8f}));
    // With "?" no box is read, so the class keeps its default of -8 to 8 on each axis.
    EXPECT_EQ(door.mins, (std::array<int16_t, 3>{-8, -8, -8}));
    EXPECT_EQ(door.maxs, (std::array<int16_t, 3>{8, 8, 8}));
    // The placeholder "x" stays in the list as a name of its own, so DOOR_DONT_LINK remains the
    // third flag and does not move up to second place.
    EXPECT_EQ(door.getFlagNames(), (std::vector<std::string>{"START_OPEN", "x", "DOOR_DONT_LINK"}));
    EXPECT_EQ(door.getDescription(), "A door.\n");
    EXPECT_EQ(file.readToken(50), "rest");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(qcReader, flagLineSplitsOnSpacesAndTabsAndEndsAtEitherLineEnd) {
    // A lone "\r" ends the flag line too. If it did not, THREE would be taken as a third flag
    // instead of as the description.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        fakePrompts prompts;
        entityClassList list;
        list.loadText(std::string("/*QUAKED a (1 1 1) ?  \tONE   TWO\t") + end + "THREE" + end +
                          "*/",
                      "t.qc");
        ASSERT_EQ(gameClasses(list).size(), 1u);
        EXPECT_EQ(gameClasses(list)[0]->getFlagNames(), (std::vector<std::string>{"ONE", "TWO"}));
        // The description keeps the line ending of the source, which is why other tests strip
        // carriage returns before comparing.
        EXPECT_EQ(gameClasses(list)[0]->getDescription(), std::string("THREE") + end);
    }
}

TEST(qcReader, tildeLineGivesDefaultFlags) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\n"
                  "~ 2\n"
                  "Lights.\n*/",
                  "t.qc");
    const entityClass& light = *gameClasses(list).at(0);
    EXPECT_TRUE(light.hasDefaultFlags);
    EXPECT_EQ(light.defaultFlags, 2u);
    EXPECT_EQ(light.getFlagNames(), std::vector<std::string>{"START_OFF"});
    // The "~" line is consumed as default flags and leaves no trace in the description.
    EXPECT_EQ(light.getDescription(), "Lights.\n");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(qcReader, boxValuesAreTruncatedAndUnclosedCommentTakesTheRest) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("/*QUAKED item (.3 .3 1) (-8.9 0 +4) (32.5 32 32) big\nno end", "t.qc");
    const entityClass& item = *gameClasses(list).at(0);
    // Truncation goes toward zero: -8.9 gives -8, where rounding down would give -9. A leading
    // plus is accepted, so "+4" is 4.
    EXPECT_EQ(item.mins, (std::array<int16_t, 3>{-8, 0, 4}));
    EXPECT_EQ(item.maxs, (std::array<int16_t, 3>{32, 32, 32}));
    EXPECT_EQ(item.getDescription(), "no end");
    EXPECT_TRUE(prompts.messages.empty());
}

// Every malformed definition keeps reading; the first problem of the load is what the box says.
TEST(qcReader, malformedDefinitionsReportTheirProblem) {
    struct testCase {
        const char* text;
        const char* firstMessage;
    };
    const testCase cases[] = {
        {"/*QUAKED a (0 1 0 ) ?\n*/", "Expecting ')' to close colour triad in QC file at line 1"},
        {"/*QUAKED a\n0 1 0) ?\n*/", "Expecting Colour triad after classname in QC file at line 2"},
        {"/*QUAKED a (0 1 0) X\n*/",
         "Expecting bounding box or ? after colour triad in QC file at line 1"},
        {"/*QUAKED a (0 1 0) (-8 -8 -8 ) (8 8 8)\n*/",
         "Expecting ')' to close minimum triad in QC file at line 1"},
        {"/*QUAKED a (0 1 0) (-8 -8 -8) 8 8 8)\n*/",
         "Expecting bounding box or ? after colour triad in QC file at line 1"},
        {"/*QUAKED a (0 1 0) (-8 -8 -8) (8 8 8 )\n*/",
         "Expecting ')' to close maximum triad in QC file at line 1"},
        {"\n\n// a comment\n", "Expecting '*' after '/' in .qc file at line 3"},
        {"\r\n\r\n// a comment\r\n", "Expecting '*' after '/' in .qc file at line 3"},
        {"x = a / b;", "Expecting '*' after '/' in .qc file at line 1"},
        {"/* Copyright */", "Expecting 'QUAKED' after '/*' in .qc file at line 1"},
        {"/*QUAKED a (red 1 0) ?\n*/",
         "Expecting a number instead of \"red\" in QC file at line 1"},
        {"/*QUAKED a (nan 1 0) ?\n*/",
         "Expecting a number instead of \"nan\" in QC file at line 1"},
        {"/*QUAKED a (0 1 inf) ?\n*/", "The number \"inf\" is out of range in QC file at line 1"},
        {"/*QUAKED a (0 1 1e99) ?\n*/", "The number \"1e99\" is out of range in QC file at line 1"},
        {"/*QUAKED a (0 1 0) (-8 -8 -40000) (8 8 8)\n*/",
         "The number \"-40000\" is out of range in QC file at line 1"},
        {"/*QUAKED a (0 1 0) (-8 -8 -8) (8 8 32768)\n*/",
         "The number \"32768\" is out of range in QC file at line 1"},
        {"/*QUAKED a (0 1 0) ?\n~ 4294967296\n*/",
         "The number \"4294967296\" is out of range in QC file at line 2"},
        {"/*QUAKED a (0 1 0) ?\n~ -1\n*/",
         "Expecting a number instead of \"-1\" in QC file at line 2"},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.text);
        fakePrompts prompts;
        entityClassList list;
        list.loadText(c.text, "t.qc");
        const auto texts = prompts.textsWithCaption("Parsing Error");
        ASSERT_EQ(texts.size(), 1u);
        // Later problems are summed up after a blank line, so the comparison stops at the first
        // line feed. With a single problem there is none, find gives npos and substr returns the
        // whole text.
        EXPECT_EQ(texts[0].substr(0, texts[0].find('\n')), c.firstMessage);
    }
}

TEST(qcReader, rejectedNumbersKeepTheDefaults) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("/*QUAKED a (0.25 inf 1e99) (-8 -8 -40000) (8 99999 8)\n~ 4294967296\n*/",
                  "t.qc");
    const entityClass& a = *gameClasses(list).at(0);
    // Each number is rejected by itself: 0.25 is kept although the two after it fail and stay 0.
    EXPECT_EQ(a.colour, (std::array<float, 3>{0.25f, 0, 0}));
    EXPECT_EQ(a.mins, (std::array<int16_t, 3>{-8, -8, -8}));
    EXPECT_EQ(a.maxs, (std::array<int16_t, 3>{8, 8, 8}));
    // A rejected "~" value leaves the class as if the line had given no flags, not with a wrapped
    // or clamped number.
    EXPECT_FALSE(a.hasDefaultFlags);
    EXPECT_EQ(a.defaultFlags, 0u);
}

// A comment end outside any definition is not an opening: the definition right after it is read.
TEST(qcReader, definitionRightAfterAnotherCommentIsNotLost) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("/* ordinary */\n/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/"
                  "/*QUAKED _style\n{ choice }\n*/\n"
                  "/*QUAKED info_null (0 0.5 0) (-4 -4 -4) (4 4 4)\n*/",
                  "t.qc");
    const auto classes = gameClasses(list);
    ASSERT_EQ(classes.size(), 3u);
    // The classes come back in name order, not in the order of the text, where light stands first.
    // _style has no colour or box and still becomes a class.
    EXPECT_EQ(classes[0]->getName(), "_style");
    EXPECT_EQ(classes[1]->getName(), "info_null");
    EXPECT_EQ(classes[2]->getName(), "light");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Expecting 'QUAKED' after '/*' in .qc file at line 1\n\n"
                                        "(and 1 more problem in this file)");
}

TEST(qcReader, aSourceFullOfCommentsGivesOneSummaryBox) {
    std::string text;
    // Each round adds two problems: the "//" counts once, not once per slash, and the division
    // counts once. Forty rounds make 80, so the box shows the first and speaks of 79 more.
    for (int i = 0; i < 40; ++i)
        text += "// comment " + std::to_string(i) + "\nfloat x = 1 / 2;\n";
    text += "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n";
    fakePrompts prompts;
    entityClassList list;
    list.loadText(text, "t.qc");
    EXPECT_EQ(gameClasses(list).size(), 1u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Parsing Error");
    EXPECT_EQ(prompts.messages[0].text, "Expecting '*' after '/' in .qc file at line 1\n\n"
                                        "(and 79 more problems in this file)");
}

TEST(qcReader, twoProblemsSaySingularMore) {
    fakePrompts prompts;
    entityClassList list;
    list.loadText("// one\n// two\n", "t.qc");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Expecting '*' after '/' in .qc file at line 1\n\n"
                                        "(and 1 more problem in this file)");
}

TEST(qcReader, loadFromDiskAndMissingFile) {
    tempDir dir;
    writeFile(dir.path / "a.qc", LIGHT);
    fakePrompts prompts;
    entityClassList list;
    EXPECT_TRUE(list.load((dir.path / "a.qc").string()));
    EXPECT_EQ(gameClasses(list).size(), 1u);
    EXPECT_EQ(list.getMenu().size(), 2u); // "special" submenu and light

    entityClassList missing;
    const std::string name = (dir.path / "none.qc").string();
    // A file that cannot be opened makes load return false without a message box. The list still
    // remembers the name and holds its seven built-in entries.
    EXPECT_FALSE(missing.load(name));
    EXPECT_EQ(missing.getFileName(), name);
    EXPECT_EQ(missing.count(), 7u);
    EXPECT_TRUE(prompts.messages.empty());
}

// Every real .qc loads, gives one class per QUAKED comment, shows at most one box, and a copy
// with the other line ending gives the same classes.
TEST(qcReader, corpusFilesLoadTheSameWithEitherLineEnding) {
    const fs::path dir = fs::path(CINDRAL_CORPUS_DIR) / "qc";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "corpus folder " << dir << " is absent";
    tempDir temp;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".qc" && ext != ".def")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        const std::string original = readFile(entry.path());
        std::size_t quaked = 0;
        // Counts openings in the raw text, independently of the reader, for comparison with the
        // number of classes loaded.
        for (std::size_t at = original.find("/*QUAKED"); at != std::string::npos;
             at = original.find("/*QUAKED", at + 1))
            ++quaked;

        const fs::path lf = temp.path / ("lf" + ext);
        const fs::path crlf = temp.path / ("crlf" + ext);
        writeFile(lf, withoutCR(original));
        // Carriage returns are removed first, so a source that already uses "\r\n" does not end up
        // with "\r\r\n".
        writeFile(crlf, toCRLF(withoutCR(original)));

        entityClassList fromFile, fromLF, fromCRLF;
        // The pairs hold pointers to the lists, so the loads fill the three objects declared
        // above, which are compared after the loop.
        for (auto [list, path] : {std::pair{&fromFile, entry.path()}, std::pair{&fromLF, lf},
                                  std::pair{&fromCRLF, crlf}}) {
            // A new recorder for each load makes the limit of one box apply to each file
            // separately.
            fakePrompts prompts;
            ASSERT_TRUE(list->load(path.string()));
            EXPECT_LE(prompts.messages.size(), 1u);
        }

        const auto a = gameClasses(fromLF);
        const auto b = gameClasses(fromCRLF);
        EXPECT_EQ(gameClasses(fromFile).size(), quaked);
        std::cout << "[ corpus   ] " << entry.path().filename().string() << ": " << a.size()
                  << " classes\n";
        // The loop below pairs classes by index, so unequal sizes must stop the test before b is
        // read past its end.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->getName());
            EXPECT_EQ(a[i]->getName(), b[i]->getName());
            EXPECT_EQ(a[i]->colour, b[i]->colour);
            EXPECT_EQ(a[i]->mins, b[i]->mins);
            EXPECT_EQ(a[i]->maxs, b[i]->maxs);
            EXPECT_EQ(a[i]->getFlagNames(), b[i]->getFlagNames());
            EXPECT_EQ(a[i]->hasDefaultFlags, b[i]->hasDefaultFlags);
            EXPECT_EQ(a[i]->defaultFlags, b[i]->defaultFlags);
            EXPECT_EQ(withoutCR(a[i]->getDescription()), withoutCR(b[i]->getDescription()));
            // Blanks and line ends separate flag names, so one found inside a name means the flag
            // line was split wrongly.
            for (const std::string& flag : a[i]->getFlagNames())
                EXPECT_EQ(flag.find_first_of(" \t\r\n"), std::string::npos) << flag;
        }
    }
    // Without this, a corpus folder that exists but holds no matching file would pass with nothing
    // checked.
    EXPECT_GT(files, 0);
}
