/*
 * Checks the skin side of the engine. TSkSkin keeps one TTeThemeLink per skin file name, and each
 * link reads a style sheet from disk or from the archive, inflating it if packed. SetSkinObject
 * and SetKeyStyles tie a widget to sheet selectors and to its own key styles, and TTeThemeEngine
 * picks the active theme from a theme list or a file. The tests also hold the limits on reading: a
 * cap on inflated and read size, and the removal of sheet pictures whose decoding work has no
 * bound.
 */
#include "engine/skSkin.h"

#include "archive/gPackLoaders.h"
#include "platform/PictureCheck.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/JpegScans.h"
#include "support/LogCapture.h"
#include "support/StractFixture.h"
#include "support/ThreadClock.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProxyStyle>
#include <QWidget>

#include <gtest/gtest.h>

// Entries are keyed by the bare file name with Latin case ignored. A second folder or "BLUE.QSS"
// adds nothing and AddSkin returns false, as it does for an empty name; lookups accept a full path
// with either slash.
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

// Case is ignored only for Latin letters, so the two Cyrillic names make two entries.
TEST(SkSkin, OtherLettersMustMatchExactly) {
    QWidget form;
    TSkSkin skin(&form);
    EXPECT_TRUE(skin.AddSkin(QString::fromUtf8("скин.qss")));
    EXPECT_TRUE(skin.AddSkin(QString::fromUtf8("СКИН.qss")));
    EXPECT_EQ(skin.Count(), 2);
    // A missing file still makes its entry: the link just has no sheet.
    EXPECT_FALSE(skin.GetThemeLink(QString::fromUtf8("скин.QSS"))->IsLoaded());
}

// The file exists only as Skins/Main.QSS, yet the link loads it from the lower-case path.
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

// many.jpg repeats its last scan up to MaxJpegScans, so its decoding has no bound and every url
// naming it, quoted or not, becomes url(). ok.jpg keeps its quoted, upper-case URL( ) form. A path
// that is not a picture, and a resource path, are left as written.
TEST(SkSkin, PicturesTheSheetNamesAreLeftOutWhenTheirWorkIsUnbounded) {
    TArchiveFixture fx;
    const QByteArray ordinary = ProgressiveJpeg(SmoothPicture({20, 20}));
    fx.WriteFile("skins/ok.jpg", ordinary);
    fx.WriteFile("skins/many.jpg", RepeatLastScan(ordinary, MaxJpegScans));
    const QString sheet =
        QString("TSkPic[skinObject=\"a\"] { image: url(%1); }\n"
                "TSkPic[skinObject=\"b\"] { image: URL( \"%2\" ); }\n"
                "QLabel { background-image: url('%1'); border-image: url(%3); }\n"
                "QComboBox::down-arrow { image: url(:/controls/images/combo_arrow.png); }\n")
            .arg(fx.Path("skins/many.jpg"), fx.Path("skins/ok.jpg"), "/proc/self/pagemap");
    fx.WriteFile("skins/pics.qss", sheet.toUtf8());
    TLogCapture log;
    TTeThemeLink link;
    link.SetThemeFile(fx.Path("skins/pics.qss"));
    EXPECT_EQ(link.StyleSheet(),
              QString("TSkPic[skinObject=\"a\"] { image: url(); }\n"
                      "TSkPic[skinObject=\"b\"] { image: URL( \"%1\" ); }\n"
                      "QLabel { background-image: url(); border-image: url(/proc/self/pagemap); }\n"
                      "QComboBox::down-arrow { image: url(:/controls/images/combo_arrow.png); }\n")
                  .arg(fx.Path("skins/ok.jpg")));
    // Once a picture, though the sheet names it twice.
    EXPECT_EQ(log.With("scans: not decoded").size(), 1);
}

