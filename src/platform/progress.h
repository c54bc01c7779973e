#pragma once
// How far a long task of the core has come (reading a map, a texture archive, a class list, the
// lighting preview), so a window can show it while the one user-interface thread works. The
// editor's loading window implements it; a task given none reports nothing.

#include <cstddef>
#include <string_view>

// What is counted; the loading window shows "Textures: %u", "Entities: %u", "Entity classes: %u"
// or "Quake preview, faces: %u".
enum class progressKind { textures = 1, entities = 2, entityClasses = 3, lighting = 4 };

class progress {
  public:
    virtual ~progress() = default;
    // The task begins: what is loaded (a file name; lighting shows none) and what is counted.
    virtual void begin(std::string_view name, progressKind kind) = 0;
    // `position` of `maximum` is done, and `count` items (of the kind) are through. Called between
    // steps of the task, where showing it at once is safe.
    virtual void advance(std::size_t position, std::size_t maximum, std::size_t count) = 0;
    // The task is over, done or failed.
    virtual void end() = 0;
};
