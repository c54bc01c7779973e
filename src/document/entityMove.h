#pragma once
// Moving one entity under another, as a drag in the entity tree does: the entity leaves its list
// and goes to the end of the target's child list (the current layer when the target is the
// document itself), as one undo step.

class entity;
class mapEntity;

// Where an entity dropped on `target` goes: the target itself, or for the document its current
// layer (none when it has none).
entity* dropContainer(mapEntity& document, entity* target);

// Whether `moving` may go under `target`. Refused: the document itself (it is the root), the
// entity onto itself, into its own subtree (a cycle that would lose the subtree), onto the entity
// already holding it, and anything not in the map.
bool canMoveInto(mapEntity& document, const entity* moving, entity* target);

// Moves `moving` under `target` when it may; false (nothing changed) otherwise.
bool moveInto(mapEntity& document, entity* moving, entity* target);
