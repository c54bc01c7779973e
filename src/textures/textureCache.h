#pragma once
// One open WAD2 archive: its directory, the list of its textures and the cache of decoded pixels.
//
// Opening reads the header, the directory and the 40-byte header of every texture lump; pixels
// are read only when something draws a texture, and at most `capacity` textures keep them (the
// first loaded is the first evicted).
//
// Editing never writes into the live file: the new archive is built in a temporary file beside
// it, every write is checked, and it is renamed over the old one and reopened. On failure the
// file, the texture list and every texture are as they were, and the user is told. Texture
// objects outlive their removal from the archive until the archive itself is destroyed, because
// faces, the recent and favourite lists and renderers may still hold them.

#include "textures/texture.h"
#include "textures/textureArchive.h"
#include "textures/wadFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class fileLayer;

// Told the entry count (index == count, before the walk) and then every eighth directory index.
using openProgress = std::function<void(std::size_t index, std::size_t count)>;

constexpr uint16_t NO_TEXTURE_INDEX = 65535;

class textureCache : public textureArchive {
  public:
    explicit textureCache(uint16_t capacity);
    ~textureCache() override;
    textureCache(const textureCache&) = delete;
    textureCache& operator=(const textureCache&) = delete;

    // The first texture named `name` ignoring case; the placeholder "BADTEXT" when none is.
    texture* findTexture(std::string_view name) override;
    bool isPlaceholder(const texture* t) const override { return t == bad.get(); }
    // The name the archive is known by (as a map names it).
    const std::string& fileName() const override { return name; }
    bool hasTexture(std::string_view textureName) const;

    // Opens the archive at `path` (read only; edits replace the file as a whole). False when it
    // cannot be opened or is refused (openError says why); the archive is then empty.
    bool openArchive(const std::string& path, const openProgress& progress = {});
    // The same over bytes from anywhere (fuzzers, tests); `path` is where edits would go.
    bool openSource(std::unique_ptr<archiveSource> source, const std::string& path,
                    const openProgress& progress = {});
    const std::string& openError() const { return refusal; }
    // Writes an empty archive (no entries, the directory right after the header) at `path`.
    static bool createArchive(const std::string& path, std::string& error, fileLayer& layer);
    static bool createArchive(const std::string& path, std::string& error);

    // The archive that holds nothing but its placeholder: named "badwad", no file.
    void resetToPlaceholder();
    void setFileName(std::string newName) { name = std::move(newName); }
    // Where the archive was opened from; empty for the placeholder.
    const std::string& filePath() const { return path; }
    const archiveSource* file() const { return source.get(); }

    const std::vector<texture*>& textures() const { return list; }
    std::size_t textureCount() const { return list.size(); }
    // The position of `t` in the texture list, or 65535.
    uint16_t indexOf(const texture* t) const;
    texture* badTexture() const { return bad.get(); }
    // Every directory entry, textures and other lumps, in directory order.
    const std::vector<wadEntry>& directory() const { return entries; }
    // The texture of directory entry `i`, none for a lump of another type.
    texture* textureOfEntry(std::size_t i) const { return entryTextures[i]; }

    // The frame of an animated texture ("+0name" ... "+9name") to show at `counter`.
    texture* animFrame(texture* t, int counter);

    // Edits. Each rebuilds the file as described above and answers whether it was changed; on
    // failure editError says why and the user is told ("Error").
    //
    // Appends the textures (which carry a name and width x height pixels, as importPcx or
    // buildInMemory leave them) as lumps after the last lump; the directory follows them. On
    // success the archive owns them and they read their pixels back from it when drawn.
    bool insertTextures(std::vector<std::unique_ptr<texture>>& added);
    texture* insertTexture(std::unique_ptr<texture> added);
    // Deletes t's lump, moving the later lumps down, and takes t out of the list (the object
    // stays valid, showing the pixels it had or the unloadable pattern).
    bool removeTexture(texture* t);
    // Renames t in the directory (every entry identical to t's) and in its lump's header.
    bool renameTexture(texture* t, std::string_view newName);
    // Writes new width x height pixels for t in place of its lump.
    bool rewriteTexture(texture* t, const std::vector<uint8_t>& pixels);
    const std::string& editError() const { return failure; }
    // The system calls edits write through (tests inject failures).
    void setFileLayer(fileLayer& layer) { writer = &layer; }

    // The cache.
    void setCapacity(uint16_t n);
    uint16_t capacity() const { return maxCached; }
    uint16_t cachedCount() const { return uint16_t(cached.size()); }
    texture* cachedAt(uint16_t i) const { return cached[i]; }
    bool isCached(const texture* t) const;
    // Makes t's pixels present: nothing when it has them; otherwise the oldest entry is evicted
    // when the cache is full, t is appended and its pixels read.
    virtual void loadData(texture& t);
    void evictCached(uint16_t n);
    void uncacheTexture(const texture* t);
    void freeIfUncached(texture* t);
    void clearCache();
    void computeFlatColours(bool mean);

  protected:
    // Appends t to the cache (evicting the oldest when full); answers whether one was evicted.
    bool appendToCache(texture& t);
    // Called after every change of the texture list.
    virtual void listChanged() {}

  private:
    struct piece;
    struct plan;
    void clearArchive();
    void rebuildIndex();
    bool fail(const std::string& why);
    bool commit(plan& p);
    uint64_t dataEnd() const;
    bool cleanLump(std::size_t entryIndex) const;
    std::size_t entryIndexOf(const texture* t) const;
    void retire(texture* t);

    std::string name = "badwad";
    std::string path;
    std::unique_ptr<archiveSource> source;
    std::string refusal;
    std::string failure;
    fileLayer* writer;

    std::unique_ptr<texture> bad;
    // Every texture object made for this archive, also those removed from it since.
    std::vector<std::unique_ptr<texture>> owned;
    std::vector<texture*> list;
    wadHeader header;
    std::vector<wadEntry> entries;
    std::vector<texture*> entryTextures;
    // Lower-case name -> first index in `list`.
    std::unordered_map<std::string, uint16_t> index;

    std::vector<texture*> cached;
    uint16_t maxCached = 1;
};
