/*
 * Supplies a table of named editing operations for tests of undo. Each case has one function that
 * prepares the map, mostly by selecting entities, and a second that performs the edit and returns
 * a bool. The preparation must run first on the same editMap, since the edit works on the
 * selection and current layer it leaves. Entities are picked by index, so the cases depend on the
 * layout of sampleMapText.
 */
#include "support/undoOperations.h"

#include "document/embed.h"
#include "document/groups.h"
#include "document/hidden.h"
#include "document/layers.h"
#include "document/leading.h"
#include "edit/csg.h"
#include "edit/hollow.h"
#include "edit/primitives.h"
#include "edit/selectionTransform.h"

#include <array>
#include <map>

namespace {

// Clears first, so the operation sees exactly the entities listed.
void select(editMap& m, std::initializer_list<entity*> entities) {
    m.doc->getSelection().clear();
    for (entity* e : entities)
        m.doc->getSelection().add(e);
}

// A brush put into the current layer without an undo step: part of the map the case starts from.
entity* addBrush(editMap& m, vec3 s, vec3 d) {
    auto e = std::make_unique<entity>();
    // Built without a texture, so the faces are given a name by hand below.
    makeCuboid(e->getBrush(), s, d, nullptr);
    for (const auto& f : e->getBrush().getFaces())
        f->name = "cut";
    // The document takes ownership; the returned pointer is how the caller can go on to select the
    // brush.
    entity* added = m.doc->addChild(std::move(e));
    added->resolveClasses(*m.doc->getClassList());
    return added;
}

enum class shape { cuboid, wedge, column, pyramid, sphere, hemisphere };

// Unlike addBrush, this records the addition, because here creating the entity is the edit to be
// undone. The entity is added whatever the builder reports, and that report is the result.
bool createPrimitive(editMap& m, shape kind) {
    auto e = std::make_unique<entity>();
    vec3 s{300, 300, 0};
    // The negative x makes the shape run backwards from `s` on that axis, so the builders are not
    // just given the simple case of a box growing in the positive direction.
    vec3 d{-64, 48, 32};
    texture* tex = nullptr;
    brush& b = e->getBrush();
    bool made = false;
    switch (kind) {
    case shape::cuboid:
        made = makeCuboid(b, s, d, tex);
        break;
    case shape::wedge:
        made = makeWedge(b, s, d, tex);
        break;
    case shape::column:
        made = makeColumn(b, s, d, tex, 7);
        break;
    case shape::pyramid:
        made = makePyramid(b, s, d, tex, 5);
        break;
    case shape::sphere:
        made = makeSphere(b, s, d, tex, 8, 4);
        break;
    case shape::hemisphere:
        made = makeHemisphere(b, s, d, tex, 7, 4);
        break;
    }
    for (const auto& f : b.getFaces())
        f->name = "prim";
    entity* added = m.doc->addChild(std::move(e));
    added->resolveClasses(*m.doc->getClassList());
    // Comes last, when the entity is in the document and has its classes.
    m.doc->recordAddition(added);
    return made;
}

// Packs the arguments of a multiple duplication into one matrix: the bottom row holds the offset
// (0, 0, 16), and the corner, 1 in an identity matrix, holds the count. It is therefore not an
// ordinary transform.
matrix dupeMatrix(float count) {
    matrix m = matrix::identity(4);
    m(3, 0) = 0;
    m(3, 1) = 0;
    m(3, 2) = 16;
    m(3, 3) = count;
    return m;
}

} // namespace

