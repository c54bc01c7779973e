/*
 * Computes window places by integer arithmetic alone, and names a 2D view's kind from its axes.
 */
#include "views/windowArrangement.h"

windowRect arrangeRect(arrangement kind, arrangedWindow window, int w, int h) {
    const int w2 = w / 2, h2 = h / 2, h3 = h / 3, h23 = 2 * h / 3;
    // The enum value indexes the tables below, so their rows must stay in the order topView,
    // sideView, otherView, camera.
    const auto index = static_cast<int>(window);
    switch (kind) {
    case arrangement::quarters: {
        const windowRect r[] = {{0, 0, w2, h2}, {w2, 0, w2, h2}, {0, h2, w2, h2}, {w2, h2, w2, h2}};
        return r[index];
    }
    case arrangement::xyLarge: {
        // Divisions round down: at h = 100 the stacked windows start at 0, 33 and 66, each 33
        // high.
        const windowRect r[] = {
            {0, 0, w2, h}, {w2, 0, w2, h3}, {w2, h3, w2, h3}, {w2, h23, w2, h3}};
        return r[index];
    }
    case arrangement::large3D: {
        const windowRect r[] = {
            {w2, 0, w2, h3}, {w2, h3, w2, h3}, {w2, h23, w2, h3}, {0, 0, w2, h}};
        return r[index];
    }
    }
    return {};
}

arrangedWindow arrangedViewKind(int horizontalAxis, int verticalAxis) {
    if (horizontalAxis == 0 && verticalAxis == 1)
        return arrangedWindow::topView;
    if (horizontalAxis == 1 && verticalAxis == 2)
        return arrangedWindow::sideView;
    return arrangedWindow::otherView;
}
