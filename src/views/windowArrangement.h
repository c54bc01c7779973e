#pragma once
// The window arrangements of a map's windows (Quarters, XY Large, 3D Large): where the 2D views
// and the camera go inside the frame's client area. Plain arithmetic: each view answers its own
// place, and the frame lays out its windows with the same rectangles.

struct windowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const windowRect&) const = default;
};

// Window arrangements of a map's windows inside an area of W x H.
enum class arrangement { quarters, xyLarge, large3D };
enum class arrangedWindow { topView, sideView, otherView, camera };
windowRect arrangeRect(arrangement kind, arrangedWindow window, int w, int h);
// The kind of a 2D view by its axes: X/Y the top view, Y/Z the side view, anything else other.
arrangedWindow arrangedViewKind(int horizontalAxis, int verticalAxis);
