/*
 * Runs the user's edits of a texture archive and turns their failures into message boxes. An edit
 * first settles whether the texture belongs to the archive, whether a file stands behind it and
 * whether the name or picture is acceptable, and only then calls the archive or the texture to do
 * the work. A false or null result does not promise that a box was shown: a foreign texture and an
 * empty or unchanged name are turned down silently. Nothing is kept here between calls.
 */
#include "textures/browserEdits.h"

#include "platform/userPrompts.h"
#include "textures/pcx.h"
#include "textures/wadFile.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* REFUSAL = "Cannot continue";

void refuse(const std::string& text) {
    prompts().messageBox(REFUSAL, text, promptButtons::ok, promptIcon::warning);
}

// The placeholder archive ("badwad") was never read from a file: there is nothing to rewrite.
bool refusedWithoutFile(const wadFile& archive) {
    // Both must hold: a file object with an empty path is refused as well.
    if (archive.file() && !archive.filePath().empty())
        return false;
    refuse(formatText("The wad \"%s\" could not be loaded, so it has no file whose textures "
                      "could be changed.",
                      archive.fileName().c_str()));
    return true;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The sizes are equal by now, so b[i] stays in range. The casts matter because std::tolower
    // does not accept the negative values that bytes above 127 have where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A file that opens but holds nothing counts as read and gives an empty string, so judging the
// content is left to the decoder.
bool readBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::string textureNameProblem(const textureCache& archive, std::string_view name,
                               const texture* renaming) {
    if (name.empty())
        return "A texture needs a name!";
    if (name.size() > MAX_TEXTURE_NAME)
        return "Texture names have 15 characters or less!";
    // Without the cast, bytes above 127 would be negative where char is signed and would be
    // refused as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == 127)
            return "Texture names cannot hold spaces, quotes or control characters!";
    // The texture being renamed is skipped by address, so "wall" can become "WALL" although the
    // two compare as equal. The message prints the name with its length because a string_view need
    // not end in a null byte.
    for (const texture* t : archive.textures())
        if (t != renaming && sameName(t->name, name))
            return formatText("This wad already contains a texture called %.*s!",
                              static_cast<int>(name.size()), name.data());
    return {};
}

texture* insertPcxTexture(wadFile& archive, const std::string& path) {
    if (refusedWithoutFile(archive))
        return nullptr;
    auto added = std::make_unique<texture>();
    added->owner = &archive;
    std::string why;
    if (!added->importPcx(path, false, why)) {
        refuse("Invalid PCX file. It must be in 256 colour format!");
        return nullptr;
    }
    // The name is set by the import, so it cannot be checked sooner. Returning here discards the
    // new texture before insertTexture has been called.
    if (const std::string problem = textureNameProblem(archive, added->name); !problem.empty()) {
        refuse(problem);
        return nullptr;
    }
    // On failure the archive has told the user and is unchanged.
    return archive.insertTexture(std::move(added));
}

bool alterTextureFromPcx(wadFile& archive, texture& t, const std::string& path) {
    // The membership test comes first, so a texture of another archive gets no box.
    if (archive.indexOf(&t) == NO_TEXTURE_INDEX || refusedWithoutFile(archive))
        return false;
    // The file is read first so that a file of the wrong kind and one of the wrong size get
    // their own answers.
    std::string bytes, why;
    // This image serves only the comparison of sizes; importPcx is given the path, not these
    // pixels.
    pcxImage image;
    if (!readBytes(path, bytes) || !decodePcx(bytes, image, why)) {
        refuse("Invalid PCX file. It must be in 256 colour format!");
        return false;
    }
    // The archive size counts, not the render size, and both sides must match: a 64x64 picture
    // cannot alter a 128x64 texture.
    if (image.width != t.width || image.height != t.height) {
        refuse("Selected file has different dimensions. It can not be used to alter this "
               "texture. Instead, try inserting it.");
        return false;
    }
    // A failed write has been reported by the archive.
    return t.importPcx(path, true, why);
}

std::string exportFileName(const texture& t) {
    // The replacement works on a copy, so the texture keeps its own name: "a/b" proposes
    // "a_b.pcx".
    std::string name = t.name;
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name + ".pcx";
}

// No archive is passed in, so neither membership nor a file behind the archive is checked before
// exporting.
bool exportTextureToPcx(const texture& t, const std::string& path) {
    std::string why;
    if (t.exportPcx(path, why))
        return true;
    prompts().messageBox("Error",
                         formatText("Could not export %s: %s", t.name.c_str(), why.c_str()),
                         promptButtons::ok, promptIcon::stop);
    return false;
}

bool renameTextureChecked(wadFile& archive, texture& t, std::string_view newName) {
    // This comparison is exact, unlike the one for duplicates: a change of case alone goes on to
    // the archive, while the same spelling ends here.
    if (newName.empty() || newName == t.name || archive.indexOf(&t) == NO_TEXTURE_INDEX)
        return false;
    if (refusedWithoutFile(archive))
        return false;
    if (const std::string problem = textureNameProblem(archive, newName, &t); !problem.empty()) {
        refuse(problem);
        return false;
    }
    return archive.renameTexture(&t, newName);
}

bool removeTextureAsked(wadFile& archive, texture& t) {
    if (archive.indexOf(&t) == NO_TEXTURE_INDEX || refusedWithoutFile(archive))
        return false;
    // The question comes after the checks, so the user is never asked about a removal that they
    // would refuse.
    const promptAnswer answer = prompts().messageBox(
        "Are you sure?",
        formatText("Are you sure you want to remove the texture '%s' from this wad file? "
                   "Remember, this is a permentant operation - the texture will be erased from "
                   "your harddrive.",
                   t.name.c_str()),
        promptButtons::yesNo, promptIcon::question);
    // Only an explicit yes goes on; a cancel counts as a no.
    if (answer != promptAnswer::yes)
        return false;
    if (!archive.removeTexture(&t))
        return false;
    // This is reached only after a successful removal, so a failed one leaves the selection and
    // the recent list alone. Nothing from here on uses `t`.
    archive.setCurrentTexture(nullptr);
    archive.clearRecent();
    return true;
}
