// Feeds arbitrary bytes to the map reader as the text of a .map or .xmp file, read step by step
// as the editor opens a map, then gives every entity its class. The reader must neither crash nor
// read outside the text, and what it builds must hold together: every brush it keeps is built.
// Both face forms (classic and Valve 220) and the refusal of other games' formats are reached.

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/resourceProvider.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"
#include "textures/textureArchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
// Every archive a map names is a placeholder, and every class list it names is the default one:
// the fuzzer reads no other file.
class fakeResources : public resourceProvider {
  public:
    textureArchive* loadWadFile(std::string_view, bool) override { return &archive; }
    entityClassList* loadQcFile(std::string_view, bool) override { return &defaultClassList(); }

  private:
    placeholderArchive archive{"named.wad"};
};

void checkTree(const entity& e) {
    const brush& b = e.getBrush();
    if (b.getNumFaces() > MAX_FILE_FACES)
        __builtin_trap();
    for (const auto& f : b.getFaces())
        if (!f || !f->w || f->owner != &b || !f->tex)
            __builtin_trap();
    if (!e.getClass())
        __builtin_trap();
    for (const entity* child : e.getEntityList())
        checkTree(*child);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static silentPrompts silent;
    static scopedPrompts installed(silent);
    static fakeResources resources;
    static placeholderArchive defaultWad("default.wad");

    fileBuffer file;
    file.openText(std::string_view(reinterpret_cast<const char*>(data), size));
    mapEntity document(&defaultClassList());
    document.setKey("classname", "worldspawn");
    uint32_t flags = 0;
    do {
        flags = document.readStep(file, &defaultWad, 0, resources);
    } while (document.entitiesRead != 0);
    // A map in another game's format is refused: the editor drops what was read of it.
    if (flags & readFlags::unreadableFormat)
        return 0;
    document.resolveClasses(*document.getClassList());

    // A finished read leaves a current layer among the document's children.
    if (!document.getCurrentLayer() || !document.isInSubtree(document.getCurrentLayer()))
        __builtin_trap();
    checkTree(document);
    return 0;
}
