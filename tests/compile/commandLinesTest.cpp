// The command lines of the compile stages: the display text the overview shows (the long-standing
// layout, consecutive blanks included) and the argument vector that runs (empty parts left out,
// extra parameters split like shell words, each path one argument).

#include "compile/commandLines.h"

#include <gtest/gtest.h>

namespace {

using words = std::vector<std::string>;

// One row gives the same flags and parameters to all three tools, so each command must pick out
// its own switches and ignore those meant for the others.
struct toolLinesCase {
    const char* name;
    uint16_t flags;
    uint8_t threads;
    const char* params; // the same extra parameters for each tool
    std::string qbspDisplay, lightDisplay, visDisplay;
    words qbspArgs, lightArgs, visArgs;
};

const std::string MAP = "/m/e1m1-compile.map";
const std::string LEVEL = "/m/e1m1-compile.bsp";

TEST(commandLines, flagsThreadsAndParametersGiveTheDisplayAndTheArguments) {
    using namespace compileFlag;
    const uint16_t everything = runQbsp | noFill | onlyEntities | qbspVerbose | runLight |
                                extraSampling | runVis | visFast | visVerbose | qbspNoWait;
    // Displays are compared blank for blank. A part that is left out still leaves its separating
    // blanks in the text, as in the three before -fast in the standard row, but adds no empty
    // entry to the arguments.
    const toolLinesCase cases[] = {
        // The standard settings: qbsp gets seven blanks before its file, as it always has.
        {"standard",
         standard,
         0,
         "",
         "qbsp       " + MAP,
         "light    " + LEVEL,
         "vis   -fast  " + LEVEL,
         {MAP},
         {LEVEL},
         {"-fast", LEVEL}},
        // Every switch: "-nowait" is never passed (today's tools would only print their help),
        // and the thread count is spelled "-threads".
        {"every switch",
         everything,
         4,
         "",
         "qbsp -threads 4  -nofill -onlyents -verbose  " + MAP,
         "light -threads 4  -extra " + LEVEL,
         "vis -threads 4  -fast -v " + LEVEL,
         {"-threads", "4", "-nofill", "-onlyents", "-verbose", MAP},
         {"-threads", "4", "-extra", LEVEL},
         {"-threads", "4", "-fast", "-v", LEVEL}},
        // Extra parameters are shown as typed and run as shell words.
        {"parameters",
         runQbsp | runLight | runVis,
         0,
         "-wad  \"/my wads/a.wad\" -x",
         "qbsp  -wad  \"/my wads/a.wad\" -x     " + MAP,
         "light  -wad  \"/my wads/a.wad\" -x  " + LEVEL,
         "vis  -wad  \"/my wads/a.wad\" -x   " + LEVEL,
         {"-wad", "/my wads/a.wad", "-x", MAP},
         {"-wad", "/my wads/a.wad", "-x", LEVEL},
         {"-wad", "/my wads/a.wad", "-x", LEVEL}},
    };
    for (const toolLinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        compileSettings s;
        s.flags = c.flags;
        s.threads = c.threads;
        s.qbspParams = s.lightParams = s.visParams = c.params;
        const commandLine q = qbspCommand(s, "qbsp", MAP);
        const commandLine l = lightCommand(s, "light", LEVEL);
        const commandLine v = visCommand(s, "vis", LEVEL);
        EXPECT_EQ(q.display, c.qbspDisplay);
        EXPECT_EQ(l.display, c.lightDisplay);
        EXPECT_EQ(v.display, c.visDisplay);
        EXPECT_EQ(q.arguments, c.qbspArgs);
        EXPECT_EQ(l.arguments, c.lightArgs);
        EXPECT_EQ(v.arguments, c.visArgs);
        EXPECT_EQ(q.program, "qbsp");
        // An empty error is what marks a command as usable; unreadable parameters fill it, as a
        // later test shows.
        EXPECT_TRUE(q.error.empty() && l.error.empty() && v.error.empty());
    }
}

TEST(commandLines, aPathWithShellCharactersIsExactlyOneArgument) {
    // Holds blanks, a semicolon, command substitutions, both kinds of quote and a backslash right
    // before the file name is joined on. The argument has to equal the path byte for byte, with no
    // quoting added.
    const std::string folder = "/maps/my maps; $(touch pwned) `id` 'it\"s' \\";
    compileSettings s;
    s.threads = 2;
    const commandLine q = qbspCommand(s, "/opt/tools/qbsp", folder + "/e1m1-compile.map");
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(q.arguments.empty());
    EXPECT_EQ(q.arguments.back(), folder + "/e1m1-compile.map");
    EXPECT_EQ(q.arguments.size(), 3u); // "-threads", "2", the file
    const commandLine l = lightCommand(s, "light", folder + "/e1m1-compile.bsp");
    EXPECT_EQ(l.arguments.back(), folder + "/e1m1-compile.bsp");
}

TEST(commandLines, extraParametersThatCannotBeSplitStopTheStage) {
    compileSettings s;
    // The double quote opens before the 4 and is never closed.
    s.visParams = "-level \"4";
    const commandLine v = visCommand(s, "vis", LEVEL);
    // The message names the stage and ends with the text that splitParameters reports, so the user
    // can tell which field to correct.
    EXPECT_EQ(v.error, "The vis parameters cannot be read: unmatched quote");
    s.quakeParams = "+set 'x";
    EXPECT_EQ(gameCommand(s, "quake", "e1m1").error,
              "The Quake parameters cannot be read: unmatched quote");
}

TEST(commandLines, parametersSplitLikeShellWordsWithoutExpansion) {
    // Blanks outside quotes separate words, but pieces written together join: x'y'"z"w is the one
    // word xyzw. Empty quotes do give an empty word. A backslash before a newline vanishes
    // together with it, while one at the very end of the text stays.
    const struct {
        const char* text;
        words expected;
    } cases[] = {
        {"", {}},
        {"   -a   -b\t", {"-a", "-b"}},
        {"-dir 'a b' \"c d\"", {"-dir", "a b", "c d"}},
        {"a\\ b c\\'d", {"a b", "c'd"}},
        // Nothing is expanded or run.
        {"'$HOME' $HOME $(rm -rf x) * ~", {"$HOME", "$HOME", "$(rm", "-rf", "x)", "*", "~"}},
        // Inside double quotes a backslash keeps only $ ` " and itself.
        {"\"a\\\"b\\\\c\\d\\$e\"", {"a\"b\\c\\d$e"}},
        {"x'y'\"z\"w", {"xyzw"}},
        {"'' \"\"", {"", ""}},
        {"one\ntwo\\\nthree", {"one", "twothree"}},
        {"end\\", {"end\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const splitWords split = splitParameters(c.text);
        EXPECT_EQ(split.error, "");
        EXPECT_EQ(split.words, c.expected);
    }
    // In the third text the backslash escapes the second double quote, so the quoted part never
    // ends. In the last, the complete word before the open quote does not save the split.
    for (const char* unmatched : {"'abc", "\"abc", "a \"b\\\"", "ok 'x"}) {
        SCOPED_TRACE(unmatched);
        EXPECT_EQ(splitParameters(unmatched).error, "unmatched quote");
    }
}

TEST(commandLines, theGameGetsItsParametersThenPlusMapAndTheName) {
    compileSettings s;
    s.quakeParams = "-width 800 +set \"sv_cheats 1\"";
    const commandLine g = gameCommand(s, "/games/quake/quakespasm", "e1m1");
    // The display keeps the quotes as typed; in the arguments they are gone and sv_cheats 1 is a
    // single word.
    EXPECT_EQ(g.display, "/games/quake/quakespasm -width 800 +set \"sv_cheats 1\" +map e1m1");
    EXPECT_EQ(g.arguments, (words{"-width", "800", "+set", "sv_cheats 1", "+map", "e1m1"}));
    s.quakeParams.clear();
    // Two blanks, because the empty parameters still have their separator on each side.
    EXPECT_EQ(gameCommand(s, "quake", "e1m1").display, "quake  +map e1m1");
    EXPECT_EQ(gameCommand(s, "quake", "e1m1").arguments, (words{"+map", "e1m1"}));
}

TEST(commandLines, mapNamesThatWouldInjectGameCommandsAreRefused) {
    // The empty string means the name is accepted. A plus inside a name is fine, as in x+y; only a
    // leading one is refused.
    for (const char* safe : {"e1m1", "dm.v2", "Start_Map-2", "x+y"})
        EXPECT_EQ(unsafeGameMapName(safe), "") << safe;
    // A leading + or - would read as a command or a switch, and a blank, quote, semicolon or
    // control character could end the name early. Only a non-empty answer is required, so the
    // wording of the reason stays free.
    for (const char* unsafe :
         {"my map", "a;quit", "a\"b", "it's", "+exec", "-game", "", "tab\tx", "line\nbreak"})
        EXPECT_NE(unsafeGameMapName(unsafe), "") << unsafe;
}

TEST(commandLines, threadsSwitch) {
    // Zero means that no switch is written at all, rather than -threads 0. The last value, 255, is
    // the largest the 8-bit count can hold.
    EXPECT_EQ(threadsText(0), "");
    EXPECT_EQ(threadsText(1), "-threads 1");
    EXPECT_EQ(threadsText(255), "-threads 255");
}

} // namespace
