// Feeds arbitrary bytes to the QC reader as the text of a .qc file. The reader must neither crash
// nor read outside the text, whatever the input; every message it shows is answered silently.

#include "document/entityClass.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
// Command 1000 + i must pick the class at index i under the caption the menu shows for it.
void checkMenuItem(const entityClassList& list, const entityClassList::menuItem& item) {
    const entityClass* cls =
        list.getClasses().itemAt(static_cast<std::size_t>(item.commandId - CLASS_MENU_FIRST_ID));
    if (!cls || cls->getName() != item.caption)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static silentPrompts silent;
    scopedPrompts scope(silent);
    entityClassList list;
    list.loadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.qc");

    std::size_t items = 0;
    for (const auto& item : list.getMenu()) {
        if (item.submenu.empty()) {
            checkMenuItem(list, item);
            ++items;
        }
        for (const auto& sub : item.submenu) {
            checkMenuItem(list, sub);
            ++items;
        }
    }
    if (items != list.count())
        __builtin_trap();
    for (const entityClass* cls : list.getClasses()) {
        (void)cls->penColour();
        if (list.lookup(cls->getName())->getName() != cls->getName())
            __builtin_trap();
    }
    return 0;
}
