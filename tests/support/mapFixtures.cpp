/*
 * Turns map text into documents without touching files. readMapText drives the document's own
 * reader step by step, while fakeResources answers its requests for archives and class lists by
 * name and notes each one. cuboidText writes brush blocks for such texts, and countBrushEntities
 * counts the brushes in the result.
 */
#include "support/mapFixtures.h"

#include <sstream>

textureArchive* fakeResources::loadWadFile(std::string_view name, bool) {
    wadRequests.emplace_back(name);
    // The first request for a name creates its archive and later ones return the same pointer. The
    // archives belong to this object, so it must outlive the documents that use them.
    auto it = archives.find(name);
    if (it == archives.end())
        it = archives.emplace(std::string(name), std::make_unique<placeholderArchive>(std::string(name)))
                 .first;
    return it->second.get();
}

entityClassList* fakeResources::loadQcFile(std::string_view name, bool) {
    qcRequests.emplace_back(name);
    const auto it = classLists.find(name);
    // Class lists stay owned by the test; an unregistered name gets the default list.
    return it != classLists.end() ? it->second : &defaultClassList();
}

readResult readMapText(std::string_view text, fakeResources& resources, entityClassList* classes,
                       uint32_t flags) {
    readResult r;
    r.document = std::make_unique<mapEntity>(classes);
    r.document->setKey("classname", "worldspawn");
    fileBuffer file;
    file.openText(text);
    // The first step has to run before entitiesRead can tell whether more remains. `refused` is
    // overwritten each time, so it reports the last step.
    do {
        r.refused = (r.document->readStep(file, nullptr, flags, resources) &
                     readFlags::unreadableFormat) != 0;
        ++r.steps;
    } while (r.document->entitiesRead != 0);
    // Done after the loop, against the list the document holds once all its keys have been read.
    r.document->resolveClasses(*r.document->getClassList());
    return r;
}

std::string cuboidText(int x0, int y0, int z0, int x1, int y1, int z1,
                       const std::string& textureName) {
    std::ostringstream s;
    auto line = [&](int ax, int ay, int az, int bx, int by, int bz, int cx, int cy, int cz) {
        s << "( " << ax << ' ' << ay << ' ' << az << " ) ( " << bx << ' ' << by << ' ' << bz
          << " ) ( " << cx << ' ' << cy << ' ' << cz << " ) " << textureName << " 0 0 0 1 1\n";
    };
    s << "{\n";
    // The order of the three points decides which way a face looks: outward is (third - first) x
    // (second - first), here (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). Passing x0 greater than x1 would
    // turn both x faces inward, so each lower bound must come first.
    line(x0, 0, 0, x0, 1, 0, x0, 0, 1);       // x = x0, facing -x
    line(x1, 0, 0, x1, 0, 1, x1, 1, 0);       // x = x1, facing +x
    line(0, y0, 0, 0, y0, 1, 1, y0, 0);       // y = y0, facing -y
    line(0, y1, 0, 1, y1, 0, 0, y1, 1);       // y = y1, facing +y
    line(0, 0, z0, 1, 0, z0, 0, 1, z0);       // z = z0, facing -z
    line(0, 0, z1, 0, 1, z1, 1, 0, z1);       // z = z1, facing +z
    s << "}\n";
    return s.str();
}

std::size_t countBrushEntities(const entity& e) {
    // The entity passed in counts too, and the recursion finds brushes at any depth, such as those
    // of a door inside a layer.
    std::size_t n = e.getClass()->kind() == classKind::brush ? 1 : 0;
    for (const entity* child : e.getEntityList())
        n += countBrushEntities(*child);
    return n;
}
