#pragma once
// Reading maps from text in tests, with archives and class lists served by name.

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/resourceProvider.h"
#include "platform/fileBuffer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class fakeResources : public resourceProvider {
  public:
    textureArchive* loadWadFile(std::string_view name, bool isDefault) override;
    entityClassList* loadQcFile(std::string_view name, bool isDefault) override;

    std::vector<std::string> wadRequests;
    std::vector<std::string> qcRequests;
    // Class lists served for "XMPqc" by name.
    std::map<std::string, entityClassList*, std::less<>> classLists;

  private:
    std::map<std::string, std::unique_ptr<textureArchive>, std::less<>> archives;
};

// Reads `text` as the editor opens a file: read steps until the load is done, then classes.
struct readResult {
    std::unique_ptr<mapEntity> document;
    int steps = 0;
    bool refused = false; // the reader refused the map's format (the editor drops the document)
};
readResult readMapText(std::string_view text, fakeResources& resources,
                       entityClassList* classes = nullptr, uint32_t flags = 0);

// A cuboid brush block from (x0, y0, z0) to (x1, y1, z1) with one texture.
std::string cuboidText(int x0, int y0, int z0, int x1, int y1, int z1,
                       const std::string& textureName = "wall");

// The entities of a subtree whose class is "brush" (the plain brushes).
std::size_t countBrushEntities(const entity& e);
