/*
 * Turns the options and the program's place on disk into what the texture code needs: search
 * prefixes, a settings record and a palette. The search directories are added before the palette
 * is applied, because the fallback looks for the palette file under those prefixes. Apart from the
 * empty prefix, each directory built here ends in a slash, since a file name is appended to it
 * directly.
 */
#include "app/textureSetup.h"

#include "archives/gamePalette.h"

#include "app/options.h"
#include "platform/searchPath.h"
#include "textures/palette.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string programDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    const std::string exe(buffer, static_cast<std::size_t>(n));
    // The slash is kept: "/opt/bin/prog" gives "/opt/bin/".
    return exe.substr(0, exe.find_last_of('/') + 1);
}

bool holdsPalette(const std::string& dir) {
    struct stat st {};
    return ::stat((dir + PALETTE_FILE_NAME).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

std::string shippedAssetsDirectory() {
    const std::string program = programDirectory();
    if (program.empty())
        return {};
    for (const std::string& dir : {program + "assets/", program + "../share/cindral/"})
        if (holdsPalette(dir))
            return dir;
    return {};
}

void addStartupSearchDirectories(searchPath& path, const options& o) {
    path.addSearchDirectory("");
    if (!o.quakeDirectory.empty()) {
        std::string quake = expandHomeFolder(o.quakeDirectory);
        if (quake.back() != '/')
            quake += '/';
        path.addSearchDirectory(quake);
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd))
        path.addSearchDirectory(std::string(cwd) + "/");
    const std::string shipped = shippedAssetsDirectory();
    if (!shipped.empty())
        path.addSearchDirectory(shipped);
}

textureSettings textureSettingsFrom(const options& o) {
    textureSettings s;
    // Zero stands for "not chosen" and takes the default.
    s.textureCacheSize = o.textureCacheSize != 0 ? o.textureCacheSize : textureCacheDefault();
    s.maxTextureSize = o.maxTextureSize;
    s.mipType = o.mipType;
    s.gammaRed = o.gammaRed;
    s.gammaGreen = o.gammaGreen;
    s.gammaBlue = o.gammaBlue;
    return s;
}

bool applyPalette(const searchPath& path, const options& o) {
    const gammaSettings gamma{o.gammaRed, o.gammaGreen, o.gammaBlue};
    // With the game installed its own palette gives the true colours, loose or inside pak0.pak.
    const std::string game = readGamePaletteBytes(o.quakeDirectory);
    // Any other length, an empty result included, falls through to the search path.
    if (game.size() == BINARY_PALETTE_SIZE) {
        setGamePalette(parsePalette(game, gamma));
        return true;
    }
    return reloadPalette(path.prefixes(), gamma);
}
