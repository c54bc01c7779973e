/*
 * Moves, scales, mirrors, rotates, skews, tapers and copies the selected entities. A command first
 * tests its numbers with the small check helpers, then opens an edit, changes the entities one by
 * one and lets the result be judged before it commits. Leaving a command without a commit abandons
 * the edit, so an early return is how it backs out. The drag functions open no edit of their own,
 * which lets the commands reuse them inside one that is already open. Taper also runs the
 * planarity and convexity checks, which may ask the user and can reject the step.
 */
#include "edit/selectionTransform.h"

#include "document/bounds.h"
#include "document/brushBuild.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/transform.h"
#include "edit/csg.h"
#include "edit/mapCheck.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A determinant this small flattens a brush of any size used in a map into a sliver thinner
// than the point tolerance.
constexpr double MIN_DETERMINANT = 1e-6;

// Returns false so that a check can show its message and fail in a single return statement.
bool refuse(const char* caption, const char* text) {
    prompts().messageBox(caption, text, promptButtons::ok, promptIcon::stop);
    return false;
}

bool finite(const vec3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The sign of the determinant is ignored: a mirror has determinant -1 and is accepted.
bool usableMatrix(const matrix& m) {
    if (!m.isFinite())
        return refuse("Cannot continue", "The matrix must hold numbers only");
    // Written as a negated >= so that a NaN determinant, which compares false with everything, is
    // refused too. A scale of 0.1 on all three axes gives 0.001 and passes; 0.001 on all three
    // gives 1e-9 and is refused.
    if (!(std::fabs(m.determinant()) >= MIN_DETERMINANT))
        return refuse("Cannot continue",
                      "This matrix would flatten the selection (its determinant is 0)");
    return true;
}

// Negative factors pass: they mirror the selection along that axis.
bool usableFactors(const vec3& s) {
    for (float f : s)
        if (!std::isfinite(f) || f == 0)
            return refuse("Cannot continue", "Scale factors must be numbers other than 0");
    return true;
}

bool usableVector(const vec3& v) {
    if (!finite(v))
        return refuse("Cannot continue", "The values must be numbers");
    return true;
}

bool usableCount(int count) {
    if (count < 1 || count > MAX_DUPLICATES)
        return refuse("Cannot continue", "The number of duplications must be between 1 and 1000");
    return true;
}

// Guards the indexing of vec3 and matrix cells by axis. It shows no message, so a command given a
// bad axis just returns false.
bool validAxis(int axis) {
    return axis >= 0 && axis < 3;
}

// The selected entities as a fixed list: operations that replace entities change the selection.
std::vector<entity*> selected(mapEntity& document) {
    return document.getSelection().items();
}

// The 3 x 3 part of a dialog matrix.
matrix linearPart(const matrix& m) {
    // The dialog matrix also carries the anchor, the translation and the repeat count in its last
    // row and column. They are left behind here so that the determinant test and the transform see
    // the linear part alone.
    matrix out(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out(r, c) = m(r, c);
    return out;
}

// Checks one brush's faces from `start`; answers whether the check goes on.
bool checkBrushPlanarity(brush& b, const planarityQuestion& ask,
                         std::optional<planarityAnswer>& answer) {
    // The loop header does not step i: a face that passes steps it below, while a replaced one
    // leaves it in place. The face count is read again on each pass because a fan or strip adds
    // faces.
    for (int i = 0; i < b.getNumFaces();) {
        face& f = *b.faceAt(i);
        if (faceCheck(f, NORMAL_CHECK_TOLERANCE) != errorKind::pointOffPlane) {
            ++i;
            continue;
        }
        // The answer is held by the caller and shared by the whole selection, so the question
        // comes up once, at the first offending face. Without a question function the faces are
        // left as they are.
        if (!answer)
            answer = ask ? ask() : planarityAnswer::ignore;
        switch (*answer) {
        case planarityAnswer::undo:
            return false;
        case planarityAnswer::fan:
        case planarityAnswer::strip: {
            const bool replaced = *answer == planarityAnswer::fan ? fanFace(b, f) : stripFace(b, f);
            if (!replaced) {
                prompts().messageBox("Cannot continue",
                                     "There are too many faces on this brush! Cannot correct "
                                     "point off plane error. You must attempt to correct it "
                                     "yourself, or delete the brush.",
                                     promptButtons::ok, promptIcon::stop);
                // Steps past a face that could not be split; otherwise the loop would test it
                // again and repeat the message without end.
                ++i;
            }
            // Replaced: the face's place now holds its first triangle, which is tested next.
            break;
        }
        case planarityAnswer::ignore:
        default:
            // Ignoring ends the whole check just as undo does; checkPlanarity tells the two apart
            // by looking at the answer.
            return false;
        }
    }
    return true;
}

// Points of any precision (face points may be kept as read).
template <typename point> bool pointReadable(const point& p) {
    // The test is a negated <= so that NaN fails as well as infinity. The limit itself passes:
    // 16777216 is accepted, 16777218 is not.
    for (const auto c : p)
        if (!(std::fabs(static_cast<double>(c)) <= static_cast<double>(READABLE_LIMIT)))
            return false;
    return true;
}

// Tests the origin, the points of the faces and the corners of their windings, then the children
// in the same way. Points and windings are tested separately because a corner can lie further out
// than the points kept for its face.
bool entityReadable(const entity& e) {
    if (e.hasOrigin() && !pointReadable(e.origin))
        return false;
    for (const auto& f : e.getBrush().getFaces()) {
        for (const auto& p : f->points)
            if (!pointReadable(p))
                return false;
        // A face without a winding is judged by its points alone.
        if (f->w)
            for (const windingPoint& p : f->w->points)
                if (!pointReadable(p.p))
                    return false;
    }
    for (const entity* child : e.getEntityList())
        if (!entityReadable(*child))
            return false;
    return true;
}

// A face whose points ran together (a bevelled corner pushed onto the far side) has no surface.
void dropFlatFaces(entity& e) {
    brush& b = e.getBrush();
    // Counts down so that taking a face out does not shift one still to be tested. Of faces 0 to
    // 5, dropping 4 moves 5 into its place, but 5 has been dealt with already.
    for (int i = b.getNumFaces(); i-- > 0;) {
        const face& f = *b.faceAt(i);
        // A face that has no winding is kept, as there are no corners to count.
        if (f.w && f.w->points.size() < 3)
            b.takeFaceAt(i);
    }
    for (entity* child : e.getEntityList())
        dropFlatFaces(*child);
}

// Goes depth first: the entity's own brush, then its children. A false from any level is passed
// straight up, so no later brush is looked at.
bool checkEntityPlanarity(mapEntity& document, entity& e, const planarityQuestion& ask,
                          std::optional<planarityAnswer>& answer) {
    if (!checkBrushPlanarity(e.getBrush(), ask, answer))
        return false;
    for (entity* child : e.getEntityList())
        if (!checkEntityPlanarity(document, *child, ask, answer))
            return false;
    return true;
}

} // namespace

// Makes no check of its own; moveSelection and operateOnSelection test the vector before they call
// it.
void translateSelection(mapEntity& document, const vec3& v) {
    for (entity* e : selected(document))
        translateEntity(*e, v);
}

// Both checks come before the loop, so a refusal cannot leave some entities transformed and others
// not.
bool transformSelection(mapEntity& document, const matrix& m, const vec3& centre) {
    if (!usableMatrix(m) || !usableVector(centre))
        return false;
    for (entity* e : selected(document))
        transformEntity(*e, m, centre);
    return true;
}

bool scaleSelection(mapEntity& document, const vec3& s, const vec3& centre) {
    if (!usableFactors(s) || !usableVector(centre))
        return false;
    for (entity* e : selected(document))
        scaleEntity(*e, s, centre);
    return true;
}

bool selectionBounds(const mapEntity& document, vec3& mins, vec3& maxs) {
    // The start values are inside out so that min and max can take over the boxes found. Entities
    // without a box are skipped; if none has one, the result is false and these start values are
    // left in mins and maxs, which then describe no box.
    mins = {99999, 99999, 99999};
    maxs = {-99999, -99999, -99999};
    bool any = false;
    for (std::size_t i = 0; i < document.selectionCount(); ++i) {
        vec3 lo;
        vec3 hi;
        if (!entityBounds(*document.selectionItem(i), lo, hi))
            continue;
        any = true;
        for (int axis = 0; axis < 3; ++axis) {
            mins[axis] = std::min(mins[axis], lo[axis]);
            maxs[axis] = std::max(maxs[axis], hi[axis]);
        }
    }
    return any;
}

// Stops at the first entity out of range, so the message appears once however many are affected.
bool selectionWithinRange(mapEntity& document) {
    for (const entity* e : selected(document))
        if (!entityReadable(*e))
            return refuse("Cannot continue",
                          "This would move brushes beyond the range a map can hold");
    return true;
}

namespace {

// The step is committed when the selection stays within range; otherwise it is abandoned.
bool commitWithinRange(edit& change) {
    // Tests the result rather than the input, because a modest factor can still carry a distant
    // point over the limit: 10000000 scaled by 2 about 0 gives 20000000.
    if (!selectionWithinRange(change.document()))
        return false;
    change.commit();
    return true;
}

} // namespace

bool scaleSelectionToBox(mapEntity& document, const vec3& toMins, const vec3& toMaxs) {
    vec3 mins;
    vec3 maxs;
    // An empty selection fails here silently, before any message about the numbers.
    if (!selectionBounds(document, mins, maxs) || !usableVector(toMins) || !usableVector(toMaxs))
        return false;
    edit change(document, "Scale");
    change.modifySelection();
    // Entities are scaled from the box of the whole selection, not their own, which keeps their
    // places relative to each other. Going from 0..64 to 0..128, a brush at 16..32 ends at 32..64.
    // The box is measured before the loop because scaling the first entity would already change
    // it.
    for (entity* e : selected(document))
        scaleEntityToBox(*e, mins, maxs, toMins, toMaxs);
    return commitWithinRange(change);
}

bool moveSelection(mapEntity& document, const vec3& v) {
    if (document.selectionCount() == 0 || !usableVector(v))
        return false;
    edit change(document, "Move");
    // The edit is told what will change before anything does, so that it can put the entities back
    // if the step is abandoned. The other commands that alter entities in place keep this order.
    change.modifySelection();
    translateSelection(document, v);
    return commitWithinRange(change);
}

bool flipSelection(mapEntity& document, int axis) {
    vec3 mins;
    vec3 maxs;
    if (!validAxis(axis) || !selectionBounds(document, mins, maxs))
        return false;
    // The identity with -1 on one axis reflects that coordinate about the centre. For a box from 0
    // to 64 the centre is 32 and a point at 10 goes to 32 - (10 - 32) = 54, so the box itself
    // stays where it is.
    matrix m = matrix::identity(3);
    m(axis, axis) = -1;
    const vec3 centre = scale(add(mins, maxs), 0.5f);
    edit change(document, "Flip");
    change.modifySelection();
    if (!transformSelection(document, m, centre))
        return false;
    return commitWithinRange(change);
}

bool scaleSelectionAbout(mapEntity& document, const vec3& factors, anchorKind anchor) {
    vec3 mins;
    vec3 maxs;
    if (!selectionBounds(document, mins, maxs) || !usableFactors(factors))
        return false;
    // The minimum is the default. The centre is cut to whole units toward 0, unlike the exact one
    // used for a flip: a box from -8 to 3 has its middle at -2.5 and is scaled about -2.
    vec3 at = mins;
    if (anchor == anchorKind::maximum)
        at = maxs;
    else if (anchor == anchorKind::centre)
        for (int axis = 0; axis < 3; ++axis)
            at[axis] = std::trunc((mins[axis] + maxs[axis]) / 2);
    edit change(document, "Scale");
    change.modifySelection();
    if (!scaleSelection(document, factors, at))
        return false;
    return commitWithinRange(change);
}

bool operateOnSelection(mapEntity& document, const matrix& dialogMatrix) {
    if (document.selectionCount() == 0)
        return false;
    const matrix m = linearPart(dialogMatrix);
    if (!usableMatrix(m) || !usableVector(dialogMatrix.anchor()) ||
        !usableVector(dialogMatrix.translation()))
        return false;
    edit change(document, "Operate");
    change.modifySelection();
    // The translation comes second so that the matrix does not act on it: a point at 10, scaled by
    // 2 about 0 and moved by 5, ends at 25, not 30. The result needs no test because the matrix
    // and the anchor passed the same checks above.
    transformSelection(document, m, dialogMatrix.anchor());
    translateSelection(document, dialogMatrix.translation());
    return commitWithinRange(change);
}

bool rotateSelection(mapEntity& document, int axis, int degrees, const vec3& pivot) {
    if (document.selectionCount() == 0 || !validAxis(axis) || !usableVector(pivot))
        return false;
    edit change(document, "Rotate");
    change.modifySelection();
    // A refusal returns while the edit is open, which drops the step uncommitted.
    if (!transformSelection(document, matrix::rotation(axis, degrees), pivot))
        return false;
    return commitWithinRange(change);
}

bool skewSelection(mapEntity& document, const vec3& shift, const vec3& m, const vec3& n, int a0,
                   int a1, int a2) {
    if (document.selectionCount() == 0 || !validAxis(a0) || !validAxis(a1) || !validAxis(a2) ||
        !usableVector(shift) || !usableVector(m) || !usableVector(n))
        return false;
    // The box m..n needs an extent along all three given axes. An exact match is refused, while n
    // below m passes.
    for (int axis : {a0, a1, a2})
        if (n[axis] == m[axis])
            return refuse("Cannot continue", "The box to skew has no extent");
    edit change(document, "Skew");
    change.modifySelection();
    for (entity* e : selected(document))
        skewEntity(*e, shift, m, n, a0, a1, a2);
    return commitWithinRange(change);
}

bool checkPlanarity(mapEntity& document, const planarityQuestion& ask) {
    // Declared outside the loop so that one answer serves all the selected entities.
    std::optional<planarityAnswer> answer;
    for (entity* e : selected(document)) {
        // A false here means the check ended early, through undo or ignore. Just undo is reported
        // as false, so a caller may still commit after ignore.
        if (!checkEntityPlanarity(document, *e, ask, answer))
            return !(answer && *answer == planarityAnswer::undo);
    }
    return true;
}

bool checkConvexity(mapEntity& document, const convexityQuestion& ask) {
    std::optional<convexityAnswer> answer;
    for (entity* e : selected(document)) {
        // An entity without faces has no shape to judge. Children are not visited here, unlike in
        // checkPlanarity.
        if (e->getNumFaces() == 0 || isConvex(e->getBrush()))
            continue;
        // After ignore the loop runs on without changing anything; after repair it also mends the
        // non-convex entities still to come.
        if (!answer)
            answer = ask ? ask() : convexityAnswer::ignore;
        if (*answer == convexityAnswer::undo)
            return false;
        if (*answer == convexityAnswer::repair)
            makeConvex(*e);
    }
    return true;
}

bool taperSelection(mapEntity& document, float lo0, float lo1, float hi0, float hi1, int a,
                    int bAxis, const vec3& m, const vec3& n, const planarityQuestion& ask,
                    const convexityQuestion& askConvex) {
    if (document.selectionCount() == 0 || !validAxis(a) || !validAxis(bAxis) || !usableVector(m) ||
        !usableVector(n))
        return false;
    if (!std::isfinite(lo0) || !std::isfinite(lo1) || !std::isfinite(hi0) || !std::isfinite(hi1))
        return refuse("Cannot continue", "The values must be numbers");
    if (n[a] == m[a] || n[bAxis] == m[bAxis])
        return refuse("Cannot continue", "The box to taper has no extent");
    // Set inside the inner block and read after it: the edit must have ended, and an abandoned one
    // must have put the map back, before the selection is cleared.
    bool kept = false;
    {
        edit change(document, "Taper");
        change.modifySelection();
        for (entity* e : selected(document)) {
            taperEntity(*e, lo0, lo1, hi0, hi1, a, bAxis, m, n);
            dropFlatFaces(*e);
        }
        // The range is tested before the questions, so the user is not asked about a result that
        // is refused anyway.
        if (!selectionWithinRange(document))
            return false;
        // "Undo" to either question: the edit is abandoned and the map is as it was.
        kept = checkPlanarity(document, ask) && checkConvexity(document, askConvex);
        if (kept)
            change.commit();
    }
    if (!kept) {
        document.getSelection().clear();
        document.markedVertices.clear();
        document.selectionChanged();
    }
    return true;
}

bool duplicateSelection(mapEntity& document, const vec3& v, int count) {
    if (document.selectionCount() == 0 || !usableVector(v) || !usableCount(count))
        return false;
    edit change(document, "Duplicate");
    std::vector<entity*> current = selected(document);
    for (int round = 0; round < count; ++round) {
        // Each entry is taken by reference and replaced by its copy, so the next round copies the
        // copies and the offset adds up. With v = (8, 0, 0) and a count of 3, an entity at x = 0
        // gets copies at 8, 16 and 24.
        for (entity*& e : current) {
            entity* copy = change.add(e->copy());
            translateEntity(*copy, v);
            e = copy;
        }
    }
    entityArray& selection = document.getSelection();
    // The list now holds the last round alone, so the originals and the earlier copies end up
    // unselected.
    selection.clear();
    for (entity* e : current)
        selection.add(e);
    return commitWithinRange(change);
}

bool multiDuplicate(mapEntity& document, const matrix& m, vec3 centre, const vec3& t, int count,
                    bool follow) {
    if (document.selectionCount() == 0 || !usableMatrix(m) || !usableVector(centre) ||
        !usableVector(t) || !usableCount(count))
        return false;
    edit change(document, "Duplicate");
    std::vector<entity*> current = selected(document);
    for (int round = 0; round < count; ++round) {
        for (entity*& e : current) {
            entity* copy = change.add(e->copy());
            // The matrix acts on a copy of the previous round's entity, so it compounds: a scale
            // of 2 gives 2, 4 and 8 times the original size over three rounds.
            transformEntity(*copy, m, centre);
            translateEntity(*copy, t);
            e = copy;
        }
        // Moving the centre along keeps it in the same place relative to the copies. With t = (64,
        // 0, 0) and a centre at x = 0, the rounds use 0, 64 and 128; without follow they all use
        // 0.
        if (follow)
            centre = add(centre, t);
    }
    entityArray& selection = document.getSelection();
    selection.clear();
    for (entity* e : current)
        selection.add(e);
    return commitWithinRange(change);
}

bool duplicateCommand(mapEntity& document, float gridStep) {
    if (document.selectionCount() == 0)
        return refuse("Cannot continued", "Select one or more brushes first");
    // A grid step of 16 moves the copy by (16, 16, 16). A step that is not a number is refused by
    // duplicateSelection.
    return duplicateSelection(document, {gridStep, gridStep, gridStep}, 1);
}

bool multiDupeCommand(mapEntity& document, const matrix& dialogMatrix, bool follow) {
    if (document.selectionCount() == 0)
        return refuse("Cannot continued", "Select one or more brushes first");
    const float count = dialogMatrix.repeatCount();
    // Tested as a float because converting NaN or a value too large for an int is undefined. The
    // call with 0 is made for its message and its false. A fraction is dropped further down, so
    // 2.7 gives 2 rounds.
    if (!std::isfinite(count) || count < 1 || count > MAX_DUPLICATES)
        return usableCount(0);
    return multiDuplicate(document, linearPart(dialogMatrix), dialogMatrix.anchor(),
                          dialogMatrix.translation(), static_cast<int>(std::trunc(count)), follow);
}
