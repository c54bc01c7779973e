// The smaller organising forms: the group popup, the New Template Instance dialog and the leading
// group across a map's views.

#include "app/groupPopup.h"
#include "app/leadingViews.h"
#include "app/templateInstanceForm.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "support/scopedEnv.h"
#include "views/pos.h"
#include "views/viewList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A folder of files to list, named by process id so that test processes running side by side do
// not share one. The subfolder "sub.map" has a matching extension on purpose: only the check for
// folders can keep it out of the list.
struct folderFixture : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cindral-groups-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir / "sub.map"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void touch(const std::string& name) { std::ofstream(dir / name) << "{\n}\n"; }
};

TEST_F(folderFixture, theGroupPopupListsRecentGroupsTheFolderAndRecentFiles) {
    // Covers both extensions in either case, one foreign extension, and two names that consist of
    // no more than the extension's letters, with and without the dot.
    for (const char* name : {"c.map", "b.XMP", "a.xmp", "notes.txt", "map", ".xmp"})
        touch(name);
    const std::vector<std::string> files = groupFolderFiles(dir.string());
    EXPECT_EQ(files, (std::vector<std::string>{"a.xmp", "b.XMP", "c.map"}))
        << "every .xmp, then every .map, in any case; folders and bare extensions left out";

    // Entries not listed are empty strings. Empty entries are skipped without closing the gap in
    // the ids.
    std::array<std::string, 8> groups{"/g/door.xmp", "", "/g/lift.map"};
    std::array<std::string, 6> recent{"/m/e1m1.map", "", "", "", "", "/m/last.xmp"};
    // Each section numbers its entries from a base of its own: groups from 10000, recent files
    // from 10100 and the folder from 10200. The third group is 10002 although it is shown second,
    // and the sixth recent file is 10105.
    const groupPopupContents popup = buildGroupPopup(groups, dir.string(), recent);
    ASSERT_EQ(popup.recentGroups.size(), 2u);
    EXPECT_EQ(popup.recentGroups[0].id, 10000);
    EXPECT_EQ(popup.recentGroups[1].id, 10002) << "ids keep the entry's index";
    EXPECT_EQ(popup.recentGroups[1].path, "/g/lift.map");
    ASSERT_EQ(popup.directory.size(), 3u);
    EXPECT_EQ(popup.directory[2].id, 10202);
    EXPECT_EQ(popup.directory[2].text, "c.map");
    EXPECT_EQ(popup.directory[2].path, (dir / "c.map").string());
    ASSERT_EQ(popup.previousFiles.size(), 2u);
    EXPECT_EQ(popup.previousFiles[1].id, 10105);

    // A folder that is missing or not set gives an empty section, not an error.
    EXPECT_TRUE(buildGroupPopup(groups, (dir / "missing").string(), recent).directory.empty());
    EXPECT_TRUE(buildGroupPopup(groups, "", recent).directory.empty());
}

// An absolute path is kept, a relative one is joined to the second argument, and "~" is replaced
// by HOME. The ".." is worked out in the text, so "../groups" from "/work/maps" gives
// "/work/groups". An empty setting stays empty and does not turn into the current folder.
TEST(groupPopup, theGroupsFolderIsTakenFromHomeOrTheCurrentFolder) {
    scopedEnv home("HOME", "/home/mapper");
    EXPECT_EQ(groupsFolder("", "/work"), "");
    EXPECT_EQ(groupsFolder("/abs/groups", "/work"), "/abs/groups");
    EXPECT_EQ(groupsFolder("groups", "/work"), "/work/groups");
    EXPECT_EQ(groupsFolder("../groups", "/work/maps"), "/work/groups");
    EXPECT_EQ(groupsFolder("~/prefabs", "/work"), "/home/mapper/prefabs");
}

// Two template classes, the second without an XMPentityname, which the form has to list as
// "Unnamed".
std::string templateMap() {
    return worldspawnText(layerText(
        "one", "{\n\"classname\" \"templateClass\"\n\"XMPentityname\" \"pillar\"\n" +
                   cuboidText(0, 0, 0, 16, 16, 128) + "}\n" +
                   "{\n\"classname\" \"templateClass\"\n" + cuboidText(0, 0, 0, 8, 8, 8) + "}\n"));
}

