#pragma once
// The editor's registry: a hierarchy of keys, each holding named values of two types, DWORD and
// string, and subkeys. Names of keys and values compare ignoring case and keep the case they were
// created with, as the registry that the stored files come from does. A backend decides where the
// tree lives between runs: a REGEDIT4 text file (platform/posix/regFile.h) or memory (tests).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class settingsType {
    dword,
    string,
    // A value of a type the editor does not use (hex:..., str(2):... in a .reg file): it reads
    // as neither a DWORD nor a string and is written back exactly as it was found.
    other,
};

struct settingsValue {
    std::string name; // empty for a key's default value
    settingsType type = settingsType::string;
    uint32_t dword = 0;
    std::string text; // a string's contents, or an `other` value's notation after the '='
};

class settingsKey {
  public:
    explicit settingsKey(std::string name) : keyName(std::move(name)) {}
    settingsKey(const settingsKey&) = delete;
    settingsKey& operator=(const settingsKey&) = delete;

    const std::string& name() const { return keyName; }

    // Values. A read answers only a value of the asked type: the registry hands a DWORD field
    // exactly 4 bytes, so a DWORD written as a string (or anything else) leaves the field alone.
    std::optional<uint32_t> readDword(std::string_view valueName) const;
    // A string fits when its text and terminating zero fit in `bufferSize` bytes; a longer one
    // is not handed out at all, so the field keeps what it held.
    std::optional<std::string> readString(std::string_view valueName, std::size_t bufferSize) const;
    void writeDword(std::string_view valueName, uint32_t value);
    // Strings end at their first zero byte, as the registry's do.
    void writeString(std::string_view valueName, std::string_view text);
    // Keeps a value of another type (the .reg reader); `notation` is the text after the '='.
    void writeOther(std::string_view valueName, std::string_view notation);
    bool deleteValue(std::string_view valueName);
    const settingsValue* findValue(std::string_view valueName) const;
    // In the order they were first written.
    const std::vector<settingsValue>& values() const { return valueList; }

    // Subkeys. `path` names one subkey or several levels separated by backslashes; empty parts
    // are skipped, so "" is this key itself.
    settingsKey* openSubkey(std::string_view path);
    const settingsKey* openSubkey(std::string_view path) const;
    // Opens the key, creating whatever levels are missing.
    settingsKey& createSubkey(std::string_view path);
    // Removes the subkey named `name` (one level) with everything below it.
    bool deleteSubkey(std::string_view name);
    // Enumeration: in the order the subkeys were created, which for a loaded file is the order
    // of its sections, so a list written as subkeys reads back in the order it was written.
    std::size_t subkeyCount() const { return subkeys.size(); }
    settingsKey* subkeyAt(std::size_t index);
    const settingsKey* subkeyAt(std::size_t index) const;

  private:
    settingsValue& valueFor(std::string_view valueName);
    settingsKey* child(std::string_view name) const;

    std::string keyName;
    std::vector<settingsValue> valueList;
    std::vector<std::unique_ptr<settingsKey>> subkeys;
};

// Whether two key or value names are the same name to the registry.
bool sameSettingsName(std::string_view a, std::string_view b);

class settingsStore {
  public:
    settingsStore();
    virtual ~settingsStore();
    settingsStore(const settingsStore&) = delete;
    settingsStore& operator=(const settingsStore&) = delete;

    // Full paths from the top, such as "HKEY_LOCAL_MACHINE\Software\cindral\0.9".
    settingsKey* openKey(std::string_view path) { return top->openSubkey(path); }
    settingsKey& createKey(std::string_view path) { return top->createSubkey(path); }
    // The unnamed key above the hives.
    settingsKey& root() { return *top; }
    const settingsKey& root() const { return *top; }

    // Makes every change so far permanent. False when that failed; error() says why and what
    // was stored before is still there.
    virtual bool commit() = 0;
    virtual std::string error() const { return {}; }

  private:
    std::unique_ptr<settingsKey> top;
};

// Keeps the tree in memory only: for tests, and for programs that must not touch the user's
// settings. A commit can be made to fail to show what a failed save does.
class memorySettingsStore : public settingsStore {
  public:
    bool commit() override;
    std::string error() const override { return failCommits ? "Cannot write" : ""; }

    bool failCommits = false;
    int commits = 0;
};
