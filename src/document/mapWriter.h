#pragma once
// The map text writers. The extended format (.xmp) is the editor's own: the whole entity tree
// nested inside the worldspawn block, every key, every brush as an entity of class "brush". The
// .map format is what the game's compiler reads: one worldspawn block holding the world brushes,
// then one block per game entity, without the editor's "XMP" keys and with layers, hidden
// entities and templates flattened away. How each class comes out in a .map file is the class's
// own answer (entityClass::writeMapInner / writeMapOuter); this writer gives them the line
// formats.
//
// Both writers build their text in one buffer and hand it to the file in large chunks. A save
// never goes straight to the target: it is written beside it and renamed over it only once it is
// complete (atomicFile), so a failure leaves the old file as it was.

#include "platform/atomicFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class entity;
class mapEntity;
struct face;

// What the writers take from the options record.
struct mapWriteSettings {
    bool exportOnlyOneWad = false; // the .map "wad" key names only the first archive
    int defaultWorldType = 0;      // "worldtype" for a map that has none
    int defaultSounds = 0;         // "sounds" for a map that has none
};

// The .map writer's flag word (the compile flags); the save commands pass 0.
namespace writeFlags {
// Leave out every entity whose class says it is not visible (a hidden entity, a hidden layer),
// with its whole subtree.
constexpr uint32_t visibleOnly = 0x0800;
} // namespace writeFlags

// Templates. An instance is written to a .map file as a copy of its template placed at the
// instance; the template code installs the function that makes that copy. Without one (or for an
// instance whose template is missing) the instance is written as a plain point entity.
struct placedTemplate {
    const entity* source = nullptr; // the template definition the copy was made from
    std::unique_ptr<entity> copy;   // deep copy placed at the instance; none without a template
};
using templatePlacementFunction =
    std::function<placedTemplate(const entity& instance, const mapEntity& document)>;
// Installs `f`; an empty function removes it.
void setTemplatePlacementFunction(templatePlacementFunction f);

// The output of one .map write: the line formats, the flag word and the state the class slots
// share while they walk the tree.
class mapWriter {
  public:
    // Text goes to `out`; with a file it is handed on to the file in large chunks.
    mapWriter(const mapEntity& document, uint32_t flags, std::string& out,
              atomicFile* file = nullptr);

    const mapEntity& document() const { return doc; }
    bool visibleOnly() const { return (flags & writeFlags::visibleOnly) != 0; }

    // The pieces of the format.
    void text(std::string_view s);
    // "\t\"name\" \"value\"\n", line breaks and all; refused (the write fails) when either holds a
    // double quote, which the reader would take for the end of the text.
    void keyLine(const entity& owner, std::string_view name, std::string_view value);
    // "\t\t( x y z ) ( x y z ) ( x y z ) name xoff yoff rot xscale yscale\n".
    void faceLine(const face& f);
    // "//" name "\n" when the entity has an "XMPentityname".
    void nameComment(const entity& e);

    // The writing every class builds on. What an organising entity (a brush, a layer, a hidden
    // entity, a placed template copy) puts inside the enclosing block: its name comment, its own
    // faces as a brush, then its children's inner content.
    void innerContent(const entity& e);
    // A game entity's block: name comment, "{", its keys without the "XMP" ones, its own faces as
    // a brush, its children's inner content (its brushes), "}".
    void entityBlock(const entity& e);
    // The inner / outer writing of each child, each through its class.
    void childrenInner(const entity& e);
    void childrenOuter(const entity& e);

    // A template being written cannot be written again inside itself: false when `source` is
    // already being written (the caller then writes nothing), else it is marked until endTemplate.
    bool beginTemplate(const entity* source);
    void endTemplate(const entity* source);

    // False once a key or texture name was refused or the file failed; `error` says why.
    bool ok() const { return failure.empty() && (!file || file->error().empty()); }
    std::string error() const;
    // Hands the text gathered so far to the file once it is large (file mode).
    void flushIfLarge();
    // Hands the rest of the text to the file (file mode).
    bool finish();

  private:
    void fail(std::string why);

    const mapEntity& doc;
    uint32_t flags;
    std::string& out;
    atomicFile* file;
    std::vector<const entity*> templatesBeingWritten;
    std::string failure;
};

// The worldspawn keys both writers set first and leave on the document: "wad" (the value the map
// was read with while its archive list is unchanged, else the document's archives joined with
// ";"; only the first for the .map format when the settings say so),
// "XMPqc", "XMPversion", and "worldtype", "sounds", "message" when the map has none. Keys that
// exist keep their place, so saving a saved map gives the same file.
void setWorldspawnKeys(mapEntity& document, const mapWriteSettings& settings, bool mapFormat);

// The three comment lines that open a .map file.
std::string_view mapFileHeader();

// The whole text of the document in the extended format / in the .map format with `flags`.
// Both set the worldspawn keys first. Writing is no save: the modified flag is the saver's to
// clear (a compile's export leaves it as it was).
// False, with `error` for the user, when something cannot be written faithfully.
bool writeXmp(mapEntity& document, const mapWriteSettings& settings, std::string& text,
              std::string& error);
bool writeMap(mapEntity& document, const mapWriteSettings& settings, uint32_t flags,
              std::string& text, std::string& error);

// The same into a file, safely: the old file is replaced only by a complete new one.
bool writeXmpFile(mapEntity& document, const std::string& fileName,
                  const mapWriteSettings& settings, std::string& error,
                  fileLayer& layer = posixFileLayer());
bool writeMapFile(mapEntity& document, const std::string& fileName,
                  const mapWriteSettings& settings, uint32_t flags, std::string& error,
                  fileLayer& layer = posixFileLayer());
