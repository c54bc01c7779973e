#pragma once
// "Memory conservation" while a compile runs: the windows that hold much memory (3D cameras with
// their scenes, texture browsers, the lighting previews) and the texture archives' caches give it
// back before the tools start and take it again when the overview closes. A holder joins the
// registry with a release and a restore function; a compile that conserves memory holds a
// `conservationHold` for as long as its overview is open.
//
// Several compiles may conserve at once: the memory is released when the first hold is taken
// and restored only when the last one goes, so a window never rebuilds while a compile still
// runs. A member that joins while memory is conserved keeps what it has (the mapper opened it on
// purpose); only members that were released are restored.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class memoryConservation {
    struct member {
        uint64_t id;
        std::function<void()> release;
        std::function<void()> restore;
        bool released = false;
    };
    struct state {
        std::vector<member> members;
        uint64_t nextId = 1;
        std::size_t holds = 0;
    };

  public:
    memoryConservation() : shared(std::make_shared<state>()) {}
    memoryConservation(const memoryConservation&) = delete;
    memoryConservation& operator=(const memoryConservation&) = delete;

    // Leaves the registry when destroyed (without being restored: its owner is going).
    class membership {
      public:
        membership() = default;
        membership(membership&& other) noexcept;
        membership& operator=(membership&& other) noexcept;
        membership(const membership&) = delete;
        membership& operator=(const membership&) = delete;
        ~membership() { reset(); }
        void reset();

      private:
        friend class memoryConservation;
        membership(std::weak_ptr<state> s, uint64_t i) : owner(std::move(s)), id(i) {}
        std::weak_ptr<state> owner;
        uint64_t id = 0;
    };

    // Restores when the last hold goes.
    class hold {
      public:
        hold() = default;
        hold(hold&& other) noexcept;
        hold& operator=(hold&& other) noexcept;
        hold(const hold&) = delete;
        hold& operator=(const hold&) = delete;
        ~hold() { reset(); }
        void reset();
        bool held() const { return !owner.expired(); }

      private:
        friend class memoryConservation;
        explicit hold(std::weak_ptr<state> s) : owner(std::move(s)) {}
        std::weak_ptr<state> owner;
    };

    [[nodiscard]] membership join(std::function<void()> release, std::function<void()> restore);
    // A compile begins to conserve memory; the first hold releases every member.
    [[nodiscard]] hold conserve();

    bool conserving() const { return shared->holds != 0; }
    std::size_t holds() const { return shared->holds; }
    std::size_t members() const { return shared->members.size(); }

  private:
    static void releaseAll(state& s);
    static void restoreAll(state& s);

    std::shared_ptr<state> shared;
};
