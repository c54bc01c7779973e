/*
 * Turns filter strings into names with pattern lists and tests file names against them. Splitting
 * at '|' comes first, then the fields are paired up and each second one is split at ';'. Matching
 * works on the last path component and tries the patterns in order until one fits.
 */
#include "platform/fileDialogs.h"

#include <cctype>

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::vector<fileFilter> parseFileFilters(std::string_view filters) {
    std::vector<fileFilter> out;
    std::vector<std::string_view> fields;
    while (!filters.empty()) {
        const std::size_t bar = filters.find('|');
        if (bar == std::string_view::npos) {
            // A last field without its '|' still counts: "Name|*.ext" is what was meant.
            fields.push_back(filters);
            break;
        }
        fields.push_back(filters.substr(0, bar));
        filters.remove_prefix(bar + 1);
    }
    // Fields go in pairs, name then patterns: "Maps|*.map;*.bsp|" gives two fields and so one
    // filter with two patterns. With an odd count the bound i + 1 leaves the last name out.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        fileFilter f;
        f.name = std::string(trimmed(fields[i]));
        std::string_view patterns = fields[i + 1];
        while (!patterns.empty()) {
            const std::size_t semicolon = patterns.find(';');
            // Without a ';' the count is npos, which substr cuts to the rest of the text. Blank
            // pieces, as between the semicolons of "*.map;;*.bsp", are skipped below.
            const std::string_view p = trimmed(patterns.substr(0, semicolon));
            if (!p.empty())
                f.patterns.emplace_back(p);
            if (semicolon == std::string_view::npos)
                break;
            patterns.remove_prefix(semicolon + 1);
        }
        if (!f.patterns.empty())
            out.push_back(std::move(f));
    }
    return out;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    // Iterative wildcard matching with one backtrack point: linear in practice, no recursion.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // A mismatch after a '*' lets that star take one more character and retries the
            // pattern behind it. For "*.map" on "a.b.map" the first '.' matches, 'b' fails against
            // 'm', and the retry goes on from 'b' until ".map" fits at the end.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matchesFilter(const fileFilter& filter, std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const std::string& p : filter.patterns)
        if (matchesPattern(p, name))
            return true;
    return false;
}
