/*
 * Converts registry-export text to a tree of settings keys and back, and keeps such a tree in one
 * file. The reader goes line by line under the key the last section line selected, and reports
 * what it cannot use instead of stopping. The store reads its file once, in the constructor, and
 * commit() rewrites it from the whole tree. Text the reader did not fully understand would be lost
 * that way, so it is held in memory and goes to a ".bak" file first. A file that exists but could
 * not be read is not overwritten.
 */
#include "platform/posix/regFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file is a few kilobytes; anything far larger is not one of ours and is not read
// into memory.
constexpr std::size_t MAX_FILE_SIZE = 16u << 20;
// Problems kept word for word; further ones are only counted.
constexpr std::size_t MAX_PROBLEMS_KEPT = 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && sameSettingsName(s.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at the start of `s` (which begins with '"'); `s` keeps what follows the
// closing quote. \\ and \" stand for themselves, \n and \r for line breaks; any other backslash
// is kept as it stands, so a Windows path written without escapes still reads as typed.
bool readQuoted(std::string_view& s, std::string& out) {
    out.clear();
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        // A backslash that is the last character has nothing to pair with; it is copied as it
        // stands and the text then ends unclosed. On that false return `s` is unchanged and `out`
        // holds the part read so far.
        if (c == '\\' && i + 1 < s.size()) {
            const char next = s[i + 1];
            if (next == '\\' || next == '"')
                out += next;
            else if (next == 'n')
                out += '\n';
            else if (next == 'r')
                out += '\r';
            else
                out.append({c, next});
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return false;
}

// The counterpart of readQuoted: what is escaped here is undone there. Line breaks must be escaped
// because the reader splits the text into lines before it looks at quotes.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out.append({'\\', c});
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    out += '"';
    return out;
}

// Value data that is neither a string nor a DWORD: hex:..., hex(N):..., str(N):"...".
bool isOtherNotation(std::string_view data) {
    return startsWithIgnoringCase(data, "hex:") || startsWithIgnoringCase(data, "hex(") ||
           startsWithIgnoringCase(data, "str(");
}

// Parses one text into `root`. The position is shared by all methods, since value() may itself
// call nextLine() to fetch continuation lines; `line` then changes under the caller, which
// therefore must not use it again after value() returns.
class regReader {
  public:
    regReader(std::string_view text, settingsKey& root) : text(text), root(root) {}

    regReadReport read() {
        // A UTF-8 byte order mark would otherwise stick to the first line and keep the header from
        // being recognised.
        if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        bool headerSeen = false;
        while (nextLine()) {
            const std::string_view l = trimmed(line);
            if (l.empty() || l.front() == ';')
                continue;
            // Only the first line that is neither blank nor a comment is tried as the header. If
            // it is something else, the problem is noted and the line still goes on to be read as
            // a key or value, so a file that merely lacks its header keeps its settings.
            if (!headerSeen) {
                headerSeen = true;
                if (l == "REGEDIT4" || l == "Windows Registry Editor Version 5.00") {
                    report.header = true;
                    continue;
                }
                problem("not a REGEDIT4 file");
            }
            if (l.front() == '[')
                section(l);
            else if (l.front() == '"' || l.front() == '@')
                value(l);
            else
                problem("not a key or a value");
        }
        // Moves the report out of the reader, so read() is good for one call.
        return std::move(report);
    }

  private:
    bool nextLine() {
        if (position >= text.size())
            return false;
        // Counts physical lines, continuation lines included, so the numbers in the problems match
        // a text editor's.
        ++lineNumber;
        const std::size_t end = text.find('\n', position);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        line = text.substr(position, stop - position);
        position = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }

    void problem(const char* what) {
        ++report.problemCount;
        if (report.problems.size() < MAX_PROBLEMS_KEPT)
            report.problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
    }

    void section(std::string_view l) {
        // Cleared before the checks, so that values below a rejected section are reported as
        // outside any key instead of landing in the key before it.
        current = nullptr;
        // The last ']' ends the path, so a key name may contain one: "[A]B]" names the key "A]B".
        // Anything after it is ignored.
        const std::size_t close = l.rfind(']');
        if (close == std::string_view::npos) {
            problem("a key without its closing ']'");
            return;
        }
        const std::string_view path = l.substr(1, close - 1);
        if (!path.empty() && path.front() == '-') {
            problem("a key deletion, not applied");
            return;
        }
        // Every level needs a name: "A\\B" or a trailing backslash would make up empty ones.
        if (path.empty() || path.front() == '\\' || path.back() == '\\' ||
            path.find("\\\\") != std::string_view::npos) {
            problem("a key path with an empty name");
            return;
        }
        current = &root.createSubkey(path);
    }

    void value(std::string_view l) {
        std::string name;
        // '@' stands for the key's default value, whose name stays empty; regValueLine writes an
        // empty name back as '@'.
        if (l.front() == '@') {
            l.remove_prefix(1);
        } else if (!readQuoted(l, name)) {
            problem("a value name without its closing quote");
            return;
        }
        l = trimmed(l);
        if (l.empty() || l.front() != '=') {
            problem("a value without '='");
            return;
        }
        std::string_view data = trimmed(l.substr(1));
        if (!current) {
            problem("a value outside any key");
            return;
        }
        if (!data.empty() && data.front() == '"') {
            std::string text;
            // readQuoted moves `data` past the closing quote, so anything but blanks left there
            // means a stray quote or trailing text. Nothing is written in that case.
            if (!readQuoted(data, text) || !trimmed(data).empty()) {
                problem("a string value that does not end at its closing quote");
                return;
            }
            current->writeString(name, text);
        } else if (startsWithIgnoringCase(data, "dword:")) {
            const std::string_view digits = data.substr(6);
            uint32_t n = 0;
            // Eight hexadecimal digits fill 32 bits exactly, so the shift below cannot push a
            // digit out. "dword:1f" gives 1, then 1 * 16 + 15 = 31.
            bool ok = !digits.empty() && digits.size() <= 8;
            for (std::size_t i = 0; ok && i < digits.size(); ++i) {
                const int d = hexDigit(digits[i]);
                ok = d >= 0;
                // A bad digit is added as 0 only to keep the arithmetic defined; `ok` is already
                // false and the value is not written.
                n = n << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
            }
            if (!ok) {
                problem("a DWORD that is not 1 to 8 hexadecimal digits");
                return;
            }
            current->writeDword(name, n);
        } else if (data == "-") {
            current->deleteValue(name);
        } else if (isOtherNotation(data)) {
            // Binary data continues on the next line after a trailing backslash.
            std::string notation(data);
            bool more = true;
            // "hex:01,\" followed by "  02" becomes "hex:01,02": the backslash and the blanks
            // before it go, and the next line is added trimmed. If the text ends after a
            // backslash, `more` turns false and nothing further is added, but the loop still
            // strips backslashes until none is left at the end.
            while (!notation.empty() && notation.back() == '\\') {
                notation.pop_back();
                while (!notation.empty() && isBlank(notation.back()))
                    notation.pop_back();
                if (more && (more = nextLine()))
                    notation += trimmed(line);
            }
            current->writeOther(name, notation);
        } else {
            problem("a value of unknown notation");
        }
    }

    std::string_view text;
    settingsKey& root;
    std::size_t position = 0;
    std::size_t lineNumber = 0;
    std::string_view line;
    settingsKey* current = nullptr;
    regReadReport report;
};

// Writes a key before its subkeys, depth first. A key without values gets a section of its own
// only if it has no subkeys, as otherwise it would vanish from the file; one with subkeys is
// already named in their paths. An empty A holding B gives just "[A\B]".
void appendSections(const settingsKey& key, const std::string& path, std::string& out) {
    if (!key.values().empty() || key.subkeyCount() == 0) {
        out += "\n[" + path + "]\n";
        for (const settingsValue& v : key.values())
            out += regValueLine(v) + "\n";
    }
    for (std::size_t i = 0; i < key.subkeyCount(); ++i) {
        const settingsKey& sub = *key.subkeyAt(i);
        appendSections(sub, path + "\\" + sub.name(), out);
    }
}

// An empty HOME counts as unset. The user database is asked next, and "/" is the last resort, so
// the result is not null in any case.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// Creates the folders of `file`'s path that are missing, private to the user as the XDG
// directories are meant to be.
bool makeFoldersFor(const std::string& file) {
    // The search starts at 1 to pass over the leading '/' of an absolute path, which would give an
    // empty folder name. "/a/b/c.reg" makes "/a" and then "/a/b", parents first as mkdir needs;
    // the part after the last slash is the file and is left alone.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string defaultSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one falls back to ".config"
    // in the home folder.
    const std::string base =
        (config && config[0] == '/') ? std::string(config) : homeDirectory() + "/.config";
    return base + "/cindral/registry.reg";
}

regReadReport readRegText(std::string_view text, settingsKey& root) {
    return regReader(text, root).read();
}

std::string regValueLine(const settingsValue& value) {
    std::string out = value.name.empty() ? "@" : quoted(value.name);
    out += '=';
    switch (value.type) {
    case settingsType::dword: {
        char digits[16];
        // Padded to eight digits, so 31 is written as "dword:0000001f".
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value.dword));
        out += "dword:";
        out += digits;
        break;
    }
    case settingsType::string:
        out += quoted(value.text);
        break;
    case settingsType::other:
        // Other notations were stored as text and go out unquoted, with continuation lines already
        // joined into one.
        out += value.text;
        break;
    }
    return out;
}

