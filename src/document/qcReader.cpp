// The QC reader: entity classes from the QUAKED comments of a QuakeC source.
//
// A definition reads
//   /*QUAKED name (r g b) (minx miny minz) (maxx maxy maxz) FLAG FLAG ...
//   ~ defaultflags        (optional)
//   description text ...
//   */
// with "?" in place of the two box triads for a brush entity.

#include "document/entityClass.h"
#include "platform/fileBuffer.h"
#include "platform/userPrompts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {
// Class names, flag lines and the words of a triad are short in every real .qc; longer text is
// cut at these lengths and the rest is read as what follows.
constexpr std::size_t TOKEN_MAX = 50;
constexpr std::size_t WORD_MAX = 100;
constexpr std::size_t FLAG_LINE_MAX = 100;

// The problems of one read. A .qc is a whole QuakeC source: every ordinary comment and every
// division sign in its code is a problem to the reader, and a box for each would bury the user
// under hundreds of them. They are gathered and shown as one box at the end.
class problemLog {
  public:
    // Only the first problem is shown, so only its text is made: a file of nothing but slashes
    // stays as cheap to read as any other.
    template <class textMaker> void add(textMaker&& makeText) {
        if (count == 0)
            first = makeText();
        ++count;
    }

    void report() const {
        if (count == 0)
            return;
        if (count == 1)
            parseError(first);
        else if (count == 2)
            parseError(first + "\n\n(and 1 more problem in this file)");
        else
            parseError(first + formatText("\n\n(and %zu more problems in this file)", count - 1));
    }

  private:
    std::string first;
    std::size_t count = 0;
};

void problem(problemLog& log, const fileBuffer& file, const char* format) {
    log.add([&] { return formatText(format, file.lineNumber()); });
}

void badNumber(problemLog& log, const fileBuffer& file, std::string_view word, bool outOfRange) {
    log.add([&] {
        const std::string text(word);
        return outOfRange
                   ? formatText("The number \"%s\" is out of range in QC file at line %lu",
                                text.c_str(), file.lineNumber())
                   : formatText("Expecting a number instead of \"%s\" in QC file at line %lu",
                                text.c_str(), file.lineNumber());
    });
}

// A number is read as far as it goes ("0.5)" and "8," read as 0.5 and 8), with an optional "+";
// a word that does not start with one, or one that is not finite, is refused.
enum class numberResult { ok, notANumber, outOfRange };

numberResult parseFloat(std::string_view word, float& out) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    float v = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec == std::errc::result_out_of_range)
        return numberResult::outOfRange;
    if (ec != std::errc() || std::isnan(v))
        return numberResult::notANumber;
    if (std::isinf(v))
        return numberResult::outOfRange;
    out = v;
    return numberResult::ok;
}

// Box values are whole numbers: decimals are truncated toward zero, and the result must fit the
// 16 bits the box is kept in.
numberResult parseBoxValue(std::string_view word, int16_t& out) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec == std::errc::result_out_of_range)
        return numberResult::outOfRange;
    if (ec != std::errc() || std::isnan(v))
        return numberResult::notANumber;
    v = std::trunc(v);
    if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()))
        return numberResult::outOfRange;
    out = static_cast<int16_t>(v);
    return numberResult::ok;
}

numberResult parseFlags(std::string_view word, uint32_t& out) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    uint32_t v = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec == std::errc::result_out_of_range)
        return numberResult::outOfRange;
    if (ec != std::errc())
        return numberResult::notANumber;
    out = v;
    return numberResult::ok;
}

// Reads the three words of a triad whose "(" was consumed. False when the last word does not end
// with ")"; the ")" is dropped from it.
bool readTriad(fileBuffer& file, std::array<std::string_view, 3>& words) {
    for (auto& w : words)
        w = file.readWord(WORD_MAX);
    if (!words[2].empty() && words[2].back() == ')') {
        words[2].remove_suffix(1);
        return true;
    }
    return false;
}

void readColour(fileBuffer& file, entityClass& cls, problemLog& log) {
    std::array<std::string_view, 3> words;
    if (!readTriad(file, words))
        problem(log, file, "Expecting ')' to close colour triad in QC file at line %lu");
    for (int i = 0; i < 3; ++i)
        if (const numberResult r = parseFloat(words[i], cls.colour[i]); r != numberResult::ok)
            badNumber(log, file, words[i], r == numberResult::outOfRange);
}

void readBoxTriad(fileBuffer& file, std::array<int16_t, 3>& box, const char* unclosedMessage,
                  problemLog& log) {
    std::array<std::string_view, 3> words;
    if (!readTriad(file, words))
        problem(log, file, unclosedMessage);
    for (int i = 0; i < 3; ++i)
        if (const numberResult r = parseBoxValue(words[i], box[i]); r != numberResult::ok)
            badNumber(log, file, words[i], r == numberResult::outOfRange);
}

