// Editing an archive on disk: insert, remove, rename and rewrite a texture.
//
// Every edit describes the new file as the old file's lump area with a piece cut out or put in,
// followed by the new directory, and writes it through an atomic file: a temporary file beside
// the archive, every write checked, renamed over the archive only when complete. The in-memory
// state changes only after the new file is in place.

#include "platform/atomicFile.h"
#include "platform/userPrompts.h"
#include "textures/textureCache.h"

#include <algorithm>
#include <climits>

struct textureCache::piece {
    bool copied = true;
    uint64_t from = 0; // offset in the old file, for a copied piece
    uint64_t size = 0;
    std::string bytes; // the new bytes otherwise
};

struct textureCache::plan {
    std::vector<piece> pieces; // laid out after the 12-byte header
    std::vector<wadEntry> entries;
    std::vector<texture*> entryTextures;

    void copy(uint64_t from, uint64_t to) {
        if (to > from)
            pieces.push_back({true, from, to - from, {}});
    }
    void add(std::string bytes) {
        const uint64_t n = bytes.size();
        pieces.push_back({false, 0, n, std::move(bytes)});
    }
};

namespace {
constexpr std::size_t COPY_CHUNK = 1 << 20;

bool validName(std::string_view name) {
    return !name.empty() && name.size() <= MAX_TEXTURE_NAME &&
           name.find('\0') == std::string_view::npos;
}
} // namespace

bool textureCache::fail(const std::string& why) {
    failure = why;
    prompts().messageBox("Error",
                         formatText("Could not change the archive \"%s\": %s. The archive is "
                                    "unchanged.",
                                    path.c_str(), why.c_str()),
                         promptButtons::ok, promptIcon::stop);
    return false;
}

// The end of the lump area: where the directory starts in an archive laid out as the editor
// lays it out, or the end of the last lump when another program put lumps after the directory
// (the old directory's bytes are then carried along as unused space).
uint64_t textureCache::dataEnd() const {
    const uint64_t fileSize = source ? source->size() : 0;
    uint64_t end = WAD_HEADER_SIZE;
    if (header.directoryOffset <= fileSize)
        end = std::max<uint64_t>(end, header.directoryOffset);
    for (const wadEntry& e : entries)
        if (e.offset >= WAD_HEADER_SIZE && e.liesWithin(fileSize))
            end = std::max<uint64_t>(end, uint64_t(e.offset) + e.diskSize);
    return end;
}

// True when entry i's bytes can be cut out or replaced without touching another entry: they lie
// in the lump area and no other entry starts inside them or reaches into them. A lump that two
// names share is left in place, so the other name keeps its pixels.
bool textureCache::cleanLump(std::size_t i) const {
    const wadEntry& e = entries[i];
    const uint64_t pos = e.offset, end = pos + e.diskSize;
    if (pos < WAD_HEADER_SIZE || end > dataEnd())
        return false;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (j == i)
            continue;
        const uint64_t o = entries[j].offset, oEnd = o + entries[j].diskSize;
        const bool startsInside = o >= pos && o < std::max(end, pos + 1);
        const bool reachesIn = o < pos && oEnd > pos;
        if (startsInside || reachesIn)
            return false;
    }
    return true;
}

std::size_t textureCache::entryIndexOf(const texture* t) const {
    const auto it = std::find(entryTextures.begin(), entryTextures.end(), t);
    return it == entryTextures.end() ? std::string::npos : std::size_t(it - entryTextures.begin());
}

