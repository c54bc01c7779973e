#pragma once
// The editor's settings: one record read by every subsystem, filled from the settings store at
// start-up, edited through the Options sheet and written back when the sheet is accepted and
// when the editor ends. Beside plain values it holds the camera keys and the entity bindings
// (a key code and a prototype entity; pressing the key in a 2D view inserts a copy).

#include "app/keyBindings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class entity;
class settingsStore;

// Where the settings live in the store.
inline constexpr std::string_view SETTINGS_KEY = "HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9";
inline constexpr std::string_view BINDINGS_SUBKEY = "boundEntities";

// Read buffers of the text values: a longer stored text is ignored.
constexpr std::size_t TEXT_BUFFER = 100;
constexpr std::size_t PREVIOUS_BUFFER = 512;
// The gammas are written into a field of this size and read back with a buffer of the other.
constexpr std::size_t GAMMA_TEXT_SIZE = 10;
constexpr std::size_t GAMMA_READ_BUFFER = 50;
// Entity bindings read values up to this size.
constexpr std::size_t BINDING_VALUE_BUFFER = 512;
constexpr int PREVIOUS_FILES = 6;
constexpr int PREVIOUS_GROUPS = 8;

// A key code and the prototype entity a press of it inserts. Copies are deep: the Options sheet
// edits a copy of the record, bindings included, and Cancel drops it.
struct entityBinding {
    entityBinding(uint8_t key, std::unique_ptr<entity> proto);
    ~entityBinding();
    entityBinding(const entityBinding& other);
    entityBinding& operator=(const entityBinding& other);
    entityBinding(entityBinding&&) noexcept;
    entityBinding& operator=(entityBinding&&) noexcept;

    uint8_t key = 0;
    std::unique_ptr<entity> proto;
};

class options {
  public:
    // Every field at its default, no bindings.
    options();

    float gammaRed = 1.0f;
    float gammaGreen = 1.0f;
    float gammaBlue = 1.0f;
    uint32_t undoLevels = 30;
    std::string defaultWad;
    std::string defaultQc;
    std::string quakeDirectory;
    std::string quakeExecutable;
    std::string defaultEntity;
    std::string qbspParams;
    std::string lightParams;
    std::string visParams;
    std::string quakeParams;
    std::string groupsDirectory;
    uint8_t mipType = 1;
    uint8_t smartSelection = 1;
    uint16_t findFlags = 0;
    uint16_t compileFlags = 721;
    uint8_t visLevel = 4;
    uint8_t compileThreads = 0;
    uint8_t useDirect3D = 1;
    uint8_t useHardware = 0;
    uint8_t showToolbar = 1;
    uint8_t defaultWorldType = 0;
    uint8_t defaultSounds = 0;
    uint8_t dither3D = 0;
    uint8_t forceEntityLinks = 0;
    uint32_t backClip = 5000;
    uint16_t textureCacheSize = 0;
    uint8_t renderPointEntities = 1;
    uint8_t showTips = 1;
    uint8_t useJoystick = 1;
    uint8_t joystickNumber = 0;
    uint16_t joystickSpeed = 300;
    uint8_t trackMouse = 1;
    std::array<std::string, PREVIOUS_FILES> previousFiles;
    std::array<std::string, PREVIOUS_GROUPS> previousGroups;
    uint32_t maxTextureSize = 65536;
    uint8_t cameraMoveMethod = 0;
    uint8_t exportOnlyOneWad = 0;
    uint16_t rightTraySize = 60;
    uint8_t blackBack = 0;
    uint8_t entityNames = 0;
    uint32_t quakeLightingFlags = 3;
    uint8_t swapJoyPitch = 0;
    uint8_t drawLightRadius = 0;
    uint8_t largeness = 0;
    uint8_t drawTemplates = 0;
    uint8_t smallCaptions = 0;
    uint8_t noTextureCaptions = 0;
    // The compile tools: full paths, or names looked up on PATH (Linux has unrelated programs
    // called "light" and "vis", so mappers point these at their tool chain).
    std::string qbspProgram = "qbsp";
    std::string lightProgram = "light";
    std::string visProgram = "vis";
    cameraKeyTable cameraKeys;

    // Clears the bindings and sets every default.
    void setDefaults();

    // Start-up: defaults, then every value the store holds under SETTINGS_KEY, then validation.
    // When the store has no settings key yet this is the first run: `firstRun` is called (it
    // greets the user and offers the desktop integration) and the defaults stay; nothing is
    // saved until the first save. Answers whether the settings key was there.
    bool load(settingsStore& store, const std::function<void()>& firstRun = {});
    // The entity bindings from the "boundEntities" subkey (none when it is missing).
    void loadBindings(settingsStore& store);
    // Mends values no subsystem can work with; after load and after the Options sheet's OK.
    void validate();
    // Writes every value and the bindings and commits the store. When the store cannot be
    // written: "Cannot write options!" (title "Error"), false, and the record is unchanged.
    bool save(settingsStore& store) const;

    static void copy(const options& source, options& destination) { destination = source; }

    // Entity bindings, in the order the user made them.
    std::size_t bindingCount() const { return bindings.size(); }
    const entityBinding& binding(std::size_t index) const { return bindings[index]; }
    entityBinding& binding(std::size_t index) { return bindings[index]; }
    void addBinding(std::unique_ptr<entity> proto, uint8_t key);
    // An index at or beyond the count is ignored.
    void removeBinding(std::size_t index);
    void clearBindings() { bindings.clear(); }

