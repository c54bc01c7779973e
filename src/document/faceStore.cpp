// The pool the faces are allocated from: blocks of 1 MiB cut into cells of one face, each block
// aligned to its size so that a cell finds its block by its address. A block whose faces are all
// freed is given back to the heap (all but one kept for the next faces), so closing a map returns
// its memory block by block. The sanitizer builds allocate every face on its own, so that they
// see each face's bounds and lifetime.

#include "document/entity.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define CINDRAL_FACE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CINDRAL_FACE_POOL 0
#endif
#endif
#ifndef CINDRAL_FACE_POOL
#define CINDRAL_FACE_POOL 1
#endif

#if CINDRAL_FACE_POOL

namespace {

constexpr std::size_t BLOCK_BYTES = std::size_t{1} << 20;
constexpr std::size_t CELL_BYTES =
    (sizeof(face) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

struct block {
    block* prev = nullptr; // the list of blocks with a free cell
    block* next = nullptr;
    bool listed = false;
    void* freed = nullptr;  // cells given back, each holding the next one's address
    std::size_t carved = 0; // cells handed out from the untouched rest of the block
    std::size_t used = 0;
};

constexpr std::size_t HEADER_BYTES = (sizeof(block) + 63) & ~std::size_t{63};
constexpr std::size_t CELLS = (BLOCK_BYTES - HEADER_BYTES) / CELL_BYTES;

struct pool {
    std::mutex lock;
    block* withRoom = nullptr;

    void link(block* b) {
        b->prev = nullptr;
        b->next = withRoom;
        if (withRoom)
            withRoom->prev = b;
        withRoom = b;
        b->listed = true;
    }
    void unlink(block* b) {
        if (b->prev)
            b->prev->next = b->next;
        else
            withRoom = b->next;
        if (b->next)
            b->next->prev = b->prev;
        b->prev = b->next = nullptr;
        b->listed = false;
    }
};

// Lives to the end of the program: faces of documents destroyed late still come back here. Its
// destructor does nothing that a late free would notice.
pool thePool;

block* blockOf(void* cell) {
    return reinterpret_cast<block*>(reinterpret_cast<std::uintptr_t>(cell) & ~(BLOCK_BYTES - 1));
}

} // namespace

void* face::operator new(std::size_t size) {
    if (size != sizeof(face))
        return ::operator new(size);
    const std::scoped_lock guard(thePool.lock);
    block* b = thePool.withRoom;
    if (!b) {
        void* memory = std::aligned_alloc(BLOCK_BYTES, BLOCK_BYTES);
        if (!memory)
            throw std::bad_alloc();
        b = std::construct_at(static_cast<block*>(memory));
        thePool.link(b);
    }
    void* cell;
    if (b->freed) {
        cell = b->freed;
        std::memcpy(&b->freed, cell, sizeof(void*));
    } else {
        cell = reinterpret_cast<char*>(b) + HEADER_BYTES + b->carved * CELL_BYTES;
        ++b->carved;
    }
    if (++b->used == CELLS)
        thePool.unlink(b);
    return cell;
}

void face::operator delete(void* p, std::size_t size) noexcept {
    if (!p)
        return;
    if (size != sizeof(face)) {
        ::operator delete(p);
        return;
    }
    const std::scoped_lock guard(thePool.lock);
    block* b = blockOf(p);
    std::memcpy(p, &b->freed, sizeof(void*));
    b->freed = p;
    if (!b->listed)
        thePool.link(b);
    if (--b->used == 0 && (b->prev || b->next)) {
        thePool.unlink(b);
        std::destroy_at(b);
        std::free(b);
    }
}

#else

void* face::operator new(std::size_t size) {
    return ::operator new(size);
}

void face::operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}

#endif
