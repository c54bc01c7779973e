// Stand-ins for the game's tools and the game, built once per name (FAKE_TOOL_KIND is "qbsp",
// "light", "vis" or "quake"). They behave as the real tools do where the compile depends on it:
//   - the map or level path may come with any extension; the tool replaces it (BASE.map for
//     qbsp, BASE.bsp for light and vis);
//   - an option the tool does not know makes it print its help and exit with status 0 having
//     done nothing;
//   - qbsp reads BASE.map and writes a level file with a valid header, a portal file unless the
//     map asks for a leak (a worldspawn key "fakeleak" "1") or "-nofill" is given, and a point
//     file for a leak; light changes the level; vis needs the portal file and changes the level;
//   - the game takes "+map NAME" and checks that id1/maps/NAME.bsp in its folder is a level;
//   - each tool prints a line of progress, as the real ones print theirs.
// What the tests steer, through the environment:
//   CINDRAL_FAKE_LOG            each run appends "kind<TAB>folder<TAB>arg<TAB>arg...\n"
//   CINDRAL_FAKE_STATUS_<KIND>  the exit status to give after the work (KIND in capitals)
//   CINDRAL_FAKE_HANG=<kind>    that tool starts a helper, ignores SIGTERM (both do) and never
//                               ends; CINDRAL_FAKE_PIDS names a file that gets "tool helper".
//   CINDRAL_FAKE_HANG_FILE      names a file; while it exists, the kind it holds hangs as above
//                               (a test of the running editor switches the hang on and off).

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kind = FAKE_TOOL_KIND;

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

void record(int argc, char** argv) {
    const std::string log = env("CINDRAL_FAKE_LOG");
    if (log.empty())
        return;
    char folder[4096] = {};
    if (!::getcwd(folder, sizeof folder))
        std::strcpy(folder, "?");
    std::string line = kind + "\t" + folder;
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    std::ofstream(log, std::ios::app) << line << "\n";
}

[[noreturn]] void hang() {
    const pid_t helper = ::fork();
    if (helper == 0) {
        std::signal(SIGTERM, SIG_IGN);
        for (;;)
            ::pause();
    }
    std::signal(SIGTERM, SIG_IGN);
    const std::string pids = env("CINDRAL_FAKE_PIDS");
    if (!pids.empty()) {
        // Renamed into place, so the test never reads half of it.
        std::ofstream(pids + ".tmp") << ::getpid() << " " << helper << "\n";
        std::rename((pids + ".tmp").c_str(), pids.c_str());
    }
    for (;;)
        ::pause();
}

int finalStatus() {
    return std::atoi(env("CINDRAL_FAKE_STATUS_" + upper(kind)).c_str());
}

// The path without the extension of its file name, as the real tools take it.
std::string baseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot);
    return path;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

void put32(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Version 29, the entities lump holding `entities`, the other 14 lumps empty behind it.
std::string level(const std::string& entities) {
    const int32_t header = 4 + 15 * 8;
    std::string out;
    put32(out, 29);
    put32(out, header);
    put32(out, static_cast<int32_t>(entities.size()));
    for (int i = 1; i < 15; ++i) {
        put32(out, header + static_cast<int32_t>(entities.size()));
        put32(out, 0);
    }
    return out + entities;
}

int usage(const char* why) {
    std::printf("%s: %s\nusage: %s [options] mapname\n", kind.c_str(), why, kind.c_str());
    return 0; // as the real tools: help, status 0, nothing done
}

// Reads the options; false (after the help) for an unknown one. The last argument is the file.
bool options(int argc, char** argv, const std::set<std::string>& known,
             const std::set<std::string>& valued, std::set<std::string>& given, std::string& file) {
    if (argc < 2) {
        usage("no file given");
        return false;
    }
    for (int i = 1; i < argc - 1; ++i) {
        const std::string a = argv[i];
        if (valued.count(a) && i + 1 < argc - 1) {
            given.insert(a);
            ++i;
        } else if (known.count(a)) {
            given.insert(a);
        } else {
            usage(("unknown option \"" + a + "\"").c_str());
            return false;
        }
    }
    file = argv[argc - 1];
    return true;
}

int qbsp(int argc, char** argv) {
    std::set<std::string> given;
    std::string file;
    if (!options(argc, argv, {"-nofill", "-onlyents", "-verbose", "-notex"}, {"-threads"}, given,
                 file))
        return 0;
    const std::string base = baseOf(file);
    std::string map;
    if (!readFile(base + ".map", map) || map.find("\"worldspawn\"") == std::string::npos) {
        std::fprintf(stderr, "qbsp: cannot read %s.map\n", base.c_str());
        return 1;
    }
    const bool leak = map.find("\"fakeleak\" \"1\"") != std::string::npos;
    // What the real tool prints as it goes; the editor's output window shows it.
    std::printf("qbsp: building %s.bsp from %s.map\n", base.c_str(), base.c_str());
    std::fflush(stdout);
    std::ofstream(base + ".bsp", std::ios::binary) << level("{\n\"classname\" \"worldspawn\"\n}\n");
    if (given.count("-onlyents"))
        return finalStatus();
    if (leak)
        std::ofstream(base + ".pts") << "0 0 0\n64 0 0\n";
    else if (!given.count("-nofill"))
        std::ofstream(base + ".prt") << "PRT1\n0\n0\n";
    return finalStatus();
}

// light and vis: the level must be there; the work changes it.
int levelTool(int argc, char** argv, const std::set<std::string>& known,
              const std::set<std::string>& valued) {
    std::set<std::string> given;
    std::string file;
    if (!options(argc, argv, known, valued, given, file))
        return 0;
    const std::string base = baseOf(file);
    std::string bsp;
    if (!readFile(base + ".bsp", bsp)) {
        std::fprintf(stderr, "%s: cannot open %s.bsp\n", kind.c_str(), base.c_str());
        return 1;
    }
    std::string portals;
    if (kind == "vis" && !readFile(base + ".prt", portals)) {
        std::fprintf(stderr, "vis: cannot open %s.prt\n", base.c_str());
        return 1;
    }
    std::printf("%s: %s.bsp done\n", kind.c_str(), base.c_str());
    std::ofstream(base + ".bsp", std::ios::binary | std::ios::app) << kind;
    return finalStatus();
}

int game(int argc, char** argv) {
    std::string name;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "+map")
            name = argv[i + 1];
    std::string bsp;
    if (name.empty() || !readFile("id1/maps/" + name + ".bsp", bsp) || bsp.size() < 4 ||
        bsp.compare(0, 4, std::string("\x1d\0\0\0", 4)) != 0) {
        std::fprintf(stderr, "quake: no level id1/maps/%s.bsp\n", name.c_str());
        return 3;
    }
    return finalStatus();
}

} // namespace

int main(int argc, char** argv) {
    record(argc, argv);
    std::string hanging = env("CINDRAL_FAKE_HANG");
    if (hanging.empty() && !env("CINDRAL_FAKE_HANG_FILE").empty() &&
        readFile(env("CINDRAL_FAKE_HANG_FILE"), hanging))
        hanging = hanging.substr(0, hanging.find_first_of(" \t\r\n"));
    if (hanging == kind)
        hang();
    if (kind == "qbsp")
        return qbsp(argc, argv);
    if (kind == "light")
        return levelTool(argc, argv, {"-extra", "-soft"}, {"-threads"});
    if (kind == "vis")
        return levelTool(argc, argv, {"-fast", "-v"}, {"-threads", "-level"});
    return game(argc, argv);
}
