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
    notify();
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
    computeFlatColours(settings.mipType != 0);
    notify();
}

uint16_t wadFile::current() const {
    const uint16_t i = currentChoice ? indexOf(currentChoice) : NO_TEXTURE_INDEX;
    return i == NO_TEXTURE_INDEX ? 0 : i;
}

texture* wadFile::currentTexture() const {
    const auto& all = textures();
    return all.empty() ? badTexture() : all[current()];
}

void wadFile::setCurrentTexture(texture* t) {
    currentChoice = indexOf(t) == NO_TEXTURE_INDEX ? nullptr : t;
}

void wadFile::addRecent(texture* t) {
    const auto at = std::find(recents.begin(), recents.end(), t);
    if (at != recents.end())
        recents.erase(at);
    else if (recents.size() >= MAX_RECENT_TEXTURES)
        recents.pop_back();
    recents.insert(recents.begin(), t);
}

void wadFile::addFavourite(texture* t) {
    if (std::find(favouriteList.begin(), favouriteList.end(), t) == favouriteList.end())
        favouriteList.push_back(t);
}

void wadFile::removeFavourite(texture* t) {
    const auto at = std::find(favouriteList.begin(), favouriteList.end(), t);
    if (at != favouriteList.end())
        favouriteList.erase(at);
}

void wadFile::evictWithRefresh(uint16_t n) {
    evictCached(n);
    notify();
}

void wadFile::clearWithRefresh() {
    clearCache();
    notify();
}
