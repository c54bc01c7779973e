/*
 * Turns options into texts keyed by control id and back, driven by one table of controls per page.
 * Each table row pairs an id and a kind with a pointer to an options member, and the type of that
 * pointer decides how the text is written and parsed. fillPage and readPage walk the same table,
 * so a plain setting needs only a row. The joystick controls, the texture size and the camera keys
 * need a conversion and are handled in those two functions directly. Buttons alter the page's
 * texts, and options change only when readPage accepts the whole page.
 */
#include "app/optionsForm.h"

#include "app/keyBindings.h"
#include "app/options.h"
#include "document/numberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

// Text fields hold at most 99 characters: the store ignores a longer value at the next start.
constexpr std::size_t TEXT_LIMIT = TEXT_BUFFER - 1;
// "Default WAD" is read with a shorter buffer.
constexpr std::size_t WAD_LIMIT = 90;
constexpr std::size_t GAMMA_LIMIT = GAMMA_READ_BUFFER - 1;
// Both directions keep the speed at 50 or more: fillPage clamps what it shows, and readPage raises
// a lower number.
constexpr uint16_t JOYSTICK_SPEED_MIN = 50;
constexpr uint16_t JOYSTICK_SPEED_MAX = 2000;

using o = options;
using kind = controlKind;

// Ids are unique only within a page: 102 is the groups folder here, a gamma on miscPage and the
// speed bar on threeDPage. A row with an empty field, such as a "..." button, is neither filled
// nor read by the generic code.
const pageControl filesPage[] = {
    {filesControl::defaultWad, kind::text, "Default WAD", "Files", &o::defaultWad, WAD_LIMIT},
    {filesControl::browseWad, kind::button, "...", "Files", {}},
    {filesControl::defaultQc, kind::text, "Default QC", "Files", &o::defaultQc, TEXT_LIMIT},
    {filesControl::browseQc, kind::button, "...", "Files", {}},
    {filesControl::quakeDirectory, kind::folder, "Quake directory", "Files", &o::quakeDirectory,
     TEXT_LIMIT},
    {filesControl::quakeExecutable, kind::text, "Quake executable", "Files", &o::quakeExecutable,
     TEXT_LIMIT},
    {filesControl::browseExecutable, kind::button, "...", "Files", {}},
    {filesControl::groupsDirectory, kind::folder, "Groups Directory", "Files", &o::groupsDirectory,
     TEXT_LIMIT},
    {filesControl::exportOnlyOneWad, kind::check, "Export only first wad name", "Files",
     &o::exportOnlyOneWad},
    {filesControl::qbspProgram, kind::text, "QBSP program", "Compile programs", &o::qbspProgram,
     TEXT_LIMIT},
    {filesControl::browseQbsp, kind::button, "...", "Compile programs", {}},
    {filesControl::lightProgram, kind::text, "LIGHT program", "Compile programs", &o::lightProgram,
     TEXT_LIMIT},
    {filesControl::browseLight, kind::button, "...", "Compile programs", {}},
    {filesControl::visProgram, kind::text, "VIS program", "Compile programs", &o::visProgram,
     TEXT_LIMIT},
    {filesControl::browseVis, kind::button, "...", "Compile programs", {}},
};

