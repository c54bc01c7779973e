/*
 * Turns an entity's keys and flags into an editable form and back, with the text, angle and camera
 * arithmetic its dialogs need. fillForm splits the keys into fixed fields, flag boxes and free
 * rows; the row functions then edit that copy, and the entity stays as it was until applyForm
 * rebuilds its keys from the form. formProblem must have answered none before applyForm runs,
 * because applyForm reads the origin texts without checking them again. The only state kept
 * between calls is the key clipboard, which every form shares. viewpointFor checks and gathers
 * what placeCameraAt then turns into a camera position and direction.
 */
#include "app/entityForm.h"

#include "camera/pos3D.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "document/numberText.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Bits 0-7 are the plain flag boxes and bits 8-11 the four presence boxes. Both fillForm and
// applyForm mask with this, so a bit belongs either to a box or to the kept remainder, not to
// both.
constexpr uint32_t BOX_SPAWNFLAGS = 0xFFF;
constexpr uint32_t BOX_DISPLAY_FLAGS = 0x1F;
constexpr std::string_view FIELD_KEYS[] = {"XMPentityname", "classname", "origin", "spawnflags",
                                           "XMPcindralflags"};

// These characters delimit keys and lines in the map text, so a name or value holding one could
// not be read back as written.
bool breaksTheFile(std::string_view text) {
    return text.find_first_of("\"\r\n") != std::string_view::npos;
}

