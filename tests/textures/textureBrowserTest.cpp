// The texture lists behind the browser and the tray: the cell layout, the list kinds, the sort
// orders, the letter search, the favourites in the settings store and the browser's edits of its
// archive with their refusals.

#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "textures/browserEdits.h"
#include "textures/browserInfo.h"
#include "textures/browserLayout.h"
#include "textures/favourites.h"
#include "textures/pcx.h"
#include "textures/wadFile.h"
#include "wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Fills a textureSize from the archive size and takes the render size from renderSizeFor, so the
// layout tests can name sizes without opening an archive. A width of 200, for example, gets a
// render width of 256.
textureSize sized(uint16_t w, uint16_t h) {
    return {w, h, renderSizeFor(w), renderSizeFor(h)};
}

// Identical sizes make rows and columns depend on the count alone, so the expected numbers can be
// worked out by hand.
std::vector<textureSize> many(std::size_t n, uint16_t w = 64, uint16_t h = 64) {
    return std::vector<textureSize>(n, sized(w, h));
}

TEST(browserLayout, stretchesIntoTheCellKeepingTheAspect) {
    struct row {
        uint16_t cell, w, h;
        int drawnW, drawnH;
    };
    // The longer side fills the cell and the other follows the archive's aspect: 48x96 in a 64
    // cell is 48 / 96 * 64 = 32 wide. The last row tells archive size from render size: 30 / 100 *
    // 64 = 19.2 is cut to 19, while a ratio of power-of-two render sizes, 32 / 128, would give 16.
    for (const row& r : std::vector<row>{{64, 64, 32, 64, 32},
                                         {32, 64, 32, 32, 16},
                                         {128, 64, 32, 128, 64},
                                         {64, 48, 96, 32, 64},
                                         {64, 100, 30, 64, 19}}) {
        const browserLayout layout(400, 400, r.cell, true, {sized(r.w, r.h)});
        const auto cells = layout.cellsAt(0);
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].width, r.drawnW) << r.cell << " " << r.w << "x" << r.h;
        EXPECT_EQ(cells[0].height, r.drawnH) << r.cell << " " << r.w << "x" << r.h;
    }
}

TEST(browserLayout, columnsRowsAndGaps) {
    const browserLayout captioned(300, 400, 64, true, many(10));
    // Each column takes a gap of 8 and a cell of 64, so four columns need 288 of the 300 pixels
    // and a fifth would need 360.
    EXPECT_EQ(captioned.columns(), 4);
    // A row is the gap above the cell, the cell itself and 12 pixels of caption below it.
    EXPECT_EQ(captioned.rowHeight(), 8 + 64 + 12);
    const auto cells = captioned.cellsAt(0);
    EXPECT_EQ(cells[0].x, 8);
    EXPECT_EQ(cells[0].y, 8);
    EXPECT_EQ(cells[1].x, 80);
    EXPECT_EQ(cells[4].x, 8); // the fifth starts the second row
    EXPECT_EQ(cells[4].y, 8 + 84);

    // Without captions the cells touch.
    const browserLayout bare(300, 400, 64, false, many(10));
    EXPECT_EQ(bare.columns(), 4);
    EXPECT_EQ(bare.cellsAt(0)[1].x, 64);
    EXPECT_EQ(bare.cellsAt(0)[4].y, 64);

    // A client narrower than one cell still shows one column.
    EXPECT_EQ(browserLayout(20, 400, 64, true, many(3)).columns(), 1);
}

TEST(browserLayout, scrollRangeCountsRowsRoundingUp) {
    // Fewer textures than a row: one row, position 0, never -1.
    const browserLayout few(300, 100, 64, true, many(2));
    EXPECT_EQ(few.rowCount(), 1);
    EXPECT_EQ(few.maxScroll(), 0);
    EXPECT_EQ(few.clampScroll(5), 0);
    // An empty list must still give 0, or the scroll position could become negative.
    EXPECT_EQ(browserLayout(300, 100, 64, true, {}).maxScroll(), 0);
    // 10 textures in 4 columns need 3 rows; the last can be at the top.
    const browserLayout ten(300, 100, 64, true, many(10));
    EXPECT_EQ(ten.rowCount(), 3);
    EXPECT_EQ(ten.maxScroll(), 2);
    // A client of 300 pixels shows 3 rows of 84: a page is 2.
    EXPECT_EQ(browserLayout(300, 300, 64, true, many(40)).pageRows(), 2);
    // A page is one row less than the whole rows shown, but at least one. Here 50 pixels hold no
    // whole row of 84, and a page of 0 or less would leave paging stuck or send it backwards.
    EXPECT_EQ(browserLayout(300, 50, 64, true, many(40)).pageRows(), 1);
}

