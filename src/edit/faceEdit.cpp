/*
 * Edits texture settings on a set of picked faces, and finds or replaces textures across the
 * entity tree. The picked faces are held as entity references with face indexes and resolved again
 * at each use, since edits work on copies of entities. Display fills the fields and remembers what
 * it showed; apply compares against that memory, so only what the user changed reaches the faces.
 * The arrow keys go through the same path but merge a held key into one undo step, using a counter
 * of document changes. The texture functions at the end keep no state and walk entities
 * recursively.
 */
#include "edit/faceEdit.h"

#include "document/brushBuild.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/numberText.h"
#include "edit/mapCheck.h"
#include "geometry/vec3.h"
#include "textures/faceProjection.h"
#include "textures/texture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A field's text as a finite number; none when it is not one.
std::optional<float> parseNumber(const std::string& text) {
    const std::optional<float> value = wholeNumberText<float>(text);
    // Infinity and NaN are floats too, so they are refused here before they can reach a scale,
    // shift or rotation.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::string number(float v) {
    return floatToText(v, 10);
}

// A Valve face's axes turned about its normal by `degrees` (counter-clockwise seen from its front).
void turnAxes(face& f, double degrees) {
    // A face without stored axes has nothing to turn; its rotation is then just the number in the
    // face.
    if (!f.axes || degrees == 0)
        return;
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const dvec3 n = f.pl.normal;
    auto turn = [&](const dvec3& v) {
        const dvec3 c = cross(n, v);
        const double d = dot(n, v);
        const double cs = std::cos(a), sn = std::sin(a);
        // Rotation of v about the unit normal n. With n = (0,0,1), v = (1,0,0) and 90 degrees, c
        // is (0,1,0) and d is 0, so the result is (0,1,0).
        return dvec3{v[0] * cs + c[0] * sn + n[0] * d * (1 - cs),
                     v[1] * cs + c[1] * sn + n[1] * d * (1 - cs),
                     v[2] * cs + c[2] * sn + n[2] * d * (1 - cs)};
    };
    f.axes->s = turn(f.axes->s);
    f.axes->t = turn(f.axes->t);
}

// The copy of `e` this edit changes (made on first use).
entity* editable(edit& change, entity* e) {
    entity* current = change.current(e);
    // When a second held face of the same brush comes by, the copy already exists and is reused,
    // so the changes to both faces end up in one copy.
    if (current && current != e)
        return current;
    return change.modify(e);
}

bool visibleEntity(const entity& e) {
    // An entity without a class counts as visible.
    const entityClass* cls = e.getClass();
    return !cls || cls->isVisible(e);
}

bool closedGroup(const entity& e) {
    const entityClass* cls = e.getClass();
    // A group without children does not count as closed, so callers treat it like a plain entity.
    return cls && cls->isClosedGroup(e) && !e.getEntityList().empty();
}

bool usesTexture(const entity& e, const texture* tex) {
    for (const auto& f : e.getBrush().getFaces())
        if (f->tex == tex)
            return true;
    // Children count only for a closed group, which stands for its whole content; the children of
    // other entities are tested on their own by the caller's walk.
    if (closedGroup(e))
        for (const entity* child : e.getEntityList())
            if (usesTexture(*child, tex))
                return true;
    return false;
}

} // namespace

texture* lookupInArchives(const mapEntity& map, const std::string& name) {
    return resolveTexture(map.getWads(), name);
}

// Without `add` the face replaces the whole set. With `add` it is toggled: a face already held is
// dropped, so the answer is false when the last one goes.
bool faceEditor::accept(entity& owner, int index, bool add) {
    const entityRef ref = document->refTo(&owner);
    if (!add) {
        set.clear();
        set.push_back({ref, index});
        return true;
    }
    faces(); // drop the vanished ones first
    const auto same = [&](const held& h) { return h.owner == ref && h.index == index; };
    if (const auto it = std::find_if(set.begin(), set.end(), same); it != set.end())
        set.erase(it);
    else
        set.push_back({ref, index});
    return !set.empty();
}