// "Whole" means the entire text must be one number, not that it is an integer: "1.5" gives 1.5,
// while "1.5x", " 1.5" and an empty text give none.
std::optional<float> wholeFloat(std::string_view text) {
    float value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// Case is ignored, so "Origin" is a field key too. fillForm, takeEditedKey and applyForm all ask
// here, which keeps a field's key from also living in a row.
bool isFieldKey(std::string_view name) {
    for (std::string_view k : FIELD_KEYS)
        if (equalsIgnoringCase(name, k))
            return true;
    return false;
}

entityForm fillForm(const entity& e, bool isWorldspawn) {
    entityForm form;
    form.classReadOnly = isWorldspawn;
    form.originEnabled = e.hasOrigin();
    // The fields hold whole numbers, so fractions are cut toward zero: -12.7 is shown as "-12",
    // and applying the form stores that value.
    if (form.originEnabled)
        for (int k = 0; k < 3; ++k)
            form.origin[static_cast<std::size_t>(k)] =
                std::to_string(static_cast<long long>(std::trunc(e.origin[k])));
    for (std::size_t b = 0; b < 5; ++b)
        form.displayFlags[b] = (e.flags & (1u << b)) != 0;
    // The bits without a box travel in the form, so that applyForm can put them back unchanged.
    form.otherDisplayFlags = e.flags & ~BOX_DISPLAY_FLAGS;
    if (const std::string* cls = e.getKey("classname"))
        form.className = *cls;
    if (const std::string* name = e.getKey("XMPentityname"))
        form.entityName = *name;
    for (int i = 0; i < e.numKeys(); ++i)
        if (!isFieldKey(e.keyName(i)))
            form.rows.push_back({e.keyName(i), e.keyValue(i)});
    // The number is read as a long long and cut to its low 32 bits; a missing key or a text
    // without a leading number counts as 0.
    const std::string* flags = e.getKey("spawnflags");
    const auto spawnflags =
        static_cast<uint32_t>(flags ? leadingNumberText<long long>(*flags).value_or(0) : 0);
    for (std::size_t b = 0; b < 8; ++b)
        form.spawnflags[b] = (spawnflags & (1u << b)) != 0;
    // These bits mean absence, so the boxes are the inverse of the bits. For spawnflags 2049
    // (0x801), box 0 is ticked and present[3] is not, while the other presence boxes stay ticked.
    for (std::size_t d = 0; d < 4; ++d)
        form.present[d] = (spawnflags & (0x100u << d)) == 0;
    form.otherSpawnflags = spawnflags & ~BOX_SPAWNFLAGS;
    form.hasBrushes = e.countBrushes() > 0;
    return form;
}

const entityClass* formClass(const entityClassList& classes, std::string_view name) {
    const entityClass* cls = classes.lookup(name);
    // The class found counts only when its name equals the text exactly, so a name that differs in
    // case alone is treated as unknown.
    return cls && cls->getName() == name ? cls : nullptr;
}

classDescription describeClass(const entityClassList& classes, std::string_view name) {
    classDescription out;
    const entityClass* cls = formClass(classes, name);
    out.known = cls != nullptr;
    // Every box gets a numbered caption first; the class's own names then replace as many as it
    // has, so a class with three names leaves "Flag 3" to "Flag 7" standing.
    for (std::size_t b = 0; b < 8; ++b)
        out.flagCaptions[b] = formatText("Flag %u", static_cast<unsigned>(b));
    if (!cls)
        return out;
    out.description = cls->getDescription();
    const std::vector<std::string>& names = cls->getFlagNames();
    for (std::size_t b = 0; b < 8 && b < names.size(); ++b)
        out.flagCaptions[b] = names[b];
    out.hasDefaultFlags = cls->hasDefaultFlags;
    out.defaultFlags = cls->defaultFlags;
    return out;
}

// A class without default flags leaves the boxes as the user set them. Only display flags 0-4
// change; otherDisplayFlags and the spawnflags are not touched.
void classChanged(entityForm& form, const entityClassList& classes) {
    const classDescription d = describeClass(classes, form.className);
    if (!d.hasDefaultFlags)
        return;
    for (std::size_t b = 0; b < 5; ++b)
        form.displayFlags[b] = (d.defaultFlags & (1u << b)) != 0;
}

std::optional<std::string> classNameForCommand(const entityClassList& classes, int commandId) {
    int index = commandId - CLASS_MENU_FIRST_ID;
    if (index < 0)
        return std::nullopt;
    // Counts down through the list, so index 2 stops at the third class. The menu must therefore
    // number its commands in the order of getClasses().
    for (const entityClass* cls : classes.getClasses())
        if (index-- == 0)
            return cls->getName();
    return std::nullopt;
}

void addKeyRow(entityForm& form) {
    form.rows.insert(form.rows.begin(), {"keyname", "keyvalue"});
    // The selection goes to the last row, which is the new one only when the list was empty
    // before.
    form.selectedRow = static_cast<int>(form.rows.size()) - 1;
}

void deleteKeyRow(entityForm& form) {
    const int row = form.selectedRow;
    if (row < 0 || row >= static_cast<int>(form.rows.size()))
        return;
    form.rows.erase(form.rows.begin() + row);
    // The selection stays at the same index, now the following row, or moves up when the last row
    // went: deleting row 2 of 3 selects row 1. An emptied list gives -1.
    form.selectedRow = std::min(row, static_cast<int>(form.rows.size()) - 1);
}

// Returned by reference so that copyKeyRow can write to it; it is empty until the first copy.
std::optional<keyRow>& keyClipboard() {
    static std::optional<keyRow> clipboard;
    return clipboard;
}

void copyKeyRow(const entityForm& form) {
    const int row = form.selectedRow;
    // Without a valid selection, the earlier clipboard content is kept.
    if (row >= 0 && row < static_cast<int>(form.rows.size()))
        keyClipboard() = form.rows[static_cast<std::size_t>(row)];
}

void pasteKeyRow(entityForm& form) {
    if (!keyClipboard())
        return;
    form.rows.insert(form.rows.begin(), *keyClipboard());
    form.selectedRow = static_cast<int>(form.rows.size()) - 1;
}

void takeEditedKey(entityForm& form, int row, const keyRow& edited) {
    if (edited.name.empty())
        return;
    // The old row goes before the name is looked at, so renaming a row to a field key moves its
    // value out of the list. A row outside the list, such as -1, just adds. `edited` must not
    // refer to an element of form.rows, since this erase would invalidate it.
    if (row >= 0 && row < static_cast<int>(form.rows.size()))
        form.rows.erase(form.rows.begin() + row);
    if (equalsIgnoringCase(edited.name, "XMPentityname")) {
        form.entityName = edited.value;
    } else if (equalsIgnoringCase(edited.name, "classname")) {
        // For a read-only class the typed value is discarded, though the edited row is already
        // gone.
        if (!form.classReadOnly)
            form.className = edited.value;
    } else if (!isFieldKey(edited.name)) {
        // "origin" has its fields and the display flags their boxes: a row of either is dropped.
        form.rows.insert(form.rows.begin(), edited);
        form.selectedRow = 0;
        return;
    }
    // Reached when no row was inserted: the list may have shrunk, so the selection is pulled back
    // inside it, or to -1 when it is empty.
    form.selectedRow = std::min(form.selectedRow, static_cast<int>(form.rows.size()) - 1);
}

int angleRow(const entityForm& form) {
    for (std::size_t i = 0; i < form.rows.size(); ++i)
        if (equalsIgnoringCase(form.rows[i].name, "angle"))
            return static_cast<int>(i);
    return -1;
}

void takeAngle(entityForm& form, const std::string& text) {
    if (text.empty())
        return;
    // Only the first "angle" row is removed. An empty text has returned above, so cancelling the
    // picker cannot delete the key.
    if (const int row = angleRow(form); row >= 0)
        form.rows.erase(form.rows.begin() + row);
    form.rows.insert(form.rows.begin(), {"angle", text});
    form.selectedRow = 0;
}

std::optional<std::string> makeOriginless(entityForm& form) {
    if (!form.hasBrushes)
        return std::string("An entity must have either an origin or a brush attached!");
    // With the origin disabled, formProblem skips the three fields and applyForm leaves the entity
    // at NO_ORIGIN.
    form.originEnabled = false;
    form.origin = {};
    return std::nullopt;
}

std::optional<std::string> formProblem(const entityForm& form) {
    static const char AXES[3] = {'X', 'Y', 'Z'};
    // Parsing as int16_t enforces the range, so "32768", "1.5" and an empty field are all refused.
    // The first problem found is the one reported.
    if (form.originEnabled)
        for (std::size_t k = 0; k < 3; ++k)
            if (!wholeNumberText<int16_t>(form.origin[k]))
                return formatText("Origin %c must be a whole number from -32768 to 32767", AXES[k]);
    if (breaksTheFile(form.entityName))
        return std::string("The entity name cannot hold a double quote or a line break");
    if (breaksTheFile(form.className))
        return std::string("The class name cannot hold a double quote or a line break");
    for (const keyRow& row : form.rows)
        if (breaksTheFile(row.name) || breaksTheFile(row.value))
            return formatText("The key %s cannot hold a double quote or a line break",
                              row.name.c_str());
    return std::nullopt;
}

void applyForm(const entityForm& form, entity& e) {
    // Goes from the last key to the first, so a removal does not shift the indexes still to be
    // visited.
    for (int i = e.numKeys(); i-- > 0;)
        e.removeKeyAt(i);
    // What the keys set goes with them, so that only the form's keys count.
    e.origin = {NO_ORIGIN, NO_ORIGIN, NO_ORIGIN};
    e.angle = NO_ANGLE;
    e.flags = 0;
    if (!form.entityName.empty())
        e.setKey("XMPentityname", form.entityName);
    e.setKey("classname", form.className.empty() ? std::string("brush") : form.className);
    // The dereferences rely on formProblem having accepted these texts; an empty optional here
    // would be undefined behaviour.
    if (form.originEnabled)
        e.setOrigin(*wholeNumberText<int16_t>(form.origin[0]),
                    *wholeNumberText<int16_t>(form.origin[1]),
                    *wholeNumberText<int16_t>(form.origin[2]));
    // Rows with an empty name are skipped silently. Field keys are filtered out again, so a row
    // cannot override the fields written around it.
    for (const keyRow& row : form.rows)
        if (!row.name.empty() && !isFieldKey(row.name))
            e.setKey(row.name, row.value);
    // Masked again so that a kept bit cannot tick a box the user cleared. Box 0 ticked and
    // present[3] cleared give 1 | 0x800 = 2049. The key is written even when the result is 0.
    uint32_t spawnflags = form.otherSpawnflags & ~BOX_SPAWNFLAGS;
    for (std::size_t b = 0; b < 8; ++b)
        if (form.spawnflags[b])
            spawnflags |= 1u << b;
    for (std::size_t d = 0; d < 4; ++d)
        if (!form.present[d])
            spawnflags |= 0x100u << d;
    e.setKey("spawnflags", std::to_string(spawnflags));
    uint32_t display = form.otherDisplayFlags & ~BOX_DISPLAY_FLAGS;
    for (std::size_t b = 0; b < 5; ++b)
        if (form.displayFlags[b])
            display |= 1u << b;
    e.setFlags(display);
}

std::pair<int, int> propertiesDialogSize(bool wide, int charWidth, int charHeight) {
    const int w = wide ? 415 : 158;
    const int h = 167;
    // The added 2 and 4 are half the divisors, which rounds to the nearest pixel: the wide form at
    // a character width of 6 is (2490 + 2) / 4 = 623.
    return {(w * charWidth + 2) / 4, (h * charHeight + 4) / 8};
}

// ---- the key editor --------------------------------------------------------------------------

std::string keyEditorTitle(unsigned row, std::string_view entityName) {
    // Copied into a string because %s needs terminated text, which a string_view does not promise.
    const std::string name = entityName.empty() ? std::string("unnamed") : std::string(entityName);
    return formatText("Key %u of %s", row, name.c_str());
}

std::pair<std::string, bool> showRedLetters(std::string_view stored) {
    std::string shown(stored);
    bool red = false;
    for (char& c : shown) {
        // Plain char may be signed, so the range test needs the unsigned value. A stored 193 is
        // shown as 65, 'A'.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 161 && u <= 254) {
            c = static_cast<char>(u - 128);
            red = true;
        }
    }
    return {shown, red};
}