TEST(browserLayout, hitTestAndMakingVisibleUseTheDrawnCells) {
    const browserLayout layout(300, 200, 64, true, many(40)); // 4 columns, 2 whole rows shown
    // The arguments are x, y and the scroll position in rows. Horizontally the first cell covers 8
    // to 72 and the second starts at 80.
    EXPECT_EQ(layout.hitTest(10, 10, 0), 0);
    EXPECT_EQ(layout.hitTest(85, 10, 0), 1);
    EXPECT_EQ(layout.hitTest(75, 10, 0), -1);    // the gap between two cells
    EXPECT_EQ(layout.hitTest(10, 8 + 70, 0), 0); // the caption belongs to the cell
    EXPECT_EQ(layout.hitTest(10, 8 + 84, 0), 4); // the second row
    EXPECT_EQ(layout.hitTest(10, 10, 3), 12);    // scrolled by three rows
    // The point lies in column 1 of row 1, which would be index 5, but five textures end at index
    // 4. A hit must be checked against the list as well as the grid.
    EXPECT_EQ(browserLayout(300, 200, 64, true, many(5)).hitTest(85, 8 + 84, 0), -1); // no entry

    // scrollToShow returns a scroll position and leaves the layout unchanged. A row already in
    // full view gives back the position passed in, so selecting a visible texture does not move
    // the list.
    EXPECT_EQ(layout.scrollToShow(5, 0), 0);  // row 1 is shown
    EXPECT_EQ(layout.scrollToShow(9, 0), 2);  // row 2 is not: it goes to the top
    EXPECT_EQ(layout.scrollToShow(1, 2), 0);  // above: to the top
    // Index 39 in four columns is row 39 / 4 = 9, which is also the largest scroll position for 40
    // textures.
    EXPECT_EQ(layout.scrollToShow(39, 0), 9); // the last row
}

TEST(browserLayout, variableRowsFollowTheTallestTexture) {
    // 100 wide: two 32-wide textures fit in a row (8 + 32 + 8 + 32 = 80), the third wraps.
    const browserLayout layout(100, 200, VARIABLE_CELLS, true,
                               {sized(32, 16), sized(32, 64), sized(32, 32), sized(200, 8)});
    const auto cells = layout.cellsAt(0);
    ASSERT_EQ(cells.size(), 4u);
    // The second x is the first gap, the first texture's 32 pixels and another gap: 8 + 32 + 8 =
    // 48.
    EXPECT_EQ(cells[1].x, 48);
    EXPECT_EQ(cells[2].x, 8);
    EXPECT_EQ(cells[2].y, 8 + 8 + 64 + 12); // after the tallest of the first row and its caption
    EXPECT_EQ(cells[1].height, 64);         // at render size, not stretched
    EXPECT_EQ(cells[3].x, 8);               // too wide for any row: alone in its own
    // The width drawn is the render width, 256 for an archive width of 200, even though that is
    // more than the client's 100 pixels.
    EXPECT_EQ(cells[3].width, 256);
    // Rows of 64 pixels: the whole list is 92 + 32 + 20 + 8 + 12 = 164 high, 3 steps.
    EXPECT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(layout.pageRows(), VARIABLE_PAGE_ROWS);
    // One step down the first row is cut: only its taller texture still shows.
    EXPECT_EQ(layout.cellsAt(1)[0].index, 1u);
    // The first texture and its caption end at 8 + 16 + 12 = 36, above the 64 pixels scrolled
    // away, so it is left out. The second reaches down to 72 and keeps 8 visible pixels, with a
    // negative y. Callers must therefore use a cell's index field, not its place in the returned
    // list.
    EXPECT_EQ(layout.cellsAt(1)[0].y, 8 - 64);
    // The third texture starts at y = 92, so this point is 5 pixels inside it.
    EXPECT_EQ(layout.hitTest(10, 8 + 8 + 64 + 12 + 5, 0), 2);
    EXPECT_EQ(layout.rowOf(2), 1);
}

// ---- lists ----------------------------------------------------------------------------------

