#include "app/options.h"

#include "document/entity.h"
#include "document/numberText.h"
#include "platform/settingsStore.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <unistd.h>

namespace {

template <class number> void takeDword(number& field, uint32_t stored) {
    // The registry hands over four bytes and the field keeps its own width of them.
    field = static_cast<number>(stored);
}

void readValue(const settingsKey& key, std::string_view name, float& field, std::size_t) {
    if (const auto text = key.readString(name, GAMMA_READ_BUFFER))
        field = textToFloat(*text);
}

void readValue(const settingsKey& key, std::string_view name, std::string& field,
               std::size_t buffer) {
    if (auto text = key.readString(name, buffer))
        field = std::move(*text);
}

template <class number>
void readValue(const settingsKey& key, std::string_view name, number& field, std::size_t) {
    static_assert(std::is_unsigned_v<number>);
    const auto stored = key.readDword(name);
    if (!stored)
        return;
    // A thread count of 300 is meant as "many", not as the 44 its low byte would give.
    if (sameSettingsName(name, "Compile Threds"))
        field =
            static_cast<number>(std::min<uint32_t>(*stored, std::numeric_limits<number>::max()));
    else
        takeDword(field, *stored);
}

void writeValue(settingsKey& key, std::string_view name, float field) {
    key.writeString(name, floatToText(field, GAMMA_TEXT_SIZE));
}

void writeValue(settingsKey& key, std::string_view name, const std::string& field) {
    key.writeString(name, field);
}

template <class number> void writeValue(settingsKey& key, std::string_view name, number field) {
    key.writeDword(name, field);
}

bool isIndexName(const std::string& name) {
    return !name.empty() && name.size() <= 9 && (name == "0" || name.front() != '0') &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The subkeys of a list in list order. The editor names them by their index: those are put
// in numeric order, whatever order the file (or a Windows registry export, which sorts them as
// text: 0, 1, 10, 2) holds them in. Subkeys of the older layout, named by user text, keep the
// order they are enumerated in.
std::vector<const settingsKey*> listSubkeys(const settingsKey& key) {
    std::vector<const settingsKey*> list;
    bool allIndices = true;
    for (std::size_t i = 0; i < key.subkeyCount(); ++i) {
        list.push_back(key.subkeyAt(i));
        allIndices = allIndices && isIndexName(list.back()->name());
    }
    if (allIndices)
        std::stable_sort(list.begin(), list.end(), [](const settingsKey* a, const settingsKey* b) {
            return std::stoul(a->name()) < std::stoul(b->name());
        });
    return list;
}

std::unique_ptr<entity> readBindingEntity(const settingsKey& bindingKey) {
    auto e = std::make_unique<entity>();
    for (const settingsKey* keyKey : listSubkeys(bindingKey)) {
        const auto value = keyKey->readString("value", BINDING_VALUE_BUFFER);
        if (!value)
            continue;
        // The editor stores the key's name as a value; the older layout named the subkey by it.
        const auto stored = keyKey->readString("name", BINDING_VALUE_BUFFER);
        const std::string name = stored ? *stored : keyKey->name();
        e->setKey(name, *value);
    }
    return e;
}

} // namespace

entityBinding::entityBinding(uint8_t key, std::unique_ptr<entity> proto)
    : key(key), proto(std::move(proto)) {}
entityBinding::~entityBinding() = default;
entityBinding::entityBinding(const entityBinding& other)
    : key(other.key), proto(other.proto ? other.proto->copy() : nullptr) {}
entityBinding& entityBinding::operator=(const entityBinding& other) {
    if (this != &other) {
        key = other.key;
        proto = other.proto ? other.proto->copy() : nullptr;
    }
    return *this;
}
entityBinding::entityBinding(entityBinding&&) noexcept = default;
entityBinding& entityBinding::operator=(entityBinding&&) noexcept = default;

void options::setDefaults() {
    *this = options();
}

options::options() {
    defaultWad = "quake.wad";
    defaultQc = "ents.qc";
    quakeDirectory = "~/quake";
    quakeExecutable = "quakespasm";
    defaultEntity = "light";
    groupsDirectory = "groups";
    textureCacheSize = textureCacheDefault();
    cameraKeys = defaultCameraKeys();
}

bool options::load(settingsStore& store, const std::function<void()>& firstRun) {
    setDefaults();
    const settingsKey* key = store.openKey(SETTINGS_KEY);
    if (!key) {
        if (firstRun)
            firstRun();
        return false;
    }
    forEachValue(*this, [&](std::string_view name, auto& field, std::size_t buffer) {
        readValue(*key, name, field, buffer);
    });
    validate();
    return true;
}

void options::loadBindings(settingsStore& store) {
    clearBindings();
    const settingsKey* key = store.openKey(SETTINGS_KEY);
    const settingsKey* list = key ? key->openSubkey(BINDINGS_SUBKEY) : nullptr;
    if (!list)
        return;
    const uint32_t count = list->readDword("Num Classnames").value_or(0);
    // The count says how many to read; a list that ends early gives fewer bindings.
    const std::vector<const settingsKey*> subkeys = listSubkeys(*list);
    for (std::size_t i = 0; i < count && i < subkeys.size(); ++i) {
        uint8_t code = 0;
        takeDword(code, subkeys[i]->readDword("key").value_or(0));
        bindings.emplace_back(code, readBindingEntity(*subkeys[i]));
    }
}

void options::validate() {
    if (undoLevels == 0)
        undoLevels = 10;
    if (rightTraySize < 10)
        rightTraySize = 10;
    if (textureCacheSize == 0)
        textureCacheSize = textureCacheDefault();
    if (backClip == 0)
        backClip = 5000;
    for (float* gamma : {&gammaRed, &gammaGreen, &gammaBlue}) {
        if (*gamma >= 100.0f)
            *gamma = 100.0f;
        // Written so that a value that is no number at all ends here too.
        if (!(*gamma >= 0.1f))
            *gamma = 0.1f;
    }
    joystickSpeed = std::clamp<uint16_t>(joystickSpeed, 50, 2000);
}

bool options::save(settingsStore& store) const {
    settingsKey& key = store.createKey(SETTINGS_KEY);
    forEachValue(*this, [&](std::string_view name, const auto& field, std::size_t) {
        writeValue(key, name, field);
    });
    key.writeString("Version String", "1.01");

    // Each binding is a subkey named by its index alone, its keys subkeys named by theirs: no
    // text a user typed can make two of them share a name, contain a backslash, or change their
    // order. The binding's name is kept as a value for whoever reads the file.
    key.deleteSubkey(BINDINGS_SUBKEY);
    settingsKey& list = key.createSubkey(BINDINGS_SUBKEY);
    list.writeDword("Num Classnames", static_cast<uint32_t>(bindings.size()));
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        settingsKey& b = list.createSubkey(std::to_string(i));
        b.writeDword("key", bindings[i].key);
        if (!bindings[i].proto)
            continue;
        const entity& e = *bindings[i].proto;
        if (const std::string* name = e.getKey("XMPentityname"))
            b.writeString("name", *name);
        for (int k = 0; k < e.numKeys(); ++k) {
            settingsKey& entry = b.createSubkey(std::to_string(k));
            entry.writeString("name", e.keyName(k));
            entry.writeString("value", e.keyValue(k));
        }
    }

