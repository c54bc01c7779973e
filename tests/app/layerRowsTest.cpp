/*
 * Checks the rows of the layer window: what they show, how they scroll and map to pixels, and what
 * their actions do to the document. The pixel tests work on numbers alone, while the others load a
 * small map from text, call one action and then look at the layer's keys, the selection, the undo
 * history and the notifications. Creating a layer is an undoable edit, whereas flipping a switch
 * is not, and the tests pin down that difference.
 */
#include "app/layerRows.h"

#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// The extra keys are pasted in as they are, so each of them has to end with a line break before
// the closing brace.
std::string colouredLayer(const std::string& name, const std::string& keys) {
    return "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"" + name + "\"\n" + keys + "}\n";
}

TEST(layerRows, rowsShowNamesColoursAndSwitches) {
    fakePrompts prompts;
    // XMPstate is a set of bits: 1 hides the layer and 2 disables it, so "2" is visible but
    // disabled and "junk" counts as 0. Wire comes from bit 16 of the flags key instead.
    editMap m(worldspawnText(
        colouredLayer("a", "\"XMPstate\" \"2\"\n\"XMPcolourr\" \"1\"\n\"XMPcolourg\" \"0.5\"\n"
                           "\"XMPcolourb\" \"0\"\n") +
        colouredLayer("b", "\"XMPstate\" \"1\"\n\"XMPcolourr\" \"2\"\n\"XMPcolourg\" \"-1\"\n"
                           "\"XMPcolourb\" \"0.999\"\n\"XMPcindralflags\" \"16\"\n") +
        "{\n\"classname\" \"LAYER\"\n\"XMPstate\" \"junk\"\n\"XMPcolourr\" \"1\"\n}\n" +
        "{\n\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n}\n"));
    m.doc->setCurrentLayer(&m.layer(1));
    const std::vector<layerRow> rows = layerRows(*m.doc);
    ASSERT_EQ(rows.size(), 3u) << "a layer in any case, and nothing else";
    EXPECT_EQ(rows[0].name, "a");
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, and 0.999 gives
    // 254.
    EXPECT_EQ(rows[0].colour, (std::array<uint8_t, 3>{255, 127, 0}));
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_TRUE(rows[0].visible);
    EXPECT_FALSE(rows[0].current);
    EXPECT_EQ(rows[1].colour, (std::array<uint8_t, 3>{255, 0, 254})) << "clamped to 0..1";
    EXPECT_FALSE(rows[1].visible);
    EXPECT_TRUE(rows[1].wire) << "Wire shows the layer's own flag";
    EXPECT_TRUE(rows[1].current);
    EXPECT_EQ(rows[2].name, "Unnamed");
    EXPECT_EQ(rows[2].colour, (std::array<uint8_t, 3>{0, 0, 0})) << "black with a key missing";
    EXPECT_TRUE(rows[2].visible && rows[2].enabled);
    // The row refers to its layer through a handle, which has to lead back to the very same
    // entity.
    EXPECT_EQ(rows[1].layer.resolve(), &m.layer(1));
}

TEST(layerRows, scrollingStaysOnTheRows) {
    // count, height, offset -> maximum, page, offset
    const struct {
        int count, height, offset;
        layerListScroll expected;
    } rebuilds[] = {
        {0, 200, 5, {0, 0, 0}},                              // an empty list scrolls to 0
        {10, 200, 3, {10, 9, 3}}, {10, 200, 12, {10, 9, 9}}, // pulled back onto the last row
        {3, 200, 0, {3, 3, 0}},                              // the page is at most the count
        {5, 30, 0, {5, 1, 0}},                               // and at least 1
    };
    for (const auto& r : rebuilds) {
        const layerListScroll s = layerScroll(r.count, r.height, r.offset);
        EXPECT_EQ(s.maximum, r.expected.maximum);
        EXPECT_EQ(s.page, r.expected.page) << r.count << " rows in " << r.height;
        EXPECT_EQ(s.offset, r.expected.offset);
    }
    // Stepping and rebuilding have different ends. A line down may go from 9 to 10, the row count,
    // while a rebuild with 10 rows pulls the offset back to 9.
    EXPECT_EQ(scrollLayerList(0, layerScrollStep::lineUp, 10, 200), 0);
    EXPECT_EQ(scrollLayerList(9, layerScrollStep::lineDown, 10, 200), 10);
    EXPECT_EQ(scrollLayerList(10, layerScrollStep::lineDown, 10, 200), 10);
    EXPECT_EQ(scrollLayerList(0, layerScrollStep::pageDown, 20, 200), 9);
    EXPECT_EQ(scrollLayerList(9, layerScrollStep::pageUp, 20, 200), 0);
    EXPECT_EQ(scrollLayerList(3, layerScrollStep::pageDown, 20, 40), 3) << "a one-row page";
    // Rows under the pointer: 20 pixels apart from the offset; nothing below the last.
    EXPECT_EQ(layerRowAt(0, 0, 3), 0);
    EXPECT_EQ(layerRowAt(39, 0, 3), 1);
    EXPECT_EQ(layerRowAt(19, 2, 3), 2);
    EXPECT_EQ(layerRowAt(60, 0, 3), -1);
    // A negative position needs its own check, since -1 / 20 is 0 in integer division and would
    // hit the first row.
    EXPECT_EQ(layerRowAt(-1, 0, 3), -1);
    EXPECT_EQ(layerRowTop(3, 1), 40);
}

