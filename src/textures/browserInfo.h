#pragma once
// What a texture list shows: the archives of its document, the kind of list (All, Recent, Used,
// Favourites, Cached), the sort order, the cell size, the scroll position and the animation
// frame counter, and the textures listed. The texture browser holds one, and so does the tray's
// texture list; both draw through browserLayout.

#include "textures/textureArchive.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class wadFile;

namespace listKind {
inline constexpr uint16_t all = 100;
inline constexpr uint16_t recent = 101;
inline constexpr uint16_t used = 102;
inline constexpr uint16_t favourites = 103;
inline constexpr uint16_t cached = 104;
} // namespace listKind

namespace sortOrder {
inline constexpr uint8_t alphabet = 0;
inline constexpr uint8_t brightness = 1;
inline constexpr uint8_t red = 2;
inline constexpr uint8_t green = 3;
inline constexpr uint8_t blue = 4;
} // namespace sortOrder

// The texture list's cell sizes in the order of the size box; 4 is "Variable".
inline constexpr uint16_t CELL_SIZES[5] = {32, 64, 128, 256, 4};

using textureSet = std::unordered_set<const texture*>;

class browserInfo {
  public:
    uint16_t listKind = listKind::all;
    uint8_t sortOrder = sortOrder::alphabet;
    uint16_t cellSize = 64;
    int32_t scrollPosition = 0;
    uint32_t animCounter = 0;

    // Takes a document's archive list (none: no archives); the list is emptied until built.
    void attach(const wadList& archives);
    const wadList& archives() const { return wads; }
    // The first archive, whose textures are listed, when it is a texture archive of the editor.
    wadFile* mainArchive() const;

    // Fills the list with `kind` (and resets the animation counter):
    // All, every texture of the first archive in archive order, sorted; Recent, its recent list,
    // newest first; Used, the textures of the first archive that `used` holds (none without a
    // document), sorted, and every other texture of the archive is unpinned and loses its pixels
    // unless cached; Favourites, the favourites, sorted; Cached, the cache, oldest first.
    void buildTextureList(uint16_t kind, const textureSet* used = nullptr);
    // Sorts the list by the sort order when its kind is sorted (stable: equal keys keep their
    // order). A colour order first gives every listed texture its flat colour.
    void sortList();

    const std::vector<texture*>& shown() const { return list; }
    std::size_t numTextures() const { return list.size(); }
    // The position of `t` in the list, -1 when it is not listed.
    int indexOf(const texture* t) const;
    // "%u textures".
    std::string countText() const;

    // The letter search: from the entry after the current texture (from the first when it is
    // not listed), wrapping around, the first entry whose name's first character, lower-cased,
    // is `typed`. None for a character that starts no search, or when nothing matches.
    texture* search(char typed) const;
    // Whether a typed character starts a search: a letter, or "!" to "?".
    static bool startsSearch(char typed);

    // The texture becomes the archive's current texture and goes to the front of its recent
    // list.
    void choose(texture* t) const;

  private:
    wadList wads;
    std::vector<texture*> list;
};
