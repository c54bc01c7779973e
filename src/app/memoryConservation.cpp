/*
 * Keeps a registry of release and restore functions, run when the first hold is taken and when the
 * last one goes. Memberships and holds refer to the shared state weakly, so they can outlive the
 * registry. The released flag links the two passes: releaseAll sets it, and restoreAll calls only
 * members that carry it.
 */
#include "app/memoryConservation.h"

#include <algorithm>
#include <utility>

// The source is left with id 0, which no member has because ids start at 1.
memoryConservation::membership::membership(membership&& other) noexcept
    : owner(std::move(other.owner)), id(std::exchange(other.id, 0)) {}

memoryConservation::membership&
memoryConservation::membership::operator=(membership&& other) noexcept {
    if (this != &other) {
        // Leaves the current registry first, while the old id is still known.
        reset();
        owner = std::move(other.owner);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

void memoryConservation::membership::reset() {
    if (auto s = owner.lock())
        std::erase_if(s->members, [this](const member& m) { return m.id == id; });
    owner.reset();
    id = 0;
}

memoryConservation::hold::hold(hold&& other) noexcept : owner(std::move(other.owner)) {
    other.owner.reset();
}

memoryConservation::hold& memoryConservation::hold::operator=(hold&& other) noexcept {
    if (this != &other) {
        reset();
        owner = std::move(other.owner);
        other.owner.reset();
    }
    return *this;
}

void memoryConservation::hold::reset() {
    if (auto s = owner.lock()) {
        // The count reaches 0 before the restore functions run, so conserving() is already false
        // inside them.
        if (s->holds > 0 && --s->holds == 0)
            restoreAll(*s);
    }
    owner.reset();
}

memoryConservation::membership memoryConservation::join(std::function<void()> release,
                                                        std::function<void()> restore) {
    const uint64_t id = shared->nextId++;
    shared->members.push_back({id, std::move(release), std::move(restore), false});
    return membership(shared, id);
}

memoryConservation::hold memoryConservation::conserve() {
    // Counted before the release, so a release function that calls conserve() itself starts no
    // second pass.
    if (shared->holds++ == 0)
        releaseAll(*shared);
    return hold(shared);
}

// A member's function may make another member leave (a window closing), so each is looked up
// again by its id before it is called, and called through a copy.
void memoryConservation::releaseAll(state& s) {
    std::vector<uint64_t> ids;
    for (const member& m : s.members)
        ids.push_back(m.id);
    for (uint64_t id : ids) {
        const auto it = std::find_if(s.members.begin(), s.members.end(),
                                     [id](const member& m) { return m.id == id; });
        if (it == s.members.end() || it->released)
            continue;
        // Set before the call, because the function may change the member list and leave the
        // iterator invalid.
        it->released = true;
        if (std::function<void()> f = it->release)
            f();
    }
}

void memoryConservation::restoreAll(state& s) {
    // Ids are collected first, so members that join during the pass are not visited.
    std::vector<uint64_t> ids;
    for (const member& m : s.members)
        if (m.released)
            ids.push_back(m.id);
    for (uint64_t id : ids) {
        const auto it = std::find_if(s.members.begin(), s.members.end(),
                                     [id](const member& m) { return m.id == id; });
        if (it == s.members.end())
            continue;
        it->released = false;
        if (std::function<void()> f = it->restore)
            f();
    }
}
