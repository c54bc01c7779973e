// cindral-tool light: the Quake lighting preview without windows: how many faces it lit, left
// unlit and skipped, and how long it took; or one face's lightmap, sample by sample.

#include "camera/lightFaces.h"
#include "camera/lightingStore.h"
#include "tool/toolCommon.h"

#include <functional>
#include <iomanip>
#include <optional>
#include <ostream>

namespace {

constexpr const char* USAGE = "usage: cindral-tool light MAP [--flags N] [--face BRUSH FACE] "
                              "[--qc FILE] [--wad FILE]\n";

// Base 0 lets the prefix choose the base: "0x10" gives 16 and "010" gives 8. Text with something
// left over, such as "3x", is refused by the used count, though value has been overwritten by
// then. Empty or too large text makes stoll throw, which ends as false.
bool parseNumber(const std::string& text, long long& value) {
    try {
        std::size_t used = 0;
        value = std::stoll(text, &used, 0);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// The brush entities of the map, depth first from the document.
std::vector<entity*> brushesInOrder(entity& root) {
    std::vector<entity*> out;
    // A std::function, because the lambda has to call itself by name. An entity is added before
    // its children, and its place in this list, counted from 0, is the BRUSH number of --face, so
    // a change of the walk's order changes what existing commands select.
    std::function<void(entity&)> walk = [&](entity& e) {
        if (e.getNumFaces() > 0)
            out.push_back(&e);
        for (entity* child : e.getEntityList())
            walk(*child);
    };
    walk(root);
    return out;
}

} // namespace

int runLight(const toolArgs& args, std::ostream& out, std::ostream& err) {
    // --face takes two values; the option reader knows options of one.
    toolArgs rest;
    std::optional<std::pair<std::string, std::string>> faceArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--face") {
            // Both values must follow: in "MAP --face 2" i is 1 and i + 2 equals the size of 3, so
            // it is refused. When --face is given more than once, the last pair is kept.
            if (i + 2 >= args.size()) {
                err << "cindral-tool light: --face takes a brush and a face number\n";
                return 2;
            }
            faceArgs.emplace(args[i + 1], args[i + 2]);
            i += 2;
        } else {
            rest.push_back(args[i]);
        }
    }
    // Lights are entities whose class says so: without a class list of its own the map gets the
    // editor's default one.
    const parsedArgs a = withEditorClasses(parseArgs(rest, {"--flags", "--qc", "--wad"}, {}));
    const bool oneFace = faceArgs.has_value();
    if (!a.error.empty() || a.positional.size() != 1) {
        err << (a.error.empty() ? USAGE : a.error + "\n");
        return 2;
    }
    // 3 is 1 + 2, grayscale with shadows, by the list in the message below. The upper limit is the
    // largest 32-bit value, so the later cast to uint32_t loses nothing.
    long long flags = 3;
    if (const auto text = a.value("--flags"))
        if (!parseNumber(*text, flags) || flags < 0 || flags > 0xffffffffLL) {
            err << "cindral-tool light: --flags must be a number (1 grayscale, 2 shadows, 8 only "
                   "selected brushes, 16 only selected lights)\n";
            return 2;
        }
    long long brushIndex = 0, faceIndex = 0;
    // The face numbers are parsed before the map is opened, so a typing mistake returns 2 at once.
    // Whether such a face exists can be told only from the map and returns 1.
    if (oneFace &&
        (!parseNumber(faceArgs->first, brushIndex) || !parseNumber(faceArgs->second, faceIndex))) {
        err << "cindral-tool light: --face takes a brush and a face number\n";
        return 2;
    }

    collectingPrompts prompts(false);
    applicationResources resources;
    const auto document = openForTool(a.positional[0], a, resources);
    prompts.print(err);
    if (!document)
        return 1;
    const auto lightFlags = static_cast<uint32_t>(flags);

    if (oneFace) {
        const std::vector<entity*> brushes = brushesInOrder(*document);
        // The order of the tests matters: the brush number is known to be from 0 to size - 1
        // before it indexes the list to ask for its face count. A map with 4 brushes accepts 0 to
        // 3. The face number then fits an int, as it is below getNumFaces.
        if (brushIndex < 0 || static_cast<std::size_t>(brushIndex) >= brushes.size() ||
            faceIndex < 0 ||
            faceIndex >= brushes[static_cast<std::size_t>(brushIndex)]->getNumFaces()) {
            err << "cindral-tool light: the map has no face " << faceIndex << " of brush "
                << brushIndex << " (" << brushes.size() << " brushes)\n";
            return 1;
        }
        const face& f = *brushes[static_cast<std::size_t>(brushIndex)]->getBrush().faceAt(
            static_cast<int>(faceIndex));
        const auto map = lightOneFace(*document, lightFlags, f);
        out << "texture: " << printable(f.name.str()) << "\n";
        // A face without a lightmap is a valid answer, not a failure, so it returns 0 after the
        // texture line.
        if (!map) {
            out << "lightmap: none\n";
            return 0;
        }
        out << "lightmap: " << map->width << " x " << map->height << "\n";
        out << "minimum: " << map->minimumS << " " << map->minimumT << "\n";
        out << "extent: " << map->extentS << " " << map->extentT << "\n";
        // Samples are stored row by row, with t as the row. At a width of 3, row 1 and column 2 is
        // sample 1 * 3 + 2 = 5. Each row becomes one line, with spaces between the values but none
        // in front.
        for (int t = 0; t < map->height; ++t) {
            for (int s = 0; s < map->width; ++s)
                out << (s ? " " : "") << map->samples[static_cast<std::size_t>(t * map->width + s)];
            out << "\n";
        }
        return 0;
    }

    // The store has to exist before the lighting run, which is given it to work with. This command
    // prints nothing from it: the figures below come from the summary.
    lightingStore store(*document);
    const lightingSummary s = lightFaces(*document, lightFlags, store, nullptr);
    out << "lights: " << s.lights << "\n";
    out << "brushes: " << s.brushes << "\n";
    out << "faces: " << s.faces << "\n";
    out << "lit: " << s.lit << "\n";
    out << "unlit: " << s.unlit << "\n";
    out << "skipped: " << s.skipped() << " (liquids " << s.liquids << ", over " << MAX_LIGHT_SAMPLES
        << " samples " << s.tooLarge << ", texture axis perpendicular " << s.perpendicular << ")\n";
    out << "time: " << std::fixed << std::setprecision(3) << s.seconds << " s\n";
    return 0;
}
