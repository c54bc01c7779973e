#include "app/mapClassList.h"

#include "app/resources.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"

namespace {
// Every entity's class follows the new list.
void changeAllSettings(edit& change, entity& e) {
    change.changeSetting(&e);
    for (entity* child : e.getEntityList())
        changeAllSettings(change, *child);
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
    // The class list is the map's link to a file, like its archives: a setting, not an undo step.
    edit change(document, "Set QC");
    changeAllSettings(change, document);
    document.setClassList(list);
    document.resolveClasses(*list);
    document.setKeyInPlace("XMPqc", list->getFileName());
    change.commit();
    return true;
}
