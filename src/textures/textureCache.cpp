/*
 * Turns an archive's directory into texture objects and keeps the pixels of a bounded number of
 * them. openSource fills the texture list and a per-entry table, then rebuildIndex derives the
 * name lookup from that list, so it has to run again after the list changes. loadData gives a
 * texture a place at the end of the cache and evicts from the front when it is full. Closing an
 * archive empties the lists, but the objects stay alive in owned after retire has cut them off
 * from the file.
 */
#include "textures/textureCache.h"

#include "platform/atomicFile.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <climits>

namespace {
// Folds just the ASCII letters A to Z, whatever the locale. The index keys and the names looked up
// must both pass through here to match.
std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}
} // namespace

textureCache::textureCache(uint16_t capacity) : writer(&posixFileLayer()) {
    setCapacity(capacity);
    bad = std::make_unique<texture>();
    const pixelBuffer pattern = checkerboard(255);
    bad->buildInMemory("BADTEXT", pattern->data(), PATTERN_SIZE, PATTERN_SIZE);
    bad->owner = this;
}

textureCache::~textureCache() = default;

// The texture leaves the cache list and ends up fixed, so neither an eviction nor freePixels can
// take its picture away later.
void textureCache::retire(texture* t) {
    // Whoever still holds the texture keeps drawing what it showed; nothing reads the archive
    // for it any more.
    const pixelBuffer kept = t->data;
    const auto at = std::find(cached.begin(), cached.end(), t);
    if (at != cached.end())
        cached.erase(at);
    t->lumpReadable = false;
    if (kept)
        t->flags |= texture::FIXED;
    else
        t->markUnloadable();
}

void textureCache::clearArchive() {
    for (texture* t : list)
        if (t != bad.get())
            retire(t);
    cached.clear();
    list.clear();
    entries.clear();
    entryTextures.clear();
    index.clear();
    header = wadHeader{};
    source.reset();
}

// emplace leaves an existing key alone: with "Wall" at 0 and "WALL" at 1, the key "wall" keeps 0.
void textureCache::rebuildIndex() {
    index.clear();
    index.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        index.emplace(lowerCase(list[i]->name), uint16_t(i));
}

void textureCache::resetToPlaceholder() {
    clearArchive();
    name = "badwad";
    path.clear();
    refusal.clear();
    // Here the placeholder is a list member with an index entry; after openSource it is reached as
    // findTexture's fallback instead.
    list.push_back(bad.get());
    rebuildIndex();
    listChanged();
}

bool textureCache::openArchive(const std::string& archivePath, const openProgress& progress) {
    std::string why;
    auto file = openFileSource(archivePath, why);
    if (!file) {
        clearArchive();
        path = name = archivePath;
        refusal = why;
        return false;
    }
    return openSource(std::move(file), archivePath, progress);
}

bool textureCache::openSource(std::unique_ptr<archiveSource> from, const std::string& archivePath,
                              const openProgress& progress) {
    clearArchive();
    path = name = archivePath;
    refusal.clear();
    wadDirectory dir;
    if (!readWadDirectory(*from, dir, refusal)) {
        listChanged();
        return false;
    }
    header = dir.header;
    entries = std::move(dir.entries);
    entryTextures.assign(entries.size(), nullptr);
    const uint64_t fileSize = from->size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (progress && i % 8 == 0)
            progress(i, entries.size());
        const wadEntry& e = entries[i];
        if (!e.isTexture())
            continue;
        auto t = std::make_unique<texture>(e.nameText());
        t->entry = e;
        t->owner = this;
        uint8_t head[MIPTEX_HEADER_SIZE];
        // A header that cannot be read leaves lumpReadable false; the texture still joins the
        // list, showing the pattern.
        if (from->readAt(e.offset, head, sizeof head)) {
            const miptexHeader h = miptexHeader::parse(head);
            if (h.width <= UINT16_MAX && h.height <= UINT16_MAX) {
                t->width = uint16_t(h.width);
                t->height = uint16_t(h.height);
            }
            // Level 0 must lie inside the file, or the texture cannot be drawn.
            t->lumpReadable =
                h.sizeIsValid() &&
                uint64_t(e.offset) + MIPTEX_HEADER_SIZE + uint64_t(h.width) * h.height <= fileSize;
        }
        // A 64 x 64 texture at offset 12 needs 12 + 40 + 4096 = 4148 bytes of file to pass the
        // test above. The sum is made in 64 bits so that a large offset or size cannot wrap round
        // and pass.
        if (t->lumpReadable) {
            t->renderWidth = renderSizeFor(t->width);
            t->renderHeight = renderSizeFor(t->height);
        } else {
            t->markUnloadable();
        }
        entryTextures[i] = t.get();
        list.push_back(t.get());
        owned.push_back(std::move(t));
    }
    // The source is handed over after the walk, which still reads headers through from.
    source = std::move(from);
    rebuildIndex();
    listChanged();
    return true;
}

