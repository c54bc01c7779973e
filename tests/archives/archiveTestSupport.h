#pragma once
// What the archive tests share: a scratch folder, whole-file reads and writes, archives crafted
// byte by byte, and a PAK reader of the test's own that shares no code with the one under test.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace archiveTest {

class scratchFolder {
  public:
    scratchFolder() {
        char pattern[] = "/tmp/cindral-archives-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? made : "";
    }
    ~scratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names in a folder, sorted.
inline std::vector<std::string> folderContents(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

inline uint32_t get32(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return v;
}

struct rawEntry {
    std::string name; // written into the 56-byte field as is (up to 56 bytes, no terminator added
                      // beyond the field)
    uint32_t position;
    uint32_t length;
};

// An archive with the given header fields, body bytes after the header, and directory records.
inline std::string craftPak(const std::string& magic, uint32_t directoryOffset,
                            uint32_t directoryLength, const std::string& body,
                            const std::vector<rawEntry>& entries) {
    std::string out = magic;
    put32(out, directoryOffset);
    put32(out, directoryLength);
    out += body;
    for (const rawEntry& e : entries) {
        std::string field = e.name;
        field.resize(56, '\0');
        out += field;
        put32(out, e.position);
        put32(out, e.length);
    }
    return out;
}

// A well-formed archive holding `files` (name, data) in order: data from offset 12, directory last.
inline std::string makePak(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string body;
    std::vector<rawEntry> entries;
    for (const auto& [name, data] : files) {
        entries.push_back(
            {name, static_cast<uint32_t>(12 + body.size()), static_cast<uint32_t>(data.size())});
        body += data;
    }
    return craftPak("PACK", static_cast<uint32_t>(12 + body.size()),
                    static_cast<uint32_t>(64 * entries.size()), body, entries);
}

// The test's own reading of an archive: header fields and entries by plain struct unpacking.
struct unpackedPak {
    std::string magic;
    uint32_t directoryOffset = 0;
    uint32_t directoryLength = 0;
    std::vector<rawEntry> entries;
    std::vector<std::string> data; // each entry's bytes
};

inline unpackedPak unpackPak(const std::string& bytes) {
    unpackedPak p;
    p.magic = bytes.substr(0, 4);
    p.directoryOffset = get32(bytes, 4);
    p.directoryLength = get32(bytes, 8);
    for (uint32_t at = p.directoryOffset; at < p.directoryOffset + p.directoryLength; at += 64) {
        const std::string field = bytes.substr(at, 56);
        rawEntry e{field.substr(0, field.find('\0')), get32(bytes, at + 56), get32(bytes, at + 60)};
        p.data.push_back(bytes.substr(e.position, e.length));
        p.entries.push_back(e);
    }
    return p;
}

} // namespace archiveTest
