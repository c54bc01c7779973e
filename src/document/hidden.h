#pragma once
// Temporarily hidden entities: the class "hidden" is neither drawn, selectable nor written with
// "Save only visible"; the entity keeps its former "classname" in "XMPoldclassname".

class mapEntity;

// Hides every selected entity that is not hidden yet and clears the selection, as one undo step.
// "Select one or more brushes first" when nothing is selected.
bool hideSelection(mapEntity& document);

// Gives every hidden entity of the document its former class back ("brush" when it kept none),
// as one undo step. False when nothing was hidden.
bool showHidden(mapEntity& document);
