#pragma once
// The leading group: the part of the map the views show alone. The views and the 3D camera keep
// their root entity themselves; these operations do the document's part and answer the new root.
// The leading state (group state 2) is not saved: every map is read with all groups closed.

class entity;
class mapEntity;

// Makes `target` the root the views show. A single brush or point entity (faces, or no children)
// is first wrapped in a new entity named "Leading group" that takes its place in the tree and
// stays there afterwards (one undo step). `currentRoot`, the root the views show now, goes back
// from group state 2 to 1; the new root goes from 1 to 2 when its class reports it closed. The
// selection is cleared. Answers the new root (the document for the whole map).
//
// After an undo or redo the views must check that their root is still in the map (an undone
// wrap takes the "Leading group" out) and go back to the map when it is not.
entity* setLeading(mapEntity& document, entity* target, entity* currentRoot);

// Back to the whole map: setLeading on the document itself.
entity* backToMap(mapEntity& document, entity* currentRoot);
