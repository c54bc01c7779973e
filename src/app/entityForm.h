#pragma once
// The entity properties dialog as data: what its controls hold for one entity, the rules by which
// the key rows, the class field and the origin change, and how the form becomes the entity's keys
// on Apply. The key editor's red letters and bit boxes and the angle picker's dial are here too.
// The Qt dialog only copies these fields to and from its widgets.

#include "geometry/vec3.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class entity;
class entityClass;
class entityClassList;

struct keyRow {
    std::string name;
    std::string value;
    bool operator==(const keyRow&) const = default;
};

// Keys the form shows in fields of their own, never as rows.
bool isFieldKey(std::string_view name);

struct entityForm {
    std::string entityName;
    std::string className;
    // The worldspawn keeps its class: a worldspawn turned "brush" is a map the game cannot load.
    bool classReadOnly = false;
    bool originEnabled = true;
    std::array<std::string, 3> origin;
    // Spawnflag bits 0-7 as their boxes show them.
    std::array<bool, 8> spawnflags{};
    // Ticked: present in easy, normal, hard, deathmatch (the bits 0x100 ... 0x800 clear).
    std::array<bool, 4> present{true, true, true, true};
    // Display flags 0-4: draw links, is light, only textured, only textured wireframe, only
    // wireframe.
    std::array<bool, 5> displayFlags{};
    std::vector<keyRow> rows;
    int selectedRow = -1;
    // Bits no box shows, kept as they were: spawnflags 12 and up, display flags 5 and up.
    uint32_t otherSpawnflags = 0;
    uint32_t otherDisplayFlags = 0;
    // Whether the entity has brushes, so that it may be made originless.
    bool hasBrushes = false;
};

// The form of `e` as the dialog fills it.
entityForm fillForm(const entity& e, bool isWorldspawn);

// What the form shows of the class typed in the class field.
struct classDescription {
    bool known = false;
    std::string description;
    std::array<std::string, 8> flagCaptions;
    bool hasDefaultFlags = false;
    uint32_t defaultFlags = 0;
};
// The class of that name in `classes`; none when the list has no class of that name.
const entityClass* formClass(const entityClassList& classes, std::string_view name);
classDescription describeClass(const entityClassList& classes, std::string_view name);
// The user typed or chose a class: its default display flags, when it has them, tick the boxes.
void classChanged(entityForm& form, const entityClassList& classes);
// Command 1000 + i of the class menu: the name of class i, none for an id outside the list.
std::optional<std::string> classNameForCommand(const entityClassList& classes, int commandId);

// Key rows. Add Key and Paste put their row at the top and select the last row.
void addKeyRow(entityForm& form);
void deleteKeyRow(entityForm& form);
// The editor-wide key clipboard, shared by every entity dialog until the editor ends.
std::optional<keyRow>& keyClipboard();
void copyKeyRow(const entityForm& form);
void pasteKeyRow(entityForm& form);
// The key editor returned `edited` for row `row`: an empty name changes nothing; otherwise the row
// goes, and the name decides where the value lands (the name field, the class field, dropped for
// "origin" and "XMPcindralflags", or a new row at the top).
void takeEditedKey(entityForm& form, int row, const keyRow& edited);
// The angle picker returned `text`: a non-empty text replaces the "angle" row, at the top.
void takeAngle(entityForm& form, const std::string& text);
// The row index of the "angle" key, -1 when there is none.
int angleRow(const entityForm& form);

// "No Origin": allowed for an entity with brushes (the origin fields empty and disabled); else the
// refusal's text.
std::optional<std::string> makeOriginless(entityForm& form);

// Why the form cannot be applied (the text of a "Cannot continue" box), none when it can: an
// origin field that is not a whole number in -32768..32767, a key name or value with a double
// quote or a line break (a map that could not be saved).
std::optional<std::string> formProblem(const entityForm& form);

// Replaces every key of `e` by the form's (the form must be free of problems): name, class
// ("brush" for an empty field), origin, the rows in order, spawnflags, display flags.
void applyForm(const entityForm& form, entity& e);

// The dialog's width and height in pixels for its narrow (158 x 167) or wide (415 x 167) form, in
// dialog units of a font whose average character is `charWidth` wide and `charHeight` high.
std::pair<int, int> propertiesDialogSize(bool wide, int charWidth, int charHeight);

// ---- the key editor --------------------------------------------------------------------------

// "Key %u of %s" with the entity's name, "unnamed" when it has none.
std::string keyEditorTitle(unsigned row, std::string_view entityName);
// The value as the editor shows it: the game's red letters (161-254) as plain ones, and whether
// there were any.
std::pair<std::string, bool> showRedLetters(std::string_view stored);
// The value as stored when "In Quake's red letters" is ticked: 33-126 become red, except '\' and
// the character after one.
std::string storeRedLetters(std::string_view shown);
// The value read as an unsigned whole number (0 when it is none).
uint32_t valueBits(std::string_view value);
// The value after the bit boxes: bits 0-15 from the boxes, the higher bits of the old value kept.
std::string valueWithBits(std::string_view value, uint16_t boxes);

// ---- the angle picker ------------------------------------------------------------------------

// The angle the buttons around the dial give: above 90, right 0, left 180, below 270, "Up" -1,
// "Down" -2, by control id (106, 105, 107, 104, 101, 102); none for another id.
std::optional<int> angleButtonValue(int controlId);
// The angle a click at (dx, dy) pixels from the dial's centre (screen y down) points to, in whole
// degrees 0..359; none at the centre itself, which keeps the angle.
std::optional<int> dialAngle(int dx, int dy);
// What the dial draws for an angle: an arrow (a shaft from the centre and a head of two lines),
// a small circle for up (-1), a small cross for down (-2), nothing else.
struct dialShape {
    enum class kind : uint8_t { none, arrow, circle, cross };
    kind shape = kind::none;
    // For an arrow, relative to the centre: the shaft's end, the head's two points.
    std::array<std::pair<int, int>, 3> points{};
};
dialShape dialShapeFor(int angle);
// The angle text read as the dial shows it (none when it is not a number).
std::optional<int> angleFromText(std::string_view text);

// ---- viewpoint -------------------------------------------------------------------------------

// Where "See viewpoint" puts the 3D camera: the origin raised by twice the class's maxY, turned
// by the "mangle" (three numbers) when there is one, else by the "angle".
struct viewpoint {
    vec3 position{0, 0, 0};
    bool hasMangle = false;
    vec3 mangle{0, 0, 0};
    std::optional<int> angle;
};
// The refusal's text, or the viewpoint. `hasCamera` tells whether the map has a 3D camera.
class pos3D;
// Puts the camera at the viewpoint, turned by its mangle (pitch, yaw, roll in degrees; a positive
// pitch looks down, the roll is not shown) or else facing its "angle" (-1 up, -2 down; none: +x),
// and has the camera's window drawn again.
void placeCameraAt(pos3D& camera, const viewpoint& v);
std::variant<std::string, viewpoint> viewpointFor(bool originEnabled, const vec3& origin,
                                                  const std::string* mangle,
                                                  const std::string* angle, const entityClass* cls,
                                                  bool hasCamera);
