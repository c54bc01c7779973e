/*
 * Edits a private list of archive names, so the map stays untouched until apply loads each name
 * and hands the resulting archives to changeWadList. The constructor fills the list from the map,
 * add and remove change it, and apply only reads it.
 */
#include "app/wadManager.h"

#include "app/resources.h"
#include "document/mapEntity.h"
#include "document/mapTextures.h"
#include "platform/userPrompts.h"

wadManager::wadManager(const mapEntity& map) {
    for (const textureArchive* archive : map.getWads())
        list.push_back(archive->fileName());
}

bool wadManager::add(const std::string& path) {
    for (const std::string& name : list)
        if (sameArchiveName(name, path)) {
            prompts().messageBox("Cannot continue", "This map already contains this wad!",
                                 promptButtons::ok, promptIcon::warning);
            return false;
        }
    list.push_back(path);
    return true;
}

void wadManager::remove(std::size_t index) {
    if (index < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

bool wadManager::apply(mapEntity& map, resourceProvider& resources) const {
    if (list.empty()) {
        prompts().messageBox("Cannot continue", "Each map much have at least one wad!",
                             promptButtons::ok, promptIcon::warning);
        return false;
    }
    wadList wads;
    for (const std::string& name : list) {
        textureArchive* archive = resources.loadWadFile(name, false);
        // A name that cannot be loaded gives the default archive, which may be listed already.
        bool listed = false;
        for (const textureArchive* w : wads)
            listed = listed || w == archive;
        // Archives are compared by pointer, so two names that both give the default archive add it
        // once, at the place of the first.
        if (!listed)
            wads.push_back(archive);
    }
    // The map changes only here, after every name has been through loadWadFile.
    changeWadList(map, std::move(wads));
    return true;
}
