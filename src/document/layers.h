#pragma once
// Layers: the document's direct children, each holding part of the map. New entities go into the
// current layer.

class entity;
class mapEntity;

// A layer is an entity whose "classname" is "layer" in any case; the document's direct children
// that are layers are the map's layers.
bool isLayer(const entity& e);

// Appends a new layer (not named, shown, unlocked, coloured 0.8 0.1 0.1) to the document's own
// list; the current layer stays. One undo step.
entity* insertLayer(mapEntity& document);

// Moves every selected entity that is not already inside the current layer into it, as one undo
// step. False when nothing is selected or there is no current layer.
bool moveSelectionToCurrentLayer(mapEntity& document);
