#pragma once
// The transforms applied to a map's selection: the primitives the tools call while they drag
// (translateSelection, transformSelection, scaleSelection, which record nothing) and the commands
// that record one undo step, check their numbers and tell the user when they refuse (Flip, Scale,
// Matrix, Duplicate, Multi Dupe, rotate, skew and taper).
//
// A refused command leaves the map as it was. Matrices that would flatten the selection (a
// determinant near 0), scale factors of 0 and values that are not numbers are refused: they
// would turn brushes into flat or undefined shapes no later check can repair. So is a result
// with a point beyond READABLE_LIMIT on any axis: a saved map must always read back.

#include "geometry/matrix.h"
#include "geometry/vec3.h"

#include <functional>

class mapEntity;

// The reader takes face points up to this far from 0 (beyond it a float no longer holds every
// whole unit).
constexpr float READABLE_LIMIT = 16777216;

// ---- the drag primitives (no undo step: the caller recorded it) ------------------------------

void translateSelection(mapEntity& document, const vec3& v);
// False, with a message and nothing changed, when the matrix is refused.
bool transformSelection(mapEntity& document, const matrix& m, const vec3& centre);
bool scaleSelection(mapEntity& document, const vec3& s, const vec3& centre);

// The box around every selected entity and its children; false when nothing is selected.
bool selectionBounds(const mapEntity& document, vec3& mins, vec3& maxs);

// Whether every point and origin of the selection lies within READABLE_LIMIT; otherwise the
// message "This would move brushes beyond the range a map can hold" is shown. The commands ask
// before they commit, so a refused result is undone with its edit.
bool selectionWithinRange(mapEntity& document);
// Scales the selection from its box into the box toMins..toMaxs (the scale drag), as one step.
bool scaleSelectionToBox(mapEntity& document, const vec3& toMins, const vec3& toMaxs);

// ---- commands: one undo step each, the map marked modified -----------------------------------

// Moves the selection by v (Ctrl+arrow, the translate drag).
bool moveSelection(mapEntity& document, const vec3& v);
// Flip X, Y or Z: mirrors the selection about the centre of its box.
bool flipSelection(mapEntity& document, int axis);
// The Scale dialog's OK: factors (-1 for a ticked flip box) about the anchor.
enum class anchorKind { centre, minimum, maximum };
bool scaleSelectionAbout(mapEntity& document, const vec3& factors, anchorKind anchor);
// The Matrix dialog's OK: the 3 x 3 part about the anchor of column 3, then the translation of
// row 3 (see matrix.h).
bool operateOnSelection(mapEntity& document, const matrix& dialogMatrix);
// The rotate drag: `degrees` about `axis` through `pivot`.
bool rotateSelection(mapEntity& document, int axis, int degrees, const vec3& pivot);
// The skew drag (see skewEntity).
bool skewSelection(mapEntity& document, const vec3& shift, const vec3& m, const vec3& n, int a0,
                   int a1, int a2);

// The planarity check's question ("Illegal vertex (Point off plane)"), asked once; the answers
// are the dialog's button ids.
enum class planarityAnswer { undo = 103, ignore = 104, fan = 151, strip = 152 };
using planarityQuestion = std::function<planarityAnswer()>;

// After a taper or a vertex move: the faces of the selected entities (and their children) whose
// points left their plane. At the first one `ask` decides: undo the last step (the selection and
// the marked vertices are cleared), ignore the rest, or replace that face and every later
// offending one by a fan or a strip of triangles ("There are too many faces on this brush!..."
// when a brush has no room for them). False when the answer was undo.
bool checkPlanarity(mapEntity& document, const planarityQuestion& ask);

// The convexity check's question ("Illegal vertex (Non-convex)"), asked once.
enum class convexityAnswer { repair = 101, undo = 103, ignore = 104 };
using convexityQuestion = std::function<convexityAnswer()>;

// After a taper or a vertex move: every selected entity whose brush is no longer convex. At the
// first one `ask` decides for all: undo the last step, leave them, or repair each (makeConvex:
// the convex pieces become its children). False when the answer was undo.
bool checkConvexity(mapEntity& document, const convexityQuestion& ask);

// The bevel drag: taperEntity on every selected entity (a face left with fewer than 3 distinct
// points goes), then the planarity and convexity checks; "Undo" to either abandons the step,
// clears the selection and answers true.
bool taperSelection(mapEntity& document, float lo0, float lo1, float hi0, float hi1, int a,
                    int bAxis, const vec3& m, const vec3& n, const planarityQuestion& ask,
                    const convexityQuestion& askConvex = {});

// count rounds of copies of the selection, each round moved by v from the one before; the copies
// go into the current layer and replace their originals in the selection. The rounds together
// are one undo step. Refused (message) for a count below 1 or above MAX_DUPLICATES.
constexpr int MAX_DUPLICATES = 1000;
bool duplicateSelection(mapEntity& document, const vec3& v, int count);
// count rounds of copies, each transformed by m about `centre` and then moved by t from the
// copies before; with `follow` the centre moves by t after each round. One undo step.
bool multiDuplicate(mapEntity& document, const matrix& m, vec3 centre, const vec3& t, int count,
                    bool follow);

// The Duplicate command: one copy moved by one grid step on every axis. "Select one or more
// brushes first" when nothing is selected.
bool duplicateCommand(mapEntity& document, float gridStep);
// The Multi Dupe command with the Duplicate dialog's matrix (the repeat count in cell (3, 3)).
bool multiDupeCommand(mapEntity& document, const matrix& dialogMatrix, bool follow);