// The two mip type rows share one field and differ in the last number, the value that the button
// stands for. The size labels have no field because both show a side worked out from the single
// maxTextureSize.
const pageControl miscPage[] = {
    {102, kind::gamma, "Red", "Gamma", &o::gammaRed, GAMMA_LIMIT},
    {103, kind::gamma, "Green", "Gamma", &o::gammaGreen, GAMMA_LIMIT},
    {104, kind::gamma, "Blue", "Gamma", &o::gammaBlue, GAMMA_LIMIT},
    {112, kind::radio, "Mip Type Mean", "Textures", &o::mipType, 1},
    {113, kind::radio, "Mip Type Mode", "Textures", &o::mipType, 0},
    {107, kind::number, "Texture Cache", "Textures", &o::textureCacheSize},
    {miscControl::sizeFirst, kind::sizeLabel, "Max texture size", "Textures", {}},
    {miscControl::sizeSecond, kind::sizeLabel, "x", "Textures", {}},
    {miscControl::larger, kind::button, "Larger", "Textures", {}},
    {miscControl::smaller, kind::button, "Smaller", "Textures", {}},
    {124, kind::check, "No texture Captions", "Textures", &o::noTextureCaptions},
    {106, kind::number, "Undo levels", "Editing", &o::undoLevels},
    {miscControl::defaultEntity, kind::text, "Default entity", "Editing", &o::defaultEntity,
     TEXT_LIMIT},
    {miscControl::browseEntity, kind::button, "...", "Editing", {}},
    {119, kind::number, "Default WorldType", "Editing", &o::defaultWorldType},
    {120, kind::number, "Default Sounds", "Editing", &o::defaultSounds},
    {114, kind::check, "Smart selection", "Editing", &o::smartSelection},
    {115, kind::check, "Track mouse focus", "Editing", &o::trackMouse},
    {109, kind::check, "Show startup tips", "Editing", &o::showTips},
    {108, kind::check, "Always draw target links", "2D views", &o::forceEntityLinks},
    {116, kind::check, "Black background", "2D views", &o::blackBack},
    {117, kind::check, "Large fonts", "2D views", &o::largeness},
    {123, kind::check, "Small captions", "2D views", &o::smallCaptions},
};

// The slider and combo rows name a field, but fillPage and readPage branch on their kinds first,
// so fillControl and readControl don't see them.
const pageControl threeDPage[] = {
    {116, kind::check, "Use Direct 3D", "3D camera", &o::useDirect3D},
    {117, kind::check, "Use Direct3D hardware", "3D camera", &o::useHardware},
    {124, kind::check, "Dither 3D", "3D camera", &o::dither3D},
    {101, kind::number, "Back clipping plane", "3D camera", &o::backClip},
    {107, kind::radio, "Unrestricted", "Camera movement", &o::cameraMoveMethod, 0},
    {108, kind::radio, "Like Quake", "Camera movement", &o::cameraMoveMethod, 1},
    {104, kind::check, "Enabled", "Joystick", &o::useJoystick},
    {109, kind::check, "Swap pitch", "Joystick", &o::swapJoyPitch},
    {threeDControl::speed, kind::slider, "Speed", "Joystick", &o::joystickSpeed},
    {threeDControl::joystick, kind::combo, "Use joystick:", "Joystick", &o::joystickNumber},
};

// No row here has a field, so filling this page gives an empty map and reading it changes no
// option.
const pageControl bindingsPage[] = {
    {bindingsControl::list, kind::list, "Bind classnames", "Bind classnames", {}},
    {bindingsControl::add, kind::button, "Add", "Bind classnames", {}},
    {bindingsControl::remove, kind::button, "Remove", "Bind classnames", {}},
    {bindingsControl::edit, kind::button, "Edit", "Bind classnames", {}},
    {bindingsControl::editKey, kind::button, "Edit Key", "Bind classnames", {}},
};

// Per camera function: its caption, its two buttons and their two hidden fields.
std::vector<pageControl> makeKeysPage() {
    // The hidden fields come after the rows of all the functions, and they carry no options
    // member: fillPage and readPage move their key codes by id, counted from KEYS_FIRST_FIELD.
    std::vector<pageControl> out;
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i) {
        const cameraFunction& f = cameraFunctions[i];
        out.push_back({1000 + static_cast<int>(i), kind::label, f.label, "Camera keys", {}});
        out.push_back({f.firstButton, kind::keyButton, "", "Camera keys", {}});
        out.push_back({f.secondButton, kind::keyButton, "", "Camera keys", {}});
    }
    for (int field = KEYS_FIRST_FIELD; field < KEYS_FIRST_FIELD + KEYS_FIELD_COUNT; ++field)
        out.push_back({field, kind::keyField, "", "Camera keys", {}});
    return out;
}

