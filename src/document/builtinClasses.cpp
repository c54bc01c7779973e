/*
 * Sets up the editor's built-in entity classes and answers the questions whose result depends on
 * an entity's own keys. Layers turn a state number into visibility and locking, embedded maps turn
 * six keys into a box around the origin, and template instances ask an installed function for
 * their box, falling back to the base class when it has none. Number parsing is tolerant
 * throughout: text that cannot be read yields a default instead of an error. The installed box
 * function is state shared by all template instances.
 */
#include "document/builtinClasses.h"

#include "document/entity.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
// Returned by each prefix() override here, so the built-in classes stay together under one prefix;
// changing it moves them all.
const char* const SPECIAL_PREFIX = "special";

// Holds the one installed function. Being a local static, it is constructed on first use, so code
// running during static initialization can install or query it in any order. The reference lets
// the setter replace it in place.
templateBoxFunction& templateBoxes() {
    static templateBoxFunction f;
    return f;
}

// std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
// +16" becomes "16". Just one plus is dropped, and blanks after it stay, so "+ 16" still fails to
// parse. The result views the caller's text, which must outlive it.
std::string_view trimLeadingBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

// One corner of an embedded map's box: origin + the key's value, or origin + `fallback` when the
// key is missing or holds no finite number (so a damaged key still leaves a visible box).
vec3 embedCorner(const entity& e, const char* const keys[3], float fallback) {
    vec3 out{};
    for (int axis = 0; axis < 3; ++axis) {
        float offset = fallback;
        if (const std::string* value = e.getKey(keys[axis])) {
            const std::string_view text = trimLeadingBlanks(*value);
            float v = 0;
            // Parsing stops at the first character that does not belong to the number, and ptr is
            // not checked, so "-64 units" reads as -64.
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars also accepts "inf" and "nan", which would spoil every later box
            // computation, hence the finite test. Each axis falls back on its own: with origin 100
            // and fallback -16, a key of "-64" gives 36 and a missing one gives 84.
            if (ec == std::errc() && std::isfinite(v))
                offset = v;
        }
        out[axis] = e.origin[axis] + offset;
    }
    return out;
}

// The order is x, y, z, because embedCorner uses the axis number as index into both the keys and
// the origin.
constexpr const char* EMBED_MIN_KEYS[3] = {"XMPminx", "XMPminy", "XMPminz"};
constexpr const char* EMBED_MAX_KEYS[3] = {"XMPmaxx", "XMPmaxy", "XMPmaxz"};
constexpr vec3 NO_BOX{10000, 10000, 10000};
} // namespace

// The layer state is a small decimal bit set; anything unreadable counts as 0 (shown, unlocked).
unsigned long layerState(const entity& e) {
    const std::string* value = e.getKey("XMPstate");
    if (!value)
        return 0;
    const std::string_view text = trimLeadingBlanks(*value);
    unsigned long state = 0;
    // The target is unsigned, so a minus sign is not accepted: "-1" counts as 0, not as all bits
    // set. A value too large for the type also gives 0.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), state);
    return ec == std::errc() ? state : 0;
}

// Replaces the previous function for every instance at once. Boxes are not cached here, so the
// next box query already uses the new one.
void setTemplateBoxFunction(templateBoxFunction f) {
    templateBoxes() = std::move(f);
}

brushEntityClass::brushEntityClass() {
    name = "brush";
    description = "This is a special class, only used by Cindral.\r\nIt is for solid, unmoving "
                  "objects, and should only be used via the brush editting tool\r\nThe keys of "
                  "this class will not be printed to the .map file.";
}
std::string brushEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}

unknownEntityClass::unknownEntityClass() {
    name = "unknown";
    description = "This class is unrecognized. It is not in the linked .qc, and is not one of "
                  "Cindral' native classes.";
}
std::string unknownEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}

hiddenEntityClass::hiddenEntityClass() {
    name = "hidden";
    description = "This is a special class, only used by Cindral.\r\nIt allows you to temporarily "
                  "hide entities.\r\nTo return them to visibility, go to Tools/Show temp. "
                  "hidden.\r\nThey will all become brushes.";
}
std::string hiddenEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}