    if (!store.commit()) {
        prompts().messageBox("Error", "Cannot write options!", promptButtons::ok, promptIcon::stop);
        return false;
    }
    return true;
}

void options::addBinding(std::unique_ptr<entity> proto, uint8_t key) {
    if (!CINDRAL_ASSERT(proto))
        return;
    bindings.emplace_back(key, std::move(proto));
}

void options::removeBinding(std::size_t index) {
    if (index < bindings.size())
        bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(index));
}

uint16_t textureCacheForMemory(uint64_t bytes) {
    const uint64_t units = bytes / 1000000;
    if (units >= 32)
        return 1000;
    if (units >= 20)
        return 500;
    if (units >= 16)
        return 100;
    return 50;
}

uint16_t textureCacheDefault() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return textureCacheForMemory(0);
    return textureCacheForMemory(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize));
}

uint32_t textureSideFor(uint32_t maxTextureSize) {
    uint32_t side = static_cast<uint32_t>(std::sqrt(static_cast<double>(maxTextureSize)));
    while (static_cast<uint64_t>(side) * side > maxTextureSize)
        --side;
    while (static_cast<uint64_t>(side + 1) * (side + 1) <= maxTextureSize)
        ++side;
    return side;
}

uint32_t largerTextureSide(uint32_t side) {
    return side < 1024 ? side * 2 : side;
}

uint32_t smallerTextureSide(uint32_t side) {
    return side > 8 ? side / 2 : side;
}

std::string withoutTrailingSeparator(std::string_view folder) {
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.remove_suffix(1);
    return std::string(folder);
}

std::string bindingListLine(const entityBinding& b) {
    const std::string* name = b.proto ? b.proto->getKey("XMPentityname") : nullptr;
    return keyName(b.key) + " (" + (name ? *name : std::string("Unnamed")) + ")";
}
