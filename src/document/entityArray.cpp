/*
 * Removes and looks up entries of the pointer list by position, refusing positions out of range; a
 * removal moves later entries down one index, so indices held across it become stale.
 */
#include "document/entityArray.h"

#include "platform/userPrompts.h"

void entityArray::removeAt(std::size_t n) {
    if (!CINDRAL_ASSERT_TEXT(!list.empty(), "num!=0") || !CINDRAL_ASSERT_TEXT(n < list.size(), "n<num"))
        return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(n));
}

std::size_t entityArray::indexOf(const entity* e) const {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == e)
            return i;
    return notFound;
}

entity* entityArray::at(std::size_t n) const {
    if (!CINDRAL_ASSERT_TEXT(n < list.size(), "n<num"))
        return nullptr;
    return list[n];
}