// Turns the held references into pointers and forgets those whose entity is gone or whose index is
// out of range. The pointers are for immediate use: after an edit, ask again.
std::vector<std::pair<entity*, face*>> faceEditor::faces() {
    std::vector<std::pair<entity*, face*>> out;
    std::vector<held> kept;
    for (const held& h : set) {
        entity* owner = h.owner.resolve();
        if (!owner || h.index < 0 || h.index >= owner->getNumFaces())
            continue;
        out.emplace_back(owner, owner->getBrush().faceAt(h.index));
        kept.push_back(h);
    }
    set = std::move(kept);
    return out;
}

// A field is filled only when all held faces agree exactly. Two faces with scales 1 and 2 leave
// Scale X empty, which apply reads as "leave each as it is".
faceFields faceEditor::display() {
    faceFields shownNow;
    const auto held = faces();
    if (held.empty()) {
        lastShown = shownNow;
        return shownNow;
    }
    auto same = [&](auto get) {
        const auto first = get(*held.front().second);
        for (const auto& [owner, f] : held)
            if (get(*f) != first)
                return false;
        return true;
    };
    const face& first = *held.front().second;
    if (same([](const face& f) { return f.name; }))
        shownNow.name = first.name;
    if (same([](const face& f) { return f.xscale; }))
        shownNow.scaleX = number(first.xscale);
    if (same([](const face& f) { return f.yscale; }))
        shownNow.scaleY = number(first.yscale);
    if (same([](const face& f) { return f.xoffset; }))
        shownNow.shiftX = number(first.xoffset);
    if (same([](const face& f) { return f.yoffset; }))
        shownNow.shiftY = number(first.yoffset);
    if (same([](const face& f) { return f.rotation; }))
        shownNow.rotate = number(first.rotation);
    // This is the baseline for the next apply, which does not update it itself; call display again
    // after a change.
    lastShown = shownNow;
    return shownNow;
}

// Reports only the first held face that fails the check, in the order the faces were picked.
std::string faceEditor::status() {
    for (const auto& [owner, f] : faces())
        if (const uint32_t kind = faceCheck(*f, 0.1f))
            return errorText(kind);
    return "No error";
}

bool faceEditor::apply(const faceFields& fields, std::string& error) {
    error.clear();
    struct numberField {
        const std::string faceFields::*text;
        const char* caption;
        float face::*value;
    };
    static const numberField numbers[] = {
        {&faceFields::scaleX, "Scale X", &face::xscale},
        {&faceFields::scaleY, "Scale Y", &face::yscale},
        {&faceFields::shiftX, "Shift X", &face::xoffset},
        {&faceFields::shiftY, "Shift Y", &face::yoffset},
        {&faceFields::rotate, "Rotate", &face::rotation},
    };
    // Parse everything first: a bad field refuses the whole Apply.
    std::vector<std::pair<const numberField*, float>> changes;
    for (const numberField& n : numbers) {
        const std::string& text = fields.*n.text;
        // Text equal to what was shown is skipped, so an untouched value is not rewritten from its
        // printed form.
        if (text.empty() || text == lastShown.*n.text)
            continue;
        const auto value = parseNumber(text);
        if (!value) {
            error = std::string(n.caption) + " is not a number: \"" + text + "\"";
            return false;
        }
        changes.emplace_back(&n, *value);
    }
    std::string name = fields.name.substr(0, FACE_NAME_LIMIT);
    const bool rename = !name.empty() && name != lastShown.name;
    const auto held = faces();
    // False with an empty `error` means there was nothing to do; no undo step is made.
    if (held.empty() || (changes.empty() && !rename))
        return false;
    texture* tex = rename ? lookupInArchives(*document, name) : nullptr;

    edit change(*document, "Face edit");
    for (const auto& [original, originalFace] : held) {
        entity* owner = editable(change, original);
        if (!owner)
            continue;
        // The face pointer belongs to the entity before the edit, so its index is looked up there
        // and then used on the copy.
        const int index = original->getBrush().indexOfFace(originalFace);
        face* f = owner->getBrush().faceAt(index);
        if (!f)
            continue;
        for (const auto& [n, value] : changes) {
            // The stored axes already include the old rotation, so they turn only by the
            // difference, and before the new value overwrites it: from 30 to 45 they turn by 15.
            if (n->value == &face::rotation)
                turnAxes(*f, static_cast<double>(value) - f->rotation);
            f->*(n->value) = value;
        }
        if (rename) {
            // A name no archive holds is kept as typed; the face draws the placeholder.
            f->name = name;
            f->tex = tex;
        }
        // Runs once per face, after all values and the texture are in place.
        updateFaceTexCoords(*f);
    }
    change.commit();
    return true;
}