std::string regSectionsText(const settingsKey& key, const std::string& path) {
    std::string out;
    appendSections(key, path, out);
    return out;
}

std::string writeRegText(const settingsKey& root) {
    std::string out = "REGEDIT4\n";
    // The root gets no section, because paths in the file begin with the names of its subkeys.
    for (std::size_t i = 0; i < root.subkeyCount(); ++i)
        appendSections(*root.subkeyAt(i), root.subkeyAt(i)->name(), out);
    out += '\n';
    return out;
}

regFileSettingsStore::regFileSettingsStore(std::string path, fileLayer& layer)
    : fileName(std::move(path)), layer(layer) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the normal first run: the tree stays empty and commit() may create the
        // file. Other errors mean that settings may exist which we cannot see, so they block
        // writing.
        if (errno != ENOENT) {
            unreadable = true;
            failure = "Cannot read \"" + fileName + "\": " + std::strerror(errno);
        }
        return;
    }
    found = true;
    struct stat st {};
    // Checked on the open descriptor, so the answer concerns the very file that is read below.
    // Folders and devices are refused along with oversized files.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > MAX_FILE_SIZE) {
        unreadable = true;
        failure = "\"" + fileName + "\" is not a settings file";
        ::close(fd);
        return;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            unreadable = true;
            failure = "Cannot read \"" + fileName + "\": " + std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        original.append(buffer, static_cast<std::size_t>(n));
        // The size is checked again while reading, because the file may grow after fstat or report
        // a smaller size than it delivers.
        if (original.size() > MAX_FILE_SIZE) {
            unreadable = true;
            failure = "\"" + fileName + "\" is not a settings file";
            break;
        }
    }
    ::close(fd);
    // A partly read text is not parsed: the tree would look complete while lacking the rest.
    if (unreadable) {
        original.clear();
        return;
    }
    report = readRegText(original, root());
    // One reported problem or a missing header is enough to keep the raw text for the backup;
    // otherwise it is released at once.
    backupPending = !report.header || report.problemCount != 0;
    if (!backupPending)
        original.clear();
}

bool regFileSettingsStore::commit() {
    if (unreadable) {
        // `failure` keeps the reason found by the constructor. The search stops a repeated
        // commit() from adding the same ending again.
        if (failure.find("not replaced") == std::string::npos)
            failure += "; it was not replaced";
        return false;
    }
    failure.clear();
    if (!makeFoldersFor(fileName)) {
        failure = "Cannot create the folder of \"" + fileName + "\": " + std::strerror(errno);
        return false;
    }
    if (backupPending) {
        // The backup must succeed before the settings file is replaced. If it fails, the file
        // stays as it was and `backupPending` stays set, so the next commit() tries again. After a
        // success the text is dropped, and later commits leave the backup alone.
        if (!writeFileAtomically(fileName + ".bak", original, failure, layer))
            return false;
        backupPending = false;
        original.clear();
    }
    return writeFileAtomically(fileName, writeRegText(root()), failure, layer);
}
