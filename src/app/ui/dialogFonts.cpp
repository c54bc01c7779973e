/*
 * Builds a new font per call, sized in pixels, not points.
 */
#include "app/ui/dialogFonts.h"

QFont titleFont() {
    QFont f("Arial");
    f.setPixelSize(15);
    f.setBold(true);
    f.setItalic(true);
    return f;
}
