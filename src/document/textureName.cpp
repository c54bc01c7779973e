/*
 * Keeps one shared copy of each distinct texture name in a mutex-guarded pool created on first
 * use.
 */
#include "document/textureName.h"

#include <functional>
#include <mutex>
#include <ostream>
#include <unordered_set>

namespace {

struct nameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct namePool {
    std::mutex lock;
    std::unordered_set<std::string, nameHash, std::equal_to<>> names;
};

namePool& pool() {
    static namePool p;
    return p;
}

} // namespace

const std::string& textureName::emptyText() {
    static const std::string empty;
    return empty;
}

const std::string* textureName::intern(std::string_view text) {
    if (text.empty())
        return nullptr;
    namePool& p = pool();
    const std::scoped_lock guard(p.lock);
    // The set is searched by view, so a name already pooled builds no string.
    auto it = p.names.find(text);
    if (it == p.names.end())
        it = p.names.emplace(text).first;
    // Rehashing moves no element, so this address stays valid while the pool grows.
    return &*it;
}

std::ostream& operator<<(std::ostream& out, const textureName& name) {
    return out << name.str();
}