    // Every plain value with its registry name, in the order of the load list (the three
    // gammas, the text fields, the DWORDs, the 28 key codes, the recent maps and groups):
    // calls f(name, field, readBuffer) with field a float (a gamma, stored as text), a
    // std::string (stored as text, read with a buffer of readBuffer bytes) or a uint8_t,
    // uint16_t or uint32_t (stored as a DWORD). `self` is options or const options.
    template <class self, class visitor> static void forEachValue(self& o, visitor&& f);

  private:
    std::vector<entityBinding> bindings;
};

// The number of decoded textures kept when the settings give none: by physical memory in units of
// 1,000,000 bytes (32 or more 1000, 20-31 500, 16-19 100, below 16 50).
uint16_t textureCacheForMemory(uint64_t bytes);
uint16_t textureCacheDefault();

// The Options sheet's texture size control: "N x N" with N the integer square root of the stored
// size; Larger doubles N while it is below 1024, Smaller halves it while it is above 8; the
// stored size is N * N.
uint32_t textureSideFor(uint32_t maxTextureSize);
uint32_t largerTextureSide(uint32_t side);
uint32_t smallerTextureSide(uint32_t side);

// A typed folder loses one trailing separator (the folder fields store none).
std::string withoutTrailingSeparator(std::string_view folder);

// The line of a binding in the Options sheet's list: "Return (torch)", or "Return (Unnamed)"
// for an entity without "XMPentityname".
std::string bindingListLine(const entityBinding& b);

template <class self, class visitor> void options::forEachValue(self& o, visitor&& f) {
    f("Gamma Red", o.gammaRed, 0);
    f("Gamma Green", o.gammaGreen, 0);
    f("Gamma Blue", o.gammaBlue, 0);
    f("Default WAD", o.defaultWad, TEXT_BUFFER);
    f("Default QC", o.defaultQc, TEXT_BUFFER);
    f("Quake directory", o.quakeDirectory, TEXT_BUFFER);
    f("Quake executable", o.quakeExecutable, TEXT_BUFFER);
    f("Default entity", o.defaultEntity, TEXT_BUFFER);
    f("QBSP params", o.qbspParams, TEXT_BUFFER);
    f("LIGHT params", o.lightParams, TEXT_BUFFER);
    f("VIS params", o.visParams, TEXT_BUFFER);
    f("QUAKE params", o.quakeParams, TEXT_BUFFER);
    f("Undo Levels", o.undoLevels, 0);
    f("1x1Mip type", o.mipType, 0);
    f("Smart Selection", o.smartSelection, 0);
    f("Find flags", o.findFlags, 0);
    f("QBSP flags", o.compileFlags, 0);
    f("VIS level", o.visLevel, 0);
    f("Compile Threds", o.compileThreads, 0);
    f("Use Direct3D", o.useDirect3D, 0);
    f("Use hardware", o.useHardware, 0);
    f("Show Toolbar", o.showToolbar, 0);
    f("Default WorldType", o.defaultWorldType, 0);
    f("Default Sounds", o.defaultSounds, 0);
    f("Dither 3D", o.dither3D, 0);
    f("Back Clip", o.backClip, 0);
    f("Render Point Entities", o.renderPointEntities, 0);
    f("Texture Cache", o.textureCacheSize, 0);
    f("Force Entity Links", o.forceEntityLinks, 0);
    f("Show Tips", o.showTips, 0);
    f("Max Texture Size", o.maxTextureSize, 0);
    f("Use Joystick", o.useJoystick, 0);
    f("Joystick Speed", o.joystickSpeed, 0);
    f("Joystick Number", o.joystickNumber, 0);
    f("Camera Move Method", o.cameraMoveMethod, 0);
    f("Export Only One Wad", o.exportOnlyOneWad, 0);
    f("Groups Directory", o.groupsDirectory, TEXT_BUFFER);
    f("Track Mouse", o.trackMouse, 0);
    f("Right Tray Size", o.rightTraySize, 0);
    f("Black Back", o.blackBack, 0);
    f("Entity Names", o.entityNames, 0);
    f("Quake Lighting Flags", o.quakeLightingFlags, 0);
    f("Swap Joy Pitch", o.swapJoyPitch, 0);
    f("Draw Light Radius", o.drawLightRadius, 0);
    f("Largeness", o.largeness, 0);
    f("Draw Templates", o.drawTemplates, 0);
    f("Small Captions", o.smallCaptions, 0);
    f("No Texture Captions", o.noTextureCaptions, 0);
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i) {
        f(cameraKeyValueName(i, 0), o.cameraKeys[i][0], 0);
        f(cameraKeyValueName(i, 1), o.cameraKeys[i][1], 0);
    }
    for (std::size_t i = 0; i < PREVIOUS_FILES; ++i)
        f("Previous" + std::to_string(i), o.previousFiles[i], PREVIOUS_BUFFER);
    for (std::size_t i = 0; i < PREVIOUS_GROUPS; ++i)
        f("PreviousGroup" + std::to_string(i), o.previousGroups[i], PREVIOUS_BUFFER);
    // Ours, after the load list the older settings files know.
    f("QBSP program", o.qbspProgram, TEXT_BUFFER);
    f("LIGHT program", o.lightProgram, TEXT_BUFFER);
    f("VIS program", o.visProgram, TEXT_BUFFER);
}
