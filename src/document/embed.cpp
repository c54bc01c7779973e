/*
 * Reads another map only to measure it, then adds an entity carrying its box and file name through
 * a single edit. The map read is dropped on return, and the document is not touched until the edit
 * opens, so a failed read needs no rollback.
 */
#include "document/embed.h"

#include "document/bounds.h"
#include "document/edit.h"
#include "document/mapEntity.h"
#include "document/numberText.h"

bool embedMap(mapEntity& document, const std::string& fileName, const mapReaderFunction& read,
              entity** made) {
    std::unique_ptr<mapEntity> embedded =
        read ? read(fileName, readFlags::noResources | readFlags::forInsertion) : nullptr;
    if (!embedded)
        return false;

    auto e = std::make_unique<entity>();
    e->setKey("classname", "embed");
    e->setOrigin(0, 0, 0);
    vec3 mins{0, 0, 0};
    vec3 maxs{0, 0, 0};
    // A map without anything in it is a point.
    if (!entityBounds(*embedded, mins, maxs)) {
        mins = {0, 0, 0};
        maxs = {0, 0, 0};
    }
    static const char* const MIN_KEYS[3] = {"XMPminx", "XMPminy", "XMPminz"};
    static const char* const MAX_KEYS[3] = {"XMPmaxx", "XMPmaxy", "XMPmaxz"};
    for (int axis = 0; axis < 3; ++axis)
        e->setKey(MIN_KEYS[axis], floatToText(mins[axis]));
    for (int axis = 0; axis < 3; ++axis)
        e->setKey(MAX_KEYS[axis], floatToText(maxs[axis]));
    e->setKey("XMPfilename", fileName);
    edit change(document, "Embed");
    entity* added = change.add(std::move(e));
    // Done between add() and commit(), so observers first hear of the entity when its class has
    // been looked up.
    added->resolveClasses(*document.getClassList());
    change.commit();
    if (made)
        *made = added;
    return true;
}
