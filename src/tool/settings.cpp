// cindral-tool settings: the options as the editor loads and validates them, in the settings
// file's own notation, and --set to change values through the same reading and validation.

#include "app/options.h"
#include "platform/posix/regFile.h"
#include "tool/toolCommon.h"

#include <charconv>
#include <limits>
#include <ostream>
#include <type_traits>

namespace {

const char* const USAGE = "usage: cindral-tool settings [--file FILE] [--set NAME=VALUE]...";

enum class valueKind { none, gamma, text, dword };

struct valueInfo {
    std::string name; // as the editor spells it
    valueKind kind = valueKind::none;
    std::size_t buffer = 0;
    uint32_t max = 0; // the largest number a dword field holds
};

valueInfo findValue(std::string_view name) {
    valueInfo info;
    options o;
    options::forEachValue(o, [&](std::string_view n, auto& field, std::size_t buffer) {
        using fieldType = std::decay_t<decltype(field)>;
        if (info.kind != valueKind::none || !sameSettingsName(n, name))
            return;
        info.name = n;
        info.buffer = buffer;
        if constexpr (std::is_same_v<fieldType, float>) {
            info.kind = valueKind::gamma;
            info.buffer = GAMMA_READ_BUFFER;
        } else if constexpr (std::is_same_v<fieldType, std::string>)
            info.kind = valueKind::text;
        else {
            info.kind = valueKind::dword;
            info.max = std::numeric_limits<fieldType>::max();
        }
    });
    return info;
}

bool parseDword(std::string_view text, uint32_t& out) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// Puts NAME=VALUE into `key` with the value's type; the editor's load then reads it with its
// own size rules and validation. A value the load would ignore is refused here instead, so
// --set never silently keeps the old value.
bool setValue(settingsKey& key, const std::string& assignment, std::ostream& err) {
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
        err << "cindral-tool settings: --set needs NAME=VALUE, not \"" << assignment << "\"\n";
        return false;
    }
    const std::string name = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const valueInfo info = findValue(name);
    switch (info.kind) {
    case valueKind::none:
        err << "cindral-tool settings: no setting is named \"" << name << "\"\n";
        return false;
    case valueKind::gamma:
    case valueKind::text:
        // A gamma is text as typed into the Options sheet: what is no number ends as 0.1.
        if (value.size() + 1 > info.buffer) {
            err << "cindral-tool settings: \"" << info.name << "\" holds at most "
                << info.buffer - 1 << " characters\n";
            return false;
        }
        key.writeString(info.name, value);
        return true;
    case valueKind::dword: {
        // The field keeps only the low bits of a larger number (300 became 44): refused.
        uint32_t n = 0;
        if (!parseDword(value, n) || n > info.max) {
            err << "cindral-tool settings: \"" << info.name << "\" needs a whole number from 0 to "
                << info.max << ", not \"" << value << "\"\n";
            return false;
        }
        key.writeDword(info.name, n);
        return true;
    }
    }
    return false;
}

void print(const options& o, std::ostream& out) {
    memorySettingsStore shown;
    o.save(shown);
    const settingsKey& key = *shown.openKey(SETTINGS_KEY);
    for (const settingsValue& v : key.values())
        if (v.name != "Version String")
            out << regValueLine(v) << "\n";
    if (const settingsKey* list = key.openSubkey(BINDINGS_SUBKEY))
        out << regSectionsText(*list, std::string(SETTINGS_KEY) + "\\" + list->name());
}

} // namespace

int runSettings(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs a = parseArgs(args, {"--file", "--set"}, {});
    if (!a.error.empty() || !a.positional.empty()) {
        err << (a.error.empty() ? USAGE : a.error) << "\n";
        return 2;
    }
    const auto file = a.value("--file");
    const std::string path = file ? *file : defaultSettingsPath();
    collectingPrompts messages(false);
    regFileSettingsStore store(path);
    if (!store.error().empty())
        err << "cindral-tool settings: " << store.error() << "\n";
    for (const std::string& p : store.readReport().problems)
        err << path << ": " << p << "\n";

    options o;
    const bool found = o.load(store);
    o.loadBindings(store);
    if (!found)
        err << "cindral-tool settings: no settings in \"" << path
            << "\" yet: these are the defaults\n";

    std::vector<std::string> assignments;
    for (const auto& [name, value] : a.options)
        if (name == "--set")
            assignments.push_back(value);
    if (!assignments.empty()) {
        // The current settings, the new values beside them, then the editor's own load.
        memorySettingsStore edited;
        o.save(edited);
        for (const std::string& assignment : assignments)
            if (!setValue(*edited.openKey(SETTINGS_KEY), assignment, err))
                return 2;
        o.load(edited);
        o.loadBindings(edited);
        if (!o.save(store)) {
            err << "cindral-tool settings: Cannot write options! " << store.error() << "\n";
            return 1;
        }
    }
    print(o, out);
    return 0;
}
