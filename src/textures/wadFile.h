#pragma once
// An archive as the editor uses it: the cache steered by the settings (capacity, size limit,
// flat colour rule), the current texture, the recent textures and the favourites. One wadFile
// serves every document that names the archive, so all of them share this state.

#include "platform/notifier.h"
#include "textures/textureCache.h"
#include "textures/textureSettings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

constexpr std::size_t MAX_RECENT_TEXTURES = 20;

// What changed in an archive, for its observers (texture browsers, the tray, the editor).
enum class wadChange : uint8_t {
    cache,      // pixels were read or freed
    textures,   // the texture list: opened, a texture inserted, removed, renamed or rewritten
    choice,     // the current texture or the recent list
    favourites, // the favourites
};

class wadFile : public textureCache {
  public:
    explicit wadFile(const textureSettings& settings = {});

    // As the base, with the "Max Texture Size" limit, the flat colour computed after reading,
    // and the observers told.
    void loadData(texture& t) override;

    // openArchive with progress, then the flat colours of what is cached.
    bool openWithProgress(const std::string& path, const openProgress& progress = {});

    // An options change: the new capacity and flat colour rule for this archive.
    void applySettings(const textureSettings& settings);
    const textureSettings& settings() const { return options; }

    // Gives t its flat colour when it has none yet, reading its pixels for the moment without
    // taking a place in the cache (a sort by colour reads every texture once and must not evict
    // what is on screen).
    void ensureFlatColour(texture& t);

    // The current texture (applied to new faces): its index in the list, 0 when none was chosen
    // or the chosen one has left the archive.
    uint16_t current() const;
    texture* currentTexture() const;
    // A texture not in the list makes the current index 0.
    void setCurrentTexture(texture* t);

    // Newest first, at most 20.
    const std::vector<texture*>& recent() const { return recents; }
    void addRecent(texture* t);
    void clearRecent();

    // In the order they were added. A favourite whose texture is not in the archive shows as
    // the placeholder but keeps its name, so it comes back when a texture of that name does.
    const std::vector<texture*>& favourites() const { return favouriteList; }
    void addFavourite(texture* t);
    void removeFavourite(texture* t);
    // The names to keep: each favourite's texture name, or the name it was stored under while
    // its texture is missing.
    const std::vector<std::string>& favouriteNames() const { return favouriteNameList; }
    // Replaces the favourites by these names, each looked up in the archive.
    void setFavouriteNames(const std::vector<std::string>& names);

    // Told of every change, with what changed.
    [[nodiscard]] notifier<wadChange>::subscription subscribe(std::function<void(wadChange)> fn) {
        return observers.subscribe(std::move(fn));
    }
    [[nodiscard]] notifier<wadChange>::subscription subscribe(std::function<void()> fn) {
        return observers.subscribe([f = std::move(fn)](wadChange) { f(); });
    }
    // For holders that keep a number: answers an id for removeObserver.
    int addObserver(std::function<void()> changed) {
        return static_cast<int>(observers.add([f = std::move(changed)](wadChange) { f(); }));
    }
    void removeObserver(int id) { observers.remove(static_cast<uint64_t>(id)); }

    // Eviction and clearing, with the observers told.
    void evictWithRefresh(uint16_t n);
    void clearWithRefresh();

  protected:
    void listChanged() override;

  private:
    void notify(wadChange what) { observers.notify(what); }
    bool holds(const texture* t) const {
        return t != badTexture() && indexOf(t) != NO_TEXTURE_INDEX;
    }

    textureSettings options;
    texture* currentChoice = nullptr;
    std::vector<texture*> recents;
    std::vector<texture*> favouriteList;
    std::vector<std::string> favouriteNameList;
    notifier<wadChange> observers;
};

// The archive of a map's list whose current texture, recent list and favourites the map uses: the
// first, when it is an archive file (none for an empty list).
wadFile* mainArchive(const wadList& wads);