// Changes no face: it answers a copy of the fields with fitted numbers, which take effect only
// through apply.
std::optional<faceFields> faceEditor::fit(const faceFields& fields, std::string& message) {
    const auto held = faces();
    if (held.size() != 1) {
        message = "Fitting only works if one face is selected";
        return std::nullopt;
    }
    if (fields.name.empty())
        return std::nullopt;
    const face& f = *held.front().second;
    // The texture comes from the name in the field, so a name typed but not yet applied is the one
    // fitted.
    const texture* tex = lookupInArchives(*document, fields.name.substr(0, FACE_NAME_LIMIT));
    const auto [width, height] = texturing::projectionSize(tex);
    const texturing::axisPair axes =
        f.axes ? texturing::axisPair{f.axes->s, f.axes->t} : texturing::textureAxes(f.pl.normal);
    std::vector<vec3> points;
    if (f.w)
        for (const windingPoint& wp : f.w->points)
            points.push_back(wp.p);
    const auto r =
        texturing::fitTexture(points, axes, static_cast<int>(width), static_cast<int>(height));
    if (!r) {
        message = "The face is less than one unit wide: there is nothing to fit";
        return std::nullopt;
    }
    faceFields out = fields;
    out.scaleX = floatToText(r->xscale, 1024);
    out.scaleY = floatToText(r->yscale, 1024);
    out.shiftX = number(static_cast<float>(r->xshift));
    out.shiftY = number(static_cast<float>(r->yshift));
    out.rotate = "0";
    return out;
}

// The callback captures `this`, so the editor must stay at the same address while subscribed. The
// count lets arrow notice changes made between two key steps.
faceEditor::faceEditor(mapEntity& map) : document(&map) {
    following = map.subscribe([this](const documentChange&) { ++changes; });
}

faceFields faceEditor::arrow(int key, const faceFields& fields) {
    const bool vertical = key == 0 || key == 1;
    // Keys 0 and 3 add 8 and the others subtract 8; 0 and 1 act on the vertical shift.
    const int step = (key == 0 || key == 3) ? 8 : -8;
    // The same key still held, nothing else changed since its last step: that step is taken back
    // and made again one notch further, so a whole hold is one undo step.
    const bool continuing = holdKey == key && holdChanges == changes &&
                            document->getUndo().stepCount() != 0 && !document->getUndo().canRedo();
    // With Shift X at 16 and key 3 held, the first step gives 24; the second undoes that, raises
    // holdDelta to 16 and gives 32 from the same base.
    if (continuing) {
        document->undoStep();
        holdDelta += step;
        // The baseline goes back with the undo. Otherwise a scale typed before the first step
        // would match the text shown after it, and apply would skip it although the undo had just
        // removed it.
        lastShown = holdShown;
    } else {
        holdKey = key;
        holdDelta = step;
        holdBase = fields;
        holdShown = lastShown;
    }
    faceFields out = holdBase;
    std::string& text = vertical ? out.shiftY : out.shiftX;
    if (!text.empty()) {
        const auto value = parseNumber(text);
        // The fraction is dropped and unreadable text counts as 0, so "12.7" with a delta of 8
        // becomes "20".
        text = std::to_string(static_cast<int>(value ? *value : 0) + holdDelta);
        std::string error;
        apply(out, error);
        // Taken after apply, so that this step's own notifications do not end the hold.
        holdChanges = changes;
        return display();
    }
    // An empty field: each face moves from its own value.
    const auto held = faces();
    if (held.empty())
        return out;
    // The undo above has restored the old offsets, so the full delta is added each time: offsets 0
    // and 5 become 8 and 13, then 16 and 21 on the next held step.
    edit change(*document, "Face edit");
    for (const auto& [original, originalFace] : held) {
        entity* owner = editable(change, original);
        const int index = original->getBrush().indexOfFace(originalFace);
        face* f = owner ? owner->getBrush().faceAt(index) : nullptr;
        if (!f)
            continue;
        (vertical ? f->yoffset : f->xoffset) += static_cast<float>(holdDelta);
        updateFaceTexCoords(*f);
    }
    change.commit();
    holdChanges = changes;
    const faceFields now = display();
    // Only the shifts are refreshed, since this path applied nothing else; other typed fields stay
    // pending. A shift that still differs between faces remains empty.
    out.shiftX = now.shiftX.empty() ? out.shiftX : now.shiftX;
    out.shiftY = now.shiftY.empty() ? out.shiftY : now.shiftY;
    return out;
}

