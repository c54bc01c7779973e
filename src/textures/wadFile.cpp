/*
 * Steers a texture cache by the user's settings and keeps the picks made from it: the current
 * texture, the recent list and the favourites. loadData gives a texture a cache place and reads
 * its pixels, while ensureFlatColour reads them only for as long as the colour takes. Favourites
 * live in two parallel lists, textures and names, which must change together, index by index.
 * Observers hear of a change after the state is updated.
 */
#include "textures/wadFile.h"

#include <algorithm>

wadFile::wadFile(const textureSettings& settings)
    : textureCache(settings.textureCacheSize), options(settings) {}

void wadFile::loadData(texture& t) {
    if (t.hasPixels())
        return;
    appendToCache(t);
    t.readPixels(file(), options.maxTextureSize);
    t.computeFlatColour(options.mipType != 0);
    notify(wadChange::cache);
}

bool wadFile::openWithProgress(const std::string& path, const openProgress& progress) {
    if (!openArchive(path, progress))
        return false;
    computeFlatColours(options.mipType != 0);
    return true;
}

void wadFile::applySettings(const textureSettings& settings) {
    options = settings;
    setCapacity(settings.textureCacheSize);
    // The new size limit is only stored here: it counts from the next readPixels on, while the
    // flat colours are recomputed at once.
    computeFlatColours(settings.mipType != 0);
    notify(wadChange::cache);
}

void wadFile::ensureFlatColour(texture& t) {
    if (t.flatColourKnown)
        return;
    // Pixels that are already there stay: returning here keeps them from being freed below.
    if (t.hasPixels()) {
        t.computeFlatColour(options.mipType != 0);
        return;
    }
    t.readPixels(file(), options.maxTextureSize);
    t.computeFlatColour(options.mipType != 0);
    // Not in the cache: the pixels go again (a texture that showed the pattern keeps it).
    t.freePixels();
}

uint16_t wadFile::current() const {
    const uint16_t i = currentChoice ? indexOf(currentChoice) : NO_TEXTURE_INDEX;
    return i == NO_TEXTURE_INDEX ? 0 : i;
}

texture* wadFile::currentTexture() const {
    const auto& all = textures();
    // current() also answers 0 for an empty list, where no index is valid, so the placeholder
    // stands in.
    return all.empty() ? badTexture() : all[current()];
}

void wadFile::setCurrentTexture(texture* t) {
    // A texture outside the list is stored as no choice, so picking two such textures in a row
    // notifies once at most.
    texture* chosen = indexOf(t) == NO_TEXTURE_INDEX ? nullptr : t;
    if (chosen == currentChoice)
        return;
    currentChoice = chosen;
    notify(wadChange::choice);
}

void wadFile::addRecent(texture* t) {
    const auto at = std::find(recents.begin(), recents.end(), t);
    // In an empty list begin and end are equal, so the second test lets the first texture through.
    if (at == recents.begin() && at != recents.end())
        return;
    if (at != recents.end())
        recents.erase(at);
    else if (recents.size() >= MAX_RECENT_TEXTURES)
        recents.pop_back();
    // With 20 entries, a listed texture just moves to the front; a new one first drops the oldest,
    // 20 to 19 and back to 20.
    recents.insert(recents.begin(), t);
    notify(wadChange::choice);
}

void wadFile::clearRecent() {
    if (recents.empty())
        return;
    recents.clear();
    notify(wadChange::choice);
}

void wadFile::addFavourite(texture* t) {
    if (!t || std::find(favouriteList.begin(), favouriteList.end(), t) != favouriteList.end())
        return;
    favouriteList.push_back(t);
    favouriteNameList.push_back(t->name);
    notify(wadChange::favourites);
}

void wadFile::removeFavourite(texture* t) {
    const auto at = std::find(favouriteList.begin(), favouriteList.end(), t);
    if (at == favouriteList.end())
        return;
    // The name goes first because its index is worked out from `at`, which the erase below
    // invalidates.
    favouriteNameList.erase(favouriteNameList.begin() + (at - favouriteList.begin()));
    favouriteList.erase(at);
    notify(wadChange::favourites);
}

void wadFile::setFavouriteNames(const std::vector<std::string>& names) {
    favouriteList.clear();
    favouriteNameList.clear();
    for (const std::string& n : names) {
        favouriteList.push_back(findTexture(n));
        favouriteNameList.push_back(n);
    }
    notify(wadChange::favourites);
}

void wadFile::listChanged() {
    // A favourite follows its texture through a rename, shows the placeholder while the texture
    // is gone, and finds it again when a texture of its name comes back.
    for (std::size_t i = 0; i < favouriteList.size(); ++i) {
        // The placeholder does not count as held, otherwise its own name would overwrite the one
        // kept for the missing texture.
        if (holds(favouriteList[i]))
            favouriteNameList[i] = favouriteList[i]->name;
        else
            favouriteList[i] = findTexture(favouriteNameList[i]);
    }
    notify(wadChange::textures);
}

void wadFile::evictWithRefresh(uint16_t n) {
    evictCached(n);
    notify(wadChange::cache);
}

void wadFile::clearWithRefresh() {
    clearCache();
    notify(wadChange::cache);
}

wadFile* mainArchive(const wadList& wads) {
    return wads.empty() ? nullptr : dynamic_cast<wadFile*>(wads.front());
}
