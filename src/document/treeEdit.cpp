#include "document/treeEdit.h"

#include "document/entity.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Below this many moves the list is edited in place: one shift per move costs less than
// rebuilding the list.
constexpr std::size_t BATCH_THRESHOLD = 8;

// Counts over positions 0..n-1 with prefix sums and a search for the k-th counted position.
class fenwickTree {
  public:
    explicit fenwickTree(std::size_t n) : tree(n + 1, 0) {}

    void add(std::size_t position, int delta) {
        for (std::size_t i = position + 1; i < tree.size(); i += i & (~i + 1))
            tree[i] += delta;
    }
    // The sum over positions below `position`.
    int prefix(std::size_t position) const {
        int sum = 0;
        for (std::size_t i = position; i > 0; i -= i & (~i + 1))
            sum += tree[i];
        return sum;
    }
    // The position at which the running sum reaches k (k >= 1, counts of 0 or 1).
    std::size_t findKth(int k) const {
        std::size_t pos = 0;
        std::size_t step = 1;
        while (step * 2 < tree.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < tree.size() && tree[pos + step] < k) {
                pos += step;
                k -= tree[pos];
            }
        }
        return pos; // 0-based: the (pos + 1)-th slot of the tree
    }

  private:
    std::vector<int> tree;
};

// Every item of the list, in order, taken out of it. Items are taken from the back, where taking
// one is free.
std::vector<std::unique_ptr<entity>> emptyList(linkedList<entity>& list) {
    linkedList<entity> all;
    all.appendAll(list);
    std::vector<std::unique_ptr<entity>> out;
    out.reserve(all.count());
    while (!all.empty())
        out.push_back(all.takeAt(all.count() - 1));
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

std::vector<indexedEntity> takeChildren(entity& parent, const std::vector<entity*>& items) {
    linkedList<entity>& list = parent.getEntityList();
    std::vector<indexedEntity> out;
    out.reserve(items.size());
    if (items.size() <= BATCH_THRESHOLD) {
        for (entity* item : items) {
            const std::size_t i = list.indexOf(item);
            if (i != notFound)
                out.push_back({list.takeAt(i), i});
        }
        return out;
    }

    std::unordered_map<const entity*, std::size_t> position;
    position.reserve(items.size());
    for (const entity* item : items)
        if (item && item->holder() == &list)
            position.emplace(item, 0);
    std::size_t n = 0;
    for (const entity* e : list) {
        if (auto it = position.find(e); it != position.end())
            it->second = n;
        ++n;
    }

    // The index an item has when its turn comes: its place in the full list less the items taken
    // before it that stood in front of it.
    fenwickTree taken(n);
    std::vector<std::size_t> indexAtRemoval(n, 0);
    std::vector<bool> isTaken(n, false);
    std::vector<std::size_t> order; // list positions in the order given
    for (const entity* item : items) {
        const auto it = position.find(item);
        if (it == position.end() || isTaken[it->second])
            continue;
        const std::size_t p = it->second;
        indexAtRemoval[p] = p - static_cast<std::size_t>(taken.prefix(p));
        taken.add(p, 1);
        isTaken[p] = true;
        order.push_back(p);
    }

    std::vector<std::unique_ptr<entity>> all = emptyList(list);
    std::vector<std::unique_ptr<entity>> removed(n);
    for (std::size_t p = 0; p < all.size(); ++p) {
        if (isTaken[p])
            removed[p] = std::move(all[p]);
        else
            list.append(std::move(all[p]));
    }
    for (std::size_t p : order)
        out.push_back({std::move(removed[p]), indexAtRemoval[p]});
    return out;
}

void insertChildren(entity& parent, std::vector<indexedEntity>& items) {
    linkedList<entity>& list = parent.getEntityList();
    if (items.size() <= BATCH_THRESHOLD) {
        for (indexedEntity& item : items) {
            if (!item.e)
                continue;
            if (item.index >= list.count())
                list.append(std::move(item.e));
            else if (item.index == 0)
                list.insertFront(std::move(item.e));
            else
                list.insertAfter(list.itemAt(item.index - 1), std::move(item.e));
        }
        items.clear();
        return;
    }

    std::vector<indexedEntity> moving;
    moving.reserve(items.size());
    for (indexedEntity& item : items)
        if (item.e)
            moving.push_back(std::move(item));
    items.clear();

    const std::size_t n = list.count();
    const std::size_t total = n + moving.size();
    // Each insertion sees the list as the earlier ones left it; an index past its end appends.
    for (std::size_t j = 0; j < moving.size(); ++j)
        moving[j].index = std::min(moving[j].index, n + j);

    // Walking the insertions backwards, the last one keeps its index in the final list, and each
    // earlier one takes the free slot its index counts to among those left.
    fenwickTree free(total);
    for (std::size_t s = 0; s < total; ++s)
        free.add(s, 1);
    std::vector<std::unique_ptr<entity>> arranged(total);
    for (std::size_t j = moving.size(); j-- > 0;) {
        const std::size_t slot = free.findKth(static_cast<int>(moving[j].index) + 1);
        free.add(slot, -1);
        arranged[slot] = std::move(moving[j].e);
    }
    std::vector<std::unique_ptr<entity>> existing = emptyList(list);
    std::size_t next = 0;
    for (std::unique_ptr<entity>& slot : arranged)
        if (!slot)
            slot = std::move(existing[next++]);
    for (std::unique_ptr<entity>& e : arranged)
        list.append(std::move(e));
}

std::vector<std::unique_ptr<entity>> replaceChildren(entity& parent,
                                                     std::vector<replacementOf>& replacements) {
    linkedList<entity>& list = parent.getEntityList();
    std::vector<std::unique_ptr<entity>> out(replacements.size());
    if (replacements.size() <= BATCH_THRESHOLD) {
        for (std::size_t k = 0; k < replacements.size(); ++k) {
            const std::size_t i = list.indexOf(replacements[k].old);
            if (i != notFound && replacements[k].with)
                out[k] = list.swapAt(i, std::move(replacements[k].with));
        }
        return out;
    }
    std::unordered_map<const entity*, std::size_t> which;
    which.reserve(replacements.size());
    for (std::size_t k = 0; k < replacements.size(); ++k)
        if (replacements[k].with)
            which.emplace(replacements[k].old, k);
    for (std::size_t i = 0; i < list.count() && !which.empty(); ++i) {
        const auto it = which.find(list.itemAt(i));
        if (it == which.end())
            continue;
        out[it->second] = list.swapAt(i, std::move(replacements[it->second].with));
        which.erase(it);
    }
    return out;
}