// Strips spaces and tabs only, so a line break stays and makes a number unreadable. For "  12 "
// the first kept index is 2 and the last is 3, which gives "12"; a text of blanks alone gives an
// empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A whole number from 0 to `maximum`; blanks around it are allowed.
std::optional<uint64_t> wholeNumber(const std::string& text, uint64_t maximum) {
    const std::string t = trimmed(text);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops at the first character that isn't a digit, so the end must be checked as
    // well: "12a" parses 12 but is rejected. A sign is rejected too, and a number too large for 64
    // bits comes back as an error instead of wrapping.
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || value > maximum)
        return std::nullopt;
    return value;
}

// The upper bound comes from the field's own type, so a uint8_t field names 255 and a uint16_t
// field 65535.
template <class integer> std::string numberRefusal(const char* caption) {
    return std::string("\"") + caption + "\" takes a whole number from 0 to " +
           std::to_string(std::numeric_limits<integer>::max());
}

// Keeps a missing control apart from an empty one: null lets readPage leave the field alone, while
// an empty text in a number field is refused. The pointer refers into the map and lasts as long as
// that entry.
const std::string* valueOf(const pageValues& values, int id) {
    const auto it = values.find(id);
    return it == values.end() ? nullptr : &it->second;
}

std::string flagText(bool on) {
    return on ? "1" : "0";
}

// The branches are chosen at compile time for each member type, since an expression that suits a
// string member would not compile for a number. A row without a field adds no entry to the map.
void fillControl(const pageControl& c, const options& opts, pageValues& values) {
    std::visit(
        [&](auto member) {
            using member_t = decltype(member);
            if constexpr (std::is_same_v<member_t, std::string options::*>) {
                values[c.id] = opts.*member;
            } else if constexpr (std::is_same_v<member_t, float options::*>) {
                values[c.id] = floatToText(opts.*member);
            } else if constexpr (!std::is_same_v<member_t, std::monostate>) {
                // The kind tells apart controls that share an integer type. With mipType 1, the
                // button whose limit is 1 gets "1" and the one whose limit is 0 gets "0", so at
                // most one of the pair is ticked.
                const auto v = opts.*member;
                if (c.kind == kind::check)
                    values[c.id] = flagText(v != 0);
                else if (c.kind == kind::radio)
                    values[c.id] = flagText(v == c.limit);
                else
                    values[c.id] = std::to_string(v);
            }
        },
        c.field);
}

// Reads one control into `opts`; the refusal message when its text is not acceptable.
std::optional<std::string> readControl(const pageControl& c, const std::string& text,
                                       options& opts) {
    // Set from inside the visitor, which has no result of its own; it stays empty when the text
    // was accepted or the control has no field.
    std::optional<std::string> refusal;
    std::visit(
        [&](auto member) {
            using member_t = decltype(member);
            if constexpr (std::is_same_v<member_t, std::string options::*>) {
                // The length is measured before a folder loses its trailing separator, so a folder
                // of 99 characters plus a separator is refused. A limit of 0 means no limit.
                if (c.limit != 0 && text.size() > c.limit)
                    refusal = tooLongRefusal(c);
                else
                    opts.*member = c.kind == kind::folder ? withoutTrailingSeparator(text) : text;
            } else if constexpr (std::is_same_v<member_t, float options::*>) {
                // Read as the settings read it; the options' validation clamps it.
                opts.*member = textToFloat(text);
            } else if constexpr (!std::is_same_v<member_t, std::monostate>) {
                using integer = std::remove_reference_t<decltype(opts.*member)>;
                if (c.kind == kind::check) {
                    opts.*member = text == "1" ? 1 : 0;
                } else if (c.kind == kind::radio) {
                    // An unticked button writes nothing, so the ticked one decides whatever the
                    // order of the rows, and with none ticked the field keeps its value.
                    if (text == "1")
                        opts.*member = static_cast<integer>(c.limit);
                } else if (const auto n = wholeNumber(text, std::numeric_limits<integer>::max())) {
                    // The cast can't cut the number short, because wholeNumber was given the
                    // largest value of this same type as its maximum.
                    opts.*member = static_cast<integer>(*n);
                } else {
                    refusal = numberRefusal<integer>(c.caption);
                }
            }
        },
        c.field);
    return refusal;
}

} // namespace