bool textureCache::commit(plan& p) {
    uint64_t directoryOffset = WAD_HEADER_SIZE;
    for (const piece& pc : p.pieces)
        directoryOffset += pc.size;
    if (directoryOffset + uint64_t(p.entries.size()) * WAD_ENTRY_SIZE > UINT32_MAX)
        return fail("the archive would grow beyond 4 GB");
    if (p.entries.size() > MAX_WAD_ENTRIES)
        return fail("an archive holds at most 65535 entries");

    atomicFile out(path, *writer);
    if (!out.open())
        return fail(out.error());
    wadHeader newHeader = header;
    newHeader.count = uint32_t(p.entries.size());
    newHeader.directoryOffset = uint32_t(directoryOffset);
    uint8_t head[WAD_HEADER_SIZE];
    newHeader.store(head);
    bool ok = out.write(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
    std::string chunk;
    for (const piece& pc : p.pieces) {
        if (!ok)
            break;
        if (!pc.copied) {
            ok = out.write(pc.bytes);
            continue;
        }
        for (uint64_t done = 0; ok && done < pc.size;) {
            chunk.resize(std::size_t(std::min<uint64_t>(COPY_CHUNK, pc.size - done)));
            if (!source->readAt(pc.from + done, chunk.data(), chunk.size()))
                return fail("the archive cannot be read");
            ok = out.write(chunk);
            done += chunk.size();
        }
    }
    std::string dir(p.entries.size() * WAD_ENTRY_SIZE, '\0');
    for (std::size_t i = 0; i < p.entries.size(); ++i)
        p.entries[i].store(reinterpret_cast<uint8_t*>(dir.data()) + i * WAD_ENTRY_SIZE);
    ok = ok && out.write(dir);
    if (!ok || !out.commit())
        return fail(out.error().empty() ? "the new archive could not be written" : out.error());

    // The new file is in place: read from it from now on.
    std::string why;
    auto reopened = openFileSource(path, why);
    if (!reopened || reopened->size() != directoryOffset + dir.size())
        refusal = "the archive changed on disk while it was written";
    source = std::move(reopened);
    header = newHeader;
    entries = std::move(p.entries);
    entryTextures = std::move(p.entryTextures);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entryTextures[i])
            entryTextures[i]->entry = entries[i];
    return true;
}

bool textureCache::insertTextures(std::vector<std::unique_ptr<texture>>& added) {
    if (!source)
        return fail("the archive is not open");
    plan p;
    const uint64_t end = dataEnd();
    p.copy(WAD_HEADER_SIZE, end);
    p.entries = entries;
    p.entryTextures = entryTextures;
    uint64_t at = end;
    for (const auto& t : added) {
        if (!validName(t->name))
            return fail("texture names hold 1 to 15 characters");
        std::vector<uint8_t> pixels;
        if (t->width == 0 || t->height == 0 || t->width > MAX_TEXTURE_SIDE ||
            t->height > MAX_TEXTURE_SIDE || !t->archivePixels(pixels))
            return fail("the texture " + t->name + " has no pixels to write");
        std::string lump =
            buildMiptexLump(t->name, t->width, t->height, pixels.data(), gamePalette());
        wadEntry e = t->entry;
        if (e.nameText() != t->name)
            e.setName(t->name);
        if (at > UINT32_MAX)
            return fail("the archive would grow beyond 4 GB");
        e.offset = uint32_t(at);
        e.diskSize = e.size = uint32_t(lump.size());
        e.type = MIPTEX_TYPE;
        e.compression = 0;
        at += lump.size();
        p.entries.push_back(e);
        p.entryTextures.push_back(t.get());
        p.add(std::move(lump));
    }
    if (!commit(p))
        return false;
    // The pixels are read back from the archive when the texture is next drawn.
    for (auto& t : added) {
        t->owner = this;
        t->flags &= uint16_t(~texture::FIXED);
        t->lumpReadable = true;
        t->renderWidth = renderSizeFor(t->width);
        t->renderHeight = renderSizeFor(t->height);
        t->setPixels(nullptr, false);
        list.push_back(t.get());
        owned.push_back(std::move(t));
    }
    added.clear();
    rebuildIndex();
    listChanged();
    return true;
}

texture* textureCache::insertTexture(std::unique_ptr<texture> added) {
    std::vector<std::unique_ptr<texture>> one;
    one.push_back(std::move(added));
    texture* t = one.front().get();
    return insertTextures(one) ? t : nullptr;
}

bool textureCache::removeTexture(texture* t) {
    const std::size_t i = entryIndexOf(t);
    if (i == std::string::npos)
        return false;
    if (!source)
        return fail("the archive is not open");
    const wadEntry removed = entries[i];
    const uint64_t end = dataEnd();
    // A lump that shares bytes with another entry is only dropped from the directory.
    const bool cut = removed.diskSize > 0 && cleanLump(i);
    const uint64_t pos = removed.offset, size = cut ? removed.diskSize : 0;
    plan p;
    if (cut) {
        p.copy(WAD_HEADER_SIZE, pos);
        p.copy(pos + size, end);
    } else {
        p.copy(WAD_HEADER_SIZE, end);
    }
    std::vector<texture*> gone;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (j == i) {
            if (entryTextures[j])
                gone.push_back(entryTextures[j]);
            continue;
        }
        wadEntry e = entries[j];
        if (cut && e.offset > pos)
            e.offset -= uint32_t(size);
        p.entries.push_back(e);
        p.entryTextures.push_back(entryTextures[j]);
    }
    if (!commit(p))
        return false;
    for (texture* g : gone) {
        retire(g);
        list.erase(std::find(list.begin(), list.end(), g));
    }
    rebuildIndex();
    listChanged();
    return true;
}

