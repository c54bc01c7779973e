/*
 * Prints a map's entity tree by walking it depth first from the document, which is itself the root
 * entity. The map is opened only after the arguments pass; status 2 means wrong arguments and 1 a
 * map that did not open.
 */
#include "document/entity.h"
#include "tool/toolCommon.h"

#include <cmath>
#include <ostream>

namespace {

// Whole units: maps are built on the grid, so a point a float calls 63.99998 is 64.
long whole(float v) {
    // lround sends halves away from zero (-2.5 gives -3), where a cast would turn 63.99998 into
    // 63.
    return std::lround(v);
}

// A parent's line comes before its children's. A six-faced entity at depth 1 might give: two
// spaces, then func_wall "door" 6 box 0 0 0 64 64 64. A missing key prints as empty text.
void printTree(const entity& e, int depth, std::ostream& out) {
    const std::string* cls = e.getKey("classname");
    const std::string* name = e.getKey("XMPentityname");
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << (cls ? *cls : "") << " \""
        << (name ? *name : "") << "\" " << e.getNumFaces();
    // Faces take precedence over an origin; an entity with neither ends its line after the count.
    if (e.getNumFaces() > 0) {
        const brush& b = e.getBrush();
        out << " box " << whole(b.mins[0]) << ' ' << whole(b.mins[1]) << ' ' << whole(b.mins[2])
            << ' ' << whole(b.maxs[0]) << ' ' << whole(b.maxs[1]) << ' ' << whole(b.maxs[2]);
    } else if (e.hasOrigin()) {
        out << " origin " << whole(e.origin[0]) << ' ' << whole(e.origin[1]) << ' '
            << whole(e.origin[2]);
    }
    out << "\n";
    for (const entity* child : e.getEntityList())
        printTree(*child, depth + 1, out);
}

} // namespace

int runTree(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs a = parseArgs(args, {"--qc", "--wad"}, {});
    if (!a.error.empty() || a.positional.size() != 1) {
        err << (a.error.empty() ? "usage: cindral-tool tree FILE [--qc FILE] [--wad FILE]"
                                : a.error)
            << "\n";
        return 2;
    }
    // Questions asked while loading are answered no.
    collectingPrompts prompts(false);
    applicationResources resources;
    const auto document = openForTool(a.positional[0], a, resources);
    if (!document) {
        prompts.print(err);
        return 1;
    }
    printTree(*document, 0, out);
    return 0;
}
