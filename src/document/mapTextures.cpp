#include "document/mapTextures.h"

#include "document/edit.h"
#include "document/mapEntity.h"

namespace {

void collect(const entity& e, std::unordered_set<const texture*>& out) {
    for (const auto& f : e.getBrush().getFaces())
        if (f->tex)
            out.insert(f->tex);
    for (const entity* child : e.getEntityList())
        collect(*child, out);
}

} // namespace

std::unordered_set<const texture*> usedTextures(const entity& root) {
    std::unordered_set<const texture*> out;
    collect(root, out);
    return out;
}

void resolveTexturesAgain(mapEntity& map) {
    map.resolveTextures(map.getWads());
    documentChange change;
    change.textures = true;
    map.announce(change);
}

void changeWadList(mapEntity& map, wadList wads) {
    // The archive list is a setting of the map: saved with it, so the map is marked modified,
    // but not a step Ctrl+Z takes back.
    edit change(map, "Archives");
    change.changeSetting();
    map.setWads(std::move(wads));
    map.resolveTextures(map.getWads());
    change.commit();
}

void makeMainArchive(mapEntity& map, std::size_t index) {
    wadList wads = map.getWads();
    if (index == 0 || index >= wads.size())
        return;
    std::swap(wads[0], wads[index]);
    changeWadList(map, std::move(wads));
}

void refreshBrowsers(mapEntity& map) {
    documentChange change;
    change.wads = true;
    map.announce(change);
}