std::vector<lump> named(const std::vector<std::string>& names) {
    // The order of the names becomes the order of the archive's directory. Each lump is 16 x 16
    // with the fixture's default pixels, which the export test expects to be ramp(16, 16).
    std::vector<lump> out;
    for (const std::string& n : names)
        out.push_back(miptex(n, 16, 16));
    return out;
}

// Holds one in-memory archive and the browserInfo that lists it. A test calls open first, then
// builds a list and compares the names shown.
struct listFixture : ::testing::Test {
    // ASSERT_TRUE only leaves the function it stands in, so a failed open is reported but the
    // calling test carries on.
    void open(const std::vector<std::string>& names) {
        ASSERT_TRUE(archive.openSource(memorySource(wadBytes(named(names))), "t.wad"));
        info.attach({&archive});
    }
    // Returns names in the order shown, so a failed comparison prints readable text instead of
    // pointers.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> out;
        for (const texture* t : info.shown())
            out.push_back(t->name);
        return out;
    }
    // Presets a flat colour and marks it known, so a colour sort uses this value instead of
    // working one out from the pixels. The name must be in the open archive, because the lookup
    // result is used without a check.
    void colour(const std::string& name, rgbTriple c) {
        texture* t = archive.findTexture(name);
        t->flatColour = c;
        t->flatColourKnown = true;
    }

    // Members are destroyed in reverse order: info goes before the archive it points to, and
    // prompts outlives both, so messages can be recorded during the whole life of the archive.
    fakePrompts prompts;
    wadFile archive;
    browserInfo info;
};

using texList = std::vector<std::string>;

TEST_F(listFixture, alphabetSortsByteByByte) {
    open({"b", "C", "a", "B", "+0lava"});
    info.buildTextureList(listKind::all);
    // Bytes are compared without folding case: '+' is 43, 'B' is 66 and 'a' is 97, so every
    // capital comes before every small letter.
    EXPECT_EQ(shownNames(), (texList{"+0lava", "B", "C", "a", "b"}));
    EXPECT_EQ(info.countText(), "5 textures");
}

TEST_F(listFixture, colourOrdersPutTheMostTintedFirstAndKeepEqualKeysInOrder) {
    open({"grey1", "pinkish", "red", "grey2", "green"});
    colour("grey1", {100, 100, 100});
    colour("pinkish", {120, 100, 100});
    colour("red", {200, 50, 50});
    colour("grey2", {100, 100, 100});
    colour("green", {10, 250, 10});
    info.sortOrder = sortOrder::red;
    info.buildTextureList(listKind::all);
    // Red stands 150 above its other channels, pinkish 20, the greys 0, and green lies below its
    // own green channel. The two greys tie and keep their archive order.
    EXPECT_EQ(shownNames(), (texList{"red", "pinkish", "grey1", "grey2", "green"}));
    info.sortOrder = sortOrder::brightness;
    info.sortList();
    // The channel sums are 320 for pinkish, 300 for red and both greys, and 270 for green. Red
    // stays before grey1 although the archive has grey1 first, so sortList reorders the list as it
    // stands and ties keep the order left by the red sort.
    EXPECT_EQ(shownNames(), (texList{"pinkish", "red", "grey1", "grey2", "green"}));
    info.sortOrder = sortOrder::green;
    info.sortList();
    EXPECT_EQ(shownNames().front(), "green");
}

TEST_F(listFixture, aColourSortGivesUnseenTexturesTheirColour) {
    // Textures never drawn have no flat colour yet; the sort reads them, without using the cache.
    palette p = palette::grey();
    p.entries[1] = {250, 0, 0, 1};
    p.entries[2] = {0, 0, 250, 1};
    // The palette must stay in force until the list is built, because the flat colours are worked
    // out during the sort.
    const scopedPalette use(p);
    ASSERT_TRUE(archive.openSource(
        memorySource(wadBytes({miptex("blue", 8, 8, std::vector<uint8_t>(64, 2)),
                               miptex("red", 8, 8, std::vector<uint8_t>(64, 1))})),
        "t.wad"));
    info.attach({&archive});
    info.sortOrder = sortOrder::red;
    info.buildTextureList(listKind::all);
    // The archive holds blue first, so this order is only reached if the sort found both colours
    // itself.
    EXPECT_EQ(shownNames(), (texList{"red", "blue"}));
    EXPECT_EQ(archive.findTexture("red")->flatColour, (rgbTriple{250, 0, 0}));
    // Sorting a large archive through pixels() would fill the first-in first-out cache and push
    // out textures that are still being drawn.
    EXPECT_EQ(archive.cachedCount(), 0);
    EXPECT_FALSE(archive.findTexture("red")->hasPixels());
}

