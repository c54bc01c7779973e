#pragma once
// The entity tree window's contents as data: the map document at the root, then its entities in
// tree order, filtered, each with its text and icon, held by entity references. The Qt window
// turns the items into tree items; the drop and delete rules are the document's (entityMove.h).

#include "document/entityRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class entity;
class mapEntity;

// The filter bits of the Filters menu; the window starts with hidden and disabled entities shown.
namespace treeFilter {
inline constexpr unsigned showHidden = 1;
inline constexpr unsigned showDisabled = 2;
inline constexpr unsigned onlyPointEntities = 4;
inline constexpr unsigned onlyNamed = 8;
inline constexpr unsigned initial = showHidden | showDisabled;
} // namespace treeFilter

// The tree shows the root and at most this many entities below it.
inline constexpr std::size_t TREE_ITEM_LIMIT = 10000;

// The icons, one per kind of class: brush, game entity (and embedded map), layer, hidden,
// template, template instance, unknown; the map document has its own.
enum class treeIcon : uint8_t {
    brush = 0,
    entity = 1,
    layer = 2,
    hidden = 3,
    templateClass = 4,
    templateInstance = 5,
    unknown = 6,
    map = 7,
};

struct treeItem {
    entityRef ref;
    int parent = -1; // index of the parent item, -1 for the root
    std::string text;
    treeIcon icon = treeIcon::entity;
};

struct treeContents {
    std::vector<treeItem> items; // items[0] is the map document
    std::size_t leftOut = 0;     // entities not shown because of the limit
};

// "%s: Named: %s numfaces: %u %s %s" of the class name, the "XMPentityname" (or "Unnamed"), the
// number of faces, "(invisible)" and "(disabled)" (each empty when it does not apply).
std::string treeItemText(const entity& e);
treeIcon treeIconOf(const entity& e);

// The tree of `map` under `filters`: an entity is left out with its whole subtree when it is not
// visible (without showHidden), not enabled (without showDisabled), has faces (with
// onlyPointEntities) or has no name (with onlyNamed), and once `limit` entities are shown.
treeContents buildEntityTree(mapEntity& map, unsigned filters, std::size_t limit = TREE_ITEM_LIMIT);

// The last line of a tree that reached its limit, empty when nothing was left out.
std::string leftOutText(std::size_t leftOut);