std::string storeRedLetters(std::string_view shown) {
    std::string stored(shown);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto u = static_cast<unsigned char>(stored[i]);
        if (u == '\\') {
            // Together with the loop's own step this passes over the character after the
            // backslash, so an escape such as \n keeps its meaning. A backslash at the very end
            // simply ends the loop.
            ++i; // the escaped character stays as it is
            continue;
        }
        if (u >= 33 && u <= 126)
            stored[i] = static_cast<char>(u + 128);
    }
    return stored;
}

uint32_t valueBits(std::string_view value) {
    value = blanksTrimmed(value);
    uint32_t bits = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), bits);
    // Trailing text is ignored, so "12abc" gives 12; a minus sign or a number beyond 32 bits gives
    // 0.
    return ec == std::errc() ? bits : 0;
}

std::string valueWithBits(std::string_view value, uint16_t boxes) {
    // With an old value of 65539 (0x10003) and boxes 4, the result is 0x10004, "65540".
    return std::to_string((valueBits(value) & 0xFFFF0000u) | boxes);
}

// ---- the angle picker ------------------------------------------------------------------------

std::optional<int> angleButtonValue(int controlId) {
    switch (controlId) {
    case 106:
        return 90;
    case 105:
        return 0;
    case 107:
        return 180;
    case 104:
        return 270;
    case 101:
        return -1;
    case 102:
        return -2;
    default:
        return std::nullopt;
    }
}

