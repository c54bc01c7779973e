/*
 * Builds the command lines for the three map compilers and for the game. Each builder fills two
 * forms from the same settings: a display string for reading, and an argument list in which the
 * user's parameter text has been split into words. The display string is never split again to get
 * the arguments. When the parameter text cannot be split, the reason goes into the error field and
 * the remaining arguments are still added, so a caller must look at the error before using the
 * list.
 */
#include "compile/commandLines.h"

#include <initializer_list>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The display layout: the parts joined by single blanks, empty ones included.
std::string joinParts(std::initializer_list<std::string_view> parts) {
    std::string text;
    // A flag is used instead of testing for empty text, so that an empty first part still gets its
    // blank: "" and "-v" give " -v".
    bool first = true;
    for (std::string_view p : parts) {
        if (!first)
            text += ' ';
        text += p;
        first = false;
    }
    return text;
}

void addThreads(commandLine& c, uint8_t threads) {
    // Zero means no switch at all. The switch and its number are two separate arguments, though
    // threadsText shows them as one part.
    if (threads != 0) {
        c.arguments.push_back("-threads");
        c.arguments.push_back(std::to_string(threads));
    }
}

// Appends the words of `params`, or records why they cannot be split.
void addParameters(commandLine& c, std::string_view params, std::string_view whose) {
    splitWords split = splitParameters(params);
    // On an error the words found before it are dropped, so the arguments hold either the whole
    // parameter text or none of it.
    if (!split.error.empty()) {
        c.error = "The " + std::string(whose) + " parameters cannot be read: " + split.error;
        return;
    }
    for (std::string& w : split.words)
        c.arguments.push_back(std::move(w));
}

void addSwitch(commandLine& c, bool on, const char* name) {
    if (on)
        c.arguments.push_back(name);
}

const char* switchText(bool on, const char* name) {
    return on ? name : "";
}

} // namespace

// Splits text by the quoting rules of a POSIX shell, without expanding variables or wildcards.
// Quoted and plain pieces that touch form one word: -a "b c"d gives -a and b cd. An unmatched
// quote returns early with the error set and only the words finished so far.
splitWords splitParameters(std::string_view text) {
    splitWords out;
    std::string word;
    bool inWord = false; // a quoted empty text is a word too
    std::size_t i = 0;
    const auto endWord = [&] {
        if (inWord)
            out.words.push_back(std::move(word));
        // The word was moved from, which leaves its content unspecified, so it is cleared before
        // reuse. A run of blanks adds nothing, because inWord is already false.
        word.clear();
        inWord = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            endWord();
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= text.size()) {
                word += c; // a backslash at the very end has nothing to keep
                inWord = true;
                ++i;
            } else if (text[i + 1] == '\n') {
                i += 2; // a continued line
            } else {
                word += text[i + 1];
                inWord = true;
                i += 2;
            }
        } else if (c == '\'') {
            // Nothing is special between single quotes, not even a backslash, so the next single
            // quote is the end. For 'ab' at 0 the closing quote is at 3, and the length is 3 - 0 -
            // 1 = 2.
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) {
                out.error = "unmatched quote";
                return out;
            }
            word.append(text.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char d = text[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // Inside double quotes a backslash escapes only these four characters and a line
                // break. Before anything else it is kept: "\n" gives a backslash and an n, while
                // the same pair unquoted gives just n.
                if (d == '\\' && i + 1 < text.size()) {
                    const char e = text[i + 1];
                    if (e == '$' || e == '`' || e == '"' || e == '\\') {
                        word += e;
                        i += 2;
                        continue;
                    }
                    if (e == '\n') {
                        i += 2;
                        continue;
                    }
                }
                word += d;
                ++i;
            }
            if (!closed) {
                out.error = "unmatched quote";
                return out;
            }
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    // The last word has no blank after it to end it.
    endWord();
    return out;
}

std::string threadsText(uint8_t threads) {
    return threads != 0 ? "-threads " + std::to_string(threads) : std::string();
}

commandLine qbspCommand(const compileSettings& s, const std::string& program,
                        const std::string& mapFile) {
    commandLine c;
    c.program = program;
    const std::string threads = threadsText(s.threads);
    // Switched-off parts stay as empty places, so the blanks show them. With no threads,
    // parameters or switches, seven blanks stand between the program and the map file: one added
    // here and six from joining seven parts.
    c.display = program + " " +
                joinParts({threads, s.qbspParams, switchText(s.has(compileFlag::noFill), "-nofill"),
                           switchText(s.has(compileFlag::onlyEntities), "-onlyents"),
                           switchText(s.has(compileFlag::qbspVerbose), "-verbose"), "", mapFile});
    addThreads(c, s.threads);
    addParameters(c, s.qbspParams, "qbsp");
    addSwitch(c, s.has(compileFlag::noFill), "-nofill");
    addSwitch(c, s.has(compileFlag::onlyEntities), "-onlyents");
    addSwitch(c, s.has(compileFlag::qbspVerbose), "-verbose");
    // The file name goes in as one argument without being split, so a path with blanks stays
    // whole.
    c.arguments.push_back(mapFile);
    return c;
}

commandLine lightCommand(const compileSettings& s, const std::string& program,
                         const std::string& levelFile) {
    commandLine c;
    c.program = program;
    const std::string threads = threadsText(s.threads);
    c.display = program + " " +
                joinParts({threads, s.lightParams,
                           switchText(s.has(compileFlag::extraSampling), "-extra"), levelFile});
    addThreads(c, s.threads);
    addParameters(c, s.lightParams, "light");
    addSwitch(c, s.has(compileFlag::extraSampling), "-extra");
    c.arguments.push_back(levelFile);
    return c;
}

commandLine visCommand(const compileSettings& s, const std::string& program,
                       const std::string& levelFile) {
    commandLine c;
    c.program = program;
    const std::string threads = threadsText(s.threads);
    c.display = program + " " +
                joinParts({threads, s.visParams, switchText(s.has(compileFlag::visFast), "-fast"),
                           switchText(s.has(compileFlag::visVerbose), "-v"), levelFile});
    // The arguments follow the order of the display string; a new switch has to be added to both.
    addThreads(c, s.threads);
    addParameters(c, s.visParams, "vis");
    addSwitch(c, s.has(compileFlag::visFast), "-fast");
    addSwitch(c, s.has(compileFlag::visVerbose), "-v");
    c.arguments.push_back(levelFile);
    return c;
}

commandLine gameCommand(const compileSettings& s, const std::string& program,
                        const std::string& mapName) {
    commandLine c;
    c.program = program;
    c.display = program + " " + s.quakeParams + " +map " + mapName;
    addParameters(c, s.quakeParams, "Quake");
    c.arguments.push_back("+map");
    c.arguments.push_back(mapName);
    return c;
}

// Returns why a name cannot follow +map, or an empty text when it can. Quake takes a command-line
// word starting with + as a console command, and a semicolon separates commands within a line.
std::string unsafeGameMapName(std::string_view mapName) {
    if (mapName.empty())
        return "the map has no name";
    if (mapName[0] == '+' || mapName[0] == '-')
        return "it begins with \"" + std::string(1, mapName[0]) + "\"";
    for (char c : mapName) {
        // Where char is signed, a byte such as 0xE9 would be -23 and pass for a control character;
        // as unsigned it is 233 and is accepted.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F)
            return "it holds blanks or control characters";
        if (c == ';' || c == '"' || c == '\'')
            return "it holds \"" + std::string(1, c) + "\"";
    }
    return {};
}