TEST(layerRows, theWindowIsLaidOutFromItsSize) {
    const layerWindowLayout l = layoutLayerWindow(400, 200);
    EXPECT_EQ(l.label, (windowRect{5, 5, 50, 15}));
    EXPECT_EQ(l.header, (windowRect{240, 5, 160, 15}));
    // The list takes what the other parts leave: 400 - 10 = 390 wide, and from 20 down to 180,
    // where the button begins.
    EXPECT_EQ(l.list, (windowRect{5, 20, 390, 160}));
    EXPECT_EQ(l.moveButton, (windowRect{5, 180, 390, 18}));
    const layerColumns c = layerSwitchColumns(388);
    // The columns are placed from the right edge at 125, 75 and 25 pixels, and the name gets the
    // space before the first: 388 - 125 = 263. At a width of 100 that would be negative, so the
    // name keeps at least 50.
    EXPECT_EQ(c.enabledX, 263);
    EXPECT_EQ(c.visibleX, 313);
    EXPECT_EQ(c.wireX, 363);
    EXPECT_EQ(c.nameWidth, 263);
    EXPECT_EQ(layerSwitchColumns(100).nameWidth, 50);
}

TEST(layerRows, newLayersTakeTheColourOfTheirRowCount) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    const std::array<std::string, 3> colours[] = {{"0", "1", "0"},
                                                  {"0", "0", "1"},
                                                  {"1", "0", "0"},
                                                  {"0.5", "0", "0.5"},
                                                  {"0.5", "0.5", "0"}};
    // Six rounds over five colours, so that the last one shows the cycle starting again: 5 % 5 = 0
    // is green.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(newLayerColour(n), colours[n % 5]) << n;

    const std::size_t before = m.doc->getEntityList().count();
    // Row count 2 picks the third colour, red, which is why XMPcolourr is "1" below.
    entity* layer = insertWindowLayer(*m.doc, 2);
    EXPECT_EQ(m.doc->getEntityList().count(), before + 1);
    EXPECT_EQ(m.doc->getEntityList().last(), layer) << "in the document's own list";
    EXPECT_EQ(m.doc->getCurrentLayer(), layer);
    EXPECT_EQ(*layer->getKey("XMPcolourr"), "1");
    EXPECT_EQ(*layer->getKey("XMPstate"), "0");
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u);
    // One undo has to take back both effects of the insertion, the new entity and the change of
    // current layer.
    ASSERT_TRUE(m.doc->undoStep());
    EXPECT_EQ(m.doc->getEntityList().count(), before);
    EXPECT_EQ(m.doc->getCurrentLayer(), &m.layer(0));
}

// The switches are settings of the view: the map is modified, its windows hear of it, and no
// undo step is recorded.
TEST(layerRows, switchesMarkTheMapButRecordNoStep) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    entity& layer = m.layer(0);
    layer.setKey("XMPstate", "2");
    std::vector<documentChange> heard;
    // The callback writes to the vector by reference. The vector is declared first and so is
    // destroyed after the subscription.
    const documentSubscription s =
        m.doc->subscribe([&](const documentChange& c) { heard.push_back(c); });
    // Hiding sets bit 1, so 2 becomes 3; enabling then clears bit 2, so 3 becomes 1. Neither
    // switch may disturb the other's bit.
    setLayerSwitch(*m.doc, layer, layerSwitch::visible, false);
    EXPECT_EQ(*layer.getKey("XMPstate"), "3");
    setLayerSwitch(*m.doc, layer, layerSwitch::enabled, true);
    EXPECT_EQ(*layer.getKey("XMPstate"), "1");
    setLayerSwitch(*m.doc, layer, layerSwitch::wire, true);
    EXPECT_EQ(layer.flags, 16u);
    setLayerSwitch(*m.doc, layer, layerSwitch::wire, true); // no change, no notification
    EXPECT_EQ(m.doc->getUndo().stepCount(), 0u);
    EXPECT_TRUE(m.doc->isModified());
    // Four calls but three notifications, as the repeated wire call changes nothing. The modified
    // mark is reported only by the first, because the map is already modified when the second
    // arrives.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(heard[0].layers && heard[0].modified);
    EXPECT_FALSE(heard[1].modified);
    EXPECT_EQ(heard[2].changed.size(), 1u);
}

TEST(layerRows, aLayersContentIsSelectedOrAdded) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    m.doc->selectOnly(&m.at(1, 0));
    selectLayerContent(*m.doc, m.layer(0), true);
    // The entity selected before stays, and the layer adds its four: 1 + 4 = 5. With false as the
    // last argument the selection is replaced, which leaves 4.
    EXPECT_EQ(m.doc->selectionCount(), 5u);
    selectLayerContent(*m.doc, m.layer(0), true);
    EXPECT_EQ(m.doc->selectionCount(), 5u) << "nothing twice";
    selectLayerContent(*m.doc, m.layer(0), false);
    EXPECT_EQ(m.doc->selectionCount(), 4u);
    EXPECT_EQ(m.doc->selectionItem(0), &m.at(0, 0));
}

} // namespace
