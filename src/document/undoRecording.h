#pragma once
// The document operations through which edits record their undo steps, for edits that put
// several kinds of change into one step (CSG, hiding, layer moves). The single-purpose ones are
// members of mapEntity: prepareModify, prepareModifySelection, recordAddition, recordDeletion ...

#include "document/documentEvents.h"
#include "document/undoTool.h"

#include <vector>

class entity;
class mapEntity;

// Replaces each of `entities` that is in the map by a deep copy within `step`: the entity is
// taken out of its list into the step and the copy, which keeps its identity, takes its place in
// that list. The copies
// take their entities' places in the selection, in the marked vertices and as the current layer.
// An entity below another one of the list goes with its ancestor: it answers its counterpart in
// the ancestor's copy. Answers the copies in the order given (none for an entity not in the map).
// `pairs`, when given, receives each replaced top with its copy.
std::vector<entity*> replaceWithCopies(mapEntity& document, undoTool::stepIndex step,
                                       const std::vector<entity*>& entities,
                                       std::vector<documentChange::replacement>* pairs = nullptr);

// Takes each of `entities` that is in the map out of the tree into `step` (an entity below
// another one of the list goes with its ancestor). They leave the selection and the marked
// vertices, and the current layer moves to the first layer when it was taken.
// `taken`, when given, receives the tops taken out.
void takeOutInto(mapEntity& document, undoTool::stepIndex step,
                 const std::vector<entity*>& entities, std::vector<entity*>* taken = nullptr);

// The current layer must be in the map: when it is not, the first layer of the document becomes
// current (none: the document receives new entities itself).
void repairCurrentLayer(mapEntity& document);