bool textureCache::renameTexture(texture* t, std::string_view newName) {
    const std::size_t i = entryIndexOf(t);
    if (i == std::string::npos)
        return fail("the texture is not in this archive");
    if (!source)
        return fail("the archive is not open");
    if (!validName(newName))
        return fail("texture names hold 1 to 15 characters");
    const wadEntry old = entries[i];
    const uint64_t end = dataEnd();
    plan p;
    p.entries = entries;
    p.entryTextures = entryTextures;
    std::vector<texture*> renamed;
    for (std::size_t j = 0; j < entries.size(); ++j)
        if (entries[j] == old) {
            p.entries[j].setName(newName);
            if (entryTextures[j])
                renamed.push_back(entryTextures[j]);
        }
    // The lump header carries the name too; only its 16 name bytes are written, so a lump whose
    // mip offsets differ from ours keeps them.
    if (old.offset >= WAD_HEADER_SIZE && uint64_t(old.offset) + WAD_NAME_SIZE <= end &&
        t->lumpReadable) {
        std::string nameBytes(WAD_NAME_SIZE, '\0');
        std::copy(newName.begin(), newName.end(), nameBytes.begin());
        p.copy(WAD_HEADER_SIZE, old.offset);
        p.add(std::move(nameBytes));
        p.copy(uint64_t(old.offset) + WAD_NAME_SIZE, end);
    } else {
        p.copy(WAD_HEADER_SIZE, end);
    }
    if (!commit(p))
        return false;
    for (texture* r : renamed)
        r->name = std::string(newName);
    rebuildIndex();
    listChanged();
    return true;
}

bool textureCache::rewriteTexture(texture* t, const std::vector<uint8_t>& pixels) {
    const std::size_t i = entryIndexOf(t);
    if (i == std::string::npos)
        return fail("the texture is not in this archive");
    if (!source)
        return fail("the archive is not open");
    if (t->width == 0 || t->height == 0 || pixels.size() != std::size_t(t->width) * t->height)
        return fail("the new pixels do not fit the texture");
    std::string lump = buildMiptexLump(t->name, t->width, t->height, pixels.data(), gamePalette());
    const uint32_t lumpSize = uint32_t(lump.size());
    const wadEntry old = entries[i];
    const uint64_t end = dataEnd();
    plan p;
    p.entries = entries;
    p.entryTextures = entryTextures;
    if (cleanLump(i)) {
        const uint64_t pos = old.offset;
        const int64_t delta = int64_t(lumpSize) - int64_t(old.diskSize);
        p.copy(WAD_HEADER_SIZE, pos);
        p.add(std::move(lump));
        p.copy(pos + old.diskSize, end);
        if (end + delta > UINT32_MAX)
            return fail("the archive would grow beyond 4 GB");
        for (wadEntry& e : p.entries)
            if (e.offset > pos)
                e.offset = uint32_t(int64_t(e.offset) + delta);
        p.entries[i].diskSize = p.entries[i].size = lumpSize;
    } else {
        // The old bytes are shared with another lump: the new lump goes after the last one.
        if (end > UINT32_MAX)
            return fail("the archive would grow beyond 4 GB");
        p.copy(WAD_HEADER_SIZE, end);
        p.add(std::move(lump));
        p.entries[i].offset = uint32_t(end);
        p.entries[i].diskSize = p.entries[i].size = lumpSize;
    }
    if (!commit(p))
        return false;
    t->lumpReadable = true;
    t->freePixels();
    listChanged();
    return true;
}

bool textureCache::createArchive(const std::string& archivePath, std::string& error,
                                 fileLayer& layer) {
    uint8_t head[WAD_HEADER_SIZE];
    wadHeader{}.store(head);
    return writeFileAtomically(archivePath,
                               std::string_view(reinterpret_cast<const char*>(head), sizeof head),
                               error, layer);
}

bool textureCache::createArchive(const std::string& archivePath, std::string& error) {
    return createArchive(archivePath, error, posixFileLayer());
}
