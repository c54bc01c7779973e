/*
 * Builds, edits, copies and searches the entity tree, and keeps the typed fields of an entity in
 * step with its key text. Setting a key stores the text and then parses it into origin, angle,
 * flags or class; the origin and flag setters take the same path. Ownership runs downwards from
 * entity to children and faces, while back links from face to brush to entity to parent let
 * subtree tests and class lookups climb. Because a class name is looked up through the root of the
 * tree, the result depends on where the entity hangs, and resolveClasses assigns classes again
 * from a given list.
 */
#include "document/entity.h"

#include "document/brushBuild.h"
#include "textures/faceProjection.h"
#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "platform/userPrompts.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace {
constexpr std::array<std::array<uint8_t, 3>, 10> brushColours = {{{200, 0, 0},
                                                                  {0, 200, 0},
                                                                  {0, 0, 200},
                                                                  {128, 128, 0},
                                                                  {0, 128, 128},
                                                                  {128, 0, 128},
                                                                  {128, 128, 128},
                                                                  {64, 0, 200},
                                                                  {200, 0, 64},
                                                                  {64, 200, 0}}};

std::array<uint8_t, 3> randomBrushColour() {
    // Seeded once, on the first call; later calls continue the same sequence, so brushes made
    // within one clock tick still draw successive values.
    static std::minstd_rand generator(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    return brushColours[generator() % brushColours.size()];
}

bool isSpaceChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads a float the way "%f" does: leading blanks, an optional sign, then as much of a number as
// there is. Infinite and NaN values are refused so that no such value enters the geometry.
bool scanFloat(std::string_view& text, float& out) {
    std::size_t i = 0;
    while (i < text.size() && isSpaceChar(text[i]))
        ++i;
    // std::from_chars accepts a minus sign but not a plus sign, so the plus is stepped over here.
    if (i < text.size() && text[i] == '+')
        ++i;
    float v = 0;
    const char* first = text.data() + i;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), v);
    if (ec != std::errc() || !std::isfinite(v))
        return false;
    // The caller's view moves past the number only on success, so repeated calls walk through "16
    // 32 -8" one value at a time. On failure both the view and out stay as they were.
    out = v;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    return true;
}

// Reads a base-10 integer the way atoi does (blanks, sign, digits).
bool scanLong(std::string_view text, long long& out) {
    std::size_t i = 0;
    while (i < text.size() && isSpaceChar(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    // Parsing stops at the first character that is no digit, so "90.5" gives 90. Text without
    // digits, or a number too large for long long, returns false and leaves out unchanged.
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), out);
    return ec == std::errc();
}

} // namespace

