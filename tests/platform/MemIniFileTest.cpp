/*
 * Tests that TMemIniFile turns a list of text lines into named sections of lines, matching section
 * and key names without regard to case. Lookups such as ReadString, ReadInteger and ReadBool are
 * answered by the first matching section and the first matching key in it. Listings such as
 * ReadSections, ReadSection and Sections keep every duplicate in file order.
 */
#include "platform/MemIniFile.h"

#include <gtest/gtest.h>

namespace {

// Each line exercises one parsing rule: a key before any section, comments, padding around names
// and values, and section and key names repeated in another case.
const QStringList kStructure = {
    "orphan=ignored",
    "; a comment",
    "  [Form]  ",
    "  caption =  Главное окно ",
    "Width=300",
    "width=999",
    "  ;indented comment",
    "bare line",
    "[btn_ok]",
    "type=button",
    "[FORM]",
    "caption=second",
    "extra=1",
    "[empty]",
};

} // namespace

TEST(MemIniFile, FirstSectionAndFirstKeyWinIgnoringCase) {
    const TMemIniFile ini(kStructure);
    EXPECT_EQ(ini.ReadString("form", "CAPTION", "-"), QString::fromUtf8("Главное окно"));
    EXPECT_EQ(ini.ReadInteger("Form", "width", 0), 300);
    // The duplicate section is kept but never answers a lookup.
    EXPECT_EQ(ini.ReadString("form", "extra", "none"), "none");
    EXPECT_EQ(ini.ReadString("missing", "caption", "def"), "def");
    // A line before the first section belongs to no section, so no lookup finds it.
    EXPECT_EQ(ini.ReadString("form", "orphan", "def"), "def");
}

TEST(MemIniFile, KeepsDuplicateSectionsAndKeysInOrder) {
    const TMemIniFile ini(kStructure);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Form", "btn_ok", "FORM", "empty"}));
    // The bare line has no '=', so it gives no key name.
    EXPECT_EQ(ini.ReadSection("form"), QStringList({"caption", "Width", "width"}));
    // The values are trimmed, and comments are dropped, but the bare line is kept.
    EXPECT_EQ(ini.ReadSectionValues("FORM"), QStringList({QString::fromUtf8("caption=Главное окно"),
                                                          "Width=300", "width=999", "bare line"}));
    ASSERT_EQ(ini.Sections().size(), 4);
    // Index 2 is the second "[FORM]", which holds only its own lines.
    EXPECT_EQ(ini.Sections()[2].Lines, QStringList({"caption=second", "extra=1"}));
    EXPECT_TRUE(ini.SectionExists("EMPTY"));
    EXPECT_TRUE(ini.ValueExists("btn_ok", "TYPE"));
    EXPECT_FALSE(ini.ValueExists("btn_ok", "bare line"));
}

TEST(MemIniFile, NumbersAndBooleansFallBackToTheDefault) {
    const TMemIniFile ini(QStringList{"[s]", "n=$10", "bad=12x", "b0=0", "b1=7", "bt=true"});
    // A leading '$' reads the rest as hex, so "$10" gives 16.
    EXPECT_EQ(ini.ReadInteger("s", "n", 0), 16);
    EXPECT_EQ(ini.ReadInteger("s", "bad", -1), -1);
    // ReadBool reads the value as an integer, where 0 is false and any other number is true.
    EXPECT_FALSE(ini.ReadBool("s", "b0", true));
    EXPECT_TRUE(ini.ReadBool("s", "b1", false));
    // "true" is not a number, so the default comes back, as the next line shows.
    EXPECT_TRUE(ini.ReadBool("s", "bt", true));
    EXPECT_FALSE(ini.ReadBool("s", "bt", false));
    EXPECT_TRUE(ini.ReadBool("s", "none", true));
}

TEST(MemIniFile, KeyValuesGiveEachKeyTheValueReadStringGives) {
    const TMemIniFile ini(kStructure);
    const auto pairs = ini.ReadKeyValues("FORM");
    ASSERT_EQ(pairs.size(), 3); // "bare line" has no name
    for (const auto& pair : pairs)
        EXPECT_EQ(pair.Value, ini.ReadString("form", pair.Name, "-")) << qPrintable(pair.Name);
    EXPECT_EQ(pairs[2].Name, "width");
    // Each later "width" gets the value of the first "Width", 300, not its own 999.
    EXPECT_EQ(pairs[2].Value, "300"); // the first "Width" answers for every repeat
    EXPECT_TRUE(ini.ReadKeyValues("empty").isEmpty());
    EXPECT_TRUE(ini.ReadKeyValues("missing").isEmpty());
}

TEST(MemIniFile, KeyValuesOfALongSectionMatchReadString) {
    // Past a few dozen keys the repeats are found through an index: the same
    // answers, Cyrillic case included.
    QStringList lines{"[long]"};
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("k%1=%2").arg(i % 50).arg(i);
    lines << QString::fromUtf8("Ключ=1") << QString::fromUtf8("КЛЮЧ=2") << "K7=late";
    const TMemIniFile ini(lines);
    const auto pairs = ini.ReadKeyValues("long");
    ASSERT_EQ(pairs.size(), 83);
    for (const auto& pair : pairs)
        EXPECT_EQ(pair.Value, ini.ReadString("long", pair.Name, "-")) << qPrintable(pair.Name);
    // Pair 60 has key k10, repeated from pair 10, so it gets that pair's value "10".
    EXPECT_EQ(pairs[60].Value, "10");
    EXPECT_EQ(pairs[81].Value, "1");
    // "K7" matches the earlier "k7", pair 7.
    EXPECT_EQ(pairs[82].Value, "7");
}
