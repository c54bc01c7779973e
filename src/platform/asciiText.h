#pragma once
// Names in maps, archives and on disk are compared ignoring the case of ASCII letters only: the
// game's tools are DOS programs, and a locale must never change what matches.

#include <cstddef>
#include <string_view>

inline char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}
