#include "document/entityClass.h"

#include "document/builtinClasses.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {
entityClassList* installedDefault = nullptr;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool nameLess(const std::unique_ptr<entityClass>& a, const std::unique_ptr<entityClass>& b) {
    const std::string& x = a->getName();
    const std::string& y = b->getName();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return lower(p) < lower(q); });
}
} // namespace

entityClassList::entityClassList() {
    defaultClass = classes.append(std::make_unique<unknownEntityClass>());
    classes.append(std::make_unique<brushEntityClass>());
    classes.append(std::make_unique<embedEntityClass>());
    classes.append(std::make_unique<hiddenEntityClass>());
    classes.append(std::make_unique<layerEntityClass>());
    classes.append(std::make_unique<templateInstanceEntityClass>());
    classes.append(std::make_unique<templateClassEntityClass>());
}

entityClassList::~entityClassList() {
    if (installedDefault == this)
        installedDefault = nullptr;
}

entityClass* entityClassList::lookup(std::string_view name) const {
    for (entityClass* cls : classes)
        if (cls->getName() == name)
            return cls;
    return defaultClass;
}

// Special classes first, in descending name order, then the .qc classes in ascending order;
// names compare ignoring case. Classes of equal name keep their file order, so lookup finds the
// first definition a .qc gives.
void entityClassList::sort() {
    std::vector<std::unique_ptr<entityClass>> special;
    std::vector<std::unique_ptr<entityClass>> others;
    while (!classes.empty()) {
        std::unique_ptr<entityClass> cls = classes.takeAt(classes.count() - 1);
        (cls->isSpecial() ? special : others).push_back(std::move(cls));
    }
    std::reverse(special.begin(), special.end());
    std::reverse(others.begin(), others.end());
    std::stable_sort(special.begin(), special.end(), nameLess);
    std::stable_sort(others.begin(), others.end(), nameLess);
    for (auto& cls : others)
        classes.append(std::move(cls));
    for (auto& cls : special)
        classes.insertFront(std::move(cls));
}

// Classes that share a prefix ("info" of info_null and info_player_start) are gathered in one
// submenu named after it; a class whose prefix no other class has stands directly in the menu.
void entityClassList::buildMenu() {
    menu.clear();
    std::map<std::string, std::size_t> submenuOf;
    const std::size_t n = classes.count();
    for (std::size_t i = 0; i < n; ++i) {
        const entityClass* cls = classes.itemAt(i);
        menuItem item;
        item.caption = cls->getName();
        item.commandId = CLASS_MENU_FIRST_ID + static_cast<int>(i);
        const std::string p = cls->prefix();
        if (const auto found = submenuOf.find(p); found != submenuOf.end()) {
            menu[found->second].submenu.push_back(std::move(item));
        } else if (i + 1 < n && classes.itemAt(i + 1)->prefix() == p) {
            menuItem sub;
            sub.caption = p;
            sub.submenu.push_back(std::move(item));
            submenuOf.emplace(p, menu.size());
            menu.push_back(std::move(sub));
        } else {
            menu.push_back(std::move(item));
        }
    }
}

entityClassList& defaultClassList() {
    if (installedDefault)
        return *installedDefault;
    // Ordered and with its menu, as a list read from a .qc without definitions would be.
    static entityClassList specialOnly;
    static const bool prepared = (specialOnly.sort(), specialOnly.buildMenu(), true);
    (void)prepared;
    return specialOnly;
}

void setDefaultClassList(entityClassList* list) {
    installedDefault = list;
}
