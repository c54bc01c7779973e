/*
 * Holds settings as a tree of keys, with typed values in each, all searched linearly by case-blind
 * name. Paths are consumed one level at a time by firstLevel(), and opening and creating differ
 * only in what happens when a level is missing. Writers go through valueFor(), which finds or adds
 * the value, and then set its type and contents together. The tree lives in memory; a store's
 * commit() is the step that makes it permanent.
 */
#include "platform/settingsStore.h"

#include <algorithm>

namespace {
// Folds ASCII letters alone, whatever the locale; other bytes have to match exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Splits off the first level of a backslash path; `rest` keeps what follows.
std::string_view firstLevel(std::string_view& rest) {
    // "\A\\B" gives "A" and leaves "\B", then gives "B" and leaves nothing. An empty level
    // therefore means the path is used up.
    while (!rest.empty() && rest.front() == '\\')
        rest.remove_prefix(1);
    const std::size_t end = rest.find('\\');
    const std::string_view level = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return level;
}
} // namespace

bool sameSettingsName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes the length from `a` alone and would
    // read past a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// The pointer goes into a vector: adding or deleting a value of this key can invalidate it.
const settingsValue* settingsKey::findValue(std::string_view valueName) const {
    for (const settingsValue& v : valueList)
        if (sameSettingsName(v.name, valueName))
            return &v;
    return nullptr;
}

std::optional<uint32_t> settingsKey::readDword(std::string_view valueName) const {
    const settingsValue* v = findValue(valueName);
    if (!v || v->type != settingsType::dword)
        return std::nullopt;
    return v->dword;
}

std::optional<std::string> settingsKey::readString(std::string_view valueName,
                                                   std::size_t bufferSize) const {
    const settingsValue* v = findValue(valueName);
    // The 1 is for the terminating zero: with a buffer of 256, a text of 255 bytes is returned and
    // one of 256 is not.
    if (!v || v->type != settingsType::string || v->text.size() + 1 > bufferSize)
        return std::nullopt;
    return v->text;
}

settingsValue& settingsKey::valueFor(std::string_view valueName) {
    for (settingsValue& v : valueList)
        if (sameSettingsName(v.name, valueName))
            return v;
    // A new value goes to the end, while an existing one keeps its place and the case of its name.
    // The string type is a placeholder that the calling writer replaces or confirms.
    valueList.push_back({std::string(valueName), settingsType::string, 0, {}});
    return valueList.back();
}

void settingsKey::writeDword(std::string_view valueName, uint32_t value) {
    settingsValue& v = valueFor(valueName);
    v.type = settingsType::dword;
    v.dword = value;
    // Clears what an earlier string left behind, so the field not in use is always empty; the
    // other writers zero `dword` likewise.
    v.text.clear();
}

void settingsKey::writeString(std::string_view valueName, std::string_view text) {
    settingsValue& v = valueFor(valueName);
    v.type = settingsType::string;
    v.dword = 0;
    v.text = text.substr(0, text.find('\0'));
}

void settingsKey::writeOther(std::string_view valueName, std::string_view notation) {
    settingsValue& v = valueFor(valueName);
    v.type = settingsType::other;
    v.dword = 0;
    v.text = notation;
}

bool settingsKey::deleteValue(std::string_view valueName) {
    const auto it = std::find_if(valueList.begin(), valueList.end(), [&](const settingsValue& v) {
        return sameSettingsName(v.name, valueName);
    });
    if (it == valueList.end())
        return false;
    valueList.erase(it);
    return true;
}

settingsKey* settingsKey::child(std::string_view name) const {
    for (const auto& k : subkeys)
        if (sameSettingsName(k->name(), name))
            return k.get();
    return nullptr;
}

settingsKey* settingsKey::openSubkey(std::string_view path) {
    settingsKey* key = this;
    // A missing level makes `key` null and ends the loop. An empty path returns on the first round
    // with this key.
    while (key) {
        const std::string_view level = firstLevel(path);
        if (level.empty())
            return key;
        key = key->child(level);
    }
    return nullptr;
}

const settingsKey* settingsKey::openSubkey(std::string_view path) const {
    // Casting const away is harmless because the other overload changes nothing in the tree.
    return const_cast<settingsKey*>(this)->openSubkey(path);
}

settingsKey& settingsKey::createSubkey(std::string_view path) {
    settingsKey* key = this;
    for (;;) {
        const std::string_view level = firstLevel(path);
        if (level.empty())
            return *key;
        settingsKey* next = key->child(level);
        if (!next) {
            // Keys are held by pointer, so their addresses stay put when the vector grows, and a
            // key handed out earlier remains usable until it or a key above it is deleted.
            key->subkeys.push_back(std::make_unique<settingsKey>(std::string(level)));
            next = key->subkeys.back().get();
        }
        key = next;
    }
}

bool settingsKey::deleteSubkey(std::string_view name) {
    // `name` is compared as a whole, not split at backslashes. Pointers to the removed key or to
    // keys below it are dangling afterwards.
    const auto it = std::find_if(subkeys.begin(), subkeys.end(),
                                 [&](const auto& k) { return sameSettingsName(k->name(), name); });
    if (it == subkeys.end())
        return false;
    subkeys.erase(it);
    return true;
}

settingsKey* settingsKey::subkeyAt(std::size_t index) {
    // An index past the end gives null, so a caller can count up until then. A deletion moves
    // later subkeys down by one.
    return index < subkeys.size() ? subkeys[index].get() : nullptr;
}

const settingsKey* settingsKey::subkeyAt(std::size_t index) const {
    return index < subkeys.size() ? subkeys[index].get() : nullptr;
}

settingsStore::settingsStore() : top(std::make_unique<settingsKey>(std::string())) {}
settingsStore::~settingsStore() = default;

bool memorySettingsStore::commit() {
    // Failed commits are counted too, and the tree stays as it is either way.
    ++commits;
    return !failCommits;
}
