/*
 * Copies editor options into the drawing code's plain settings, where any nonzero number sets a
 * flag and the largeness passes through unchanged.
 */
#include "app/viewSetup.h"

#include "app/options.h"

drawSettings drawSettingsFromOptions(const options& o) {
    drawSettings s;
    s.blackBack = o.blackBack != 0;
    s.entityNames = o.entityNames != 0;
    s.lightRadius = o.drawLightRadius != 0;
    s.forceLinks = o.forceEntityLinks != 0;
    s.templates = o.drawTemplates != 0;
    s.largeness = o.largeness;
    s.meanFlatColour = o.mipType != 0;
    return s;
}
