/*
 * Checks how the editor's options are listed, loaded, mended, saved and copied, together with the
 * number and text helpers they rest on. Values travel from a settings store, in memory or in a
 * registry text file, through load into the fields and back out through save; bindings are read by
 * loadBindings, called after load where both are used. The fixed order of forEachValue ties the
 * tests together, since it names the values, fills them with distinct contents and lets two
 * objects be compared whole. Tests that write to disk do so in a temporary folder of their own.
 */
#include "app/options.h"
#include "document/entity.h"
#include "document/numberText.h"
#include "platform/posix/regFile.h"
#include "platform/searchPath.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <type_traits>
#include <unistd.h>

namespace {

// Owns a fresh folder for one test. The destructor removes the whole tree, so subfolders made by a
// store under test go with it; stores that write there should be declared after it.
class tempFolder {
  public:
    tempFolder() {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/cindral-options-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~tempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

// Returns the bytes as they stand on disk, without newline translation, so that two calls can be
// compared for equality. A missing file gives an empty string.
std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the entries of a folder that exists, leaving out "." and "..". Subfolders count as well,
// so a leftover of either kind raises the number.
std::size_t filesIn(const std::string& dir) {
    std::size_t n = 0;
    DIR* d = ::opendir(dir.c_str());
    while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            ++n;
    ::closedir(d);
    return n;
}

// Makes the key that load looks for. Its presence alone, even with no values in it, is what tells
// load that this is not a first run.
settingsKey& settingsOf(settingsStore& store) {
    return store.createKey(SETTINGS_KEY);
}

// Sets the keys in the order given, which matters because keysOf compares them in order. An empty
// list gives an entity on which this function sets nothing.
std::unique_ptr<entity>
bindingEntity(std::initializer_list<std::pair<const char*, const char*>> keys) {
    auto e = std::make_unique<entity>();
    for (const auto& [k, v] : keys)
        e->setKey(k, v);
    return e;
}

// Lists keys by index instead of looking them up by name, so a comparison also fails when a round
// trip reorders them.
std::vector<std::pair<std::string, std::string>> keysOf(const entity& e) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < e.numKeys(); ++i)
        out.emplace_back(e.keyName(i), e.keyValue(i));
    return out;
}

// Pins both the spelling and the sequence of the names. The names are what a stored file is read
// by, so "Compile Threds" has to stay as it is: a corrected spelling would no longer find the
// value in existing settings.
TEST(options, readsEveryValueInTheOrderOfTheLoadList) {
    std::vector<std::string> expected = {
        "Gamma Red",        "Gamma Green",        "Gamma Blue",
        "Default WAD",      "Default QC",         "Quake directory",
        "Quake executable", "Default entity",     "QBSP params",
        "LIGHT params",     "VIS params",         "QUAKE params",
        "Undo Levels",      "1x1Mip type",        "Smart Selection",
        "Find flags",       "QBSP flags",         "VIS level",
        "Compile Threds",   "Use Direct3D",       "Use hardware",
        "Show Toolbar",     "Default WorldType",  "Default Sounds",
        "Dither 3D",        "Back Clip",          "Render Point Entities",
        "Texture Cache",    "Force Entity Links", "Show Tips",
        "Max Texture Size", "Use Joystick",       "Joystick Speed",
        "Joystick Number",  "Camera Move Method", "Export Only One Wad",
        "Groups Directory", "Track Mouse",        "Right Tray Size",
        "Black Back",       "Entity Names",       "Quake Lighting Flags",
        "Swap Joy Pitch",   "Draw Light Radius",  "Largeness",
        "Draw Templates",   "Small Captions",     "No Texture Captions"};
    // Two names for each of 14 entries, the index followed by 0 or 1: entry 0 gives "Key00" and
    // "Key01", entry 13 gives "Key130" and "Key131". With the 48 names above, 6 files, 8 groups
    // and 3 programs the list comes to 93.
    for (int i = 0; i < 14; ++i)
        for (char last : {'0', '1'})
            expected.push_back("Key" + std::to_string(i) + last);
    for (int i = 0; i < 6; ++i)
        expected.push_back("Previous" + std::to_string(i));
    for (int i = 0; i < 8; ++i)
        expected.push_back("PreviousGroup" + std::to_string(i));
    for (const char* program : {"QBSP program", "LIGHT program", "VIS program"})
        expected.push_back(program);

    std::vector<std::string> names;
    options o;
    // The callback takes the field as auto& because it is called with floats, integers of several
    // widths and strings in turn.
    options::forEachValue(
        o, [&](std::string_view name, auto&, std::size_t) { names.emplace_back(name); });
    EXPECT_EQ(names, expected);
}

TEST(options, defaultsAreTheLinuxOnes) {
    const options o;
    EXPECT_EQ(o.gammaRed, 1.0f);
    EXPECT_EQ(o.undoLevels, 30u);
    EXPECT_EQ(o.defaultWad, "quake.wad");
    EXPECT_EQ(o.defaultQc, "ents.qc");
    EXPECT_EQ(o.quakeDirectory, "~/quake");
    EXPECT_EQ(o.quakeExecutable, "quakespasm");
    EXPECT_EQ(o.defaultEntity, "light");
    EXPECT_EQ(o.groupsDirectory, "groups");
    EXPECT_EQ(o.compileFlags, 721);
    EXPECT_EQ(o.visLevel, 4);
    EXPECT_EQ(o.backClip, 5000u);
    // Compared with the function and not with a number, since this default depends on the memory
    // of the machine that runs the test.
    EXPECT_EQ(o.textureCacheSize, textureCacheDefault());
    EXPECT_EQ(o.joystickSpeed, 300);
    EXPECT_EQ(o.maxTextureSize, 65536u);
    EXPECT_EQ(o.rightTraySize, 60);
    EXPECT_EQ(o.quakeLightingFlags, 3u);
    EXPECT_EQ(o.cameraKeys, defaultCameraKeys());
    EXPECT_EQ(o.bindingCount(), 0u);

    // Copied into a string before setenv runs, because the pointer from getenv may not survive a
    // change to the environment.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/mapper", 1);
    EXPECT_EQ(expandHomeFolder(o.quakeDirectory), "/home/mapper/quake");
    EXPECT_EQ(expandHomeFolder("~"), "/home/mapper");
    EXPECT_EQ(expandHomeFolder("/opt/quake"), "/opt/quake");
    // Only a lone "~" or a leading "~/" stands for the home folder. The name of another user after
    // the tilde is left as typed.
    EXPECT_EQ(expandHomeFolder("~other/quake"), "~other/quake");
    ::setenv("HOME", home.c_str(), 1);
}

// Two different rules meet here. A value of the right type but out of range is mended to a usable
// one, while a value of the wrong type or a string too long for its field is ignored and the
// default stays.
TEST(options, loadMendsValuesNoSubsystemCanUseAndKeepsDefaultsForBadOnes) {
    memorySettingsStore store;
    settingsKey& key = settingsOf(store);
    key.writeDword("Undo Levels", 0);
    key.writeDword("Back Clip", 0);
    key.writeDword("Texture Cache", 0);
    key.writeDword("Right Tray Size", 3);
    key.writeString("Gamma Red", "250");
    key.writeString("Gamma Blue", "0.01");
    key.writeString("VIS level", "2");                       // a DWORD stored as a string
    key.writeDword("Default QC", 7);                         // a string stored as a DWORD
    key.writeString("Default WAD", std::string(100, 'w'));   // longer than its buffer
    key.writeString("Default entity", std::string(99, 'e')); // just fits
    key.writeString("Previous0", std::string(511, 'p'));     // the recent lists hold 511
    key.writeString("Previous1", std::string(512, 'p'));
    key.writeDword("1x1Mip type", 0x100);  // a u8 takes the low byte
    key.writeDword("Find flags", 0x10003); // a u16 the low 16 bits

    // Starts from the defaults, so a field that still holds its default after the load shows that
    // the stored value was passed over or mended to that same number.
    options o;
    EXPECT_TRUE(o.load(store));
    // A stored 0 becomes 10, not the default of 30: this is the lower limit at work. Back Clip and
    // Texture Cache go back to their defaults instead.
    EXPECT_EQ(o.undoLevels, 10u);
    EXPECT_EQ(o.backClip, 5000u);
    EXPECT_EQ(o.textureCacheSize, textureCacheDefault());
    EXPECT_EQ(o.rightTraySize, 10);
    EXPECT_EQ(o.gammaRed, 100.0f);
    EXPECT_EQ(o.gammaGreen, 1.0f);
    EXPECT_EQ(o.gammaBlue, 0.1f);
    // The stored text "2" is not converted. A value is read only as the type its field expects, so
    // the default of 4 remains.
    EXPECT_EQ(o.visLevel, 4);
    EXPECT_EQ(o.defaultQc, "ents.qc");
    EXPECT_EQ(o.defaultWad, "quake.wad");
    EXPECT_EQ(o.defaultEntity, std::string(99, 'e'));
    EXPECT_EQ(o.previousFiles[0], std::string(511, 'p'));
    EXPECT_EQ(o.previousFiles[1], "");
    // 0x100 has a low byte of 0, and 0x10003 cut to 16 bits is 3. Compile Threds behaves
    // differently and stops at 255, as the validation test shows.
    EXPECT_EQ(o.mipType, 0);
    EXPECT_EQ(o.findFlags, 3);
}

// Walks the borders of three ranges, with a new store and new options for each case so that no
// result can come from the case before.
TEST(options, validationRefusesWhatIsNoNumberAndClampsRanges) {
    // Text is turned into a number first and then held between 0.1 and 100. "abc" and "" read as 0
    // and so end at 0.1, "1e999" reads as infinity and ends at 100, and "  2.25x" keeps the number
    // in front of the x. NaN compares false with both limits, so it needs handling of its own to
    // reach 0.1.
    const std::pair<const char*, float> gammas[] = {
        {"250", 100.0f}, {"100", 100.0f}, {"99.5", 99.5f},   {"1.5", 1.5f},      {"0.1", 0.1f},
        {"0.01", 0.1f},  {"-5", 0.1f},    {"nan", 0.1f},     {"abc", 0.1f},      {"", 0.1f},
        {"inf", 100.0f}, {"-inf", 0.1f},  {"1e999", 100.0f}, {"  2.25x", 2.25f},
    };
    for (const auto& [text, expected] : gammas) {
        memorySettingsStore store;
        settingsOf(store).writeString("Gamma Green", text);
        options o;
        o.load(store);
        EXPECT_EQ(o.gammaGreen, expected) << text;
    }
    // The range is 50 to 2000 with both ends allowed: 49 rises to 50 and 2001 drops to 2000.
    const std::pair<uint32_t, uint16_t> speeds[] = {
        {0, 50}, {49, 50}, {50, 50}, {300, 300}, {2000, 2000}, {2001, 2000}, {65535, 2000}};
    for (const auto& [stored, expected] : speeds) {
        memorySettingsStore store;
        settingsOf(store).writeDword("Joystick Speed", stored);
        options o;
        o.load(store);
        EXPECT_EQ(o.joystickSpeed, expected) << stored;
    }
    // The full 32-bit value is limited before it is narrowed to a byte. Narrowing first would turn
    // 256 into 0 and 300 into 44.
    const std::pair<uint32_t, uint8_t> threads[] = {{0, 0},     {8, 8},     {255, 255},
                                                    {256, 255}, {300, 255}, {0xffffffff, 255}};
    for (const auto& [stored, expected] : threads) {
        memorySettingsStore store;
        settingsOf(store).writeDword("Compile Threds", stored);
        options o;
        o.load(store);
        EXPECT_EQ(o.compileThreads, expected) << stored;
    }
}

// Every value set away from its default, each to its own number or text.
void setEveryValue(options& o) {
    // Counts from 1 in the order of the load list, which lets a test work out any field's value
    // from its place: the third value, Gamma Blue, gets 1.25 + 0.5 * 3 = 2.75. Integers run up to
    // 100 + 76 = 176, which still fits a byte, so nothing is cut or clamped on the way back.
    int n = 0;
    options::forEachValue(o, [&](std::string_view, auto& field, std::size_t) {
        using type = std::decay_t<decltype(field)>;
        ++n;
        // The branches must be chosen at compile time, because an assignment meant for one type
        // would not compile for the others. The strings carry quotes and a backslash to put the
        // escaping in the file to the test.
        if constexpr (std::is_same_v<type, float>)
            field = 1.25f + 0.5f * static_cast<float>(n);
        else if constexpr (std::is_same_v<type, std::string>)
            field = "text \"" + std::to_string(n) + "\" c:\\quake";
        else
            field = static_cast<type>(100 + n);
    });
}

// Sends distinct contents through a real file and compares everything at once, then checks some
// fields by hand. The comparison alone would miss two names swapped in the shared list, as save
// and load would swap them alike.
TEST(options, saveThenLoadReturnsEveryFieldBindingAndRecentFile) {
    tempFolder dir;
    // The subfolder does not exist yet, so saving has to create it.
    const std::string file = dir.path + "/cindral/registry.reg";
    options saved;
    setEveryValue(saved);
    // Set after setEveryValue, which would overwrite it. 511 characters is the longest text that a
    // recent file entry takes.
    saved.previousFiles[5] = std::string(511, 'm');
    saved.addBinding(bindingEntity({{"classname", "light"}, {"light", "300"}}), 13);
    saved.addBinding(bindingEntity({{"classname", "info_null"}}), 66);
    {
        // This store ends with its scope, and the load below uses a second one, so what comes back
        // was read from the file and not from the first store's memory.
        regFileSettingsStore store(file);
        ASSERT_TRUE(saved.save(store)) << store.error();
    }

    regFileSettingsStore store(file);
    options loaded;
    loaded.addBinding(bindingEntity({}), 1); // a load starts from an empty list
    ASSERT_TRUE(loaded.load(store));
    loaded.loadBindings(store);
    std::vector<std::string> before, after;
    // Makes a visitor that appends one "name=value" text per field, turning the mixed types into
    // something comparable. It holds a reference to the vector, which has to outlive it.
    auto collect = [](std::vector<std::string>& out) {
        return [&out](std::string_view name, const auto& field, std::size_t) {
            std::ostringstream s;
            s << name << "=";
            // The unary plus widens byte fields to int; without it the stream would print them as
            // characters.
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
                s << field;
            else
                s << +field;
            out.push_back(s.str());
        };
    };
    // as_const makes these calls go through the const form of forEachValue, which therefore has to
    // compile and visit the same fields.
    options::forEachValue(std::as_const(saved), collect(before));
    options::forEachValue(std::as_const(loaded), collect(after));
    EXPECT_EQ(after, before);
    // The names reach the right fields.
    EXPECT_EQ(loaded.gammaBlue, 2.75f);
    // Each number is 100 plus the place in the load list: Undo Levels is 13th, QBSP flags 17th,
    // Texture Cache 28th, Max Texture Size 31st and No Texture Captions 48th.
    EXPECT_EQ(loaded.undoLevels, 113u);
    EXPECT_EQ(loaded.compileFlags, 117);
    EXPECT_EQ(loaded.textureCacheSize, 128);
    EXPECT_EQ(loaded.maxTextureSize, 131u);
    EXPECT_EQ(loaded.noTextureCaptions, 148);
    // The camera keys follow the 48 single values, so the last pair takes places 75 and 76.
    EXPECT_EQ(loaded.cameraKeys[13][0], 175);
    EXPECT_EQ(loaded.cameraKeys[13][1], 176);
    EXPECT_EQ(loaded.previousFiles[5], std::string(511, 'm'));
    EXPECT_EQ(loaded.previousGroups[7], "text \"90\" c:\\quake");

    ASSERT_EQ(loaded.bindingCount(), 2u);
    EXPECT_EQ(loaded.binding(0).key, 13);
    EXPECT_EQ(keysOf(*loaded.binding(0).proto), keysOf(*saved.binding(0).proto));
    EXPECT_EQ(loaded.binding(1).key, 66);
    EXPECT_EQ(keysOf(*loaded.binding(1).proto), keysOf(*saved.binding(1).proto));

    // The file reads like a registry export, the bindings under subkeys "0" and "1".
    const std::string text = readAll(file);
    // rfind with a start of 0 can match only at the very beginning, so this asks whether the file
    // starts with the text, header and first value included.
    EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9]\n"
                         "\"Gamma Red\"=\"1.75\"\n",
                         0),
              0u)
        << text;
    // DWORDs are written as eight hexadecimal digits: 113 is 0x71, 175 is 0xaf and 176 is 0xb0.
    // Quotes and backslashes inside strings each gain a backslash.
    for (const char* line :
         {"\"Undo Levels\"=dword:00000071\n", "\"Default WAD\"=\"text \\\"4\\\" c:\\\\quake\"\n",
          "\"Key130\"=dword:000000af\n", "\"Key131\"=dword:000000b0\n",
          "\"Version String\"=\"1.01\"\n",
          "\n[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\boundEntities]\n"
          "\"Num Classnames\"=dword:00000002\n",
          "\n[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\boundEntities\\0]\n"
          "\"key\"=dword:0000000d\n",
          "\n[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\boundEntities\\1]\n"
          "\"key\"=dword:00000042\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Subkeys are named by the binding's index alone, so names typed by users play no part in where a
// binding is stored. Loading has to look the subkeys up by that index, not in the order the store
// lists them.
TEST(options, bindingsNamedByUsersCannotOverwriteEachOtherOrChangeOrder) {
    // Named by "%s%u", the first binding ("a" + 1) and the twelfth ("a" + 11) would share a
    // subkey, and a backslash in a name would make a deeper key.
    options saved;
    for (int i = 0; i < 12; ++i) {
        // "a1" followed by index 1 and "a" followed by index 11 both spell "a11", the clash that
        // naming by index avoids.
        const std::string name = i == 1 ? "a1" : i == 11 ? "a" : i == 5 ? "back\\slash" : "";
        saved.addBinding(name.empty() ? bindingEntity({})
                                      : bindingEntity({{"XMPentityname", name.c_str()}}),
                         static_cast<uint8_t>(65 + i));
    }
    memorySettingsStore store;
    ASSERT_TRUE(saved.save(store));
    // A registry export lists the subkeys sorted as text: 0, 1, 10, 11, 2, ...
    settingsKey& list = *store.openKey(std::string(SETTINGS_KEY) + "\\boundEntities");
    // Rebuilds the saved list by hand with its subkeys in text order, where "10" and "11" come
    // before "2". A loader that simply walked the subkeys would then hand out the third binding as
    // the fifth.
    memorySettingsStore sorted;
    settingsKey& sortedList = sorted.createKey(std::string(SETTINGS_KEY) + "\\boundEntities");
    sortedList.writeDword("Num Classnames", 12);
    for (const char* name : {"0", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        const settingsKey& from = *list.openSubkey(name);
        settingsKey& to = sortedList.createSubkey(name);
        to.writeDword("key", *from.readDword("key"));
        // Entity keys are walked by position, which keeps their order within the binding; only the
        // bindings themselves are shuffled.
        for (std::size_t k = 0; k < from.subkeyCount(); ++k) {
            const settingsKey& entry = *from.subkeyAt(k);
            settingsKey& copy = to.createSubkey(entry.name());
            copy.writeString("name", *entry.readString("name", 512));
            copy.writeString("value", *entry.readString("value", 512));
        }
    }
    // Both stores must give the same twelve bindings. The codes 65 to 76 show the position of each
    // at a glance.
    for (settingsStore* s :
         {static_cast<settingsStore*>(&store), static_cast<settingsStore*>(&sorted)}) {
        options loaded;
        loaded.loadBindings(*s);
        ASSERT_EQ(loaded.bindingCount(), 12u);
        for (std::size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(loaded.binding(i).key, static_cast<uint8_t>(65 + i));
            EXPECT_EQ(keysOf(*loaded.binding(i).proto), keysOf(*saved.binding(i).proto)) << i;
        }
    }
}

// Here the subkeys carry names such as "torch0", and an entity key is named by its own subkey with
// no "name" string beside the "value". The loader has to accept this form next to the indexed one.
TEST(options, readsBindingsOfTheOlderLayout) {
    memorySettingsStore store;
    settingsKey& list = store.createKey(std::string(SETTINGS_KEY) + "\\boundEntities");
    list.writeDword("Num Classnames", 3); // says three, holds two
    settingsKey& torch = list.createSubkey("torch0");
    torch.writeDword("key", 13);
    torch.createSubkey("classname").writeString("value", "light_torch_small_walltorch");
    torch.createSubkey("XMPentityname").writeString("value", "torch");
    // 512 characters do not fit, so this one key is dropped while the rest of the binding is kept.
    torch.createSubkey("light").writeString("value", std::string(512, '9')); // too long
    settingsKey& unnamed = list.createSubkey("1");
    unnamed.writeDword("key", 0x142); // the low byte is the code
    unnamed.createSubkey("classname").writeString("value", "info_null");

    options o;
    o.loadBindings(store);
    // The stored count is an upper limit: asking for three when two subkeys exist gives two
    // bindings and no empty third.
    ASSERT_EQ(o.bindingCount(), 2u);
    EXPECT_EQ(o.binding(0).key, 13);
    EXPECT_EQ(*o.binding(0).proto->getKey("classname"), "light_torch_small_walltorch");
    EXPECT_EQ(*o.binding(0).proto->getKey("XMPentityname"), "torch");
    EXPECT_EQ(o.binding(0).proto->getKey("light"), nullptr);
    EXPECT_EQ(o.binding(1).key, 0x42);
    EXPECT_EQ(*o.binding(1).proto->getKey("classname"), "info_null");
    // The list line shows the key's name and then the XMPentityname in brackets, or "Unnamed"
    // without one. Code 0x42 is the letter B.
    EXPECT_EQ(bindingListLine(o.binding(0)), "Return (torch)");
    EXPECT_EQ(bindingListLine(o.binding(1)), "B (Unnamed)");

    list.writeDword("Num Classnames", 1); // the count wins over the subkeys
    // Loading again replaces the list instead of adding to it, so 2 bindings become 1, and then 0
    // once the subkey is gone.
    o.loadBindings(store);
    EXPECT_EQ(o.bindingCount(), 1u);
    store.openKey(SETTINGS_KEY)->deleteSubkey("boundEntities");
    o.loadBindings(store);
    EXPECT_EQ(o.bindingCount(), 0u);
}

TEST(options, bindingListEditsAndDeepCopies) {
    options o;
    o.addBinding(std::make_unique<entity>(), 13);
    EXPECT_EQ(bindingListLine(o.binding(0)), "Return (Unnamed)");
    o.addBinding(bindingEntity({{"XMPentityname", "b"}}), 66);
    o.addBinding(bindingEntity({{"XMPentityname", "c"}}), 67);
    o.removeBinding(3); // beyond the count: ignored
    EXPECT_EQ(o.bindingCount(), 3u);
    // Taking out the middle binding moves the later one down, so code 67 is now found at index 1.
    o.removeBinding(1);
    ASSERT_EQ(o.bindingCount(), 2u);
    EXPECT_EQ(o.binding(1).key, 67);

    options working;
    // The copy needs entities of its own. With shared ones, editing the working copy would already
    // change the options it was taken from.
    options::copy(o, working);
    working.binding(1).proto->setKey("XMPentityname", "changed");
    working.binding(1).key = 68;
    working.undoLevels = 99;
    EXPECT_EQ(*o.binding(1).proto->getKey("XMPentityname"), "c");
    EXPECT_EQ(o.binding(1).key, 67);
    EXPECT_EQ(o.undoLevels, 30u);
    EXPECT_NE(working.binding(0).proto.get(), o.binding(0).proto.get());

    // Index 0 twice, because the second binding moves to the front when the first one goes.
    o.removeBinding(0);
    o.removeBinding(0);
    EXPECT_EQ(o.bindingCount(), 0u);
    working.clearBindings();
    EXPECT_EQ(working.bindingCount(), 0u);
}

// Fails the rename that would put the new file in place, as a crash just before it would.
class failingRename : public fileLayer {
  public:
    int rename(const char*, const char*) override {
        errno = EIO;
        return -1;
    }
};

// The new contents go to a temporary file that is then renamed over the old one. When that last
// step fails, the old file must be unchanged byte for byte, the temporary one removed, the user
// told, and the edits kept in memory for another try.
TEST(options, aSaveInterruptedBeforeTheRenameLeavesThePreviousFile) {
    tempFolder dir;
    const std::string file = dir.path + "/registry.reg";
    options o;
    {
        regFileSettingsStore store(file);
        ASSERT_TRUE(o.save(store));
    }
    const std::string previous = readAll(file);

    // Has to exist before the failing save so that the error message is recorded here.
    fakePrompts prompts;
    failingRename layer;
    regFileSettingsStore store(file, layer);
    o.load(store);
    o.undoLevels = 99;
    o.addBinding(bindingEntity({}), 13);
    EXPECT_FALSE(o.save(store));
    EXPECT_EQ(prompts.textsWithCaption("Error"), std::vector<std::string>{"Cannot write options!"});
    EXPECT_EQ(o.undoLevels, 99u);
    EXPECT_EQ(o.bindingCount(), 1u);
    EXPECT_EQ(readAll(file), previous);
    EXPECT_EQ(filesIn(dir.path), 1u); // no temporary file left behind
}

// Without the settings key, load resets the values to their defaults, empties the bindings, calls
// the callback once and returns false. The changes made first show that it really resets.
TEST(options, aFirstRunKeepsTheDefaultsAndSavesNothing) {
    memorySettingsStore store;
    options o;
    o.undoLevels = 3;
    o.addBinding(bindingEntity({}), 13);
    int firstRuns = 0;
    EXPECT_FALSE(o.load(store, [&] { ++firstRuns; }));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(o.undoLevels, 30u);
    EXPECT_EQ(o.bindingCount(), 0u);
    // Loading must leave the store as it was: no commit, and no key created in passing, or the
    // next start would not count as a first run.
    EXPECT_EQ(store.commits, 0);
    EXPECT_EQ(store.openKey(SETTINGS_KEY), nullptr);

    settingsOf(store);
    EXPECT_TRUE(o.load(store, [&] { ++firstRuns; }));
    EXPECT_EQ(firstRuns, 1);
}

// Covers rounding at the sixth decimal and the removal of trailing zeros. 0.0000004 rounds to
// nothing and loses its sign too, while 0.0000006 rounds up to 0.000001. Large values print the
// float actually held, so 123456789 shows as 123456792.
TEST(floatToText, writesAtMostSixDecimalsWithoutTrailingZeros) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},
        {0.5f, "0.5"},
        {2.25f, "2.25"},
        {-2.25f, "-2.25"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {1.3f, "1.3"},
        {0.1234567f, "0.123457"},
        {0.0000004f, "0"},
        {-0.0000004f, "0"},
        {0.0000006f, "0.000001"},
        {99.999992f, "99.999992"},
        {1e9f, "1000000000"},
        {5e9f, "5000000000"},
        {123456789.0f, "123456792"},
        {-1e20f, "-100000002004087734272"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(floatToText(value), text) << value;
}

TEST(floatToText, fitsItsFieldAndNeverLoops) {
    // The gamma field holds 9 characters; a narrower field rounds to fewer decimals.
    EXPECT_EQ(floatToText(99.123456f, GAMMA_TEXT_SIZE), "99.123459");
    // The size leaves room for a terminator: "123.46" has six characters and does not fit in 6, so
    // one decimal is given up. Digits are rounded, not cut off.
    EXPECT_EQ(floatToText(123.456789f, 6), "123.5");
    EXPECT_EQ(floatToText(0.96f, 2), "1");
    {
        fakePrompts prompts;
        // Whole digits are not dropped even when they exceed the field; the assertion reports it
        // and the full number is returned.
        EXPECT_EQ(floatToText(123456.0f, 4), "123456");
        EXPECT_EQ(prompts.countCaption("ASSERTION FAILURE"), 1u);
        EXPECT_NE(prompts.messages[0].text.find("c<max"), std::string::npos);
    }
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(floatToText(inf), "inf");
    EXPECT_EQ(floatToText(-inf), "-inf");
    // NaN reads back as no number, which validation turns into 0.1.
    EXPECT_TRUE(std::isnan(textToFloat(floatToText(std::numeric_limits<float>::quiet_NaN()))));
}

// Text with six decimals cannot hold every float near 0.1, so the first conversion may lose a
// little. That is why the checks start from the value read back and not from v. The loop takes
// about 500 steps, finer at the low end, over the whole range allowed for gamma.
TEST(floatToText, savingAgainChangesNothing) {
    // A value read from its text gives the same text again, so every save writes the same file.
    for (float v = 0.1f; v <= 100.0f; v = v * 1.0137f + 0.0001f) {
        const float read = textToFloat(floatToText(v, GAMMA_TEXT_SIZE));
        EXPECT_EQ(floatToText(read, GAMMA_TEXT_SIZE), floatToText(v, GAMMA_TEXT_SIZE)) << v;
        EXPECT_EQ(textToFloat(floatToText(read, GAMMA_TEXT_SIZE)), read) << v;
    }
}

// A number is read from the front and reading stops at the first character that does not belong,
// so "1,5" gives 1 whatever decimal sign the user's locale has. Text without a number gives 0, and
// a second sign counts as no number.
TEST(textToFloat, readsLikeTheCLibraryWithoutItsLocale) {
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f}, {"  \t2.25", 2.25f}, {"2.25abc", 2.25f}, {"+3", 3.0f},     {"-1", -1.0f},
        {".5", 0.5f},  {"1e2", 100.0f},     {"1,5", 1.0f},      {"abc", 0.0f},    {"", 0.0f},
        {"-", 0.0f},   {"--1", 0.0f},       {"+-1", 0.0f},      {"1e-999", 0.0f},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(textToFloat(text), value) << text;
    EXPECT_TRUE(std::isnan(textToFloat("nan")));
    EXPECT_EQ(textToFloat("1e999"), std::numeric_limits<float>::infinity());
    // 1e39 is beyond the largest float, about 3.4e38, and becomes infinity with its sign kept.
    EXPECT_EQ(textToFloat("-1e39"), -std::numeric_limits<float>::infinity());
}

// The steps lie at 16, 20 and 32 million bytes, counted in decimal, and each limit belongs to the
// larger cache. The last case needs more than 32 bits, so the byte count must not be narrowed.
TEST(options, textureCacheDefaultFollowsPhysicalMemory) {
    const std::pair<uint64_t, uint16_t> cases[] = {
        {0, 50},         {15999999, 50},  {16000000, 100},  {19999999, 100},
        {20000000, 500}, {31999999, 500}, {32000000, 1000}, {uint64_t(1) << 36, 1000},
    };
    for (const auto& [bytes, textures] : cases)
        EXPECT_EQ(textureCacheForMemory(bytes), textures) << bytes;
}

// The option stores an area in pixels while the steps work on the side of a square: 65536 is 256
// by 256. A step up from 1024 stays at 1024, and ten steps down end at 8.
TEST(options, maximumTextureSizeStepsThroughSquares) {
    uint32_t side = textureSideFor(65536);
    EXPECT_EQ(side, 256u);
    for (int i = 0; i < 3; ++i)
        side = largerTextureSide(side);
    EXPECT_EQ(side * side, 1048576u);
    EXPECT_EQ(largerTextureSide(side), 1024u);
    for (int i = 0; i < 10; ++i)
        side = smallerTextureSide(side);
    EXPECT_EQ(side, 8u);
    // The root is rounded down: 1024 * 1024 is 1048576, one more than the area given. For the
    // largest 32-bit area a float would round up to 2^32 and give 65536, whose square no longer
    // fits.
    EXPECT_EQ(textureSideFor(1048575), 1023u);
    EXPECT_EQ(textureSideFor(0xffffffff), 65535u);
}

// One separator is taken off, of either kind, and a doubled one keeps its first. A lone "/" stays,
// because removing it would leave an empty path.
TEST(options, typedFoldersLoseOneTrailingSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\quake\\", "c:\\quake"},
        {"c:\\quake\\\\", "c:\\quake\\"},
        {"/opt/quake/", "/opt/quake"},
        {"groups", "groups"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(withoutTrailingSeparator(typed), stored) << typed;
}

} // namespace
