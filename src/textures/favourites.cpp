/*
 * Moves the favourites list between an archive and its own key in the settings store. Saving and
 * loading build the key with favouritesKey and the value names with favouriteValueName, so a
 * change to either name reaches both directions at once. Since the key holds just the archive's
 * base name, archives with the same name in different folders share one list.
 */
#include "textures/favourites.h"

#include "platform/settingsStore.h"
#include "platform/userPrompts.h"
#include "textures/wadFile.h"

#include <algorithm>

namespace {

// The registry read a favourite into a 50-byte buffer.
constexpr std::size_t FAVOURITE_BUFFER = 50;

std::string favouriteValueName(uint32_t i) {
    return "Favourite" + std::to_string(i);
}

} // namespace

std::string favouritesKey(std::string_view rootKey, std::string_view archiveName) {
    std::string_view base = archiveName;
    // The folder goes before the extension, so a dot in a folder name is not taken for one:
    // "a.b/medieval" gives "medieval", and "maps/base.v2.wad" gives "base.v2".
    if (const std::size_t slash = base.find_last_of("/\\"); slash != std::string_view::npos)
        base = base.substr(slash + 1);
    if (const std::size_t dot = base.find_last_of('.'); dot != std::string_view::npos)
        base = base.substr(0, dot);
    std::string key(rootKey);
    key += "\\wads\\";
    key += base;
    return key;
}

bool saveFavourites(const wadFile& archive, settingsStore& store, std::string_view rootKey) {
    settingsKey& key = store.createKey(favouritesKey(rootKey, archive.fileName()));
    const std::vector<std::string>& names = archive.favouriteNames();
    key.writeDword("Num Favourites", static_cast<uint32_t>(names.size()));
    // Saving 3 names over 5 writes values 0 to 2, then the loop below deletes 3 and 4 and stops at
    // the first deleteValue that answers false.
    for (std::size_t i = 0; i < names.size(); ++i)
        key.writeString(favouriteValueName(static_cast<uint32_t>(i)), names[i]);
    // Values of a longer list written before are not favourites any more.
    for (auto i = static_cast<uint32_t>(names.size()); key.deleteValue(favouriteValueName(i));
         ++i) {
    }
    if (!store.commit()) {
        prompts().messageBox("Error", "Cannot texture favourites information options!",
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    return true;
}

void loadFavourites(wadFile& archive, settingsStore& store, std::string_view rootKey) {
    const settingsKey* key = store.openKey(favouritesKey(rootKey, archive.fileName()));
    std::vector<std::string> names;
    if (key) {
        const uint32_t count = key->readDword("Num Favourites").value_or(0);
        // No more favourites than values: a damaged count must not make this loop for ever.
        const auto limit =
            static_cast<uint32_t>(std::min<std::size_t>(count, key->values().size()));
        // A value that cannot be read leaves no gap: later names move up one place.
        for (uint32_t i = 0; i < limit; ++i)
            if (auto name = key->readString(favouriteValueName(i), FAVOURITE_BUFFER))
                names.push_back(*name);
    }
    archive.setFavouriteNames(names);
}
