#pragma once
// The buffered reader and tokenizer shared by the map, QC and palette readers.
//
// The whole file is read into memory once and tokens are handed out as views into it, so reading
// allocates nothing per token. Every access is checked against the size: reading past the end
// gives end of file, never a stray byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fileBufferDetail {
// Character classes as tables: the tokenizer tests every byte of a map, and one load per byte
// is cheaper than a chain of comparisons.
constexpr std::array<bool, 256> makeSet(std::string_view set) {
    std::array<bool, 256> table{};
    for (unsigned char c : set)
        table[c] = true;
    return table;
}
inline constexpr std::array<bool, 256> blanks = makeSet(std::string_view("\0 \t\r\n", 5));
inline constexpr std::array<bool, 256> wordEnds = makeSet(" \t\r\n");
} // namespace fileBufferDetail

class fileBuffer {
  public:
    fileBuffer() = default;

    // Reads `name` whole; false (and no file) when it cannot be opened or read.
    bool open(const std::string& name);
    // Uses `text` as the file's content (readers of text held in memory, fuzzers, tests).
    void openText(std::string_view text);
    bool isOpen() const { return opened; }
    void close();

    std::size_t size() const { return data.size(); }
    std::size_t tell() const { return pos; }
    void seekTo(std::size_t offset) { pos = offset < data.size() ? offset : data.size(); }
    bool atEnd() const { return pos >= data.size(); }

    // The next byte without consuming it; 0 at end of file.
    char peek() const { return pos < data.size() ? data[pos] : '\0'; }
    // The byte after the next one; 0 past the end.
    char peekAt(std::size_t ahead) const {
        return pos + ahead < data.size() ? data[pos + ahead] : '\0';
    }
    // The next byte, consumed; 0 at end of file (and nothing is consumed).
    char getChar() { return pos < data.size() ? data[pos++] : '\0'; }
    // Steps back one byte; false at the start of the file.
    bool unget();

    // Consumes NUL, space, tab, CR and LF; returns the count.
    // Defined here, with readWord: a map is read a word at a time, and inlined into the face
    // reader they cost no call per word.
    std::size_t skipWhitespace() {
        const std::size_t start = pos;
        const char* const text = data.data();
        const std::size_t size = data.size();
        std::size_t at = start;
        while (at < size && fileBufferDetail::blanks[static_cast<unsigned char>(text[at])])
            ++at;
        pos = at;
        return at - start;
    }
    // Skips whitespace, then reads up to a delimiter, at most `max` characters; when no character
    // was read, the delimiter itself is the token.
    std::string_view readToken(std::size_t max);
    // Skips whitespace, then reads up to a space, tab, CR or LF, at most `max` characters; when
    // none was read, one character.
    std::string_view readWord(std::size_t max) {
        skipWhitespace();
        const std::size_t start = pos;
        const char* const text = data.data();
        const std::size_t end = start + (max < data.size() - start ? max : data.size() - start);
        std::size_t at = start;
        while (at < end && !fileBufferDetail::wordEnds[static_cast<unsigned char>(text[at])])
            ++at;
        if (at == start && at < data.size())
            ++at;
        pos = at;
        return std::string_view(text + start, at - start);
    }
    // Reads until `c`, `max` characters or end of file; `c` is consumed. When `keepStop` is false
    // the stopping character is pushed back. The result never includes `c`.
    std::string_view readUntil(char c, std::size_t max, bool keepStop);
    // Reads while the next character is not in `set`, at most `max`.
    std::string_view readUntilAny(std::string_view set, std::size_t max);
    // Consumes characters until `c` (consumed when keepStop) or end of file.
    void skipTo(char c, bool keepStop);
    // Consumes through the next LF.
    void skipLine();
    // Consumes one character; false when it is not `c` (the caller reports it).
    bool expect(char c);
    // Reads tokens until one equals `text` (1) or end of file (2).
    int findToken(std::string_view text);
    // The 1-based line of the current position: CR, LF and CR LF each end a line.
    unsigned long lineNumber() const;

    std::string_view contents() const { return data; }

    static bool isTokenDelimiter(char c);

  private:
    std::string data;
    std::size_t pos = 0;
    bool opened = false;
    // lineNumber is asked for once per message; remembering the last answer keeps a file full of
    // problems linear.
    mutable std::size_t lineAt = 0;
    mutable unsigned long lineCount = 1;
    mutable bool lastWasCR = false;
};