namespace {

// Counts the polishes of the widgets that use it.
class TCountingStyle : public QProxyStyle {
public:
    // Counts every polish call; the using declaration keeps the other polish overloads visible
    // beside the override.
    int Polished = 0;
    void polish(QWidget* widget) override {
        ++Polished;
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;
};

} // namespace

// Setting the object before the widget's first polish triggers no polish. Once the widget is
// polished, each change polishes it again so the sheet's selectors are matched anew.
TEST(SkSkin, ASkinObjectIsPolishedInOnceAndAgainOnlyWhenItChanges) {
    TCountingStyle style;
    QWidget control;
    control.setStyle(&style);
    SetSkinObject(&control, "first");
    SetSkinObject(&control, "second");
    EXPECT_EQ(style.Polished, 0); // nothing polished yet: the object waits for the first polish
    control.ensurePolished();
    EXPECT_EQ(style.Polished, 1);
    SetSkinObject(&control, "third");
    EXPECT_EQ(style.Polished, 2);
    EXPECT_EQ(SkinObject(&control), "third");
}

// The object set before show picks the red rule at the first polish, and changing it to blue
// restyles the label at once.
TEST(SkSkin, TheSheetSelectsTheObjectSetBeforeTheFirstPolish) {
    QWidget form;
    form.setStyleSheet(
        "QLabel[skinObject=\"red\"] { color: #ff0000; } QLabel[skinObject=\"blue\"] { color: "
        "#0000ff; }");
    auto* label = new QLabel("x", &form);
    SetSkinObject(label, "red");
    form.show();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xff, 0, 0));
    SetSkinObject(label, "blue");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0xff));
}

// What a control's keys set stands above its parents' sheets, whatever
// their selectors; what a key clears goes back to them; the rest stays theirs.
TEST(SkSkin, KeyStylesStandAboveEveryParentSheetAndGiveBackWhatTheyClear) {
    // The key colour wins over the parent's more specific skinObject rule, while the parent's font
    // size still applies. Clearing the key colour with an empty value brings back the green rule
    // rather than the plain blue one, and the bold key stays.
    QWidget form;
    form.setStyleSheet("QWidget { font-size: 11px; color: #0000ff; }"
                       "QLabel[skinObject=\"note\"]:enabled { color: #00ff00; }");
    auto* label = new QLabel("x", &form);
    SetSkinObject(label, "note");
    SetKeyStyles(label, {{"color", "#ff0000"}, {"font-weight", "bold"}});
    form.show();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xff, 0, 0));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 11);

    SetKeyStyles(label, {{"color", ""}});
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0xff, 0));
    EXPECT_TRUE(label->font().bold());
}

namespace {

// The theme list has one indexed theme; the archive holds a plain sheet, a deflated one, a broken
// stream and an empty entry.
class ThemeEngine : public ::testing::Test {
protected:
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    TTeThemeEngine engine;