// Takes the faces of the selected entities themselves, without going into their children.
bool faceEditor::selectAllFaces() {
    set.clear();
    for (std::size_t i = 0; i < document->selectionCount(); ++i) {
        entity* e = document->selectionItem(i);
        for (int k = 0; e && k < e->getNumFaces(); ++k)
            set.push_back({document->refTo(e), k});
    }
    return !set.empty();
}

// Works within the faces of the selected entities: with 2 of a cube's 6 faces held, the other 4
// become held. Held faces of unselected entities drop out.
bool faceEditor::invertSelection() {
    const auto now = faces();
    std::vector<held> inverted;
    for (std::size_t i = 0; i < document->selectionCount(); ++i) {
        entity* e = document->selectionItem(i);
        for (int k = 0; e && k < e->getNumFaces(); ++k) {
            const face* f = e->getBrush().faceAt(k);
            const bool in = std::any_of(now.begin(), now.end(),
                                        [&](const auto& pair) { return pair.second == f; });
            if (!in)
                inverted.push_back({document->refTo(e), k});
        }
    }
    set = std::move(inverted);
    return !set.empty();
}

// Adds to the current selection without clearing it. The map itself is never added, but its
// children are searched.
void selectByTexture(entity& e, mapEntity& map, const texture* tex, bool onlyVisible) {
    const bool visible = visibleEntity(e);
    if ((visible || !onlyVisible) && &e != &map && usesTexture(e, tex)) {
        map.getSelection().add(&e);
        // The group is selected as a whole, so its members are not added separately.
        if (closedGroup(e))
            return;
    } else if (onlyVisible && !visible) {
        // A hidden entity hides its whole subtree from this search.
        return;
    }
    for (entity* child : e.getEntityList())
        selectByTexture(*child, map, tex, onlyVisible);
}

namespace {

void collectReplacements(entity& e, const texture* from, bool onlyVisible,
                         std::vector<entityId>& out) {
    const bool visible = visibleEntity(e);
    if (visible || !onlyVisible)
        for (const auto& f : e.getBrush().getFaces())
            if (f->tex == from) {
                // One id per entity is enough, because the replacement goes over all its faces
                // again.
                out.push_back(e.identity());
                break;
            }
    // Only a hidden closed group cuts off its subtree; under any other hidden entity the children
    // are still examined.
    if (onlyVisible && !visible && closedGroup(e))
        return;
    for (entity* child : e.getEntityList())
        collectReplacements(*child, from, onlyVisible, out);
}

} // namespace

int replaceTexture(mapEntity& map, const std::vector<entity*>& roots, const texture* from,
                   texture* to, bool onlyVisible) {
    std::vector<entityId> ids;
    for (entity* root : roots)
        collectReplacements(*root, from, onlyVisible, ids);
    // Leaves before the edit is opened, so a search without matches or a null `to` makes no undo
    // step.
    if (ids.empty() || !to)
        return 0;
    int changed = 0;
    edit change(map, "Replace texture");
    for (entityId id : ids) {
        entity* e = map.findEntity(id);
        entity* copy = e ? editable(change, e) : nullptr;
        if (!copy)
            continue;
        for (const auto& f : copy->getBrush().getFaces())
            if (f->tex == from) {
                f->tex = to;
                // Name and texture pointer change together, and the coordinates are then
                // recomputed for the new texture.
                f->name = to->name;
                refreshTextureCoordinates(*f);
                ++changed;
            }
    }
    change.commit();
    // Counts faces, not entities: a cube with the texture on all six sides adds 6.
    return changed;
}
