#pragma once
// Taking many entities out of one child list and putting many back, each at the index it had.
//
// Undo and redo move thousands of entities between a list of a hundred thousand and the undo
// store. Moved one at a time, every move would shift the rest of the list; a run of moves into or
// out of one list is therefore done in a single pass over it, with the indexes the one-at-a-time
// moves would have seen.

#include <cstddef>
#include <memory>
#include <vector>

class entity;

struct indexedEntity {
    std::unique_ptr<entity> e;
    std::size_t index = 0; // in the list just before it was taken out, or when it is put back
};

// Takes `items`, distinct children of `parent`, out of its list one after another. Each comes
// back with its index just before its own removal, in the order given. An item that is not a
// child of `parent` is left alone and missing from the answer.
std::vector<indexedEntity> takeChildren(entity& parent, const std::vector<entity*>& items);

// Puts each replacement in the place of its entity in `parent`'s list, in one pass over the list,
// and answers the entities replaced in the order given (none for one that is not a child).
struct replacementOf {
    const entity* old = nullptr;
    std::unique_ptr<entity> with;
};
std::vector<std::unique_ptr<entity>> replaceChildren(entity& parent,
                                                     std::vector<replacementOf>& replacements);

// Puts the items into `parent`'s list one after another, each at its index at that moment (an
// index past the end appends). The items are consumed.
void insertChildren(entity& parent, std::vector<indexedEntity>& items);