layerEntityClass::layerEntityClass() {
    name = "layer";
    // Layers, embedded maps and template instances set a colour of their own; the other classes
    // here keep the one the base class gives them.
    colour = {0.8f, 0.1f, 0.1f};
    description =
        "This is a special class, only used by Cindral.\r\nIt allows you to group objects in "
        "layers, and should only be used via the layer list.\r\nTo create a new layer, go to "
        "Tools/Add layer.\r\nIt is indexed via it's entityname.\r\n\r\nKeys:\r\nXMPstate\r\n State "
        "flags, bit0=visibility\r\nXMPcolourr\r\n Red colour component of the layer when using "
        "layer colours (not implemented)\r\nXMPcolourg\r\n Green colour "
        "component\r\nXMPcolourb\r\n "
        "Blue colour component\r\nXMPoldclassname\r\n The entities' classname before it became "
        "hidden.";
}
std::string layerEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}
// A set bit switches something off, so a layer without the key is shown and unlocked. State 1
// hides it, 2 locks it, and 3 does both; higher bits are ignored by these two tests.
bool layerEntityClass::isVisible(const entity& e) const {
    return (layerState(e) & 1) == 0;
}
bool layerEntityClass::isEnabled(const entity& e) const {
    return (layerState(e) & 2) == 0;
}

embedEntityClass::embedEntityClass() {
    name = "embed";
    colour = {0.0f, 0.5f, 0.0f};
    description =
        "This is a special class, only used by Cindral.\r\nIt allows you to embed other maps into "
        "the map.\r\n\r\nKeys:\r\nXMPminx\r\n The minimum x value of the embeded "
        "map\r\nXMPminy\r\n "
        "The minimum y value of the embeded map\r\nXMPminz\r\n The minimum z value of the embeded "
        "map\r\nXMPmaxx\r\n The maximum x value of the embeded map\r\nXMPmaxy\r\n The maximum y "
        "value of the embeded map\r\nXMPmaxz\r\n The maximum z value of the embeded "
        "map\r\nXMPfilename\r\n The filename of the embeded map";
}
std::string embedEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}

// The embedded map's content is not kept, so its box is the whole answer: there are no children
// to widen it with. Without an origin the box would be built around the no-origin marker, so it
// is placed where point entities without origin go.
vec3 embedEntityClass::boxMins(const entity& e, bool) const {
    return brushMins(e);
}
vec3 embedEntityClass::boxMaxs(const entity& e, bool) const {
    return brushMaxs(e);
}
vec3 embedEntityClass::brushMins(const entity& e) const {
    // Without an origin both corners are the same point at 10000 on each axis, a box of no size.
    // The fallbacks of -16 here and 16 in brushMaxs give a cube 32 units wide when no key can be
    // read.
    return e.hasOrigin() ? embedCorner(e, EMBED_MIN_KEYS, -16) : NO_BOX;
}
vec3 embedEntityClass::brushMaxs(const entity& e) const {
    return e.hasOrigin() ? embedCorner(e, EMBED_MAX_KEYS, 16) : NO_BOX;
}

templateInstanceEntityClass::templateInstanceEntityClass() {
    name = "templateInstance";
    colour = {0.5f, 0.5f, 0.0f};
    description =
        "This is a special class, only used by Cindral.\r\nIt is an instance of a certain template "
        "class, and will appear exactly as the class in Quake. Scaling takes place before "
        "rotation, which takes place around the origin. Translation is last.\r\n\r\nKeys:\r\n"
        "XMPclass\r\n The name of it's class.\r\nangle\r\n angle on XY plane.\r\nXMPscalex\r\n "
        "Scaling factor in x direction\r\nXMPscaley\r\n Scaling factor in y direction\r\n"
        "XMPscalez\r\n Scaling factor in z direction.";
}
std::string templateInstanceEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}

vec3 templateInstanceEntityClass::boxMins(const entity& e, bool childrenOnlyWhenClosed) const {
    // Two cases lead to the base class box: no function is installed, which must be tested because
    // calling an empty std::function throws, or the function finds no template for this instance.
    if (const templateBoxFunction& f = templateBoxes())
        if (const std::optional<templateBox> box = f(e))
            return box->mins;
    return entityClass::boxMins(e, childrenOnlyWhenClosed);
}

vec3 templateInstanceEntityClass::boxMaxs(const entity& e, bool childrenOnlyWhenClosed) const {
    // The function is asked anew for each corner, so it must give the same box for an unchanged
    // instance, or the two corners would not belong together.
    if (const templateBoxFunction& f = templateBoxes())
        if (const std::optional<templateBox> box = f(e))
            return box->maxs;
    return entityClass::boxMaxs(e, childrenOnlyWhenClosed);
}

// Sets only the texts; whether a definition is shown or editable is decided by the overrides in
// the header, from its closed state.
templateClassEntityClass::templateClassEntityClass() {
    name = "templateClass";
    description = "This is a special class, only used by Cindral.\r\nIt is a template class, from "
                  "which template instances get their brushes.\r\nThe template is indexed by it's "
                  "entityname.";
}
std::string templateClassEntityClass::prefix() const {
    return SPECIAL_PREFIX;
}