texture* textureCache::findTexture(std::string_view textureName) {
    const auto it = index.find(lowerCase(textureName));
    return it == index.end() ? bad.get() : list[it->second];
}

bool textureCache::hasTexture(std::string_view textureName) const {
    return index.count(lowerCase(textureName)) != 0;
}

uint16_t textureCache::indexOf(const texture* t) const {
    const auto it = std::find(list.begin(), list.end(), t);
    return it == list.end() ? NO_TEXTURE_INDEX : uint16_t(it - list.begin());
}

// Frames are collected from "+0" upwards until the first missing digit. With four frames, "+2x" at
// counter 3 gives (2 + 3) % 4 = 1, so "+1x"; a counter equal to the texture's own digit gives the
// texture itself. The second modulo handles negative counters: at -3, -1 becomes 3.
texture* textureCache::animFrame(texture* t, int counter) {
    const std::string& n = t->name;
    if (n.size() < 2 || n[0] != '+' || n[1] < '0' || n[1] > '9')
        return t;
    const int digit = n[1] - '0';
    if (counter == digit)
        return t;
    std::vector<texture*> frames;
    std::string probe = n;
    for (char c = '0'; c <= '9'; ++c) {
        probe[1] = c;
        const auto it = index.find(lowerCase(probe));
        if (it == index.end())
            break;
        frames.push_back(list[it->second]);
    }
    if (frames.empty())
        return t;
    const int count = int(frames.size());
    return frames[std::size_t(((digit + counter) % count + count) % count)];
}

void textureCache::setCapacity(uint16_t n) {
    // A cache that holds nothing could not hand out the pixels it has just read.
    if (n == 0)
        n = 1;
    // Pixels are freed before the entries are cut off, because clearCache and evictCached find
    // textures through this list. The latest loaded are the ones that go.
    for (std::size_t i = n; i < cached.size(); ++i)
        cached[i]->freePixels();
    if (cached.size() > n)
        cached.resize(n);
    maxCached = n;
}

bool textureCache::isCached(const texture* t) const {
    return std::find(cached.begin(), cached.end(), t) != cached.end();
}

bool textureCache::appendToCache(texture& t) {
    bool evicted = false;
    if (cached.size() >= maxCached) {
        evictCached(0);
        evicted = true;
    }
    CINDRAL_ASSERT_TEXT(cached.size() < maxCached, "numCached<maxCached");
    cached.push_back(&t);
    return evicted;
}

// Textures with an unreadable lump already hold the pattern, so they return here and take no cache
// place. For the others room is made before the read, and no size limit applies.
void textureCache::loadData(texture& t) {
    if (t.hasPixels())
        return;
    appendToCache(t);
    t.readPixels(source.get(), UINT32_MAX);
}

void textureCache::evictCached(uint16_t n) {
    if (!CINDRAL_ASSERT_TEXT(n < cached.size(), "n<numCached"))
        return;
    texture* t = cached[n];
    cached.erase(cached.begin() + n);
    t->freePixels();
}

void textureCache::uncacheTexture(const texture* t) {
    const auto it = std::find(cached.begin(), cached.end(), t);
    if (it != cached.end())
        evictCached(uint16_t(it - cached.begin()));
}

// Pixels can outlast the cache place: clearCache drops a pinned texture from the list while
// freePixels leaves its pixels. This releases them once the pin is gone.
void textureCache::freeIfUncached(texture* t) {
    if (!isCached(t))
        t->freePixels();
}

void textureCache::clearCache() {
    for (texture* t : cached)
        t->freePixels();
    cached.clear();
}

void textureCache::computeFlatColours(bool mean) {
    for (texture* t : cached)
        t->computeFlatColour(mean);
}
