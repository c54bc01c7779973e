#pragma once
// The application's shared resources: every texture archive and class list loaded so far, shared
// by all documents that name them and kept until exit, the default archive and class list, and
// the search path.

#include "document/resourceProvider.h"
#include "platform/searchPath.h"
#include "textures/textureSettings.h"
#include "textures/wadFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class mapEntity;
class progress;
class resourceUse;
class settingsStore;
class wadFile;

// Whether two archive names name the same archive: the same file name and extension ignoring
// case, whatever their folders (an archive is loaded once and shared under that identity).
bool sameArchiveName(std::string_view a, std::string_view b);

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
    // The class list of `name`, loaded now unless it is loaded already; none, without a message,
    // when the file cannot be read (Set QC then leaves the map as it was).
    entityClassList* findOrLoadQcFile(std::string_view name);

    // The loaded class lists, in load order (the Files List; the archives are archives()).
    std::vector<const entityClassList*> loadedClassLists() const;

    // Purge: every archive, then every class list, that is not a default and that `use` does not
    // reach is unloaded. Answers the file names unloaded, archives first.
    std::vector<std::string> unloadUnused(const resourceUse& use);

    // The cache settings of every archive, loaded and to come (an options change).
    void setTextureSettings(const textureSettings& settings);
    const textureSettings& getTextureSettings() const { return textureOptions; }

    // Where the archives' favourites are kept: read when an archive is loaded, written by
    // saveFavourites. Without a store archives have no favourites.
    void useFavouritesStore(settingsStore* store, std::string rootKey);
    // Writes the archive's favourites to the store at once; false after the message.
    bool saveFavourites(const wadFile& archive);

    // Told when a loaded archive's texture list changes (an edit inserted, removed, renamed or
    // rewrote a texture): the documents that use it resolve their faces again.
    std::function<void(textureArchive*)> archiveEdited;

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
    void followArchive(wadFile& archive);

    std::vector<std::unique_ptr<textureArchive>> wadList;
    std::vector<notifier<wadChange>::subscription> archiveEvents;
    settingsStore* favouritesStore = nullptr;
    std::string favouritesRoot;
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
