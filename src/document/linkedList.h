#pragma once
// The generic owning list that holds everything of a map: entities in their parent's list,
// classes in a class list, errors in an error list.
//
// Order is the list's meaning (it is the order of the file and of drawing), so the list keeps
// insertion order. Items know the list that holds them, so an item is in at most one list and
// its holder is found without a search; appending is constant time however long the list is.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class linkedListBase;

// Base of every list item.
class listBase {
  public:
    listBase() = default;
    listBase(const listBase&) = delete;
    listBase& operator=(const listBase&) = delete;
    virtual ~listBase() = default;

    // The list that holds this item, or none.
    linkedListBase* holder() const { return inList; }

  private:
    friend class linkedListBase;
    linkedListBase* inList = nullptr;
};

// The answer of an index lookup for an item that is not there.
constexpr std::size_t notFound = 65535;

class linkedListBase {
  public:
    // `owner`: the object whose list this is (an entity for its child list), or none.
    explicit linkedListBase(listBase* owner = nullptr) : owner(owner) {}
    linkedListBase(const linkedListBase&) = delete;
    linkedListBase& operator=(const linkedListBase&) = delete;

    listBase* listOwner() const { return owner; }

  protected:
    static void attach(listBase& item, linkedListBase* list) { item.inList = list; }

  private:
    listBase* owner;
};

template <class T> class linkedList : public linkedListBase {
  public:
    explicit linkedList(listBase* owner = nullptr) : linkedListBase(owner) {}
    ~linkedList() { clear(); }

    T* append(std::unique_ptr<T> item) {
        T* raw = item.get();
        attach(*raw, this);
        items.push_back(std::move(item));
        return raw;
    }

    // Inserts after `position` (at the front when `position` is none). An absent position
    // appends, so no item is ever lost.
    T* insertAfter(const T* position, std::unique_ptr<T> item) {
        T* raw = item.get();
        attach(*raw, this);
        if (!position) {
            items.insert(items.begin(), std::move(item));
            return raw;
        }
        const std::size_t i = find(position);
        if (i == items.size())
            items.push_back(std::move(item));
        else
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(item));
        return raw;
    }

    T* insertFront(std::unique_ptr<T> item) { return insertAfter(nullptr, std::move(item)); }

    // Unlinks `item` and hands it back; none when it is not in this list.
    std::unique_ptr<T> remove(const T* item) {
        const std::size_t i = find(item);
        if (i == items.size())
            return nullptr;
        return takeAt(i);
    }

    std::unique_ptr<T> takeAt(std::size_t i) {
        std::unique_ptr<T> out = std::move(items[i]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        attach(*out, nullptr);
        return out;
    }

    // Puts `with` in the place of item i and hands that item back.
    std::unique_ptr<T> swapAt(std::size_t i, std::unique_ptr<T> with) {
        attach(*with, this);
        std::swap(items[i], with);
        attach(*with, nullptr);
        return with;
    }

    // Deletes every item. Items are taken out one at a time, last first, so that a deep tree
    // is destroyed without deep recursion through the list itself.
    void clear() {
        while (!items.empty()) {
            std::unique_ptr<T> last = std::move(items.back());
            items.pop_back();
            attach(*last, nullptr);
        }
    }

    std::size_t count() const { return items.size(); }
    bool empty() const { return items.empty(); }

    T* itemAt(std::size_t index) const {
        return index < items.size() ? items[index].get() : nullptr;
    }
    T* first() const { return itemAt(0); }
    T* last() const { return items.empty() ? nullptr : items.back().get(); }

    // The 0-based index of `item`, or notFound.
    std::size_t indexOf(const T* item) const {
        const std::size_t i = find(item);
        return i == items.size() ? notFound : i;
    }

    // Moves every item of `other` to the end of this list; `other` becomes empty.
    void appendAll(linkedList& other) {
        for (auto& item : other.items) {
            attach(*item, this);
            items.push_back(std::move(item));
        }
        other.items.clear();
    }

    // Iteration yields T*.
    class iterator {
      public:
        using inner = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit iterator(inner i) : it(i) {}
        T* operator*() const { return it->get(); }
        iterator& operator++() {
            ++it;
            return *this;
        }
        bool operator==(const iterator& o) const { return it == o.it; }
        bool operator!=(const iterator& o) const { return it != o.it; }

      private:
        inner it;
    };
    iterator begin() const { return iterator(items.begin()); }
    iterator end() const { return iterator(items.end()); }

  private:
    std::size_t find(const T* item) const {
        if (!item || item->holder() != this)
            return items.size();
        // Items are looked up from both ends: removals are mostly of recent additions or
        // of early ones (undo, layer moves).
        for (std::size_t a = 0, b = items.size(); a < b; ++a) {
            if (items[a].get() == item)
                return a;
            --b;
            if (items[b].get() == item)
                return b;
        }
        return items.size();
    }

    std::vector<std::unique_ptr<T>> items;
};
