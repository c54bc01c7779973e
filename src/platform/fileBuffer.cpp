/*
 * Loads a whole file, or a given text, into one string and moves a single position through it. The
 * reading methods return views into that string, which stay valid only until the next open,
 * openText or close. The position never passes the end, so a read there yields an empty view. Line
 * numbers are not tracked while reading but counted on request.
 */
#include "platform/fileBuffer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace {
constexpr std::array<bool, 256> makeDelimiters() {
    std::array<bool, 256> table{};
    constexpr char set[] = "=![](){}\"/,:;\0 \t\r\n+-*<>|&.\\";
    // The set contains a NUL itself, so its length comes from sizeof, less the terminator; a plain
    // C string would end at that NUL.
    for (unsigned char c : std::string_view(set, sizeof(set) - 1))
        table[c] = true;
    return table;
}
constexpr std::array<bool, 256> delimiters = makeDelimiters();
} // namespace

bool fileBuffer::isTokenDelimiter(char c) {
    // Without the cast, bytes from 0x80 up could become negative indexes where char is signed.
    return delimiters[static_cast<unsigned char>(c)];
}

bool fileBuffer::open(const std::string& name) {
    close();
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    // Read straight into storage of the file's size: a stream of unknown length would grow its
    // buffer by doubling and copy the text several times, and a large map is tens of megabytes.
    std::string text;
    std::streamoff size = -1;
    if (in.seekg(0, std::ios::end))
        size = in.tellg();
    in.clear();
    if (size > 0 && !in.seekg(0))
        size = -1;
    in.clear();
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            return false;
    }
    // A short read leaves the end and fail bits set, and peek would then report end of file
    // without looking.
    in.clear();
    // What the size did not tell (a file that grew meanwhile, or one without a size).
    if (in.peek() != std::char_traits<char>::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += std::move(rest).str();
    }
    if (in.bad())
        return false;
    // Stored only after every check, so a failed open leaves the buffer empty and closed.
    data = std::move(text);
    opened = true;
    return true;
}

void fileBuffer::openText(std::string_view text) {
    close();
    data.assign(text);
    opened = true;
}

void fileBuffer::close() {
    data.clear();
    data.shrink_to_fit();
    pos = 0;
    opened = false;
    lineAt = 0;
    lineCount = 1;
    lastWasCR = false;
}

bool fileBuffer::unget() {
    if (pos == 0)
        return false;
    --pos;
    return true;
}

std::string_view fileBuffer::readToken(std::size_t max) {
    skipWhitespace();
    const std::size_t start = pos;
    const char* const text = data.data();
    // Limiting `max` to what is left also keeps the sum from overflowing. "(1.5)" is read as "(",
    // "1", ".", "5" and ")".
    const std::size_t end = start + std::min(max, data.size() - start);
    std::size_t at = start;
    while (at < end && !isTokenDelimiter(text[at]))
        ++at;
    if (at == start && at < data.size())
        ++at;
    pos = at;
    return std::string_view(text + start, at - start);
}

std::string_view fileBuffer::readUntil(char c, std::size_t max, bool keepStop) {
    const std::size_t start = pos;
    while (pos < data.size() && pos - start < max && data[pos] != c)
        ++pos;
    std::string_view out = std::string_view(data).substr(start, pos - start);
    // The stop is also consumed when it directly follows `max` characters: with ',' and 3, "abc,d"
    // returns "abc" and continues at "d".
    if (pos < data.size() && data[pos] == c && keepStop)
        ++pos;
    return out;
}

// The stopping character is left unread, so a caller that loops must step past it.
std::string_view fileBuffer::readUntilAny(std::string_view set, std::size_t max) {
    const std::size_t start = pos;
    while (pos < data.size() && pos - start < max && set.find(data[pos]) == std::string_view::npos)
        ++pos;
    return std::string_view(data).substr(start, pos - start);
}

void fileBuffer::skipTo(char c, bool keepStop) {
    while (pos < data.size() && data[pos] != c)
        ++pos;
    if (pos < data.size() && keepStop)
        ++pos;
}

void fileBuffer::skipLine() {
    skipTo('\n', true);
}

bool fileBuffer::expect(char c) {
    if (pos >= data.size())
        return false;
    return data[pos++] == c;
}

// Each token has at most 50 characters, so a longer `text` is never found. After a match the
// position is just behind it.
int fileBuffer::findToken(std::string_view text) {
    while (!atEnd()) {
        if (readToken(50) == text)
            return 1;
    }
    return 2;
}

unsigned long fileBuffer::lineNumber() const {
    // The count only runs forward, so after a step back it restarts from the top.
    if (pos < lineAt) {
        lineAt = 0;
        lineCount = 1;
        lastWasCR = false;
    }
    for (; lineAt < pos && lineAt < data.size(); ++lineAt) {
        const char c = data[lineAt];
        if (c == '\r')
            ++lineCount;
        else if (c == '\n' && !lastWasCR)
            ++lineCount;
        // Remembered between calls, so a CR LF pair counts once even when one call ends between
        // its two bytes.
        lastWasCR = c == '\r';
    }
    return lineCount;
}
