/*
 * Reads, converts and writes 256-colour palettes and owns the palette the process draws with.
 * reloadPalette opens the first file it finds, parsePalette turns its content into entries through
 * gammaCurve, and setGamePalette installs the result. The colour tables are copies computed on
 * request, so they do not follow a later change of the palette.
 */
#include "textures/palette.h"

#include "platform/fileBuffer.h"
#include "platform/userPrompts.h"

#include <cmath>

uint8_t palette::nearestColour(int red, int green, int blue) const {
    int best = 0;
    // Above the largest distance two byte colours can have, 3 * 255 * 255 = 195075, so for
    // components from 0 to 255 entry 0 always replaces it.
    int bestDistance = 999999;
    for (int i = 0; i < int(PALETTE_COLOURS); ++i) {
        const int dr = entries[i].red - red;
        const int dg = entries[i].green - green;
        const int db = entries[i].blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return uint8_t(i);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint8_t(best);
}

palette palette::grey() {
    palette p;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        p.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 1};
    return p;
}

std::array<uint32_t, PALETTE_COLOURS> palette::rgbTable() const {
    std::array<uint32_t, PALETTE_COLOURS> out{};
    // Red 1, green 2, blue 3 becomes 0xff010203; the top byte is full opacity.
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        out[i] = 0xff000000u | uint32_t(entries[i].red) << 16 | uint32_t(entries[i].green) << 8 |
                 entries[i].blue;
    return out;
}

std::array<uint8_t, 4 * PALETTE_COLOURS> palette::bitmapColourTable() const {
    std::array<uint8_t, 4 * PALETTE_COLOURS> out{};
    // The fourth byte of each entry is not written here and keeps the 0 from the initialisation.
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i) {
        out[4 * i] = entries[i].blue;
        out[4 * i + 1] = entries[i].green;
        out[4 * i + 2] = entries[i].red;
    }
    return out;
}

glIndexMaps palette::indexMaps() const {
    glIndexMaps maps;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i) {
        maps.red[i] = entries[i].red / 255.0f;
        maps.green[i] = entries[i].green / 255.0f;
        maps.blue[i] = entries[i].blue / 255.0f;
    }
    return maps;
}

uint8_t gammaCurve(float gamma, uint8_t value) {
    // The ends are fixed points of the curve; computed, 255 would come out as 254 for most
    // gammas because the exponent is rounded to single precision.
    if (value == 0 || value == 255)
        return value;
    // The logarithm below needs a positive, finite gamma. With 1 the exponent is exactly 1 and
    // values pass unchanged.
    if (!std::isfinite(gamma) || gamma <= 0.0f)
        gamma = 1.0f;
    // This exponent makes the curve meet 255 at 255 whatever the gamma. With gamma 2 it is about
    // 0.875, so 64 becomes 2 * 64^0.875, about 76.08, and is stored as 76.
    const float exponent = static_cast<float>(1.0 - std::log(double(gamma)) / std::log(255.0));
    const double result = double(gamma) * std::pow(double(value), double(exponent));
    // Value 1 yields the gamma itself, so a gamma of 300 would leave the byte range. Written as a
    // negation, the test also catches NaN, which must not reach the cast.
    if (!(result < 255.0))
        return 255;
    return result <= 0.0 ? 0 : uint8_t(result);
}

namespace {
// A word as the palette reader takes it: optional sign, leading digits, anything else ends it.
int wordValue(std::string_view word) {
    // "300" gives 44 (300 - 256), and "-1" gives -1, which the caller's cast to a byte turns into
    // 255. A word that starts with no digit gives 0.
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    unsigned value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = value * 10 + unsigned(word[i] - '0'); // wraps; only the low 8 bits are kept
    return negative ? -int(value & 0xff) : int(value & 0xff);
}

constexpr std::size_t PALETTE_WORD = 30;
} // namespace

palette parsePalette(std::string_view content, const gammaSettings& gamma) {
    uint8_t values[BINARY_PALETTE_SIZE] = {};
    // The length alone decides for the binary layout; the bytes are not inspected. Content of any
    // other length is read as text.
    if (content.size() == BINARY_PALETTE_SIZE) {
        for (std::size_t i = 0; i < BINARY_PALETTE_SIZE; ++i)
            values[i] = uint8_t(content[i]);
    } else {
        fileBuffer file;
        file.openText(content);
        if (content.substr(0, 8) == "JASC-PAL") {
            // The signature, the version and the colour count. Left in place, the last two would
            // be taken for the first colour components.
            for (int line = 0; line < 3; ++line)
                file.skipLine();
        } else {
            file.seekTo(PALETTE_TEXT_SKIP);
        }
        for (std::size_t i = 0; i < BINARY_PALETTE_SIZE && !file.atEnd(); ++i)
            values[i] = uint8_t(wordValue(file.readToken(PALETTE_WORD)));
    }
    palette p;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        p.entries[i] = {gammaCurve(gamma.red, values[3 * i]),
                        gammaCurve(gamma.green, values[3 * i + 1]),
                        gammaCurve(gamma.blue, values[3 * i + 2]), 1};
    return p;
}

// Writes the entries as they stand, gamma included. Reading the text back with gamma 1 returns the
// same colours; another gamma would apply the curve a second time.
std::string paletteText(const palette& colours) {
    std::string out = "; Cindral palette"; // exactly the 17 bytes the reader skips
    out += '\n';
    for (const paletteEntry& e : colours.entries)
        out += std::to_string(e.red) + ' ' + std::to_string(e.green) + ' ' +
               std::to_string(e.blue) + '\n';
    return out;
}

namespace {
// Built on first use, so code that runs during static initialisation already finds a grey palette
// instead of an unconstructed one.
palette& current() {
    static palette p = palette::grey();
    return p;
}
} // namespace

const palette& gamePalette() {
    return current();
}

// Assigns into the same object: references obtained from gamePalette() stay valid and see the new
// colours. Tables and RGB pixels made earlier keep the old ones.
void setGamePalette(const palette& colours) {
    current() = colours;
}

// A separate object from the game palette, so setGamePalette cannot change it.
const palette& greyPalette() {
    static const palette p = palette::grey();
    return p;
}

bool reloadPalette(const std::vector<std::string>& prefixes, const gammaSettings& gamma) {
    fileBuffer file;
    for (const std::string& prefix : prefixes) {
        // The first file that opens wins. Its content is not judged, because parsePalette has no
        // failure result, so later prefixes are not tried for a damaged file.
        if (file.open(prefix + PALETTE_FILE_NAME)) {
            setGamePalette(parsePalette(file.contents(), gamma));
            return true;
        }
    }
    prompts().messageBox("Error!",
                         "Palette file quake.pal not found! Setting palette to grayscale. You "
                         "must reinstall Cindral.",
                         promptButtons::ok, promptIcon::stop);
    setGamePalette(palette::grey());
    return false;
}
