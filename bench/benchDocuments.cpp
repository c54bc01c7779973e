#include "benchDocuments.h"

#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "platform/fileBuffer.h"
#include "syntheticMap.h"

#include <string>

std::unique_ptr<mapEntity> readMapText(fileBuffer& file, applicationResources& resources) {
    auto document = std::make_unique<mapEntity>(resources.defaultClassList());
    document->setFileName("bench.map");
    document->setKey("classname", "worldspawn");
    deferredBrushBuild building;
    do {
        document->readStep(file, resources.defaultWadFile(), 0, resources);
    } while (document->entitiesRead != 0);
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
