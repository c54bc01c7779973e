/*
 * Moves entities between the open map and map files of their own, in both directions. Inserting
 * reads a file into a temporary document, hands its top-level entities to the open map inside one
 * edit, and updates the caller's recent list only after the commit. Saving fills a temporary
 * document with copies of the selection, and the completed file name decides which writer gets it.
 */
#include "document/groups.h"

#include "document/edit.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/mapWriter.h"
#include "platform/userPrompts.h"

#include <algorithm>

namespace {

// A stored recent name is read back into a buffer of this many bytes.
constexpr std::size_t RECENT_NAME_MAX = 511;

// The length test comes first because the subtraction is unsigned: for "a" and ".map" it would
// wrap, and substr throws when its start is past the end.
bool endsWithIgnoringCase(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsIgnoringCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

} // namespace

void rememberGroup(std::span<std::string> recentGroups, const std::string& name) {
    if (recentGroups.empty() || name.size() > RECENT_NAME_MAX)
        return;
    std::vector<std::string> kept;
    for (const std::string& entry : recentGroups)
        if (!equalsIgnoringCase(entry, name))
            kept.push_back(entry);
    // Pads with empty strings so that kept[i - 1] exists for every slot below. With a, b, c, d
    // stored, C gives C, a, b, d and a new e gives e, a, b, c.
    kept.resize(recentGroups.size());
    std::fill(recentGroups.begin(), recentGroups.end(), std::string());
    recentGroups[0] = name;
    for (std::size_t i = 1; i < recentGroups.size(); ++i)
        recentGroups[i] = kept[i - 1];
}

bool insertGroup(mapEntity& document, const std::string& fileName, const mapReaderFunction& read,
                 std::span<std::string> recentGroups) {
    std::unique_ptr<mapEntity> group = read ? read(fileName, readFlags::forInsertion) : nullptr;
    if (!group)
        return false;

    edit change(document, "Insert group");
    linkedList<entity>& layers = group->getEntityList();
    while (!layers.empty()) {
        // Taking from the front appends the layers in the file's order.
        std::unique_ptr<entity> layer = layers.takeAt(0);
        const std::string* old = layer->getKey("XMPentityname");
        // A layer without a name gets just the bracketed file name, after a space.
        layer->setKey("XMPentityname",
                      formatText("%s (%s)", old ? old->c_str() : "", fileName.c_str()));
        change.addTo(document, std::move(layer));
    }
    document.resolveClasses(*document.getClassList());
    for (textureArchive* archive : group->getWads())
        if (!document.containsWad(archive))
            document.addWad(archive);
    group.reset();
    change.commit();
    rememberGroup(recentGroups, fileName);
    return true;
}

std::string groupFileName(const std::string& chosen) {
    const std::size_t slash = chosen.find_last_of("/\\");
    const std::size_t dot = chosen.find_last_of('.');
    // Only a dot after the last slash counts: in "maps.v2/room" the dot at 4 precedes the slash at
    // 7, so ".xmp" is added, while "room." stays as it is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return chosen + ".xmp";
    return chosen;
}

bool saveGroup(mapEntity& document, const std::string& fileName, const mapWriteSettings& settings) {
    if (document.selectionCount() == 0) {
        prompts().messageBox("Cannot continue", "Select some brushes first", promptButtons::ok,
                             promptIcon::stop);
        return false;
    }
    const std::string name = groupFileName(fileName);
    mapEntity group(document.getClassList());
    group.setKey("classname", "worldspawn");
    for (textureArchive* archive : document.getWads())
        group.addWad(archive);
    // Copies go into the group, so the selected entities stay where they are in the document.
    for (const entity* e : document.getSelection().items())
        group.addChild(e->copy());
    group.setFileName(name);

    std::string error;
    const bool written = endsWithIgnoringCase(name, ".map")
                             ? writeMapFile(group, name, settings, 0, error)
                             : writeXmpFile(group, name, settings, error);
    if (!written)
        prompts().messageBox("Error", formatText("Cannot save %s: %s", name.c_str(), error.c_str()),
                             promptButtons::ok, promptIcon::stop);
    return written;
}
