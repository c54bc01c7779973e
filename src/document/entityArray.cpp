#include "document/entityArray.h"

#include "platform/userPrompts.h"

void entityArray::removeAt(std::size_t n) {
    if (!CINDRAL_ASSERT(!list.empty()) || !CINDRAL_ASSERT(n < list.size()))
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
    if (!CINDRAL_ASSERT(n < list.size()))
        return nullptr;
    return list[n];
}
