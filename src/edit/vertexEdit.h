#pragma once
// Vertex editing ("touch-up"): the corners of the selected brushes, the document's marked
// vertices, and the drag that moves the marked corners and then repairs what the move broke.
//
// A marked vertex names the entity whose own brush has the corner, also when it was marked
// through a selected group or door: the record of a corner must lead to the brush that holds it,
// or a drag could not move it. A record stays while its entity is selected or lies below a
// selected one.

#include "document/mapEntity.h"
#include "edit/selectionTransform.h"
#include "geometry/vec3.h"

#include <vector>

class brush;
class entity;

// Two points closer than this on every axis are one vertex.
constexpr float VERTEX_TOLERANCE = 0.5f;
// At most this many vertices are listed for one brush (32 faces of 64 points).
constexpr std::size_t MAX_BRUSH_VERTICES = 2048;

// The corners of a brush: every winding point, in face order and point order, without a point
// within VERTEX_TOLERANCE of one already listed.
std::vector<vec3> brushVertices(const brush& b);

// Drops the records whose entity is neither selected nor below a selected entity; answers
// whether any went.
bool dropDeadMarks(mapEntity& document);

// Marks every vertex of every selected entity and of everything below it (the marks before are
// cleared); the observers are told.
void markAllVertices(mapEntity& document);
// Marks every vertex of the selection (and below) that was not marked and unmarks the marked.
void invertMarkedVertices(mapEntity& document);
// The vertices of the selection (and below) whose two view-axis coordinates lie in the box
// umin..umax, vmin..vmax (edges included) become marked; unless `keep`, the marks before go.
void markVerticesInBand(mapEntity& document, int uAxis, int vAxis, float umin, float vmin,
                        float umax, float vmax, bool keep);

// The vertex drag: every winding point within VERTEX_TOLERANCE of a marked vertex moves by
// `delta` (each point once, collected brush by brush before any moves), the marks move with
// them, faces left with fewer than 3 distinct points go, and then the planarity and convexity
// checks run over the selection. One undo step; "Undo" in either check gives the map back as it
// was and clears the selection and the marks. A brush that would keep fewer than 4 faces is
// refused with a message ("...would be flattened"): nothing changes. Answers whether the map
// changed.
bool moveMarkedVertices(mapEntity& document, const vec3& delta, const planarityQuestion& ask,
                        const convexityQuestion& askConvex);
