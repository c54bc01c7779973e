#include "platform/fileBuffer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace {
constexpr std::array<bool, 256> makeDelimiters() {
    std::array<bool, 256> table{};
    constexpr char set[] = "=![](){}\"/,:;\0 \t\r\n+-*<>|&.\\";
    for (unsigned char c : std::string_view(set, sizeof(set) - 1))
        table[c] = true;
    return table;
}
constexpr std::array<bool, 256> delimiters = makeDelimiters();
} // namespace

bool fileBuffer::isTokenDelimiter(char c) { return delimiters[static_cast<unsigned char>(c)]; }

bool fileBuffer::open(const std::string& name) {
    close();
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return false;
    data = std::move(out).str();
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
    if (pos < data.size() && data[pos] == c && keepStop)
        ++pos;
    return out;
}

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

void fileBuffer::skipLine() { skipTo('\n', true); }

bool fileBuffer::expect(char c) {
    if (pos >= data.size())
        return false;
    return data[pos++] == c;
}

int fileBuffer::findToken(std::string_view text) {
    while (!atEnd()) {
        if (readToken(50) == text)
            return 1;
    }
    return 2;
}

unsigned long fileBuffer::lineNumber() const {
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
        lastWasCR = c == '\r';
    }
    return lineCount;
}