std::string tooLongRefusal(const pageControl& c) {
    return std::string("\"") + c.caption + "\" takes at most " + std::to_string(c.limit) +
           " characters";
}

std::span<const optionsPage> optionsPages() {
    // Static storage keeps the array alive after the return; the span only points at it.
    static constexpr optionsPage pages[] = {optionsPage::files, optionsPage::misc,
                                            optionsPage::threeD, optionsPage::keys,
                                            optionsPage::bindings};
    return pages;
}

const char* pageCaption(optionsPage page) {
    switch (page) {
    case optionsPage::files:
        return "Files";
    case optionsPage::misc:
        return "Misc";
    case optionsPage::threeD:
        return "3D options";
    case optionsPage::keys:
        return "Keys";
    case optionsPage::bindings:
        return "Entity bindings";
    }
    return "";
}

const char* pageNote(optionsPage page) {
    if (page == optionsPage::files)
        return "(Changes to files take place next restart)";
    if (page == optionsPage::bindings)
        return "(Cannot undo this page)";
    return nullptr;
}

std::span<const pageControl> pageControls(optionsPage page) {
    // Built on the first call and kept for the whole run, because its rows come from
    // cameraFunctions. The spans given out, and the pointers findControl takes from them, stay
    // valid for that reason.
    static const std::vector<pageControl> keysPage = makeKeysPage();
    switch (page) {
    case optionsPage::files:
        return filesPage;
    case optionsPage::misc:
        return miscPage;
    case optionsPage::threeD:
        return threeDPage;
    case optionsPage::keys:
        return keysPage;
    case optionsPage::bindings:
        return bindingsPage;
    }
    // Reached only by a value outside the enumeration; callers then loop over no controls.
    return {};
}

const pageControl* findControl(optionsPage page, int id) {
    for (const pageControl& c : pageControls(page))
        if (c.id == id)
            return &c;
    return nullptr;
}

std::string joystickLine(const joystickEntry& joystick) {
    return "Joystick " + std::to_string(joystick.number + 1) + ": " + joystick.kind;
}

pageValues fillPage(optionsPage page, const options& opts,
                    std::span<const joystickEntry> joysticks) {
    pageValues values;
    for (const pageControl& c : pageControls(page)) {
        if (c.kind == kind::combo) {
            // The line of the chosen joystick; -1 (no line) without joysticks.
            int line = joysticks.empty() ? -1 : 0;
            for (std::size_t i = 0; i < joysticks.size(); ++i)
                if (joysticks[i].number == opts.joystickNumber)
                    line = static_cast<int>(i);
            values[c.id] = std::to_string(line);
        } else if (c.kind == kind::slider) {
            values[c.id] = std::to_string(
                std::clamp(opts.joystickSpeed, JOYSTICK_SPEED_MIN, JOYSTICK_SPEED_MAX));
        } else {
            fillControl(c, opts, values);
        }
    }
    if (page == optionsPage::misc) {
        // The option is one number, the product of the two sides as readPage stores it, so both
        // labels get the same side.
        const std::string side = std::to_string(textureSideFor(opts.maxTextureSize));
        values[miscControl::sizeFirst] = side;
        values[miscControl::sizeSecond] = side;
    }
    if (page == optionsPage::keys) {
        // The position in the array is the offset from KEYS_FIRST_FIELD; readPage relies on the
        // same mapping to put the codes back.
        const auto fields = keysPageFields(opts.cameraKeys);
        for (int i = 0; i < KEYS_FIELD_COUNT; ++i)
            values[KEYS_FIRST_FIELD + i] = std::to_string(fields[static_cast<std::size_t>(i)]);
    }
    return values;
}