TEST_F(listFixture, kinds) {
    open({"d", "c", "b", "a"});
    archive.addRecent(archive.findTexture("c"));
    archive.addRecent(archive.findTexture("a"));
    archive.addFavourite(archive.findTexture("d"));
    archive.addFavourite(archive.findTexture("b"));
    // Loading b before d sets the cache order, which is the reverse of their order in the archive.
    archive.findTexture("b")->pixels();
    archive.findTexture("d")->pixels();

    info.buildTextureList(listKind::recent);
    EXPECT_EQ(shownNames(), (texList{"a", "c"})); // newest first, not sorted
    info.buildTextureList(listKind::favourites);
    // The favourites were added as d, b, so this order shows that the list is sorted and does not
    // follow the order of adding.
    EXPECT_EQ(shownNames(), (texList{"b", "d"})); // sorted
    info.buildTextureList(listKind::cached);
    EXPECT_EQ(shownNames(), (texList{"b", "d"})); // oldest first

    // Used: what faces carry; the rest loses its pin, and its pixels unless cached.
    texture* c = archive.findTexture("c");
    c->pixels();
    c->setPinned(true);
    archive.uncacheTexture(c); // out of the cache, its pixels kept by the pin
    ASSERT_TRUE(c->hasPixels());
    const textureSet used = {archive.findTexture("d"), archive.findTexture("a")};
    // Building this list also changes textures: those outside the set lose their pin, and lose
    // their pixels if the cache does not hold them. Here that applies to c, while b keeps its
    // pixels through the cache.
    info.buildTextureList(listKind::used, &used);
    EXPECT_EQ(shownNames(), (texList{"a", "d"}));
    EXPECT_FALSE(c->isPinned());
    EXPECT_FALSE(c->hasPixels());
    EXPECT_TRUE(archive.findTexture("b")->hasPixels()); // cached: kept
    info.buildTextureList(listKind::used, nullptr);     // no document
    EXPECT_TRUE(info.shown().empty());

    // A browserInfo with no archive attached must build an empty list without failing.
    browserInfo none;
    none.buildTextureList(listKind::all);
    EXPECT_TRUE(none.shown().empty());
}

TEST_F(listFixture, letterSearchWrapsAndMatchesLowerCaseOnly) {
    open({"b1", "apple", "b2", "Bz", "c"});
    info.buildTextureList(listKind::all); // Bz apple b1 b2 c
    // The search begins after the current texture. From b2 it passes c, wraps round and meets Bz,
    // whose lower-cased name starts with b.
    archive.setCurrentTexture(archive.findTexture("b2"));
    EXPECT_EQ(info.search('b'), archive.findTexture("Bz")); // wraps to the first "b"
    archive.setCurrentTexture(archive.findTexture("b1"));
    EXPECT_EQ(info.search('b'), archive.findTexture("b2"));
    EXPECT_EQ(info.search('B'), nullptr); // names are lower-cased, what was typed is not
    // Only the first letter counts: Bz contains a z but does not start with one.
    EXPECT_EQ(info.search('z'), nullptr);
    EXPECT_EQ(info.search('~'), nullptr);
    EXPECT_FALSE(browserInfo::startsSearch('@'));
    EXPECT_TRUE(browserInfo::startsSearch('+'));

    // The current texture not listed: from the first entry.
    info.buildTextureList(listKind::recent);
    archive.addRecent(archive.findTexture("apple"));
    archive.addRecent(archive.findTexture("c"));
    // The recent list is now c, apple. The current texture b1 is not in it, so the search starts
    // at c and goes on to apple.
    info.buildTextureList(listKind::recent);
    EXPECT_EQ(info.search('a'), archive.findTexture("apple"));
}

