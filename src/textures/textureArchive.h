#pragma once
// What the document model needs of a texture archive: a name lookup that never fails. The WAD2
// archives implement it; until an archive is loaded, names resolve to a shared placeholder.

#include "textures/texture.h"

#include <string>
#include <string_view>
#include <vector>

class textureArchive {
  public:
    virtual ~textureArchive() = default;
    // The texture called `name`, or this archive's placeholder ("BADTEXT") when it has none.
    virtual texture* findTexture(std::string_view name) = 0;
    // True when `t` is this archive's placeholder.
    virtual bool isPlaceholder(const texture* t) const = 0;
    // The archive's file name as it was loaded.
    virtual const std::string& fileName() const = 0;
};

using wadList = std::vector<textureArchive*>;

// The texture every face gets when no archive of its document knows its name yet.
texture* unresolvedTexture();

// The lookup rule of the map model: ask each archive in order; the first real texture wins; when
// none has it, the placeholder of the last archive asked (or the shared one for an empty list).
texture* resolveTexture(const wadList& wads, std::string_view name);

// True when `t` is the placeholder of any archive of `wads`.
bool isPlaceholderIn(const wadList& wads, const texture* t);

// True when `t` is no texture of any archive of `wads`: an archive's placeholder, or the shared
// unresolved texture (a map with "wad" "", or read without archives), or none at all.
bool isUnknownTexture(const wadList& wads, const texture* t);

// An archive that knows no texture, for programs and tests that read maps without archives.
// Every name gives the shared unresolved texture, which the map check reports as unknown.
class placeholderArchive : public textureArchive {
  public:
    explicit placeholderArchive(std::string name) : name(std::move(name)) {}
    texture* findTexture(std::string_view) override { return unresolvedTexture(); }
    bool isPlaceholder(const texture*) const override { return false; }
    const std::string& fileName() const override { return name; }

  private:
    std::string name;
};
