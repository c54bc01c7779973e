#pragma once
// An archive as the editor uses it: the cache steered by the settings (capacity, size limit,
// flat colour rule), the current texture, the recent textures and the favourites. One wadFile
// serves every document that names the archive, so all of them share this state.

#include "platform/notifier.h"
#include "textures/textureCache.h"
#include "textures/textureSettings.h"

#include <cstddef>
#include <functional>
#include <vector>

constexpr std::size_t MAX_RECENT_TEXTURES = 20;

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

    // The current texture (applied to new faces): its index in the list, 0 when none was chosen
    // or the chosen one has left the archive.
    uint16_t current() const;
    texture* currentTexture() const;
    // A texture not in the list makes the current index 0.
    void setCurrentTexture(texture* t);

    // Newest first, at most 20.
    const std::vector<texture*>& recent() const { return recents; }
    void addRecent(texture* t);
    void clearRecent() { recents.clear(); }

    // In the order they were added.
    const std::vector<texture*>& favourites() const { return favouriteList; }
    void addFavourite(texture* t);
    void removeFavourite(texture* t);

    // Called after the cached pixels or the texture list changed (texture browsers repaint).
    // Answers an id for removeObserver.
    int addObserver(std::function<void()> changed) {
        return static_cast<int>(observers.add(std::move(changed)));
    }
    void removeObserver(int id) { observers.remove(static_cast<uint64_t>(id)); }
    [[nodiscard]] notifier<>::subscription subscribe(std::function<void()> changed) {
        return observers.subscribe(std::move(changed));
    }

    // Eviction and clearing, with the observers told.
    void evictWithRefresh(uint16_t n);
    void clearWithRefresh();

  protected:
    void listChanged() override { notify(); }

  private:
    void notify() { observers.notify(); }

    textureSettings options;
    texture* currentChoice = nullptr;
    std::vector<texture*> recents;
    std::vector<texture*> favouriteList;
    notifier<> observers;
};