TEST_F(listFixture, choosingMakesCurrentAndRecentAndTellsTheObservers) {
    open({"a", "b"});
    std::vector<wadChange> heard;
    // The callback keeps a reference to heard, so heard is declared first and outlives the
    // subscription.
    auto listening = archive.subscribe([&](wadChange w) { heard.push_back(w); });
    info.choose(archive.findTexture("b"));
    EXPECT_EQ(archive.currentTexture(), archive.findTexture("b"));
    EXPECT_EQ(archive.recent().front(), archive.findTexture("b"));
    // One choice is reported for the new current texture and one for its move to the front of the
    // recent list.
    EXPECT_EQ(heard, (std::vector<wadChange>{wadChange::choice, wadChange::choice}));
    heard.clear();
    info.choose(archive.findTexture("b")); // nothing changes: nobody is told
    // setCurrentTexture falls back to index 0 when given the placeholder, so choose has to turn it
    // away first. Otherwise the current texture would jump from b to a.
    info.choose(archive.badTexture());     // a missing favourite cannot be chosen
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(archive.currentTexture(), archive.findTexture("b"));
}

// ---- favourites ------------------------------------------------------------------------------

constexpr const char* ROOT = "HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9";

TEST(favourites, roundTripKeepsTheNameOfAMissingTexture) {
    fakePrompts prompts;
    memorySettingsStore store;
    {
        // The first archive is gone at the end of this block, so only the settings store can carry
        // the favourites over to the second one.
        wadFile archive;
        ASSERT_TRUE(archive.openSource(memorySource(wadBytes(named({"a", "b", "c"}))),
                                       "/maps/wads/Quake.WAD"));
        archive.addFavourite(archive.findTexture("c"));
        archive.addFavourite(archive.findTexture("a"));
        ASSERT_TRUE(saveFavourites(archive, store, ROOT));
    }
    // The key is named after the file without its folder or extension: "/maps/wads/Quake.WAD"
    // gives "wads\\Quake".
    const settingsKey* key = store.openKey(std::string(ROOT) + "\\wads\\Quake");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readDword("Num Favourites"), 2u);
    EXPECT_EQ(key->readString("Favourite0", 50), "c");
    EXPECT_EQ(store.commits, 1);

    // "c" has left the archive: it shows as the placeholder and is written back by its name.
    wadFile later;
    // The archive is now spelled "quake.wad" but finds the key saved as "Quake", so key names are
    // matched without regard to case.
    ASSERT_TRUE(later.openSource(memorySource(wadBytes(named({"a", "b"}))), "quake.wad"));
    loadFavourites(later, store, ROOT);
    ASSERT_EQ(later.favourites().size(), 2u);
    // The missing texture keeps its slot. Dropping it would shift the others and lose its name at
    // the next save.
    EXPECT_EQ(later.favourites()[0], later.badTexture());
    EXPECT_EQ(later.favourites()[1], later.findTexture("a"));
    later.addFavourite(later.findTexture("b"));
    ASSERT_TRUE(saveFavourites(later, store, ROOT));
    // The pointer from the first save is still used here, so saving again must write into the same
    // key and not replace it.
    EXPECT_EQ(key->readDword("Num Favourites"), 3u);
    EXPECT_EQ(key->readString("Favourite0", 50), "c");
    EXPECT_EQ(key->readString("Favourite2", 50), "b");

    // Fewer favourites than before: the values of the longer list go.
    later.removeFavourite(later.findTexture("a"));
    later.removeFavourite(later.findTexture("b"));
    ASSERT_TRUE(saveFavourites(later, store, ROOT));
    // Only c is left, so Favourite1 and Favourite2 must be deleted. Rewriting the count alone
    // would leave old names behind in the store.
    EXPECT_EQ(key->findValue("Favourite1"), nullptr);
}

TEST(favourites, aCountLargerThanTheValuesReadsWhatIsThere) {
    fakePrompts prompts;
    memorySettingsStore store;
    settingsKey& key = store.createKey(std::string(ROOT) + "\\wads\\t");
    // The count comes from the store and may be far larger than the list, so loading may neither
    // reserve space for it nor run through all of it. This value would also turn negative in a
    // signed 32-bit integer.
    key.writeDword("Num Favourites", 4000000000u);
    key.writeString("Favourite0", "b");
    // Sixty characters exceed the limit of 15. Such a value is dropped altogether, unlike a valid
    // name whose texture is missing, which keeps a placeholder slot.
    key.writeString("Favourite1", std::string(60, 'x')); // no texture name: skipped
    wadFile archive;
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(named({"a", "b"}))), "t.wad"));
    loadFavourites(archive, store, ROOT);
    ASSERT_EQ(archive.favourites().size(), 1u);
    EXPECT_EQ(archive.favourites()[0], archive.findTexture("b"));

    // No key: no favourites.
    loadFavourites(archive, store, "HKEY_LOCAL_MACHINE\\Software\\other");
    // Loading replaces the list: b, read just before, is gone although this root has no key for
    // the archive.
    EXPECT_TRUE(archive.favourites().empty());

    store.failCommits = true;
    // A failed commit gives false and one Error message, even when there are no favourites to
    // write.
    EXPECT_FALSE(saveFavourites(archive, store, ROOT));
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              (std::vector<std::string>{"Cannot texture favourites information options!"}));
}

