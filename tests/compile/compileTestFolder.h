/*
 * Gives a test a private directory whose lifetime is that of the object, plus helpers that read,
 * replace or extend whole files byte for byte.
 */
#pragma once
// A temporary folder for the compile tests, removed with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class compileTestFolder {
  public:
    compileTestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cindral-compile-XXXXXX").string();
        // mkdtemp fills in the X's in place; if it fails, path stays empty, which callers can
        // check.
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~compileTestFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    compileTestFolder(const compileTestFolder&) = delete;
    compileTestFolder& operator=(const compileTestFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// A file that can't be opened reads as "", so callers can poll for one not yet written.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeWholeFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so later readers see the full text.
    std::ofstream(path, std::ios::binary) << text;
}

inline void appendToFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}