    void SetUp() override {
        engine.Themes = {{"Синяя", "QWidget { background: blue; }"}};
        // The zlib stream of qCompress, without its length prefix.
        const QByteArray sheet(
            "QPushButton { color: #00ff00; } /* \xe7\xe5\xeb\xb8\xed\xfb\xe9 */");
        // qCompress puts a four-byte length before the zlib stream, which mid(4) strips; the entry
        // with 1 as its third field is the one the tests expect to inflate.
        ASSERT_TRUE(fixture.Open({
            TextEntry("skins\\green.skn", "QLabel { color: green; } /* зелёный */"),
            {"skins\\packed.skn", qCompress(sheet, 9).mid(4), 1},
            {"skins\\broken.skn", QByteArray("\x78\x9c broken stream"), 0},
            {"skins\\empty.skn", QByteArray(), 0},
        }));
    }
};

// The file is not on disk, so the sheet comes from the archive; loading a file sets the index to
// -1 and the name to "No theme".
TEST_F(ThemeEngine, ThemeInTheArchiveOnlyLoads) {
    ASSERT_FALSE(QFile::exists(fixture.Path("skins/green.skn")));
    engine.SetThemeIndex(0);
    engine.SetThemeFile("skins\\green.skn");
    EXPECT_EQ(engine.ThemeFile(), "skins\\green.skn");
    EXPECT_EQ(engine.Theme(), "QLabel { color: green; } /* зелёный */");
    EXPECT_EQ(engine.ThemeIndex(), -1);
    EXPECT_EQ(engine.ThemeName(), "No theme");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(ThemeEngine, CompressedThemeInflates) {
    engine.SetThemeFile("skins\\packed.skn");
    EXPECT_EQ(engine.Theme(), "QPushButton { color: #00ff00; } /* зелёный */");
    EXPECT_EQ(engine.ThemeName(), "No theme");
}

// For a missing, broken or empty file, the file name is still kept. With theme 0 chosen, the
// indexed sheet stays; after a loaded file, the unread one leaves no theme at all.
TEST_F(ThemeEngine, UnreadThemeKeepsAnIndexedThemeAndDropsAnyOther) {
    for (const QString name : {"skins\\none.skn", "skins\\broken.skn", "skins\\empty.skn"}) {
        SCOPED_TRACE(name.toStdString());

        engine.SetThemeIndex(0);
        engine.SetThemeFile(name);
        EXPECT_EQ(engine.ThemeFile(), name);
        EXPECT_EQ(engine.ThemeIndex(), 0);
        EXPECT_EQ(engine.Theme(), "QWidget { background: blue; }");
        EXPECT_EQ(engine.ThemeName(), "Синяя");

        engine.SetThemeFile("skins\\green.skn");
        ASSERT_FALSE(engine.Theme().isEmpty());
        engine.SetThemeFile(name);
        EXPECT_EQ(engine.ThemeIndex(), -1);
        EXPECT_TRUE(engine.Theme().isEmpty());
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// A zlib stream (qCompress without its length prefix) of a sheet that
// inflates to size bytes: some text, then blanks.
QByteArray PackedSheet(qsizetype size) {
    // size must be at least the 23 bytes of the text; the rest is blanks, and mid(4) drops
    // qCompress's length prefix.
    QByteArray sheet("QWidget { color: red; }");
    sheet.append(QByteArray(size - sheet.size(), ' '));
    return qCompress(sheet, 9).mid(4);
}

} // namespace

// A sheet one byte over MaxThemeSize still gets an entry, with AddSkin returning true, but its
// link does not load. Exactly MaxThemeSize does load, so the cap includes its own value. The clock
// check bounds the time spent inflating.
TEST(SkSkin, InflatingStopsAtTheCapAndTheSkinIsLeftOut) {
    TArchiveFixture fx;
    // A few kilobytes each; the bomb would grow past the cap.
    fx.WriteFile("skins/bomb.qss", PackedSheet(MaxThemeSize + 1));
    fx.WriteFile("skins/big.qss", PackedSheet(MaxThemeSize));
    QWidget form;
    TSkSkin skin(&form);
    const TThreadClock clock;
    EXPECT_TRUE(skin.AddSkin(fx.Path("skins/bomb.qss")));
    EXPECT_FALSE(skin.GetThemeLink("bomb.qss")->IsLoaded());
    EXPECT_TRUE(skin.AddSkin(fx.Path("skins/big.qss")));
    EXPECT_TRUE(skin.GetThemeLink("big.qss")->StyleSheet().startsWith("QWidget { color: red; }"));
    EXPECT_LT(clock.Elapsed(), 10000);
}

// A skin over the cap leaves the form without a sheet or theme, but the rest of the build goes on:
// the title is set, the one control is made, and no dialog appears.
TEST_F(StractTest, AWindowGoesOnWithoutASkinThatInflatesPastTheCap) {
    fx.WriteFile("skins/bomb.qss", PackedSheet(2 * MaxThemeSize));
    Build("[main]\ntype=form\ncaption=Окно\nskin=skins/bomb.qss*mark\n[a]\ntype=t_item\n");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Окно"));
    EXPECT_EQ(CreatedControls().size(), 1);
    ASSERT_NE(Engine().Skin().GetThemeLink("bomb.qss"), nullptr);
    EXPECT_FALSE(Engine().Skin().GetThemeLink("bomb.qss")->IsLoaded());
    EXPECT_TRUE(Engine().ThemeEngine().Theme().isEmpty());
    EXPECT_TRUE(form->styleSheet().isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(StractTest, AWindowGoesOnWithoutASkinFileThatNeverEnds) {
    // Size 0 to stat, endless to read: read to the most a skin may inflate to.
    ASSERT_TRUE(QDir().mkpath(fx.Path("skins")));
    // The link gives a file that reports size 0 but never ends, so reading must stop at the cap
    // instead of trusting the reported size.
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", fx.Path("skins/endless.qss")));
    TLogCapture log;
    Build("[main]\ntype=form\ncaption=Окно\nskin=skins/endless.qss*mark\n[a]\ntype=t_item\n");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Окно"));
    EXPECT_EQ(CreatedControls().size(), 1);
    ASSERT_NE(Engine().Skin().GetThemeLink("endless.qss"), nullptr);
    EXPECT_FALSE(Engine().Skin().GetThemeLink("endless.qss")->IsLoaded());
    EXPECT_TRUE(form->styleSheet().isEmpty());
    // Once by the skin, once by the theme engine, which reads it on its own.
    ASSERT_EQ(log.Warnings.size(), 2);
    for (const QString& line : log.Warnings) {
        // Each warning quotes the skin path and names the byte cap.
        EXPECT_TRUE(line.startsWith("skin: \"")) << line.toStdString();
        EXPECT_TRUE(line.endsWith("endless.qss\" is longer than 16777216 bytes: not read"));
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
