#pragma once
// What the 2D views take from the editor's settings. The drawing code works with plain values
// (drawSettings), so it does not depend on the options record.

#include "views/mapDrawing.h"

class options;

drawSettings drawSettingsFromOptions(const options& o);
