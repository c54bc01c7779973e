#pragma once
// A face's texture name, interned: a map of 100,000 brushes names a few hundred textures, and
// each face holds a pointer to the one shared copy of its name instead of a string of its own.
// The names live as long as the program, so a face copied to the clipboard or into another map
// keeps a valid name. The empty name is no pointer at all.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class textureName {
  public:
    textureName() = default;
    explicit textureName(std::string_view text) : interned(intern(text)) {}
    textureName& operator=(std::string_view text) {
        interned = intern(text);
        return *this;
    }
    textureName& operator=(const std::string& text) { return *this = std::string_view(text); }
    textureName& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return interned ? *interned : emptyText(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    bool empty() const { return !interned; }
    std::size_t size() const { return str().size(); }
    std::size_t length() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    char operator[](std::size_t i) const { return str()[i]; }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }

    // Equal names share one copy: comparing two is comparing pointers.
    friend bool operator==(const textureName& a, const textureName& b) {
        return a.interned == b.interned;
    }
    friend bool operator==(const textureName& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const textureName& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const textureName& a, const char* b) {
        return a.str() == std::string_view(b);
    }

  private:
    // The shared copy of `text`, made on first use; safe to call from any thread.
    static const std::string* intern(std::string_view text);
    static const std::string& emptyText();

    const std::string* interned = nullptr;
};

std::ostream& operator<<(std::ostream& out, const textureName& name);
