#pragma once
// The tools on a map read from text, with three views of headless windows in one list and the
// scripted window side: top (X, Y), front (X, Z) and side (Y, Z), 400 x 300 pixels each at one
// map unit per pixel, the map's (0, 0) in the middle of each, grid 16. The mouse is driven in
// map units of a view.

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "support/fakeToolHost.h"
#include "tools/toolSet.h"
#include "views/pos.h"
#include "views/viewContext.h"
#include "views/viewList.h"

#include <memory>
#include <string>

inline const char* const TOOL_QC =
    "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n~ 2\nA light.\n*/\n"
    "/*QUAKED info_player_start (1 0 0) (-16 -16 -24) (16 16 32)\n*/\n"
    "/*QUAKED func_door (0 .5 .8) ?\n*/\n";

struct toolBench {
    fakePrompts prompts;
    entityClassList classes;
    fakeResources resources;
    std::unique_ptr<mapEntity> doc;
    viewContext context;
    fakeToolHost host;
    std::unique_ptr<toolSet> tools;
    headlessWindow topWindow{400, 300};
    headlessWindow frontWindow{400, 300};
    headlessWindow sideWindow{400, 300};
    pos* top = nullptr;
    pos* front = nullptr;
    pos* side = nullptr;

    explicit toolBench(const std::string& inside) {
        classes.loadText(TOOL_QC, "tools.qc");
        doc = readMapText(worldspawnText(inside), resources, &classes).document;
        doc->getUndo().trim(100);
        side = addView(1, 2, sideWindow);
        front = addView(0, 2, frontWindow);
        top = addView(0, 1, topWindow);
        tools = std::make_unique<toolSet>(context, host);
        tools->start();
    }
    ~toolBench() { tools.reset(); }

    pos* addView(int u, int v, headlessWindow& window) {
        auto view = std::make_unique<pos>();
        view->map = doc.get();
        view->setRoot(doc.get());
        view->setAxes(u, v);
        view->window = &window;
        view->scaleU = 1;
        view->scaleV = -1;
        view->originU = -200;
        view->originV = 150;
        view->gridExpU = view->gridExpV = 4;
        return context.views().add(std::move(view));
    }

    mapEntity& map() const { return *doc; }
    tool& current() const { return *tools->current(); }
    tool& at(toolIndex i) const { return tools->at(i); }
    std::string text() const { return xmpText(*doc); }

    // The pixel of map point (u, v) in a view.
    static int x(const pos& view, float u) { return view.screenU(u); }
    static int y(const pos& view, float v) { return view.screenV(v); }

    // The mouse as the view hands it on: to the current tool at each step, the release swallowed
    // when a tool switch said so.
    void down(pos& view, float u, float v, int button = 1) {
        context.setIgnoreNextButtonUp(false);
        current().mouseDown(view, x(view, u), y(view, v), button);
    }
    void move(pos& view, float u, float v, int buttons = 1) {
        current().mouseMove(view, x(view, u), y(view, v), buttons, false);
    }
    void up(pos& view, float u, float v, int button = 1) {
        if (context.ignoreNextButtonUp()) {
            context.setIgnoreNextButtonUp(false);
            return;
        }
        current().mouseUp(view, x(view, u), y(view, v), button);
    }
    // Press at one point, move in two steps to another, release there.
    void drag(pos& view, float u0, float v0, float u1, float v1, int button = 1) {
        down(view, u0, v0, button);
        move(view, (u0 + u1) / 2, (v0 + v1) / 2, button == 1 ? 1 : 2);
        move(view, u1, v1, button == 1 ? 1 : 2);
        up(view, u1, v1, button);
    }
    void click(pos& view, float u, float v, int button = 1) {
        down(view, u, v, button);
        up(view, u, v, button);
    }

    entity* selected(std::size_t i = 0) const { return doc->selectionItem(i); }
    std::size_t selectionCount() const { return doc->selectionCount(); }
};

// The index of the current tool.
inline int toolNow(const toolBench& b) {
    return b.tools->indexOf(b.tools->current());
}

// The brush's box, as "x0 y0 z0 x1 y1 z1".
inline std::string boxOf(const entity& e) {
    const brush& b = e.getBrush();
    char text[128];
    std::snprintf(text, sizeof text, "%g %g %g %g %g %g", b.mins[0], b.mins[1], b.mins[2],
                  b.maxs[0], b.maxs[1], b.maxs[2]);
    return text;
}

// The map point (u, v) of a handle cell of the selection box in a view: column 0 left, 1 middle,
// 2 right; row 0 top, 1 middle, 2 bottom.
inline std::pair<float, float> handleAt(const pos& view, const entity& e, int column, int row) {
    const auto r = view.screenRect(e.getBrush().mins, e.getBrush().maxs);
    const int cells[3][3] = {{r[0] >> 3, (((r[0] + r[2] + 1) >> 1) + 4) >> 3, (r[2] + 8) >> 3},
                             {r[1] >> 3, (((r[1] + r[3] + 1) >> 1) + 4) >> 3, (r[3] + 8) >> 3}};
    return {static_cast<float>(view.mapU(8 * cells[0][column] - 1)),
            static_cast<float>(view.mapV(8 * cells[1][row] - 1))};
}

// The layer's i-th entity.
inline entity& child(mapEntity& doc, std::size_t i, std::size_t layer = 0) {
    return *doc.getEntityList().itemAt(layer)->getEntityList().itemAt(i);
}
