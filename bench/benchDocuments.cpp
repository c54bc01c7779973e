/*
 * Turns map text, generated or read from the corpus folder, into an open document. Both open
 * functions fill the resources first, because readMapText takes its class list and default wad
 * from them, then hand the text over in a fileBuffer. The result keeps document and resources
 * together.
 */
#include "benchDocuments.h"

#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "platform/fileBuffer.h"
#include "syntheticMap.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

std::unique_ptr<mapEntity> readMapText(fileBuffer& file, applicationResources& resources) {
    auto document = std::make_unique<mapEntity>(resources.defaultClassList());
    document->setFileName("bench.map");
    document->setKey("classname", "worldspawn");
    deferredBrushBuild building;
    // Runs at least one step and stops at the first that leaves entitiesRead at 0.
    do {
        document->readStep(file, resources.defaultWadFile(), 0, resources);
    } while (document->entitiesRead != 0);
    // Brush building is finished before classes are resolved and the document is returned.
    building.finish();
    document->entitiesRead = 0;
    document->resolveClasses(*document->getClassList());
    return document;
}

std::unique_ptr<openedMap> openSyntheticMap(int brushes, unsigned seed) {
    auto m = std::make_unique<openedMap>();
    m->resources.useEmptyDefaults();
    const std::string text = syntheticMap(brushes, seed);
    fileBuffer file;
    file.openText(text);
    m->doc = readMapText(file, m->resources);
    return m;
}

std::unique_ptr<openedMap> openCorpusMap(const std::string& name, const std::string& qcFile) {
    const std::filesystem::path path =
        std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps" / (name + ".map");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    auto m = std::make_unique<openedMap>();
    if (qcFile.empty())
        m->resources.useEmptyDefaults();
    else
        m->resources.loadDefaults("", qcFile);
    fileBuffer file;
    file.openText(text.str());
    m->doc = readMapText(file, m->resources);
    return m;
}
