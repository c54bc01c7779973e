#pragma once
// The application's shared resources: every texture archive and class list loaded so far, shared
// by all documents that name them and kept until exit, the default archive and class list, and
// the search path.

#include "document/resourceProvider.h"
#include "platform/searchPath.h"
#include "textures/textureSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class mapEntity;
class progress;

class applicationResources : public resourceProvider {
  public:
    applicationResources();
    ~applicationResources() override;

    // Loads the default archive and class list (messages as at start-up when they are missing).
    void loadDefaults(std::string_view defaultWad, std::string_view defaultQc);
    // Installs empty defaults without asking for any file (programs without an options store).
    void useEmptyDefaults();

    textureArchive* loadWadFile(std::string_view name, bool isDefault) override;
    entityClassList* loadQcFile(std::string_view name, bool isDefault) override;

    // The cache settings of every archive, loaded and to come (an options change).
    void setTextureSettings(const textureSettings& settings);
    const textureSettings& getTextureSettings() const { return textureOptions; }

    textureArchive* defaultWadFile() const { return defaultWad; }
    // The archives loaded from files so far, in the order they were loaded (the placeholder of
    // a program that asked for no default archive is none).
    std::vector<const textureArchive*> openArchives() const;
    // Every archive loaded so far, in loading order.
    std::vector<textureArchive*> archives() const;
    // Empties the decoded-texture cache of every archive (memory conservation while compiling).
    void clearTextureCaches();
    entityClassList* defaultClassList() const { return defaultClasses; }
    searchPath& getSearchPath() { return path; }

  private:
    searchPath path;
    textureSettings textureOptions;
    std::vector<std::unique_ptr<textureArchive>> wadList;
    std::vector<std::unique_ptr<entityClassList>> qcList;
    textureArchive* defaultWad = nullptr;
    entityClassList* defaultClasses = nullptr;
};

// Opens a map file into a new document: the file's folder joins the search path, the map is read
// step by step, and every entity gets its class. `report` (when given) hears of the load once the
// file is open: the position in the file and its size in units of 256 bytes and the entities read
// so far after each step. None, after "Can't find requested map: %s", when the file cannot be
// opened.
std::unique_ptr<mapEntity> openMapFile(const std::string& path, uint32_t readFlags,
                                       applicationResources& resources, progress* report = nullptr);
