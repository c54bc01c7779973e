#pragma once
// The keys of the 3D camera, the names shown for key codes, the rule by which the key entry
// dialog captures a key, and the Key List text. Key codes are Windows virtual-key numbers
// wherever they are stored, so settings move between the editor's builds unchanged; the Qt
// layer translates its key events into them (platform/qt/qtKeyMap.h).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::size_t CAMERA_FUNCTIONS = 14;

// Two equivalent key codes for each camera function.
using cameraKeyTable = std::array<std::array<uint8_t, 2>, CAMERA_FUNCTIONS>;

struct cameraFunction {
    const char* label; // on the Keys page
    int firstButton;   // the page's buttons for the first and the second key
    int secondButton;
    uint8_t defaultKey; // both keys start with it
};

// In the order of `cameraKeys`: "Move forward" (Up), "Backtrack" (Down), "Look left", "Look right",
// "Move Up" (W), "Move Down" (S), "Strafe Left" (Z), "Strafe Right" (X), "Mlook" (Shift),
// "Run" (Control), "Roll Left" (V), "Roll Right" (B), "Look up" (Home), "Look down" (End).
extern const std::array<cameraFunction, CAMERA_FUNCTIONS> cameraFunctions;

cameraKeyTable defaultCameraKeys();

// The registry value of a camera key: "Key%i0" for the first, the same ending in '1' for the
// second (function 13 has "Key130" and "Key131").
std::string cameraKeyValueName(std::size_t function, int which);

// The Keys page: buttons 101-128 show the keys; each button's hidden number field is its id + 99
// (200-227); field 200 + 2i holds the first key of function i, 201 + 2i the second.
constexpr int KEYS_FIRST_BUTTON = 101;
constexpr int KEYS_FIRST_FIELD = 200;
constexpr int KEYS_FIELD_COUNT = 2 * static_cast<int>(CAMERA_FUNCTIONS);
constexpr int keysPageField(int buttonId) {
    return buttonId + 99;
}
// The field of key `which` (0 or 1) of `function`.
constexpr int keysPageFieldFor(std::size_t function, int which) {
    return KEYS_FIRST_FIELD + 2 * static_cast<int>(function) + which;
}
// The 28 fields in field order (field 200 first) from the table, and back.
std::array<uint8_t, KEYS_FIELD_COUNT> keysPageFields(const cameraKeyTable& keys);
cameraKeyTable cameraKeysFromFields(const std::array<uint8_t, KEYS_FIELD_COUNT>& fields);

// Names of the codes 0-165; codes without one have the empty text.
constexpr std::size_t KEY_NAME_COUNT = 166;
extern const std::array<const char*, KEY_NAME_COUNT> keyNameTable;
// The name shown for any code: the table's name, "Unknown key" for a code the table leaves
// unnamed and for every code above 165 (the semicolon key, 186, for one).
std::string keyName(unsigned code);

// The keys held down, by virtual-key code. A left or right Shift, Control or Alt also holds its
// generic code (16, 17, 18) down, as the keyboard state the key entry dialog reads does.
class keyboardState {
  public:
    void press(uint8_t code) { down.set(code); }
    void release(uint8_t code) { down.reset(code); }
    void clear() { down.reset(); }
    bool isDown(uint8_t code) const;

  private:
    std::bitset<256> down;
};

// The key entry dialog's capture on each 100 ms tick: the lowest code from 8 to 255 that is down
// (mouse buttons, below 8, are never taken), or none. Holding Left Shift gives 16, not 160.
std::optional<uint8_t> capturedKey(const keyboardState& state);

// Dialog "Set key": its fixed buttons and what they return. Those keys cannot be captured by
// pressing them (the generic modifier codes and the dialog's own buttons would come first).
constexpr int KEY_ENTRY_INTERVAL_MS = 100;
constexpr int KEY_ENTRY_CANCELLED = -1;
// The code a button of the dialog returns: Left Control (101) 162, Left Shift (102) 160, Left Alt
// (103) 164, Right Shift (104) 161, Right Alt (105) 165, Right Control (120) 163, Up (106) 38,
// Left (107) 37, Right (108) 39, Down (109) 40, Space bar (110) 32, Cancel (2) -1; none for any
// other control.
std::optional<int> keyEntryButtonCode(int controlId);

// The Key List window: "keylist.txt" in `folder`, shown read-only; the title says when it is
// missing and the text stays empty.
struct keyListContent {
    std::string title;
    std::string text;
};
keyListContent loadKeyList(const std::string& folder = ".");
