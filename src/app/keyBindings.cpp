/*
 * Ties the camera functions to pairs of key codes and gives key codes their display names. A table
 * made by defaultCameraKeys can be flattened into the Keys page's fields and read back; both
 * directions index through keysPageFieldFor, which makes them exact inverses. For key entry,
 * capturedKey scans a keyboardState for a held key, while keyEntryButtonCode answers for a button
 * clicked instead. The Key List loader stands apart and shares no state with the rest.
 */
#include "app/keyBindings.h"

#include <fstream>

namespace {

constexpr std::array<const char*, KEY_NAME_COUNT> buildKeyNames() {
    std::array<const char*, KEY_NAME_COUNT> t{};
    // Each slot gets a text before the names are filled in, because keyName dereferences the entry
    // to see whether it is empty; a null left here would crash it.
    for (auto& n : t)
        n = "";
    t[0] = "Unknown key";
    t[1] = "Left mouse button";
    t[2] = "Right mouse button";
    t[3] = "Cancel";
    t[4] = "Middle mouse button";
    t[8] = "Backspace";
    t[9] = "TAB";
    t[12] = "Clear";
    t[13] = "Return";
    t[16] = "Shift";
    t[17] = "Control";
    t[18] = "Alt";
    t[19] = "Pause";
    t[20] = "Caps lock";
    t[27] = "Escape";
    t[32] = "Space";
    t[33] = "Page Up";
    t[34] = "Page Down";
    t[35] = "End";
    t[36] = "Home";
    t[37] = "Left";
    t[38] = "Up";
    t[39] = "Right";
    t[40] = "Down";
    t[41] = "Select";
    t[42] = "Print";
    t[43] = "Execute";
    t[44] = "Snapshot";
    t[45] = "Insert";
    t[46] = "Delete";
    t[47] = "Help";
    constexpr const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    constexpr const char* pad[] = {
        "Numeric pad 0", "Numeric pad 1", "Numeric pad 2", "Numeric pad 3", "Numeric pad 4",
        "Numeric pad 5", "Numeric pad 6", "Numeric pad 7", "Numeric pad 8", "Numeric pad 9"};
    // One pass fills two runs, 48 to 57 and 96 to 105: i = 5 names codes 53 and 101.
    for (int i = 0; i < 10; ++i) {
        t[48 + i] = digits[i];
        t[96 + i] = pad[i];
    }
    constexpr const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                       "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                       "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i)
        t[65 + i] = letters[i];
    t[91] = "Left windows button";
    t[92] = "Right windows button";
    t[93] = "Apps button";
    t[106] = "Multiply";
    t[107] = "Add";
    t[108] = "Separator";
    t[109] = "Subtract";
    t[110] = "Decimal point";
    t[111] = "Divide";
    constexpr const char* functionKeys[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                            "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                            "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    for (int i = 0; i < 24; ++i)
        t[112 + i] = functionKeys[i];
    t[144] = "Numlock";
    t[145] = "Scroll lock";
    t[160] = "Left shift";
    t[161] = "Right shift";
    t[162] = "Left control";
    t[163] = "Right control";
    t[164] = "Left alt";
    t[165] = "Right alt";
    return t;
}

// The Key List is a short text delivered with the editor; a file far larger is not shown.
constexpr std::streamoff MAX_KEY_LIST_SIZE = 4 << 20;

} // namespace

// The position in this array is the function number used in the stored value names and the page
// fields, so reordering the rows would hand saved keys to other functions. Row i must keep buttons
// 101 + 2i and 102 + 2i to agree with keysPageFieldFor: "Look right" is row 3, its first button
// 107 + 99 is field 206, and 200 + 2 * 3 is 206 too.
const std::array<cameraFunction, CAMERA_FUNCTIONS> cameraFunctions = {{
    {"Move forward", 101, 102, 38},
    {"Backtrack", 103, 104, 40},
    {"Look left", 105, 106, 37},
    {"Look right", 107, 108, 39},
    {"Move Up", 109, 110, 87},
    {"Move Down", 111, 112, 83},
    {"Strafe Left", 113, 114, 90},
    {"Strafe Right", 115, 116, 88},
    {"Mlook", 117, 118, 16},
    {"Run", 119, 120, 17},
    {"Roll Left", 121, 122, 86},
    {"Roll Right", 123, 124, 66},
    {"Look up", 125, 126, 36},
    {"Look down", 127, 128, 35},
}};

