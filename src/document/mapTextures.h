#pragma once
// A map's textures as the texture windows see them: which textures its faces carry, and the
// changes of its archive list or of an archive that its windows follow.

#include "textures/textureArchive.h"

#include <unordered_set>

class entity;
class mapEntity;

// Every texture a face of the subtree carries.
std::unordered_set<const texture*> usedTextures(const entity& root);

// Every face looks its texture up again by name (an archive it uses gained, lost or renamed a
// texture); announced as `textures`, so the views draw again.
void resolveTexturesAgain(mapEntity& map);

// The map takes a new archive list: the faces are resolved against it and the map is modified
// (its "wad" key changes when saved); announced as `wads` and `textures`.
void changeWadList(mapEntity& map, wadList wads);

// Archive `index` and the first archive change places, so it becomes the main archive (whose
// textures the browsers list and whose current texture new faces get); as changeWadList.
void makeMainArchive(mapEntity& map, std::size_t index);

// Every texture window of the map takes the map's archive list again; announced as `wads`.
void refreshBrowsers(mapEntity& map);