std::optional<int> dialAngle(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return std::nullopt;
    // Handled apart because the slope below divides by dx.
    if (dx == 0)
        return dy < 0 ? 90 : 270;
    // dy is negated because screen y grows downward. The arctangent covers only the right half, so
    // a negative dx adds a half turn: (-10, -5) gives -26 after truncation, then 154; (10, 5)
    // gives -26, then 334.
    const double degrees = std::atan(static_cast<double>(-dy) / dx) * 180.0 / std::numbers::pi;
    int angle = static_cast<int>(degrees);
    if (dx < 0)
        angle += 180;
    if (angle < 0)
        angle += 360;
    return angle % 360;
}

dialShape dialShapeFor(int angle) {
    dialShape out;
    if (angle == -1) {
        out.shape = dialShape::kind::circle;
        return out;
    }
    if (angle == -2) {
        out.shape = dialShape::kind::cross;
        return out;
    }
    // Only one turn is taken off: 450 is drawn as 90, while 721 and above, like negatives other
    // than -1 and -2, draw nothing.
    if (angle > 360)
        angle -= 360;
    if (angle < 0 || angle > 360)
        return out;
    out.shape = dialShape::kind::arrow;
    auto at = [](double length, double degrees) {
        const double r = degrees * std::numbers::pi / 180.0;
        return std::pair<int, int>(static_cast<int>(std::lround(length * std::cos(r))),
                                   static_cast<int>(std::lround(-length * std::sin(r))));
    };
    // The head's points lie closer in and 15 degrees to either side of the shaft. Angle 0 gives
    // (10, 0), (7, -2) and (7, 2).
    out.points = {at(10, angle), at(7, angle + 15), at(7, angle - 15)};
    return out;
}

