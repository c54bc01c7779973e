// The list of open views and the commands that act on every view of a map.

#include "views/viewList.h"
#include "document/bounds.h"
#include "document/mapEntity.h"
#include "support/editFixtures.h"

#include <gtest/gtest.h>

namespace {

struct twoMaps {
    editMap first{sampleMapText()};
    editMap second{sampleMapText()};
    viewList list;
    headlessWindow windows[3] = {{400, 300}, {400, 300}, {400, 300}};
    pos* a;
    pos* b;
    pos* c;

    twoMaps() {
        a = add(first.doc.get(), 0, 1, windows[0]);
        b = add(first.doc.get(), 1, 2, windows[1]);
        c = add(second.doc.get(), 0, 2, windows[2]);
    }
    pos* add(mapEntity* map, int u, int v, headlessWindow& w) {
        pos* p = list.add(std::make_unique<pos>());
        p->setAxes(u, v);
        p->map = map;
        p->setRoot(map);
        p->window = &w;
        return p;
    }
};

} // namespace

TEST(viewList, mostRecentlyActivatedFirst) {
    twoMaps t;
    EXPECT_EQ(t.list.all(), (std::vector<pos*>{t.c, t.b, t.a}));
    t.list.activate(t.a);
    EXPECT_EQ(t.list.all(), (std::vector<pos*>{t.a, t.c, t.b}));
    EXPECT_EQ(t.list.viewsOf(t.first.doc.get()), (std::vector<pos*>{t.a, t.b}));
    EXPECT_EQ(t.a->list(), &t.list);
    std::unique_ptr<pos> taken = t.list.take(t.b);
    EXPECT_EQ(taken.get(), t.b);
    EXPECT_EQ(taken->list(), nullptr);
    EXPECT_FALSE(t.list.contains(t.b));
    t.list.remove(t.c);
    EXPECT_EQ(t.list.count(), 1u);
    t.list.remove(t.c); // already gone: nothing happens
    EXPECT_EQ(t.list.count(), 1u);
}

TEST(viewList, mapModesAndTogglesReachOnlyTheViewsOfTheMap) {
    twoMaps t;
    setMapModeOfViews(t.list, t.first.doc.get(), mapModes::heights);
    EXPECT_EQ(t.a->mapMode, mapModes::heights);
    EXPECT_EQ(t.b->mapMode, mapModes::heights);
    EXPECT_EQ(t.c->mapMode, mapModes::normal);
    EXPECT_GT(t.windows[0].invalidations, 0);
    EXPECT_EQ(t.windows[2].invalidations, 0);

    mapEntity& doc = *t.first.doc;
    toggleGrid(t.list, &doc);
    EXPECT_EQ(doc.viewFlags & 7, viewFlag::snap | viewFlag::snapAngles);
    EXPECT_EQ(t.windows[1].caption, "S25%");
    toggleSnap(t.list, &doc);
    EXPECT_EQ(doc.viewFlags & 7, 0);
    toggleGridAndSnap(t.list, &doc);
    EXPECT_EQ(doc.viewFlags & 7, 7);
    EXPECT_EQ(t.windows[0].caption, "(64x64)S25%");
}

TEST(viewList, centreAndZoomWithAnEmptySelectionZoomsToFit) {
    twoMaps t;
    mapEntity& doc = *t.first.doc;
    // The sample spans x 0..272, y 0..160: in a 400 x 300 window that is scale 1.
    centreAndZoom(t.list, *t.a, false);
    EXPECT_EQ(t.a->scaleU, 1.0f);
    EXPECT_EQ(t.b->scaleU, 4.0f); // only the active view without Shift
    centreAndZoom(t.list, *t.a, true);
    EXPECT_NE(t.b->scaleU, 4.0f);

    // With a selection: its bounds, and centring puts its middle in the middle of every view.
    doc.selectOnly(&t.first.at(0, 0)); // brush A, 0..64 on every axis
    centreAndZoom(t.list, *t.a, false);
    EXPECT_EQ(t.a->scaleU, 0.25f);
    EXPECT_EQ(t.a->centreU(), 32);
    centreViewsOnSelection(t.list, &doc);
    EXPECT_EQ(t.b->centreU(), 32);
    EXPECT_EQ(t.b->centreV(), 32);
}

TEST(viewList, axisButtonsBuildTheMoveMask) {
    twoMaps t;
    const bool onlyX[3] = {true, false, false};
    applyAxisButtons(t.list, *t.a, onlyX, 0, false);
    EXPECT_EQ(t.a->moveMask, 1);
    const bool all[3] = {true, true, true};
    applyAxisButtons(t.list, *t.a, all, 1, false);
    EXPECT_EQ(t.a->moveMask, 3); // the top view never moves along its depth axis
    // Shift: the clicked axis in every view of the map, each keeping its depth bit clear.
    const bool yOff[3] = {true, false, true};
    applyAxisButtons(t.list, *t.a, yOff, 1, true);
    EXPECT_EQ(t.a->moveMask, 1);
    EXPECT_EQ(t.b->moveMask, 4); // side view: x is its depth, y cleared, z kept
    EXPECT_EQ(t.c->moveMask, 5); // another map: untouched
}