const std::array<const char*, KEY_NAME_COUNT> keyNameTable = buildKeyNames();

cameraKeyTable defaultCameraKeys() {
    cameraKeyTable keys{};
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i)
        keys[i] = {cameraFunctions[i].defaultKey, cameraFunctions[i].defaultKey};
    return keys;
}

std::string cameraKeyValueName(std::size_t function, int which) {
    // The final "0" only holds the place of the key digit set next. As that digit is always last,
    // function 1's second key, "Key11", cannot clash with function 11's "Key110" and "Key111".
    std::string name = "Key" + std::to_string(function) + "0";
    name.back() = which == 0 ? '0' : '1';
    return name;
}

std::array<uint8_t, KEYS_FIELD_COUNT> keysPageFields(const cameraKeyTable& keys) {
    std::array<uint8_t, KEYS_FIELD_COUNT> fields{};
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i)
        for (int which = 0; which < 2; ++which)
            fields[static_cast<std::size_t>(keysPageFieldFor(i, which) - KEYS_FIRST_FIELD)] =
                keys[i][static_cast<std::size_t>(which)];
    return fields;
}

cameraKeyTable cameraKeysFromFields(const std::array<uint8_t, KEYS_FIELD_COUNT>& fields) {
    cameraKeyTable keys{};
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i)
        for (int which = 0; which < 2; ++which)
            keys[i][static_cast<std::size_t>(which)] =
                fields[static_cast<std::size_t>(keysPageFieldFor(i, which) - KEYS_FIRST_FIELD)];
    return keys;
}

std::string keyName(unsigned code) {
    // The range test must come first, as it guards the table access.
    if (code < KEY_NAME_COUNT && *keyNameTable[code])
        return keyNameTable[code];
    return "Unknown key";
}

// Left and right are combined when asked, not when pressed. With both Shifts held, releasing 160
// still leaves 16 down through 161.
bool keyboardState::isDown(uint8_t code) const {
    switch (code) {
    case 16:
        return down[16] || down[160] || down[161];
    case 17:
        return down[17] || down[162] || down[163];
    case 18:
        return down[18] || down[164] || down[165];
    default:
        return down[code];
    }
}

std::optional<uint8_t> capturedKey(const keyboardState& state) {
    // The counter is wider than the code on purpose: a uint8_t would wrap from 255 to 0 and the
    // loop would not end. Going upwards, a modifier wins over a letter: Left Control with S (83)
    // gives 17.
    for (unsigned code = 8; code < 256; ++code)
        if (state.isDown(static_cast<uint8_t>(code)))
            return static_cast<uint8_t>(code);
    return std::nullopt;
}

// Cancel is a present value of -1, distinct from the empty result for other controls. A caller has
// to test for it before narrowing to uint8_t, where it would become 255.
std::optional<int> keyEntryButtonCode(int controlId) {
    switch (controlId) {
    case 101:
        return 162;
    case 102:
        return 160;
    case 103:
        return 164;
    case 104:
        return 161;
    case 105:
        return 165;
    case 120:
        return 163;
    case 106:
        return 38;
    case 107:
        return 37;
    case 108:
        return 39;
    case 109:
        return 40;
    case 110:
        return 32;
    case 2:
        return KEY_ENTRY_CANCELLED;
    default:
        return std::nullopt;
    }
}

keyListContent loadKeyList(const std::string& folder) {
    const std::string name = folder.empty() ? "keylist.txt" : folder + "/keylist.txt";
    // Binary mode makes the measured size equal the bytes read; line-end translation could make
    // the read come up short and fail.
    std::ifstream in(name, std::ios::binary);
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        // A failed tellg gives -1, which must not reach the string's size. A file over the limit
        // ends with the same title as a missing one.
        if (size >= 0 && size <= MAX_KEY_LIST_SIZE) {
            std::string text(static_cast<std::size_t>(size), '\0');
            // An empty file passes here, since reading zero bytes succeeds: the title is "Key
            // List" and the text is empty.
            if (in.read(text.data(), size))
                return {"Key List", std::move(text)};
        }
    }
    return {"Cannot open keylist.txt", {}};
}