TEST(templateInstanceForm, theFormListsTheTemplatesAndNamesABadField) {
    fakePrompts prompts;
    editMap m(templateMap());
    // With templates in the map the first one is chosen from the start, so the untouched form is
    // already valid.
    templateInstanceForm form = templateInstanceFormFor(*m.doc);
    EXPECT_EQ(form.templates, (std::vector<std::string>{"pillar", "Unnamed"}));
    EXPECT_EQ(form.chosen, 0);
    EXPECT_TRUE(canMakeInstance(form));
    EXPECT_FALSE(templateInstanceProblem(form));

    // Each case spoils or changes one field; a null problem means that the form must still be
    // accepted. Negative scales and spaces around the angle are fine, a scale of zero is not. A
    // quote is refused in the name because map text puts values between quotes.
    const struct {
        void (*change)(templateInstanceForm&);
        const char* problem;
    } cases[] = {
        {[](templateInstanceForm& f) { f.scaleX = "0"; }, "Scale X must be a number other than 0"},
        {[](templateInstanceForm& f) { f.scaleY = "two"; },
         "Scale Y must be a number other than 0"},
        {[](templateInstanceForm& f) { f.scaleZ = ""; }, "Scale Z must be a number other than 0"},
        {[](templateInstanceForm& f) { f.scaleZ = "-0.5"; }, nullptr},
        {[](templateInstanceForm& f) { f.rotate = "45.5"; }, "Rotate must be a whole number"},
        {[](templateInstanceForm& f) { f.rotate = " -90 "; }, nullptr},
        {[](templateInstanceForm& f) { f.name = "a\"b"; }, "The name cannot hold"},
        {[](templateInstanceForm& f) { f.chosen = -1; }, "Choose a template class first"},
    };
    for (const auto& c : cases) {
        // A new copy each time, so that one case's bad field does not show up in the next.
        templateInstanceForm f = form;
        c.change(f);
        const auto problem = templateInstanceProblem(f);
        if (!c.problem)
            EXPECT_FALSE(problem) << *problem;
        else
            EXPECT_EQ(problem.value_or("").rfind(c.problem, 0), 0u) << problem.value_or("none");
    }

    form.scaleZ = "2";
    form.rotate = "90";
    // The chosen index is turned into the template's name in XMPclass, and the scale and angle are
    // stored as text. A form whose name was not touched gives "Unnamed instance".
    const std::unique_ptr<entity> instance = makeInstance(form);
    EXPECT_EQ(*instance->getKey("classname"), "templateInstance");
    EXPECT_EQ(*instance->getKey("XMPclass"), "pillar");
    EXPECT_EQ(*instance->getKey("XMPentityname"), "Unnamed instance");
    EXPECT_EQ(*instance->getKey("XMPscalez"), "2");
    EXPECT_EQ(*instance->getKey("angle"), "90");

    // A map without templates leaves nothing to choose: the index is -1, and callers should ask
    // canMakeInstance before they make one.
    editMap empty(sampleMapText());
    const templateInstanceForm none = templateInstanceFormFor(*empty.doc);
    EXPECT_EQ(none.chosen, -1);
    EXPECT_FALSE(canMakeInstance(none)) << "OK is disabled without a template";
}

// Two views on the same map, each with its own window. The views hold plain pointers to the map
// and the windows, so both are declared before the view list and are destroyed after it.
struct viewsFixture : ::testing::Test {
    fakePrompts prompts;
    editMap m{sampleMapText()};
    headlessWindow windows[2]{{200, 200}, {200, 200}};
    viewList views;
    void SetUp() override {
        for (headlessWindow& w : windows) {
            pos* view = views.add(std::make_unique<pos>());
            view->map = m.doc.get();
            view->setRoot(m.doc.get());
            view->window = &w;
        }
    }
};

TEST_F(viewsFixture, everyViewOfTheMapShowsTheLeadingGroupUntilBackToMap) {
    mapEntity& doc = *m.doc;
    EXPECT_FALSE(leadingGroupOpen(views, doc));
    doc.selectOnly(&m.at(0, 0));
    // The result is a message when something is wrong, so an empty one means success. The selected
    // item is put in a new wrapper entity, and the wrapper becomes the root of every view here.
    ASSERT_FALSE(setLeadingFromSelection(views, doc));
    entity* wrapper = &m.at(0, 3);
    EXPECT_EQ(*wrapper->getKey("XMPentityname"), "Leading group");
    for (pos* view : views.all())
        EXPECT_EQ(view->rootEntity(), wrapper);
    EXPECT_TRUE(leadingGroupOpen(views, doc));
    EXPECT_EQ(doc.selectionCount(), 0u);

    // Going back changes only what the views show; the wrapper was a change to the map and remains
    // part of it.
    backToMapInViews(views, doc);
    EXPECT_FALSE(leadingGroupOpen(views, doc));
    EXPECT_EQ(*m.at(0, 3).getKey("XMPentityname"), "Leading group") << "the wrapper stays";

    doc.getSelection().add(&m.at(0, 1));
    doc.getSelection().add(&m.at(0, 2));
    // Two selected items are refused with a message for the user.
    EXPECT_EQ(setLeadingFromSelection(views, doc).value_or(""),
              "Select one brush or group, or select nothing to see the whole map.");
}

// Undo removes the wrapper while the views still have it as their root. dropLostRoots has to run
// after each undo or redo, before the views use that root again; it sends them back to the map and
// returns whether it had to.
TEST_F(viewsFixture, anUndoneLeadingGroupLeavesTheViewsOnTheMap) {
    mapEntity& doc = *m.doc;
    doc.selectOnly(&m.at(1, 0));
    ASSERT_FALSE(setLeadingFromSelection(views, doc));
    ASSERT_TRUE(leadingGroupOpen(views, doc));
    EXPECT_FALSE(dropLostRoots(views, doc));
    // Noted before the undo, so that the later comparison shows the window was asked to redraw.
    const int drawn = windows[0].invalidations;
    ASSERT_TRUE(doc.undoStep()); // the wrapper goes
    EXPECT_TRUE(dropLostRoots(views, doc));
    EXPECT_FALSE(leadingGroupOpen(views, doc));
    EXPECT_GT(windows[0].invalidations, drawn);
    // The wrapper's return does not reopen the group, because the views no longer refer to it.
    ASSERT_TRUE(doc.redoStep()); // the wrapper comes back, the views stay on the map
    EXPECT_FALSE(dropLostRoots(views, doc));
    EXPECT_FALSE(leadingGroupOpen(views, doc));
}

} // namespace
