#pragma once
// The application's shared resources: every texture archive and class list loaded so far, shared
// by all documents that name them and kept until exit, the default archive and class list, and
// the search path.

#include "app/searchPath.h"
#include "document/resourceProvider.h"
#include "textures/textureSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class mapEntity;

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

// Reports how far a load has come: bytes read of the file's size, and the entities read so far.
using loadProgress =
    std::function<void(std::size_t position, std::size_t size, std::size_t entities)>;

// Opens a map file into a new document: the file's folder joins the search path, the map is read
// step by step (calling `progress` after each step), and every entity gets its class. None, after
// "Can't find requested map: %s", when the file cannot be opened.
std::unique_ptr<mapEntity> openMapFile(const std::string& path, uint32_t readFlags,
                                       applicationResources& resources,
                                       const loadProgress& progress = {});