uint64_t newSerialNumber() {
    // Relaxed order is enough because callers need distinct numbers only, not ordering between
    // threads. Counting starts at 1.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// ---- face ------------------------------------------------------------------------------------

void face::setPoints(const dvec3& a, const dvec3& b, const dvec3& c) {
    points = {a, b, c};
    pl = planeFromPoints(a, b, c);
}

// Recomputes the plane from the points and compares it exactly. No tolerance is needed: setPoints
// uses the same function on the same values, so an untouched face matches bit for bit, while an
// edit that changes pl alone makes the test fail.
bool face::keepsPointsAsRead() const {
    if (!pointsAsRead)
        return false;
    const plane own = planeFromPoints(points[0], points[1], points[2]);
    return own.normal == pl.normal && own.distance == pl.distance;
}

std::unique_ptr<face> face::copyFor(brush* newOwner) const {
    auto f = std::make_unique<face>();
    f->points = points;
    f->tex = tex;
    f->rotation = rotation;
    f->xoffset = xoffset;
    f->yoffset = yoffset;
    f->xscale = xscale;
    f->yscale = yscale;
    f->name = name;
    f->pl = pl;
    f->pointsAsRead = pointsAsRead;
    // The axes are held by unique_ptr, so the copy needs an allocation of its own; a classic face
    // keeps none.
    if (axes)
        f->axes = std::make_unique<textureAxes>(*axes);
    f->w = w;
    f->owner = newOwner;
    return f;
}

// ---- brush -----------------------------------------------------------------------------------

brush::brush() : colour(randomBrushColour()) {
    resetBox();
}

void brush::resetBox() {
    // The box starts inside out so that the first point replaces both ends: with x = 64, 64 <
    // 99999 sets mins and 64 > -99999 sets maxs.
    mins = {99999, 99999, 99999};
    maxs = {-99999, -99999, -99999};
}

void brush::extendBox(const vec3& p) {
    for (int k = 0; k < 3; ++k) {
        if (p[k] < mins[k])
            mins[k] = p[k];
        // A separate test rather than an else, since the first point after a reset has to set both
        // ends.
        if (p[k] > maxs[k])
            maxs[k] = p[k];
    }
}

face* brush::addFace(const dvec3& a, const dvec3& b, const dvec3& c, int limit) {
    // Tested before the face is allocated; appendFace tests again for callers that bring their own
    // face.
    if (faces.size() >= static_cast<std::size_t>(limit))
        return nullptr;
    auto f = std::make_unique<face>();
    f->setPoints(a, b, c);
    return appendFace(std::move(f), limit);
}

face* brush::appendFace(std::unique_ptr<face> f, int limit) {
    if (faces.size() >= static_cast<std::size_t>(limit))
        return nullptr;
    f->owner = this;
    if (faces.empty())
        faces.reserve(8); // most brushes have 6 to 8 faces: one allocation instead of four
    faces.push_back(std::move(f));
    return faces.back().get();
}

std::unique_ptr<face> brush::takeFaceAt(int i) {
    if (i < 0 || i >= getNumFaces())
        return nullptr;
    std::unique_ptr<face> f = std::move(faces[static_cast<std::size_t>(i)]);
    faces.erase(faces.begin() + i);
    // Cutting the back link makes subtreeContainsFace answer false for a face that is out of its
    // brush.
    f->owner = nullptr;
    return f;
}

int brush::indexOfFace(const face* f) const {
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (faces[i].get() == f)
            return static_cast<int>(i);
    return -1;
}

void brush::clearFaces() {
    faces.clear();
}

// Copies past MAXFACES too, so a brush read with 40 faces keeps all 40. The old faces are
// destroyed first, so other must be a different brush.
void brush::copyFrom(const brush& other) {
    faces.clear();
    faces.reserve(other.faces.size());
    for (const auto& f : other.faces)
        faces.push_back(f->copyFor(this));
    mins = other.mins;
    maxs = other.maxs;
    colour = other.colour;
}

// ---- entity: construction and keys -------------------------------------------------------------

entity::entity() {
    // Gives faces their way back to the tree: face to brush through owner, brush to entity through
    // holder.
    brushPart.holder = this;
    setKey("XMPcindralflags", "0");
    // Setting the class name also looks up cls, which the next lines read for the default flags.
    // The entity is in no list yet, so the default class list answers.
    setKey("classname", "brush");
    CINDRAL_ASSERT_TEXT(cls, "cls");
    // setKey erases and appends, so a new entity ends up with "classname" first and
    // "XMPcindralflags" after it.
    setFlags(cls ? cls->defaultFlags : 0);
}

entity::~entity() = default;

void entity::setClass(entityClass* to) {
    if (!CINDRAL_ASSERT_TEXT(to, "to"))
        return;
    cls = to;
}

const std::string* entity::getKey(std::string_view name) const {
    for (const auto& [k, v] : keys)
        if (equalsIgnoringCase(k, name))
            return &v;
    return nullptr;
}

// No limit here: a file's keys are all kept (an "origin" after 249 other keys is no less the
// entity's origin). The limit on keys applies where the user adds them (setTypedKey).
void entity::addKey(std::string_view name, std::string_view value) {
    keys.emplace_back(name, value);
}

void entity::setKey(std::string_view name, std::string_view value) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The match is exact here, while getKey and updateFieldFromKey ignore case: setting
        // "Origin" leaves a key "origin" in the list but still updates the origin field.
        if (keys[i].first == name) {
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    addKey(name, value);
    updateFieldFromKey(name, value);
}

void entity::setKeyInPlace(std::string_view name, std::string_view value) {
    for (auto& [k, v] : keys) {
        if (k == name) {
            v = value;
            updateFieldFromKey(name, value);
            return;
        }
    }
    setKey(name, value);
}

// Text that does not parse leaves the field at its former value, although the key itself has
// already been stored.
void entity::updateFieldFromKey(std::string_view name, std::string_view value) {
    if (equalsIgnoringCase(name, "origin")) {
        std::string_view rest = value;
        // Components are assigned as they are read, so "16 32" sets x and y and leaves z as it
        // was.
        for (int k = 0; k < 3; ++k) {
            float v;
            if (!scanFloat(rest, v))
                break;
            origin[k] = v;
        }
    } else if (equalsIgnoringCase(name, "angle")) {
        long long v;
        // The range is checked before narrowing: 40000 would not fit int16_t, so it is ignored and
        // the angle stays.
        if (scanLong(value, v) && v >= std::numeric_limits<int16_t>::min() &&
            v <= std::numeric_limits<int16_t>::max())
            angle = static_cast<int16_t>(v);
    } else if (equalsIgnoringCase(name, "XMPcindralflags")) {
        long long v;
        if (scanLong(value, v))
            flags = static_cast<uint32_t>(v);
    } else if (equalsIgnoringCase(name, "classname")) {
        cls = classListForLookup().lookup(value);
    }
}

void entity::removeKeyAt(int index) {
    if (!CINDRAL_ASSERT_TEXT(index >= 0 && index < numKeys(), "num<numkeys"))
        return;
    keys.erase(keys.begin() + index);
}

void entity::clearKeys() {
    keys.clear();
    entitylist.clear();
    displayList = -1;
}

void entity::setOrigin(int16_t x, int16_t y, int16_t z) {
    setKey("origin", formatText("%f %f %f", static_cast<double>(x), static_cast<double>(y),
                                static_cast<double>(z)));
}

void entity::setOriginAxis(int axis, int16_t value) {
    // Without an origin the x component holds the NO_ORIGIN marker, which must not reach the key.
    // Starting from zero, axis 1 with value 64 gives the origin 0 64 0. The axis must be 0, 1 or
    // 2.
    vec3 o = hasOrigin() ? origin : vec3{0, 0, 0};
    o[axis] = value;
    setKey("origin", formatText("%f %f %f", static_cast<double>(o[0]), static_cast<double>(o[1]),
                                static_cast<double>(o[2])));
}

void entity::setFlags(uint32_t n) {
    setKey("XMPcindralflags", std::to_string(n));
}

const entityClassList& entity::classListForLookup() const {
    // Climbs to the topmost entity, since only a document answers documentClassList; a detached
    // subtree therefore falls back to the default list.
    const entity* root = this;
    while (const entity* up = root->parentEntity())
        root = up;
    const entityClassList* list = root->documentClassList();
    return list ? *list : defaultClassList();
}

// ---- entity: tree ----------------------------------------------------------------------------

entity* entity::parentEntity() const {
    const linkedListBase* list = holder();
    // The cast holds because a child list is constructed with its entity as list owner; an entity
    // must not be put in a list owned by another kind of object.
    return list ? static_cast<entity*>(list->listOwner()) : nullptr;
}

entity* entity::addChild(std::unique_ptr<entity> child) {
    return entitylist.append(std::move(child));
}

std::unique_ptr<entity> entity::copy() const {
    return copyKeeping(false);
}

std::unique_ptr<entity> entity::copyForEdit() const {
    return copyKeeping(true);
}

// Swapping rather than assigning leaves the former state in other, so the same call with the same
// record serves both undo and redo. Faces, children and identity are not touched.
void entity::swapKeyState(keyState& other) {
    std::swap(keys, other.keys);
    std::swap(origin, other.origin);
    std::swap(angle, other.angle);
    std::swap(flags, other.flags);
    std::swap(cls, other.cls);
}

std::unique_ptr<entity> entity::copyKeeping(bool keepIdentity) const {
    auto ret = std::make_unique<entity>();
    if (keepIdentity)
        ret->ident = ident;
    // Drops the keys the constructor made, so that the copy has the source's keys in the source's
    // order. Going through setKey fills the derived fields as well. The serial number stays new
    // even when the identity is kept.
    ret->keys.clear();
    for (const auto& [k, v] : keys)
        ret->setKey(k, v);
    // A copy outside any tree would look its class up in the default list; it keeps the class
    // of its source instead, so copying never changes what an entity is.
    ret->cls = cls;
    ret->groupState = groupState;
    ret->brushPart.copyFrom(brushPart);
    for (const entity* child : entitylist)
        ret->entitylist.append(child->copyKeeping(keepIdentity));
    CINDRAL_ASSERT_TEXT(ret->angle == angle, "ret->angle==angle");
    return ret;
}

// Walks up from e instead of searching down, so the cost is the depth of e and not the size of the
// subtree. An entity counts as inside its own subtree; null gives false.
bool entity::isInSubtree(const entity* e) const {
    for (const entity* up = e; up; up = up->parentEntity())
        if (up == this)
            return true;
    return false;
}

entity* entity::findParent(const entity* e) const {
    // The root of the search is excluded because its parent lies outside this subtree. Hence
    // removeFromTree and replaceInTree cannot unlink the entity they are called on.
    if (!e || e == this || !isInSubtree(e))
        return nullptr;
    return e->parentEntity();
}

std::unique_ptr<entity> entity::removeFromTree(const entity* e) {
    entity* parent = findParent(e);
    if (!parent)
        return nullptr;
    return parent->entitylist.remove(e);
}

std::unique_ptr<entity> entity::replaceInTree(const entity* old,
                                              std::unique_ptr<entity> replacement) {
    entity* parent = findParent(old);
    if (!parent)
        return nullptr;
    std::unique_ptr<entity> out = parent->entitylist.remove(old);
    // The replacement goes to the end of the siblings, not to the old position.
    parent->entitylist.append(std::move(replacement));
    return out;
}

bool entity::subtreeContainsFace(const face* f) const {
    return f && f->owner && f->owner->getEntity() && isInSubtree(f->owner->getEntity());
}

entity* entity::ownerOfFace(const face* f) {
    return subtreeContainsFace(f) ? f->owner->getEntity() : nullptr;
}

std::size_t entity::countEntities() const {
    // Counts itself, so an entity with two childless children gives 3.
    std::size_t n = 1;
    for (const entity* child : entitylist)
        n += child->countEntities();
    return n;
}

std::size_t entity::countBrushes() const {
    std::size_t n = getNumFaces() != 0 ? 1 : 0;
    for (const entity* child : entitylist)
        n += child->countBrushes();
    return n;
}

std::size_t entity::countLights() const {
    // Tests one bit and ignores the others: flags 3 passes, flags 5 does not.
    std::size_t n = ((flags & 2) != 0 && hasOrigin()) ? 1 : 0;
    for (const entity* child : entitylist)
        n += child->countLights();
    return n;
}

namespace {
entity* findDepthFirst(entity* e, const entity* after, bool& passed, std::string_view key,
                       std::string_view value) {
    // The shared passed flag turns true when the walk meets after, which is itself never returned;
    // its children and everything later in the walk are then tested. If after is not in the
    // subtree, the flag stays false and nothing is found. Passing the last result back in steps
    // through all matches.
    if (passed) {
        for (int i = 0; i < e->numKeys(); ++i)
            if (equalsIgnoringCase(e->keyName(i), key) && equalsIgnoringCase(e->keyValue(i), value))
                return e;
    } else if (e == after) {
        passed = true;
    }
    for (entity* child : e->getEntityList())
        if (entity* found = findDepthFirst(child, after, passed, key, value))
            return found;
    return nullptr;
}
} // namespace

entity* entity::findByKeyValue(const entity* after, std::string_view key, std::string_view value) {
    bool passed = after == nullptr;
    return findDepthFirst(this, after, passed, key, value);
}

void entity::resolveClasses(const entityClassList& list) {
    const std::string* name = getKey("classname");
    // Sets cls directly and leaves the key text alone, so a name that is not in this list can
    // still be found in a later one.
    cls = name ? list.lookup(*name) : list.getDefaultClass();
    for (entity* child : entitylist)
        child->resolveClasses(list);
}

void entity::resolveTextures(const wadList& wads) {
    for (const auto& f : brushPart.getFaces()) {
        const texture* before = f->tex;
        f->tex = resolveTexture(wads, f->name);
        // A texture of another size gives other coordinates (the size is all they take from it).
        if (texturing::projectionSize(before) != texturing::projectionSize(f->tex))
            refreshTextureCoordinates(*f);
    }
    for (entity* child : entitylist)
        child->resolveTextures(wads);
}