// ---- edits -----------------------------------------------------------------------------------

struct editFixture : ::testing::Test {
    // Edits need an archive with a real file behind it, so it is written to disk before it is
    // opened. A failed assertion here keeps the test body from running.
    void SetUp() override {
        path = dir.file("edit.wad");
        writeFile(path, wadBytes(named({"first", "second", "third"})));
        ASSERT_TRUE(archive.openArchive(path));
    }
    // Writes a PCX file and returns its path. The file name matters, because insertPcxTexture
    // takes the new texture's name from it.
    std::string pcx(const std::string& name, uint32_t w, uint32_t h) {
        const std::string file = dir.file(name);
        writeFile(file, encodePcx(w, h, ramp(w, h).data(), gamePalette()));
        return file;
    }
    // Reads the directory from the disk again, so the tests see what was really written and not
    // what the archive holds in memory.
    std::vector<std::string> onDisk() const {
        std::vector<std::string> out;
        for (const entryView& e : readDirectory(readFile(path)))
            out.push_back(e.name);
        return out;
    }

    fakePrompts prompts;
    // Declared before the archive, so the archive is destroyed first and the folder is cleared
    // only after it has gone.
    tempDir dir;
    std::string path;
    wadFile archive;
};

TEST_F(editFixture, insertRenameAndRemoveReachTheFile) {
    texture* added = insertPcxTexture(archive, pcx("brick.pcx", 16, 8));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(onDisk(), (texList{"first", "second", "third", "brick"}));
    // Renaming keeps the texture object and its place in the directory, so the pointer stays
    // usable for the steps below.
    ASSERT_TRUE(renameTextureChecked(archive, *added, "wall_1"));
    EXPECT_EQ(onDisk(), (texList{"first", "second", "third", "wall_1"}));

    archive.setCurrentTexture(added);
    archive.addRecent(archive.findTexture("first"));
    // Answers are queued before the call that asks. A no must leave the file as it was.
    prompts.answers = {promptAnswer::no};
    EXPECT_FALSE(removeTextureAsked(archive, *added));
    EXPECT_EQ(onDisk().size(), 4u);
    EXPECT_EQ(prompts.textsWithCaption("Are you sure?").size(), 1u);
    prompts.answers = {promptAnswer::yes};
    ASSERT_TRUE(removeTextureAsked(archive, *added));
    EXPECT_EQ(onDisk(), (texList{"first", "second", "third"}));
    // The removed texture was current at index 3, which no longer exists, so the choice falls back
    // to the first one. The recent list is emptied completely, although "first" is still in the
    // archive.
    EXPECT_EQ(archive.current(), 0);
    EXPECT_EQ(archive.currentTexture(), archive.findTexture("first"));
    EXPECT_TRUE(archive.recent().empty());
}

TEST_F(editFixture, namesTheArchiveCannotHoldAreRefused) {
    const std::string before = readFile(path);
    // Names are compared without regard to case, so SECOND collides with "second". The message
    // shows the name as the file spells it.
    EXPECT_EQ(insertPcxTexture(archive, pcx("SECOND.pcx", 8, 8)), nullptr);
    EXPECT_EQ(insertPcxTexture(archive, pcx("two words.pcx", 8, 8)), nullptr);
    texture* first = archive.findTexture("first");
    EXPECT_FALSE(renameTextureChecked(archive, *first, "third"));
    EXPECT_FALSE(renameTextureChecked(archive, *first, "say\"what"));
    EXPECT_FALSE(renameTextureChecked(archive, *first, "")); // the dialog's Cancel: no message
    // A refused edit must leave the file the same byte for byte, not merely keep its list of
    // names.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (texList{"This wad already contains a texture called SECOND!",
                       "Texture names cannot hold spaces, quotes or control characters!",
                       "This wad already contains a texture called third!",
                       "Texture names cannot hold spaces, quotes or control characters!"}));
    // A change of case only is the texture's own name.
    EXPECT_TRUE(renameTextureChecked(archive, *first, "FIRST"));
    // This name has 16 characters. The miptex header gives a name 16 bytes, one of them for the
    // closing zero, which leaves 15.
    EXPECT_EQ(textureNameProblem(archive, "sixteen_chars_xx"),
              "Texture names have 15 characters or less!");
}

