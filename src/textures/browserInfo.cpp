/*
 * Builds and orders the list of textures shown from a document's first archive, and answers
 * lookups in it. The archives are attached first; building then records the kind of list, which
 * sorting reads to decide whether to reorder at all. Lookups and the letter search work on the
 * list as last built. It holds plain pointers that it does not own, so it has to be built again
 * after a texture leaves the archive.
 */
#include "textures/browserInfo.h"

#include "textures/wadFile.h"

#include <algorithm>
#include <cctype>

void browserInfo::attach(const wadList& archives) {
    // Kind, sort order, cell size and scroll position carry over to the new document; only the
    // list is dropped.
    wads = archives;
    list.clear();
}

wadFile* browserInfo::mainArchive() const {
    // The leading :: is needed, since the plain name would find this member, which takes no
    // argument.
    return ::mainArchive(wads);
}

void browserInfo::buildTextureList(uint16_t kind, const textureSet* used) {
    // The kind is recorded and the counter reset even without an archive; the list then stays
    // empty.
    listKind = kind;
    animCounter = 0;
    list.clear();
    wadFile* archive = mainArchive();
    if (!archive)
        return;
    switch (kind) {
    case listKind::all:
        list = archive->textures();
        break;
    case listKind::recent:
        list = archive->recent();
        break;
    case listKind::used:
        // Leaving here also skips the loop below, so without a set no texture is unpinned or
        // freed.
        if (!used)
            break;
        for (texture* t : archive->textures()) {
            if (used->count(t)) {
                list.push_back(t);
            } else {
                // What no face shows needs no pixels, nor the renderers' pin on them.
                t->setPinned(false);
                archive->freeIfUncached(t);
            }
        }
        break;
    case listKind::favourites:
        list = archive->favourites();
        break;
    case listKind::cached:
        for (uint16_t i = 0; i < archive->cachedCount(); ++i)
            list.push_back(archive->cachedAt(i));
        break;
    default:
        break;
    }
    sortList();
}

namespace {

// The key for sorting by colour, larger first. A single colour is measured against the average of
// the three, so greys and white get 0 rather than a high red. For red 200, green 100, blue 60 the
// sum is 360 and the average 120: brightness gives 360, red 80, green -20 and blue -60.
int colourKey(const texture* t, uint8_t order) {
    const rgbTriple c = t->flatColour;
    const int sum = c.red + c.green + c.blue;
    switch (order) {
    case sortOrder::brightness:
        return sum;
    case sortOrder::red:
        return c.red - sum / 3;
    case sortOrder::green:
        return c.green - sum / 3;
    default:
        return c.blue - sum / 3;
    }
}

} // namespace

void browserInfo::sortList() {
    // Recent and cached lists get their meaning from the order the archive gave them, so they are
    // left as they are.
    if (listKind != listKind::all && listKind != listKind::used && listKind != listKind::favourites)
        return;
    if (sortOrder == sortOrder::alphabet) {
        // Byte by byte, so capitals come before small letters.
        std::stable_sort(list.begin(), list.end(),
                         [](const texture* a, const texture* b) { return a->name < b->name; });
        return;
    }
    // Flat colours exist only for textures drawn so far: the others get theirs now, or they
    // would all sort as black.
    if (wadFile* archive = mainArchive())
        for (texture* t : list)
            if (t->owner == archive)
                archive->ensureFlatColour(*t);
    const uint8_t order = sortOrder;
    std::stable_sort(list.begin(), list.end(), [order](const texture* a, const texture* b) {
        return colourKey(a, order) > colourKey(b, order);
    });
}

int browserInfo::indexOf(const texture* t) const {
    const auto it = std::find(list.begin(), list.end(), t);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string browserInfo::countText() const {
    return std::to_string(static_cast<unsigned>(list.size())) + " textures";
}

// The range "!" to "?" covers the digits and much of the punctuation; a space lies just below it
// and starts no search.
bool browserInfo::startsSearch(char typed) {
    return std::isalpha(static_cast<unsigned char>(typed)) || (typed >= '!' && typed <= '?');
}

texture* browserInfo::search(char typed) const {
    wadFile* archive = mainArchive();
    if (!startsSearch(typed) || list.empty())
        return nullptr;
    const int current = archive ? indexOf(archive->currentTexture()) : -1;
    const std::size_t n = list.size();
    // Starting after the current texture lets a repeated key step through the matches. With 5
    // entries and entry 3 current, the order is 4, 0, 1, 2, 3: the current one comes last and is
    // found again if it is the only match.
    const std::size_t start = current < 0 ? 0 : static_cast<std::size_t>(current) + 1;
    for (std::size_t k = 0; k < n; ++k) {
        texture* t = list[(start + k) % n];
        // Only the lower-cased name is compared with what was typed: a capital finds nothing.
        if (!t->name.empty() && std::tolower(static_cast<unsigned char>(t->name[0])) ==
                                    static_cast<unsigned char>(typed))
            return t;
    }
    return nullptr;
}

// Const because only the archive changes. The list is not rebuilt, so a recent list on show keeps
// its order until the next build.
void browserInfo::choose(texture* t) const {
    wadFile* archive = mainArchive();
    // A favourite whose texture has left the archive shows the placeholder; it cannot be chosen.
    if (!archive || !t || archive->indexOf(t) == NO_TEXTURE_INDEX)
        return;
    archive->setCurrentTexture(t);
    archive->addRecent(t);
}
