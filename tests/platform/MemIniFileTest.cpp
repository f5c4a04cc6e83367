#include "platform/MemIniFile.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(ini.ReadString("form", "orphan", "def"), "def");
}

TEST(MemIniFile, KeepsDuplicateSectionsAndKeysInOrder) {
    const TMemIniFile ini(kStructure);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Form", "btn_ok", "FORM", "empty"}));
    EXPECT_EQ(ini.ReadSection("form"), QStringList({"caption", "Width", "width"}));
    EXPECT_EQ(ini.ReadSectionValues("FORM"), QStringList({QString::fromUtf8("caption=Главное окно"),
                                                          "Width=300", "width=999", "bare line"}));
    ASSERT_EQ(ini.Sections().size(), 4);
    EXPECT_EQ(ini.Sections()[2].Lines, QStringList({"caption=second", "extra=1"}));
    EXPECT_TRUE(ini.SectionExists("EMPTY"));
    EXPECT_TRUE(ini.ValueExists("btn_ok", "TYPE"));
    EXPECT_FALSE(ini.ValueExists("btn_ok", "bare line"));
}

TEST(MemIniFile, NumbersAndBooleansFallBackToTheDefault) {
    const TMemIniFile ini(QStringList{"[s]", "n=$10", "bad=12x", "b0=0", "b1=7", "bt=true"});
    EXPECT_EQ(ini.ReadInteger("s", "n", 0), 16);
    EXPECT_EQ(ini.ReadInteger("s", "bad", -1), -1);
    EXPECT_FALSE(ini.ReadBool("s", "b0", true));
    EXPECT_TRUE(ini.ReadBool("s", "b1", false));
    EXPECT_TRUE(ini.ReadBool("s", "bt", true));
    EXPECT_FALSE(ini.ReadBool("s", "bt", false));
    EXPECT_TRUE(ini.ReadBool("s", "none", true));
}