const std::vector<operationCase>& undoOperationCases() {
    // Built on the first call and kept until the program ends, so the returned reference and
    // pointers to its cases stay valid.
    static const std::vector<operationCase> all = {
        {"move",
         [](editMap& m) {
             // A plain brush together with the door, whose brushes are its children, so the move
             // has to reach one level further down.
             select(m, {&m.at(0, 0), &m.at(0, 2)});
         },
         [](editMap& m) {
             return moveSelection(*m.doc, {16, 0, 8});
         }},
        {"scale",
         [](editMap& m) {
             // The light has an origin but no brushes, so this case covers both kinds of geometry.
             select(m, {&m.at(0, 2), &m.at(0, 3)});
         },
         [](editMap& m) {
             return scaleSelectionAbout(*m.doc, {2, 0.5f, 1}, anchorKind::centre);
         }},
        {"flip",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 3)});
         },
         [](editMap& m) { return flipSelection(*m.doc, 0); }},
        {"rotate", [](editMap& m) { select(m, {&m.at(0, 2)}); },
         [](editMap& m) {
             return rotateSelection(*m.doc, 2, 90, {0, 0, 0});
         }},
        {"matrix", [](editMap& m) { select(m, {&m.at(0, 1)}); },
         [](editMap& m) {
             matrix d = matrix::identity(4);
             // An off-diagonal term together with an offset in the bottom row, so the matrix is
             // more than a plain move or scale.
             d(0, 1) = 0.5f;
             d(3, 0) = 16;
             return operateOnSelection(*m.doc, d);
         }},
        {"skew", [](editMap& m) { select(m, {&m.at(0, 0)}); },
         [](editMap& m) {
             // The two corners (0, 0, 0) and (64, 64, 64) are the bounds of the selected brush and
             // have to match it.
             return skewSelection(*m.doc, {16, 0, 0}, {0, 0, 0}, {64, 64, 64}, 2, 1, 2);
         }},
        {"taper", [](editMap& m) { select(m, {&m.at(0, 0)}); },
         [](editMap& m) {
             // The callback answers the planarity question at once, so no dialog is needed; the
             // corners are again the bounds of the selected brush.
             return taperSelection(*m.doc, 0, 16, 64, 48, 0, 2, {0, 0, 0}, {64, 64, 64},
                                   [] { return planarityAnswer::fan; });
         }},
        {"duplicate",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 2)});
         },
         [](editMap& m) { return duplicateCommand(*m.doc, 16); }},
        {"multi-duplicate", [](editMap& m) { select(m, {&m.at(0, 1)}); },
         [](editMap& m) { return multiDupeCommand(*m.doc, dupeMatrix(3), true); }},
        {"cuboid", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::cuboid); }},
        {"wedge", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::wedge); }},
        {"column", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::column); }},
        {"pyramid", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::pyramid); }},
        {"sphere", [](editMap&) {}, [](editMap& m) { return createPrimitive(m, shape::sphere); }},
        {"hemisphere", [](editMap&) {},
         [](editMap& m) { return createPrimitive(m, shape::hemisphere); }},
        {"subtract",
         [](editMap& m) {
             // Must come before addBrush, which puts the new brush into the current layer. The
             // cutter thus lies in "details" while the brushes it cuts are in "walls".
             m.doc->setCurrentLayer(&m.layer(1));
             // The cutter starts at x = 48, inside the first brush, which ends at 64, and reaches
             // beyond the second, which ends at 192. Both are cut by one operation.
             select(m, {addBrush(m, {48, 16, 16}, {224, 32, 32})});
         },
         [](editMap& m) { return subtractSelection(*m.doc); }},
        {"intersect",
         [](editMap& m) {
             // Starts inside the first brush, so the two overlap from 32 to 64 on each axis and
             // the intersection is not empty.
             entity* other = addBrush(m, {32, 32, 32}, {64, 64, 64});
             select(m, {&m.at(0, 0), other});
         },
         [](editMap& m) { return intersectSelection(*m.doc); }},
        {"hollow",
         [](editMap& m) {
             // Two brushes in one step. The width is 16 here and -16 in the next case, where the
             // sign selects the outward direction.
             select(m, {&m.at(0, 0), &m.at(0, 1)});
         },
         [](editMap& m) { return hollowSelection(*m.doc, 16); }},
        {"hollow outward", [](editMap& m) { select(m, {&m.at(0, 0)}); },
         [](editMap& m) { return hollowSelection(*m.doc, -16); }},
        {"hide",
         [](editMap& m) {
             select(m, {&m.at(0, 0), &m.at(0, 3)});
         },
         [](editMap& m) { return hideSelection(*m.doc); }},
        {"show",
         [](editMap& m) {
             select(m, {&m.at(0, 1), &m.at(0, 2)});
             // Hiding belongs to the preparation, so that showHidden has a brush and a door to
             // bring back.
             hideSelection(*m.doc);
         },
         [](editMap& m) { return showHidden(*m.doc); }},
        {"move to layer",
         [](editMap& m) {
             m.doc->setCurrentLayer(&m.layer(1));
             // The last entity is already in the target layer, so the selection mixes entities
             // that must move with one that need not.
             select(m, {&m.at(0, 0), &m.at(0, 2), &m.at(1, 0)});
         },
         [](editMap& m) { return moveSelectionToCurrentLayer(*m.doc); }},
        {"insert layer", [](editMap&) {},
         [](editMap& m) { return insertLayer(*m.doc) != nullptr; }},
        {"group insert", [](editMap&) {},
         [](editMap& m) {
             // A throwaway list of recent names that insertGroup requires; it ends with this call.
             std::array<std::string, 8> recent;
             // Replaces reading a file: path and flags are ignored and a fixed map with one filled
             // and one empty layer is returned. It uses the map's own resources, so whatever the
             // inserted entities point into lives as long as the map.
             auto read = [&m](const std::string&, uint32_t) {
                 return readMapText(worldspawnText(layerText("a", cuboidText(0, 0, 0, 8, 8, 8)) +
                                                   layerText("b", "")),
                                    m.resources)
                     .document;
             };
             return insertGroup(*m.doc, "door.xmp", read, recent);
         }},
        {"embed", [](editMap&) {},
         [](editMap& m) {
             // Here the brush sits directly in the worldspawn, so the embedded map has no layers,
             // unlike the group above.
             auto read = [&m](const std::string&, uint32_t) {
                 return readMapText(worldspawnText(cuboidText(0, 0, 0, 8, 8, 8)), m.resources)
                     .document;
             };
             return embedMap(*m.doc, "room.map", read);
         }},
        {"set as leading", [](editMap&) {},
         [](editMap& m) { return setLeading(*m.doc, &m.at(0, 1), nullptr) != &m.at(0, 1); }},
        {"delete",
         [](editMap& m) {
             select(m, {&m.at(0, 1), &m.at(0, 2)});
         },
         [](editMap& m) {
             // The call gives no result to pass on, so the case reports success itself.
             m.doc->recordDeletionOfSelection();
             return true;
         }},
    };
    return all;
}
