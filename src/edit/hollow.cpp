/*
 * Converts between slider positions, typed text and wall widths, and cuts the selected entities
 * into shells. hollowSelection measures every entity before it opens the edit, so a refusal leaves
 * the document as it was. It then makes a resized copy of each entity and subtracts one from the
 * other, the sign of the width deciding which is cut.
 */
#include "edit/hollow.h"

#include "document/bounds.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/numberText.h"
#include "document/transform.h"
#include "edit/csg.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr int WIDTH_STEP = 32;
constexpr int SLIDER_MIDDLE = 8;

// Every entity with faces in the subtree.
void collectBrushes(const entity& e, std::vector<const brush*>& out) {
    // The pointers lead into the subtree's own brushes, so the subtree must outlive the list.
    if (e.getNumFaces() > 0)
        out.push_back(&e.getBrush());
    for (const entity* child : e.getEntityList())
        collectBrushes(*child, out);
}

// The walls need inner space: every extent must exceed twice the width (and be a real extent).
bool roomForWalls(const entity& e, int width) {
    vec3 lo;
    vec3 hi;
    if (!entityBounds(e, lo, hi))
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        const float size = hi[axis] - lo[axis];
        // The negated test also refuses a NaN size. With width 32 a size of 64 leaves 0 and is
        // refused, while 65 passes.
        if (!(size > 0) || size - 2.0f * static_cast<float>(width) <= 0)
            return false;
    }
    return true;
}

// The copy shrunk (grown for a negative width) by the width on every side, about its box centre.
std::unique_ptr<entity> offsetCopy(const entity& e, int width) {
    std::unique_ptr<entity> c = e.copy();
    vec3 lo;
    vec3 hi;
    // roomForWalls has already found bounds with positive extents for this entity, which the
    // division by size relies on.
    entityBounds(*c, lo, hi);
    vec3 factor{};
    vec3 centre{};
    for (int axis = 0; axis < 3; ++axis) {
        const float size = hi[axis] - lo[axis];
        // Size 128 and width 16 give 96 / 128 = 0.75, so 16 goes from each side; width -16 gives
        // 1.25.
        factor[axis] = (size - 2.0f * static_cast<float>(width)) / size;
        centre[axis] = (lo[axis] + hi[axis]) / 2;
    }
    scaleEntity(*c, factor, centre);
    return c;
}

} // namespace

int hollowWidthForSlider(int position) {
    // Position 9 gives 32; position 8 gives 0, which acceptHollowWidth refuses.
    return WIDTH_STEP * position - 256;
}

int hollowSliderForWidth(std::string_view text) {
    const std::optional<long long> width = leadingNumberText<long long>(text);
    if (!width)
        return SLIDER_MIDDLE;
    // A width of 100 gives 3 + 8 = 11, and -40 gives -1 + 8 = 7. Clamping comes before the
    // narrowing to int, so a huge number ends at the slider's limit.
    const long long position = *width / WIDTH_STEP + SLIDER_MIDDLE;
    return static_cast<int>(std::clamp<long long>(position, HOLLOW_SLIDER_MIN, HOLLOW_SLIDER_MAX));
}

std::optional<int> acceptHollowWidth(std::string_view text) {
    const std::optional<long long> width = wholeNumberText<long long>(text);
    // Parsing as long long lets a number beyond int be caught here instead of being cut short by
    // the cast.
    if (!width || *width == 0 || *width > std::numeric_limits<int>::max() ||
        *width < std::numeric_limits<int>::min()) {
        prompts().messageBox("Cannot continue", "Wall width must be an integer, and not equal to 0",
                             promptButtons::ok, promptIcon::stop);
        return std::nullopt;
    }
    return static_cast<int>(*width);
}

bool hollowSelection(mapEntity& document, int width) {
    if (document.selectionCount() == 0 || width == 0)
        return false;
    for (const entity* e : document.getSelection().items()) {
        if (!roomForWalls(*e, width)) {
            prompts().messageBox("Cannot continue", "Walls too wide for this brush",
                                 promptButtons::ok, promptIcon::stop);
            return false;
        }
    }

    edit change(document, "Hollow");
    change.modifySelection();
    std::vector<entity*> selected = document.getSelection().items();
    csgReport report;
    // Taken by reference so that a replaced solid's slot can be pointed at its successor.
    for (entity*& solid : selected) {
        std::unique_ptr<entity> shell = offsetCopy(*solid, width);
        if (width > 0) {
            std::vector<const brush*> cutters;
            collectBrushes(*shell, cutters);
            for (const brush* c : cutters)
                subtractBrush(*solid, *c, report);
            continue;
        }
        // Outside walls: the grown copy takes the solid's place and the solid is cut out of it.
        entity* parent = solid->parentEntity();
        if (!parent)
            continue;
        entity* grown = shell.get();
        change.forget(solid);
        // `old` keeps the replaced solid alive while the cutters point into it; it is destroyed at
        // the end of this pass.
        std::unique_ptr<entity> old = parent->replaceInTree(solid, std::move(shell));
        change.added(grown);
        std::vector<const brush*> cutters;
        collectBrushes(*old, cutters);
        for (const brush* c : cutters)
            subtractBrush(*grown, *c, report);
        solid = grown;
    }
    entityArray& selection = document.getSelection();
    // Refilled from `selected`, which now names the grown copies in place of the solids that were
    // destroyed.
    selection.clear();
    for (entity* e : selected)
        selection.add(e);
    change.commit();
    reportCsg(report);
    return true;
}