TEST_F(editFixture, pcxFilesOfTheWrongKindOrSize) {
    const std::string before = readFile(path);
    const std::string notPcx = dir.file("text.pcx");
    writeFile(notPcx, "hello");
    EXPECT_EQ(insertPcxTexture(archive, notPcx), nullptr);
    texture* second = archive.findTexture("second");
    EXPECT_FALSE(alterTextureFromPcx(archive, *second, notPcx));
    // The file is 16 x 8 and the texture 16 x 16. Altering keeps the texture's size, so only an
    // exact match is accepted.
    EXPECT_FALSE(alterTextureFromPcx(archive, *second, pcx("small.pcx", 16, 8)));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (texList{"Invalid PCX file. It must be in 256 colour format!",
                       "Invalid PCX file. It must be in 256 colour format!",
                       "Selected file has different dimensions. It can not be used to alter this "
                       "texture. Instead, try inserting it."}));
    ASSERT_TRUE(alterTextureFromPcx(archive, *second, pcx("same.pcx", 16, 16)));
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(second->archivePixels(pixels));
    EXPECT_EQ(pixels, ramp(16, 16));
}

TEST_F(editFixture, exportNamesTheFileAfterTheTexture) {
    texture tricky("a/b\\c");
    // Slashes and backslashes separate folders in a path. As underscores they keep the export a
    // single file in the chosen folder.
    EXPECT_EQ(exportFileName(tricky), "a_b_c.pcx");
    const std::string out = dir.file(exportFileName(*archive.findTexture("third")));
    ASSERT_TRUE(exportTextureToPcx(*archive.findTexture("third"), out));
    pcxImage image;
    std::string why;
    // Decoding the exported file again checks the writer against the reader, and why explains a
    // failure in the test output.
    ASSERT_TRUE(decodePcx(readFile(out), image, why)) << why;
    EXPECT_EQ(image.pixels, ramp(16, 16));
}

TEST(browserEdits, thePlaceholderArchiveRefusesEdits) {
    fakePrompts prompts;
    tempDir dir;
    wadFile placeholder;
    placeholder.resetToPlaceholder();
    // The PCX file is valid, so the refusal can only come from the archive.
    const std::string file = dir.file("x.pcx");
    writeFile(file, encodePcx(8, 8, ramp(8, 8).data(), gamePalette()));
    EXPECT_EQ(insertPcxTexture(placeholder, file), nullptr);
    EXPECT_FALSE(renameTextureChecked(placeholder, *placeholder.badTexture(), "other"));
    EXPECT_FALSE(removeTextureAsked(placeholder, *placeholder.badTexture()));
    // One message for each of the three calls: removal is refused before the question is asked, so
    // no answer has to be queued.
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[0].text,
              "The wad \"badwad\" could not be loaded, so it has no file whose textures could be "
              "changed.");
    EXPECT_EQ(placeholder.textureCount(), 1u);
}

TEST_F(editFixture, favouritesFollowRenamesAndComeBackWithTheirTexture) {
    texture* third = archive.findTexture("third");
    archive.addFavourite(third);
    ASSERT_TRUE(renameTextureChecked(archive, *third, "renamed"));
    // The favourite belongs to the texture, so it reports the new name without being added again.
    EXPECT_EQ(archive.favouriteNames(), (texList{"renamed"}));
    prompts.answers = {promptAnswer::yes};
    ASSERT_TRUE(removeTextureAsked(archive, *third));
    // The slot now shows the placeholder but still remembers "renamed", so that name can be saved
    // and matched later.
    EXPECT_EQ(archive.favourites()[0], archive.badTexture());
    EXPECT_EQ(archive.favouriteNames(), (texList{"renamed"}));
    texture* back = insertPcxTexture(archive, pcx("renamed.pcx", 8, 8));
    ASSERT_NE(back, nullptr);
    // The new texture is another object and is 8 x 8 instead of 16 x 16. The name alone reconnects
    // it to its old slot.
    EXPECT_EQ(archive.favourites()[0], back);
}

} // namespace
