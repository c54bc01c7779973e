#pragma once
// The command line of each compile stage, in two forms. The display text is the line the
// overview shows and the log keeps, in the long-standing layout: every part separated by one
// blank, an empty optional part still contributing its separator. What runs is an argument
// vector: the empty parts left out, the mapper's extra parameters split into words as a shell
// would split them (quotes and backslashes honoured, nothing expanded, nothing run), and each
// path exactly one argument whatever characters it holds.

#include "compile/compileOptions.h"

#include <string>
#include <string_view>
#include <vector>

struct commandLine {
    std::string display;
    std::string program;
    std::vector<std::string> arguments;
    // Why the stage cannot run (extra parameters that cannot be split); empty when it can.
    std::string error;
};

struct splitWords {
    std::vector<std::string> words;
    std::string error; // "unmatched quote" ...; empty when the text splits
};

// Splits `text` into words by the shell's quoting rules: blanks, tabs and line breaks separate
// words; a backslash keeps the next character; inside '...' every character is itself; inside
// "..." a backslash keeps only $ ` " \ and a line break. "" and '' give an empty word. "$HOME",
// "*" and "$(...)" stay as typed.
splitWords splitParameters(std::string_view text);

// The threads switch, first on each tool's line: "-threads N", empty for no thread count.
std::string threadsText(uint8_t threads);

// qbsp on the export `mapFile` (the "-compile.map" file): threads, the qbsp parameters,
// "-nofill", "-onlyents", "-verbose", the retired "-nowait" slot (always empty), the map file.
commandLine qbspCommand(const compileSettings& s, const std::string& program,
                        const std::string& mapFile);
// light on `levelFile`: threads, the light parameters, "-extra", the level file.
commandLine lightCommand(const compileSettings& s, const std::string& program,
                         const std::string& levelFile);
// vis on `levelFile`: threads, the vis parameters, "-fast", "-v", the level file. The vis level
// only goes into the log.
commandLine visCommand(const compileSettings& s, const std::string& program,
                       const std::string& levelFile);
// The game: its parameters, then "+map" and the map's name.
commandLine gameCommand(const compileSettings& s, const std::string& program,
                        const std::string& mapName);

// The game joins its arguments into console commands, so a map name with blanks, ';', quotes or
// control characters, or one that begins with '+' or '-', would run commands of its own (or
// load another map). Empty when `mapName` is safe, else why it is not.
std::string unsafeGameMapName(std::string_view mapName);
