#include "app/mapClassList.h"

#include "app/resources.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"

namespace {
void collect(entity& e, std::vector<documentChange::replacement>& out) {
    out.push_back({&e, &e});
    for (entity* child : e.getEntityList())
        collect(*child, out);
}
} // namespace

bool setDocumentQc(mapEntity& document, applicationResources& resources, const std::string& path) {
    entityClassList* list = resources.findOrLoadQcFile(path);
    if (!list) {
        prompts().messageBox("Error", formatText("Could not load .qc file \"%s\"", path.c_str()),
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    // A file that defines no class of its own (not a QuakeC source, or one whose every
    // definition was refused) would make every entity of the map unknown.
    bool definesAClass = false;
    for (const entityClass* c : list->getClasses())
        definesAClass = definesAClass || !c->isSpecial();
    if (!definesAClass) {
        prompts().messageBox("Error",
                             formatText("No entity classes found in .qc file \"%s\"", path.c_str()),
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    document.setClassList(list);
    document.resolveClasses(*list);
    document.setKeyInPlace("XMPqc", list->getFileName());
    document.setModified();
    // Not an undo step: the class list is the map's link to a file, like its archives. What
    // changed is every entity's class, told the way a change of keys only is.
    documentChange change;
    collect(document, change.changed);
    document.announce(change);
    return true;
}
