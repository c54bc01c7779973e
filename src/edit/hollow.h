#pragma once
// Hollowing: the selected solids become shells of a given wall width. A positive width puts the
// walls inside the old outline, a negative one outside it (the old solid is then the hollow
// space). Each object's walls are the pieces left when a copy of it, shrunk (or grown) by the
// width on every side, is cut out of it; they become its children. One undo step.

#include <optional>
#include <string_view>

class mapEntity;

// The "Hollowing" dialog's slider runs over 0..16 and shows the width 32 p - 256.
constexpr int HOLLOW_SLIDER_MIN = 0;
constexpr int HOLLOW_SLIDER_MAX = 16;
constexpr int HOLLOW_SLIDER_START = 9;
constexpr int HOLLOW_WIDTH_START = 32;

int hollowWidthForSlider(int position);
// A typed width moves the slider to width / 32 (toward zero) + 8, held to the slider's range; 8
// when the text is not a number.
int hollowSliderForWidth(std::string_view text);
// The width OK accepts: a whole number other than 0. Otherwise none, after "Wall width must be an
// integer, and not equal to 0".
std::optional<int> acceptHollowWidth(std::string_view text);

// Hollows every selected entity by `width`. Refused with a message, nothing changed, when the
// walls would leave some object no inner space. False when nothing was done.
bool hollowSelection(mapEntity& document, int width);
