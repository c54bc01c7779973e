/*
 * Opens one map and prints its figures as "name: value" lines. The arguments are read and checked
 * first, then the map is opened, and one recursive walk over the entity tree fills a struct of
 * totals. Lights, classes and unknown textures come from calls on the document instead of that
 * walk. Wrong usage returns 2, a map that does not open returns 1. Density and memory reports
 * follow when asked for.
 */
#include "app/textureSetup.h"
#include "archives/brushDensity.h"
#include "archives/memoryAnalysis.h"
#include "document/entityClass.h"
#include "tool/toolCommon.h"

#include <ostream>

namespace {
struct mapCounts {
    std::size_t entities = 0;
    std::size_t brushes = 0;
    std::size_t faces = 0;
    std::size_t layers = 0;
};

// Adds e and everything below it to c. The first call passes isDocument as true, so the document
// itself is not counted as a game entity, but its own class and faces are still tested; the
// recursion passes false for the children.
void count(const entity& e, bool isDocument, mapCounts& c) {
    if (!isDocument && e.getClass()->isGameEntity())
        ++c.entities;
    if (e.getClass()->kind() == classKind::layer)
        ++c.layers;
    if (e.getNumFaces() != 0)
        ++c.brushes;
    // Faces without w are left out here, while the brush test above goes by getNumFaces. A brush
    // with 6 faces of which one has no w adds 1 brush and 5 faces.
    for (const auto& f : e.getBrush().getFaces())
        if (f->w)
            ++c.faces;
    for (const entity* child : e.getEntityList())
        count(*child, false, c);
}
} // namespace

int runInfo(const toolArgs& args, std::ostream& out, std::ostream& err) {
    // The map's classes as the editor gives them (its default class list unless --qc), so the
    // counts of classes and lights are the ones a mapper sees.
    const parsedArgs a =
        withEditorClasses(parseArgs(args, {"--qc", "--wad"}, {"--density", "--memory"}));
    if (!a.error.empty() || a.positional.size() != 1) {
        err << (a.error.empty() ? "usage: cindral-tool info FILE [--qc FILE] [--wad FILE] "
                                  "[--density] [--memory]"
                                : a.error)
            << "\n";
        return 2;
    }
    collectingPrompts prompts(false);
    applicationResources resources;
    const auto document = openForTool(a.positional[0], a, resources);
    // Printed before the null test, so the messages from opening are shown even when there is no
    // document to report on.
    prompts.print(err);
    if (!document)
        return 1;
    mapCounts c;
    count(*document, true, c);
    out << "file: " << printable(document->getFileName()) << "\n";
    out << "entities: " << c.entities << "\n";
    out << "brushes: " << c.brushes << "\n";
    out << "faces: " << c.faces << "\n";
    out << "layers: " << c.layers << "\n";
    out << "lights: " << document->countLights() << "\n";
    out << "classes: " << document->getClassList()->count() << "\n";
    const std::string* message = document->getKey("message");
    out << "message: " << printable(message ? *message : std::string()) << "\n";
    out << "unknown textures: " << countUnknownTextures(*document) << "\n";
    if (a.has("--density"))
        for (const std::string& line : densityReportLines(analyseDensity(*document)))
            out << line << "\n";
    if (a.has("--memory")) {
        // Every archive open in the program, each with what its cache holds, as the editor's
        // report lists them.
        const memoryReport memory = analyseMemory({document.get()}, resources.openArchives());
        for (const std::string& line : memory.mapLines())
            out << "memory: " << printable(line) << "\n";
        for (const std::string& line : memory.archiveLines())
            out << "memory: " << printable(line) << "\n";
        out << "memory: Total " << memory.totalText() << " bytes\n";
    }
    return 0;
}
