#pragma once
// A typed list of observers. Whoever owns the notifier calls notify(); observers subscribe with a
// function and keep the subscription for as long as they want to be told. A subscription outliving
// its notifier is harmless, and an observer may drop its own (or another's) subscription while
// being told: the ones dropped are not called any more.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <typename... Args> class notifier {
    struct entry {
        uint64_t id;
        std::function<void(Args...)> fn;
    };
    struct state {
        std::vector<entry> observers;
        uint64_t nextId = 1;
        int depth = 0; // notifications under way (an observer may cause another)
    };

  public:
    // Unsubscribes when destroyed or reset. Movable, not copyable.
    class subscription {
      public:
        subscription() = default;
        subscription(subscription&& other) noexcept
            : owner(std::move(other.owner)), id(std::exchange(other.id, 0)) {}
        subscription& operator=(subscription&& other) noexcept {
            if (this != &other) {
                reset();
                owner = std::move(other.owner);
                id = std::exchange(other.id, 0);
            }
            return *this;
        }
        subscription(const subscription&) = delete;
        subscription& operator=(const subscription&) = delete;
        ~subscription() { reset(); }

        void reset() {
            if (auto s = owner.lock())
                std::erase_if(s->observers, [this](const entry& e) { return e.id == id; });
            owner.reset();
            id = 0;
        }
        bool active() const { return id != 0 && !owner.expired(); }

      private:
        friend class notifier;
        subscription(std::weak_ptr<state> s, uint64_t i) : owner(std::move(s)), id(i) {}
        std::weak_ptr<state> owner;
        uint64_t id = 0;
    };

    notifier() : shared(std::make_shared<state>()) {}
    notifier(const notifier&) = delete;
    notifier& operator=(const notifier&) = delete;

    [[nodiscard]] subscription subscribe(std::function<void(Args...)> fn) {
        const uint64_t id = shared->nextId++;
        shared->observers.push_back({id, std::move(fn)});
        return subscription(shared, id);
    }

    // For holders that keep a number rather than a subscription object.
    uint64_t add(std::function<void(Args...)> fn) {
        const uint64_t id = shared->nextId++;
        shared->observers.push_back({id, std::move(fn)});
        return id;
    }
    void remove(uint64_t id) {
        std::erase_if(shared->observers, [id](const entry& e) { return e.id == id; });
    }

    std::size_t size() const { return shared->observers.size(); }
    bool notifying() const { return shared->depth > 0; }

    // Tells every observer subscribed when the call starts and still subscribed when its turn
    // comes.
    void notify(Args... args) {
        std::shared_ptr<state> keep = shared;
        std::vector<uint64_t> ids;
        ids.reserve(keep->observers.size());
        for (const entry& e : keep->observers)
            ids.push_back(e.id);
        ++keep->depth;
        struct leave {
            state& s;
            ~leave() { --s.depth; }
        } guard{*keep};
        for (uint64_t id : ids) {
            const auto it = std::find_if(keep->observers.begin(), keep->observers.end(),
                                         [id](const entry& e) { return e.id == id; });
            if (it == keep->observers.end())
                continue;
            // A copy: the observer may unsubscribe itself, which would destroy the function.
            std::function<void(Args...)> fn = it->fn;
            fn(args...);
        }
    }

  private:
    std::shared_ptr<state> shared;
};
