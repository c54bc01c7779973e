#pragma once
// The Options sheet's pages as forms. Every control is named by its id, as the sheet's widgets
// are, and holds a text: an edit its text, a check box or radio button "1" or "0", the joystick
// speed bar its position, the joystick combo the index of its line, a hidden key field its key
// code. A page is filled from the working copy of the options when it is shown and read back
// into the copy when the user leaves it. Reading is all or nothing: a number field that holds no
// whole number within its field's range is refused with a message naming the field, and the
// copy is left as it was.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

class options;

enum class optionsPage : uint8_t { files, misc, threeD, keys, bindings };
constexpr std::size_t OPTIONS_PAGE_COUNT = 5;
// In tab order.
std::span<const optionsPage> optionsPages();
// "Files", "Misc", "3D options", "Keys", "Entity bindings".
const char* pageCaption(optionsPage page);
// The note under a page's controls, or none: "(Changes to files take place next restart)" on
// Files, where the default archive and class list are read only at start-up, and "(Cannot undo
// this page)" on Entity bindings, which changes the working copy at once.
const char* pageNote(optionsPage page);

enum class controlKind : uint8_t {
    text,      // an edit of a text field
    folder,    // an edit of a folder: one trailing separator is dropped
    number,    // an edit of a whole number, at most the field's largest value
    gamma,     // an edit of a gamma: read as a decimal number, clamped when the options validate
    check,     // a check box of a flag
    radio,     // one radio button of a field: ticked when the field holds `value`
    slider,    // the joystick speed bar
    combo,     // the joystick choice
    keyField,  // a hidden number field of the Keys page: a key code
    keyButton, // a Keys page button: shows the name of its field's key, a click sets it
    sizeLabel, // one of the two numbers of "N x N"
    button,    // a button that acts on the page ("...", "Larger", "Smaller", the bindings' buttons)
    label,     // a caption of its own (a camera function on the Keys page)
    list,      // the bindings list
};

using optionsField = std::variant<std::monostate, std::string options::*, uint8_t options::*,
                                  uint16_t options::*, uint32_t options::*, float options::*>;

struct pageControl {
    int id;
    controlKind kind;
    const char* caption;
    const char* group; // the group box it sits in; none for the page itself
    optionsField field;
    // Edits: the most characters they take. Radio buttons: the value they stand for.
    std::size_t limit = 0;
};

// The page's controls in the order the sheet lays them out.
std::span<const pageControl> pageControls(optionsPage page);
// The control of `id` on the page, or none.
const pageControl* findControl(optionsPage page, int id);

// The controls' values by id.
using pageValues = std::map<int, std::string>;

// One attached joystick: its number (0-based) and its kind ("Normal", "Extra axis", "SpaceOrb or
// simular"). The combo's lines are "Joystick %u: %s" with the number plus 1.
struct joystickEntry {
    unsigned number = 0;
    std::string kind;
};
std::string joystickLine(const joystickEntry& joystick);

// The controls of `page` from the working copy.
pageValues fillPage(optionsPage page, const options& o,
                    std::span<const joystickEntry> joysticks = {});
// Reads the controls of `page` into the working copy; on a refusal answers the message and `o`
// is unchanged. Controls missing from `values` leave their fields alone.
std::optional<std::string> readPage(optionsPage page, const pageValues& values, options& o,
                                    std::span<const joystickEntry> joysticks = {});

// The refusal of a text longer than the control takes ("\"Default WAD\" takes at most 90
// characters"): a chosen file name is refused rather than cut short.
std::string tooLongRefusal(const pageControl& c);

// The title of a refusal.
inline constexpr const char* OPTIONS_REFUSAL_TITLE = "Cannot continue";

// "Larger" and "Smaller" of the texture size: both numbers of "N x N" take the next step.
void largerTextureSize(pageValues& values);
void smallerTextureSize(pageValues& values);

// Controls of the Files page beside the Part's own: the compile programs, each with its "...".
namespace filesControl {
inline constexpr int defaultWad = 108, defaultQc = 109, quakeDirectory = 115, quakeExecutable = 123,
                     groupsDirectory = 102, exportOnlyOneWad = 101, browseWad = 110, browseQc = 111,
                     browseExecutable = 135;
inline constexpr int qbspProgram = 136, browseQbsp = 137, lightProgram = 138, browseLight = 139,
                     visProgram = 140, browseVis = 141;
} // namespace filesControl
namespace miscControl {
inline constexpr int defaultEntity = 118, browseEntity = 122, larger = 110, smaller = 111,
                     sizeFirst = 170, sizeSecond = 171;
}
namespace threeDControl {
inline constexpr int speed = 102, joystick = 105;
}
namespace bindingsControl {
inline constexpr int list = 101, add = 3103, remove = 3102, edit = 3104, editKey = 3105;
}

// What the Files page's "..." buttons offer.
inline constexpr const char* WAD_FILTER = "Wad archives (*.wad)|*.wad|";
inline constexpr const char* QC_FILTER = "QC scripts (*.qc)|*.qc|";
inline constexpr const char* PROGRAM_FILTER = "Programs (*)|*|";
// 135 takes a program: its folder goes to "Quake directory", its name to "Quake executable".
void takeQuakeProgram(pageValues& values, const std::string& path);