std::optional<int> angleFromText(std::string_view text) {
    text = blanksTrimmed(text);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a text with no leading integer, or one too large for int, gives none; "90.5" is read as
    // 90.
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

// ---- viewpoint -------------------------------------------------------------------------------

std::variant<std::string, viewpoint> viewpointFor(bool originEnabled, const vec3& origin,
                                                  const std::string* mangle,
                                                  const std::string* angle, const entityClass* cls,
                                                  bool hasCamera) {
    if (!originEnabled)
        return std::string("Entity must have an origin key");
    if (!hasCamera)
        return std::string("You must have a 3D camera open");
    viewpoint out;
    out.position = origin;
    if (cls)
        out.position[2] += 2.0f * static_cast<float>(cls->max(1));
    if (mangle) {
        // Three numbers, each after a single blank: nothing else is a mangle.
        std::string_view rest = *mangle;
        // The first two numbers end at the next blank and the third takes all that remains, so a
        // double blank, a trailing blank or a fourth number is refused. A bad mangle is an error
        // and does not fall back to the angle.
        for (int k = 0; k < 3; ++k) {
            const std::size_t blank = k < 2 ? rest.find(' ') : rest.size();
            const std::optional<float> v =
                blank == std::string_view::npos ? std::nullopt : wholeFloat(rest.substr(0, blank));
            if (!v)
                return std::string(
                    "Invalidate mangle. Must have 3 floating point numbers separated by spaces");
            out.mangle[k] = *v;
            rest = k < 2 ? rest.substr(blank + 1) : std::string_view();
        }
        out.hasMangle = true;
        return out;
    }
    // An angle that is not a number is no refusal: it stays unset and the camera faces along +x.
    if (angle)
        out.angle = angleFromText(*angle);
    return out;
}

void placeCameraAt(pos3D& camera, const viewpoint& v) {
    double pitch = 0;
    double yaw = 0;
    if (v.hasMangle) {
        pitch = v.mangle[0];
        yaw = v.mangle[1];
    } else if (v.angle) {
        if (*v.angle == -1)
            pitch = -90;
        else if (*v.angle == -2)
            pitch = 90;
        else
            yaw = *v.angle;
    }
    const vec3& at = v.position;
    // The position and yaw are set first; the pitch then needs a second step, aiming at a point
    // one unit ahead.
    camera.placeAt(at[0], at[1], at[2], static_cast<float>(yaw));
    if (pitch != 0) {
        // Straight up or down would leave the view without a sideways direction.
        const double p = std::clamp(pitch, -89.0, 89.0) * std::numbers::pi / 180;
        const double y = yaw * std::numbers::pi / 180;
        // The sine is subtracted so that a positive pitch looks down: pitch 30 with yaw 90 aims
        // about 0.87 along +y and 0.5 below the camera.
        const vec3 ahead{at[0] + static_cast<float>(std::cos(p) * std::cos(y)),
                         at[1] + static_cast<float>(std::cos(p) * std::sin(y)),
                         at[2] - static_cast<float>(std::sin(p))};
        camera.lookAt(ahead, -1);
    }
    if (camera.window)
        camera.window->invalidate(false);
}
