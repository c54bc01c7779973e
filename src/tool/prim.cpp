// cindral-tool prim: one primitive brush as map text, made by the generators the creation tools
// use, for scripts that build maps.

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/mapWriter.h"
#include "edit/primitives.h"
#include "tool/toolCommon.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace {

constexpr int DEFAULT_SIDES = 6;
constexpr int DEFAULT_STRIPS = 4;
constexpr const char* DEFAULT_TEXTURE = "base";
constexpr std::size_t TEXTURE_NAME_MAX = 15;

void primUsage(std::ostream& err) {
    err << "usage: cindral-tool prim KIND X Y Z DX DY DZ [--sides N] [--strips N] [--texture NAME]"
           " [--map]\n"
           "  KIND: cuboid, wedge, column, pyramid, sphere or hemisphere\n"
           "  X Y Z: the start corner; DX DY DZ: the size (may be negative)\n"
           "  --sides N (column, pyramid, sphere, hemisphere; default 6), --strips N (sphere,\n"
           "  hemisphere; default 4), --texture NAME (default base)\n"
           "  prints the brush as a map brush block; with --map, as a whole .map file\n";
}

// from_chars takes no leading plus sign, so one is skipped here and "+64" reads as 64. The end
// test refuses "64x", and isfinite refuses "inf" and "nan", which from_chars would accept. Unlike
// strtof it ignores the locale, so the decimal point is the same everywhere.
bool number(const std::string& text, float& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

// Unlike number, this does not skip a plus sign, so "+6" is refused. No range is checked: "-3"
// passes and goes on to the generator. On a failed conversion out keeps its old value.
bool whole(const std::string& text, int& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Two results are needed because false alone would be ambiguous. known is false for a kind that is
// not in the list, which the caller answers with the usage text and 2; known true with a false
// return means that the generator made no brush, which ends as 1. A new kind needs a branch here
// and a mention in primUsage.
bool makeShape(const std::string& kind, brush& b, vec3& s, vec3& d, texture* tex, int sides,
               int strips, bool& known) {
    known = true;
    if (kind == "cuboid")
        return makeCuboid(b, s, d, tex);
    if (kind == "wedge")
        return makeWedge(b, s, d, tex);
    if (kind == "column")
        return makeColumn(b, s, d, tex, sides);
    if (kind == "pyramid")
        return makePyramid(b, s, d, tex, sides);
    if (kind == "sphere")
        return makeSphere(b, s, d, tex, sides, strips);
    if (kind == "hemisphere")
        return makeHemisphere(b, s, d, tex, sides, strips);
    known = false;
    return false;
}

} // namespace

int runPrim(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs parsed = parseArgs(args, {"--sides", "--strips", "--texture"}, {"--map"});
    // Seven is KIND plus the six numbers for corner and size.
    if (!parsed.error.empty() || parsed.positional.size() != 7) {
        if (!parsed.error.empty())
            err << "cindral-tool prim: " << parsed.error << "\n";
        primUsage(err);
        return 2;
    }
    vec3 s{};
    vec3 d{};
    for (int i = 0; i < 6; ++i) {
        // Position 0 is KIND, so number i is found at i + 1. The first three fill s and the others
        // d: i = 4 reads position 5, which is DY, into d[1].
        float& v = i < 3 ? s[i] : d[i - 3];
        if (!number(parsed.positional[static_cast<std::size_t>(i + 1)], v)) {
            err << "cindral-tool prim: \"" << parsed.positional[static_cast<std::size_t>(i + 1)]
                << "\" is not a number\n";
            return 2;
        }
    }
    int sides = DEFAULT_SIDES;
    int strips = DEFAULT_STRIPS;
    // A missing option leaves the default in place, since whole is called only when there is a
    // value.
    if (const auto v = parsed.value("--sides"); v && !whole(*v, sides)) {
        err << "cindral-tool prim: --sides needs a whole number\n";
        return 2;
    }
    if (const auto v = parsed.value("--strips"); v && !whole(*v, strips)) {
        err << "cindral-tool prim: --strips needs a whole number\n";
        return 2;
    }
    const std::string textureName = parsed.value("--texture").value_or(DEFAULT_TEXTURE);
    // Map text separates its parts by blanks and uses quotes, parentheses and braces as marks, so
    // a name with one of them could not be read back as a single word.
    if (textureName.empty() || textureName.size() > TEXTURE_NAME_MAX ||
        textureName.find_first_of(" \t\r\n\"(){}") != std::string::npos) {
        err << "cindral-tool prim: a texture name has 1 to 15 characters and no blanks\n";
        return 2;
    }

    // Made before the generator runs so that its messages are held here; they are printed further
    // down if no brush comes out.
    collectingPrompts messages(false);
    mapEntity document(&defaultClassList());
    document.setKey("classname", "worldspawn");
    texture tex(textureName);
    auto e = std::make_unique<entity>();
    bool known = false;
    const bool made =
        makeShape(parsed.positional[0], e->getBrush(), s, d, &tex, sides, strips, known);
    if (!known) {
        err << "cindral-tool prim: unknown kind \"" << parsed.positional[0] << "\"\n";
        primUsage(err);
        return 2;
    }
    // The kind was valid but the brush could not be made, so the collected messages give the
    // reason and the usage text is left out.
    if (!made) {
        for (const auto& m : messages.messages)
            err << m.caption << ": " << m.text << "\n";
        return 1;
    }
    // The move leaves e empty. From here the brush has to be reached through the returned pointer.
    entity* added = document.addChild(std::move(e));

    // Both branches write into this string, and out gets it only at the end. A failed write
    // therefore leaves out empty, and a script never receives half a brush.
    std::string text;
    if (parsed.has("--map")) {
        std::string error;
        if (!writeMap(document, mapWriteSettings{}, 0, text, error)) {
            err << "cindral-tool prim: " << error << "\n";
            return 1;
        }
    } else {
        // Writes just the brush block, without the worldspawn entity around it, so that it can be
        // pasted into an entity. The writer keeps its error state, so one test after the last line
        // covers all the calls.
        mapWriter writer(document, 0, text);
        writer.text("{\n");
        for (const auto& f : added->getBrush().getFaces())
            writer.faceLine(*f);
        writer.text("}\n");
        if (!writer.ok()) {
            err << "cindral-tool prim: " << writer.error() << "\n";
            return 1;
        }
    }
    out << text;
    return 0;
}
