// cindral-tool wad: lists a WAD2 archive and moves textures in and out of it as PCX images, with
// the archive code the texture browser uses.

#include "app/textureSetup.h"
#include "document/mapEntity.h"
#include "textures/palette.h"
#include "textures/wadFile.h"
#include "tool/toolCommon.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {
const char* const WAD_USAGE =
    "usage: cindral-tool wad list ARCHIVE\n"
    "       cindral-tool wad extract ARCHIVE NAME [OUT.pcx] [--palette FILE]\n"
    "       cindral-tool wad insert ARCHIVE FILE.pcx [NAME] [--palette FILE]\n"
    "       cindral-tool wad remove ARCHIVE NAME\n"
    "       cindral-tool wad rename ARCHIVE OLD NEW\n";

// The type byte as a script can read it: the character when it is one, else hex.
std::string typeText(uint8_t type) {
    // The space is left out of the readable range and prints as 0x20, so the field is never blank
    // and splitting a line at spaces keeps working. 68 prints as D, 0 as 0x00.
    if (type > ' ' && type < 127)
        return std::string(1, char(type));
    // Four characters and the terminator need 5 bytes, as a uint8_t never takes more than two hex
    // digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", type);
    return hex;
}

// The palette PCX images are written with and matched against: --palette, or "quake.pal" from
// the current folder or the shipped defaults. Gamma 1: the files carry the palette's own values.
bool loadToolPalette(const parsedArgs& a, std::ostream& err) {
    // The palette is set for the whole program, not returned, so this has to run before a PCX
    // image is read or written.
    if (const auto file = a.value("--palette")) {
        std::ifstream in(*file, std::ios::binary);
        // Only a file that cannot be opened is reported here; what it contains is left to
        // parsePalette.
        if (!in) {
            err << "cindral-tool: cannot read palette " << *file << "\n";
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        setGamePalette(parsePalette(s.str(), {}));
        return true;
    }
    // Without --palette this reports success whatever reloadPalette finds.
    reloadPalette({"", shippedAssetsDirectory()}, {});
    return true;
}

// A texture name as a file name in the current folder.
std::string pcxNameFor(const std::string& textureName) {
    // Separators would make the name point into another folder: "a/b" becomes "a_b.pcx".
    std::string out = textureName;
    for (char& c : out)
        if (c == '/' || c == '\\')
            c = '_';
    return out + ".pcx";
}

// Length is counted in bytes. The callers' messages spell the limit out as 15, so they have to
// change together with MAX_TEXTURE_NAME.
bool validName(const std::string& name) {
    return !name.empty() && name.size() <= MAX_TEXTURE_NAME;
}

// Goes through the directory in archive order, since textureOfEntry takes the same index. A
// texture reads like "brick D 64x64"; an entry that is no texture shows its size on disk instead.
void list(const wadFile& archive, std::ostream& out) {
    for (std::size_t i = 0; i < archive.directory().size(); ++i) {
        const wadEntry& e = archive.directory()[i];
        out << printable(e.nameText()) << ' ' << typeText(e.type);
        if (const texture* t = archive.textureOfEntry(i)) {
            out << ' ' << t->width << 'x' << t->height;
            // The dimensions are printed even for a texture whose lump could not be read; the
            // extra word tells the two apart.
            if (!t->lumpReadable)
                out << " unloadable";
        } else {
            out << ' ' << e.diskSize << " bytes";
        }
        out << '\n';
    }
}
} // namespace