std::optional<std::string> readPage(optionsPage page, const pageValues& values, options& opts,
                                    std::span<const joystickEntry> joysticks) {
    // Read into a copy so that a refusal changes nothing.
    options read = opts;
    for (const pageControl& c : pageControls(page)) {
        const std::string* text = valueOf(values, c.id);
        if (!text)
            continue;
        if (c.kind == kind::combo) {
            // The maximum is the last line's index, and an empty list is tested first because
            // size() - 1 would wrap to a huge value. With no joysticks, or a text that names no
            // line such as "-1", the number becomes 0 without a refusal.
            const auto line = wholeNumber(*text, joysticks.empty() ? 0 : joysticks.size() - 1);
            read.joystickNumber =
                joysticks.empty() || !line ? 0 : static_cast<uint8_t>(joysticks[*line].number);
        } else if (c.kind == kind::slider) {
            // The bar never refuses: "30" becomes 50, while "2500" or a text that isn't a number
            // falls back to the speed already in the options.
            const auto speed = wholeNumber(*text, JOYSTICK_SPEED_MAX);
            read.joystickSpeed = static_cast<uint16_t>(
                std::max<uint64_t>(speed.value_or(read.joystickSpeed), JOYSTICK_SPEED_MIN));
        } else if (auto refusal = readControl(c, *text, read)) {
            // Leaves at the first refusal, dropping the copy with whatever was read into it
            // before.
            return refusal;
        }
    }
    if (page == optionsPage::misc) {
        const std::string* first = valueOf(values, miscControl::sizeFirst);
        const std::string* second = valueOf(values, miscControl::sizeSecond);
        if (first && second) {
            // With each side at most 1024 the product is at most 1048576, which fits 32 bits. 256
            // by 256 stores 65536; if either side can't be read, the old size stays.
            const auto a = wholeNumber(*first, 1024);
            const auto b = wholeNumber(*second, 1024);
            if (a && b)
                read.maxTextureSize = static_cast<uint32_t>(*a * *b);
        }
    }
    if (page == optionsPage::keys) {
        // Starts from the current keys, so a code that is missing or above 255 leaves its own key
        // as it was and the others are still taken.
        auto fields = keysPageFields(read.cameraKeys);
        for (int i = 0; i < KEYS_FIELD_COUNT; ++i)
            if (const std::string* text = valueOf(values, KEYS_FIRST_FIELD + i))
                if (const auto code = wholeNumber(*text, 255))
                    fields[static_cast<std::size_t>(i)] = static_cast<uint8_t>(*code);
        read.cameraKeys = cameraKeysFromFields(fields);
    }
    // The caller's options are touched only here, after every control has been accepted.
    opts = std::move(read);
    return std::nullopt;
}

namespace {
// Steps from the first number alone and writes the result to both, so the pair stays equal. A
// missing entry is created empty by the lookup, and a text that can't be read counts as 256 before
// the step is taken.
void stepTextureSize(pageValues& values, uint32_t (*step)(uint32_t)) {
    const auto side = wholeNumber(values[miscControl::sizeFirst], 1024);
    const std::string next = std::to_string(step(static_cast<uint32_t>(side.value_or(256))));
    values[miscControl::sizeFirst] = next;
    values[miscControl::sizeSecond] = next;
}
} // namespace

void largerTextureSize(pageValues& values) {
    stepTextureSize(values, largerTextureSide);
}

void smallerTextureSize(pageValues& values) {
    stepTextureSize(values, smallerTextureSide);
}

void takeQuakeProgram(pageValues& values, const std::string& path) {
    // Either kind of slash ends the folder part. A bare program name has none, so it replaces the
    // executable and leaves the directory as it is.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        values[filesControl::quakeExecutable] = path;
        return;
    }
    // For "/games/quake/run" the folder is cut as "/games/quake/" and stored without its last
    // separator, and the program is "run". Lengths aren't checked here; readPage refuses a text
    // that is too long.
    values[filesControl::quakeDirectory] = withoutTrailingSeparator(path.substr(0, slash + 1));
    values[filesControl::quakeExecutable] = path.substr(slash + 1);
}
