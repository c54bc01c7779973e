// Filter strings of the file dialogs and the matching of file names against them.

#include "platform/fileDialogs.h"

#include <gtest/gtest.h>

TEST(fileFilters, filterStringsReadAsNameAndPatterns) {
    using F = std::vector<fileFilter>;
    // Names and pattern lists take turns between the bars, and a semicolon separates the patterns
    // of one list. Bars are the only separators of fields, so the "(*.xmp)" inside a name stays
    // part of it.
    EXPECT_EQ(parseFileFilters(
                  "Extended Maps (*.xmp)|*.xmp|Quake Maps (*.map)|*.map|All Maps|*.map;*.xmp|"),
              (F{{"Extended Maps (*.xmp)", {"*.xmp"}},
                 {"Quake Maps (*.map)", {"*.map"}},
                 {"All Maps", {"*.map", "*.xmp"}}}));
    // Blanks around patterns go; a missing last bar is forgiven; a name without patterns and
    // empty patterns are dropped.
    EXPECT_EQ(parseFileFilters("PCX files(*.pcx)| *.pcx ; *.PCX ;;"),
              (F{{"PCX files(*.pcx)", {"*.pcx", "*.PCX"}}}));
    EXPECT_EQ(parseFileFilters("Logs|"), F{});
    // The empty field between the two bars is the pattern list of Logs. It still counts as a
    // field, so "Pak archives" is read as a name and not as a pattern.
    EXPECT_EQ(parseFileFilters("Logs||Pak archives (*.PAK)|*.PAK|"),
              (F{{"Pak archives (*.PAK)", {"*.PAK"}}}));
    EXPECT_EQ(parseFileFilters(""), F{});
}

TEST(fileFilters, patternsMatchInAnyCase) {
    struct row {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A pattern has to cover the whole name, hence no match for e1m1.map.bak. A star may stand for
    // nothing, as in ".map", and a question mark for exactly one character, so "e22m1" fails.
    const row rows[] = {
        {"*.map", "e1m1.map", true},
        {"*.map", "E1M1.MAP", true},
        {"*.PAK", "pak0.pak", true},
        {"*.map", "e1m1.map.bak", false},
        {"*.map", "e1m1.xmp", false},
        {"*.map", ".map", true},
        {"*.map", "map", false},
        {"*", "anything", true},
        {"*", "", true},
        {"e?m1.*", "E2M1.bsp", true},
        {"e?m1.*", "e22m1.bsp", false},
        {"*a*b*c", "xxaxxbxxbxc", true},
        {"*a*b*c", "xxaxxcxxb", false},
        {"gfx.wad", "GFX.WAD", true},
    };
    for (const row& r : rows)
        EXPECT_EQ(matchesPattern(r.pattern, r.name), r.matches) << r.pattern << " / " << r.name;
}

TEST(fileFilters, aFileMatchesAFilterByItsNameAlone) {
    const std::vector<fileFilter> all = parseFileFilters("All Maps|*.map;*.xmp|");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(matchesFilter(all[0], "/home/me/quake/ID1/MAPS/START.MAP"));
    // One matching pattern is enough; here it is the second, *.xmp.
    EXPECT_TRUE(matchesFilter(all[0], "C:\\quake\\maps\\work.Xmp"));
    EXPECT_FALSE(matchesFilter(all[0], "/home/me/maps.d/readme"));
}