void parseDefinition(entityClass& cls, fileBuffer& file, problemLog& log) {
    cls.setName(file.readWord(WORD_MAX));

    file.skipWhitespace();
    if (file.peek() != '(') {
        problem(log, file, "Expecting Colour triad after classname in QC file at line %lu");
        return;
    }
    file.getChar();
    readColour(file, cls, log);

    file.skipWhitespace();
    const char boxStart = file.getChar();
    if (boxStart == '(') {
        readBoxTriad(file, cls.mins, "Expecting ')' to close minimum triad in QC file at line %lu",
                     log);
        file.skipWhitespace();
        if (file.peek() == '(') {
            file.getChar();
            readBoxTriad(file, cls.maxs,
                         "Expecting ')' to close maximum triad in QC file at line %lu", log);
        } else {
            problem(log, file,
                    "Expecting bounding box or ? after colour triad in QC file at line %lu");
        }
    } else if (boxStart != '?') {
        // "?" marks a brush entity: its size comes from its brushes, the box stays the default.
        problem(log, file, "Expecting bounding box or ? after colour triad in QC file at line %lu");
    }

    // The rest of the line names the spawnflags, bit 0 first. It ends at CR or LF, so files with
    // either line ending give the same flags.
    const std::string_view flagLine = file.readUntilAny("\r\n", FLAG_LINE_MAX);
    std::size_t at = 0;
    while (at < flagLine.size()) {
        const std::size_t start = flagLine.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = flagLine.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = flagLine.size();
        cls.addFlagName(flagLine.substr(start, end - start));
        at = end;
    }

    file.skipWhitespace();
    if (file.peek() == '~') {
        file.getChar();
        file.skipWhitespace();
        const std::string_view word = file.readWord(WORD_MAX);
        uint32_t flags = 0;
        if (const numberResult r = parseFlags(word, flags); r == numberResult::ok) {
            cls.defaultFlags = flags;
            cls.hasDefaultFlags = true;
        } else {
            badNumber(log, file, word, r == numberResult::outOfRange);
        }
        file.skipWhitespace();
    }

    // The description runs to the comment's end; an unclosed comment takes the rest of the file.
    const std::string_view text = file.contents();
    const std::size_t start = file.tell();
    const std::size_t close = text.find("*/", start);
    if (close == std::string_view::npos) {
        cls.setDescription(text.substr(start));
        file.seekTo(text.size());
    } else {
        cls.setDescription(text.substr(start, close - start));
        file.seekTo(close + 2);
    }
}

// Every QUAKED definition of the file in file order. Anything outside them is skipped, but a
// "/" that does not open a QUAKED comment is reported: the reader expects nothing else there.
std::vector<std::unique_ptr<entityClass>> readDefinitions(fileBuffer& file, problemLog& log) {
    std::vector<std::unique_ptr<entityClass>> out;
    while (!file.atEnd()) {
        if (file.readToken(TOKEN_MAX) != "/")
            continue;
        // The end of a comment the reader was not inside (an ordinary comment, or a definition
        // whose header was malformed). Taking its "/" as an opening would swallow the "/" of a
        // QUAKED comment that follows at once, and with it that whole definition.
        if (file.tell() >= 2 && file.contents()[file.tell() - 2] == '*')
            continue;
        if (file.readToken(TOKEN_MAX) != "*") {
            problem(log, file, "Expecting '*' after '/' in .qc file at line %lu");
            continue;
        }
        if (file.readToken(TOKEN_MAX) != "QUAKED") {
            problem(log, file, "Expecting 'QUAKED' after '/*' in .qc file at line %lu");
            continue;
        }
        auto cls = std::make_unique<entityClass>();
        parseDefinition(*cls, file, log);
        out.push_back(std::move(cls));
    }
    return out;
}
} // namespace

void parseQuaked(entityClass& cls, fileBuffer& file) {
    problemLog log;
    parseDefinition(cls, file, log);
    log.report();
}

bool entityClassList::load(const std::string& name) {
    fileName = name;
    fileBuffer file;
    if (!file.open(name))
        return false;
    problemLog log;
    for (auto& cls : readDefinitions(file, log))
        classes.append(std::move(cls));
    file.close();
    sort();
    buildMenu();
    log.report();
    return true;
}

void entityClassList::loadText(std::string_view text, const std::string& name) {
    fileName = name;
    fileBuffer file;
    file.openText(text);
    problemLog log;
    for (auto& cls : readDefinitions(file, log))
        classes.append(std::move(cls));
    sort();
    buildMenu();
    log.report();
}
