#include "engine/skSkin.h"

#include "support/ArchiveFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(SkSkin, LoadsEachFileNameOnce) {
    TArchiveFixture fx;
    fx.WriteFile("skins/blue.qss", "QWidget { background: #0000ff; }");
    fx.WriteFile("other/blue.qss", "QWidget { background: #ff0000; }");
    QWidget form;
    TSkSkin skin(&form);

    EXPECT_FALSE(skin.AddSkin(""));
    EXPECT_EQ(skin.GetThemeLink(""), nullptr);
    EXPECT_EQ(skin.GetThemeLink("blue.qss"), nullptr);

    EXPECT_TRUE(skin.AddSkin(fx.Path("skins/blue.qss")));
    EXPECT_FALSE(skin.AddSkin(fx.Path("skins/blue.qss")));
    // Same file name in another folder, or in other Latin case: the same entry.
    EXPECT_FALSE(skin.AddSkin(fx.Path("other/blue.qss")));
    EXPECT_FALSE(skin.AddSkin("BLUE.QSS"));
    EXPECT_EQ(skin.Count(), 1);

    TTeThemeLink* link = skin.GetThemeLink("Blue.qss");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link, skin.GetThemeLink("skins\\blue.qss"));
    EXPECT_EQ(link->ThemeFile(), fx.Path("skins/blue.qss"));
    EXPECT_TRUE(link->StyleSheet().contains("#0000ff"));
}

TEST(SkSkin, OtherLettersMustMatchExactly) {
    QWidget form;
    TSkSkin skin(&form);
    EXPECT_TRUE(skin.AddSkin(QString::fromUtf8("скин.qss")));
    EXPECT_TRUE(skin.AddSkin(QString::fromUtf8("СКИН.qss")));
    EXPECT_EQ(skin.Count(), 2);
    // A missing file still makes its entry: the link just has no sheet.
    EXPECT_FALSE(skin.GetThemeLink(QString::fromUtf8("скин.QSS"))->IsLoaded());
}

TEST(SkSkin, ThemeLinkReadsAFileWrittenInOtherCase) {
    TArchiveFixture fx;
    fx.WriteFile("Skins/Main.QSS", "QPushButton[skinObject=\"big\"] { color: red; }");
    TTeThemeLink link;
    link.SetThemeFile(fx.Path("skins/main.qss"));
    EXPECT_TRUE(link.IsLoaded());

    QWidget button;
    SetSkinObject(&button, "big");
    EXPECT_EQ(SkinObject(&button), "big");
}