// Checks the argument shape, loads the palette if needed, opens the archive and then runs one
// action. Status 2 means wrong arguments, 1 a failed action.
int runWad(const toolArgs& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "help")) {
        out << WAD_USAGE;
        return 0;
    }
    const parsedArgs a = parseArgs(args, {"--palette"}, {});
    const auto& p = a.positional;
    const std::string action = p.empty() ? std::string() : p[0];
    const std::size_t n = p.size();
    // This test is what makes the later indexing valid: p[1] exists for each action, p[2] for all
    // but list, and p[3] for rename or when n is 4.
    const bool shapeOk = (action == "list" && n == 2) ||
                         (action == "extract" && (n == 3 || n == 4)) ||
                         (action == "insert" && (n == 3 || n == 4)) ||
                         (action == "remove" && n == 3) || (action == "rename" && n == 4);
    if (!a.error.empty() || !shapeOk) {
        if (!a.error.empty())
            err << "cindral-tool: " << a.error << "\n";
        err << WAD_USAGE;
        return 2;
    }

    collectingPrompts prompts(false);
    const std::string& path = p[1];
    // Exits after this point go through here so that messages collected from the archive code
    // reach `err`; a failed palette load, which writes its own error, is the exception.
    auto finish = [&](int status) {
        prompts.print(err);
        return status;
    };
    // Done before the archive is opened, so a bad palette file ends the command with the archive
    // untouched.
    if ((action == "extract" || action == "insert") && !loadToolPalette(a, err))
        return 1;
    wadFile archive;
    if (!archive.openArchive(path)) {
        err << "cindral-tool: " << path << ": " << archive.openError() << "\n";
        return finish(1);
    }

    if (action == "list") {
        list(archive, out);
        return finish(0);
    }
    // The image, its name and the clash with existing names are all checked before insertTexture,
    // so a refused insert leaves the archive as it was.
    if (action == "insert") {
        std::string error;
        auto added = std::make_unique<texture>();
        if (!added->importPcx(p[2], false, error)) {
            err << "cindral-tool: " << p[2] << ": " << error << "\n";
            return finish(1);
        }
        if (n == 4) {
            if (!validName(p[3])) {
                err << "cindral-tool: texture names hold 1 to 15 characters\n";
                return finish(1);
            }
            // The name is held both by the texture and by its directory entry, and the two have to
            // agree.
            added->name = p[3];
            added->entry.setName(p[3]);
        }
        const std::string name = added->name;
        if (archive.hasTexture(name)) {
            err << "cindral-tool: " << path << " already holds a texture " << name << "\n";
            return finish(1);
        }
        // The move leaves `added` null, so the success line reads from the returned pointer. On
        // null, the reason can only come from the collected messages.
        const texture* t = archive.insertTexture(std::move(added));
        if (!t)
            return finish(1);
        out << "inserted " << printable(t->name) << ' ' << t->width << 'x' << t->height << "\n";
        return finish(0);
    }

    const std::string& name = p[2];
    // Extract, remove and rename all need an existing texture. This test comes before findTexture
    // because its result is dereferenced below without a null check.
    if (!archive.hasTexture(name)) {
        err << "cindral-tool: " << path << " holds no texture " << printable(name) << "\n";
        return finish(1);
    }
    texture* t = archive.findTexture(name);
    if (action == "extract") {
        const std::string target = n == 4 ? p[3] : pcxNameFor(t->name);
        std::string error;
        if (!t->exportPcx(target, error)) {
            err << "cindral-tool: " << error << "\n";
            return finish(1);
        }
        out << "wrote " << target << "\n";
        return finish(0);
    }
    if (action == "remove") {
        // Copied because `t` may no longer be valid once the texture is removed.
        const std::string removed = t->name;
        if (!archive.removeTexture(t))
            return finish(1);
        out << "removed " << printable(removed) << "\n";
        return finish(0);
    }
    // rename
    const std::string& newName = p[3];
    if (!validName(newName)) {
        err << "cindral-tool: texture names hold 1 to 15 characters\n";
        return finish(1);
    }
    // A new name that finds `t` itself is no clash, so renaming a texture to its present name gets
    // past this test.
    if (archive.hasTexture(newName) && archive.findTexture(newName) != t) {
        err << "cindral-tool: " << path << " already holds a texture " << newName << "\n";
        return finish(1);
    }
    // Copied first, as the rename replaces the name that the report needs.
    const std::string oldName = t->name;
    if (!archive.renameTexture(t, newName))
        return finish(1);
    out << "renamed " << printable(oldName) << " to " << printable(newName) << "\n";
    return finish(0);
}

namespace {
// Counts faces, not distinct names: two faces with the same missing texture add 2. Empty face
// slots are skipped, and the children's counts are added recursively.
std::size_t unknownTexturesIn(const entity& e, const wadList& wads) {
    std::size_t n = 0;
    for (const auto& f : e.getBrush().getFaces())
        if (f && isUnknownTexture(wads, f->tex))
            ++n;
    for (const entity* child : e.getEntityList())
        n += unknownTexturesIn(*child, wads);
    return n;
}
} // namespace

// The document is the root entity, so its own faces are counted too.
std::size_t countUnknownTextures(const mapEntity& document) {
    return unknownTexturesIn(document, document.getWads());
}
