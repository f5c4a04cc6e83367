// What the keys of a control set, shown under the skins the programs ship:
// every skin starts with a rule that gives all widgets a font and a colour,
// and the keys must still win over it.

#include "controls/skControls.h"
#include "engine/skFrame.h"
#include "platform/Win1251.h"
#include "support/ShippedSkins.h"
#include "support/StractFixture.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QTreeWidget>

#include <cstdlib>

namespace {

const QString kForm = QStringLiteral("[main]\ntype=form\nwidth=500\nheight=300\n");

// Pixels within a small distance of the colour: the inside of the glyphs
// drawn in it, whatever the smoothing does at their edges.
int PixelsNear(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                             std::abs(c.blue() - colour.blue()) <=
                         24
                     ? 1
                     : 0;
        }
    return n;
}

int PixelsOfPoints(int points) {
    QFont font;
    font.setPointSize(points);
    return QFontInfo(font).pixelSize();
}

class SkinnedKeysTest : public StractTest {
protected:
    SkinnedKeysTest() {
        RegisterSkControls();
        fx.WriteFile("tree.txt", Win1251::Encode("Первая;one\r\nВторая;two\r\n"));
    }

    // Builds the body under the skin and shows the window.
    void BuildSkinned(const QString& skin, const QString& body) {
        engines.clear();
        form = std::make_unique<TSkForm>();
        form->SkinForm->SetThemeObject("main");
        form->SkinForm->SetThemeLink(skin);
        Build(kForm + body);
        form->show();
        QCoreApplication::processEvents();
    }

    // What the control draws its text on: a tree's rows are on its viewport.
    QImage Shot(QWidget* control) {
        if (auto* tree = qobject_cast<QTreeWidget*>(control))
            return tree->viewport()->grab().toImage();
        return control->grab().toImage();
    }
};

TEST_F(SkinnedKeysTest, AFontKeyShowsUnderEveryShippedSkin) {
    const QColor red(255, 0, 0);
    const QColor green(0, 160, 0);
    const QColor blue(0, 0, 255);
    // Every control is 300 x 60 at the top left. Points 0: the skins' own
    // 13 px; no ink: the skin's colour.
    const struct {
        const char* Keys;
        int Points;
        const char* Family; // null: any
        bool Bold, Italic, Underline;
        QColor Ink;
    } cases[] = {
        {"type=label\ncaption=Метка\nfont=Arial*20*#FF0000*b", 20, "Arial", true, false, false,
         red},
        {"type=tree\nload=tree.txt\nfont=*16*#FF0000*b", 16, "DejaVu Sans", true, false, false,
         red},
        {"type=button\ncaption=Кнопка\nfont=*18*#00A000*i", 18, nullptr, false, true, false, green},
        {"type=sp_button\ncaption=Кнопка\nfont=**#FF0000*u", 0, nullptr, false, false, true, red},
        {"type=sp_button\ncaption=Кнопка\nfont=DejaVu Serif*-30",
         0,
         "DejaVu Serif",
         false,
         false,
         false,
         {}},
        // The link look is a key as well.
        {"type=label\ncaption=Ссылка\nfont=*14**b\nurl=1", 14, nullptr, false, false, true, blue},
        // A size alone leaves the skin its family and its colour.
        {"type=label\ncaption=Метка\nfont=*20", 20, "DejaVu Sans", false, false, false, {}},
        {"type=label\ncaption=Метка", 0, "DejaVu Sans", false, false, false, {}},
    };
    const QStringList skins = ShippedSkins();
    const QStringList names = ShippedSkinNames();
    for (int i = 0; i < skins.size(); ++i) {
        ASSERT_FALSE(skins[i].isEmpty()) << names[i].toStdString();
        for (const auto& c : cases) {
            SCOPED_TRACE((names[i] + ": " + QString(c.Keys).replace(u'\n', u' ')).toStdString());
            BuildSkinned(skins[i], QStringLiteral("[x]\nleft=0\ntop=0\nwidth=300\nheight=60\n") +
                                       c.Keys + u'\n');
            QWidget* control = Widget("x");
            ASSERT_TRUE(control);
            const QFont font = control->font();
            const int pixels = QString(c.Keys).contains("-30") ? 30
                               : c.Points > 0                  ? PixelsOfPoints(c.Points)
                                                               : 13;
            EXPECT_EQ(QFontInfo(font).pixelSize(), pixels);
            if (c.Family) EXPECT_EQ(font.family(), c.Family);
            EXPECT_EQ(font.bold(), c.Bold);
            EXPECT_EQ(font.italic(), c.Italic);
            EXPECT_EQ(font.underline(), c.Underline);
            const QImage shot = Shot(control);
            if (c.Ink.isValid())
                EXPECT_GE(PixelsNear(shot, c.Ink), 20);
            else
                EXPECT_EQ(PixelsNear(shot, red), 0);
        }
    }
}

// A button's own skin file is a skin too: its font key stands above the
// file's rules, while the rest of the file still applies.
TEST_F(SkinnedKeysTest, AButtonsFontKeyWinsOverItsOwnSkinFile) {
    fx.WriteFile("big.qss", "QWidget { font-size: 11px; color: #0000ff; }\n"
                            "TSkButton[skinObject=\"big\"]:enabled { font-size: 40px; "
                            "color: #00ff00; background: #ffff00; border: none; }\n");
    for (const char* order :
         {"font=*20*#FF0000\nskin=big*big.qss\n", "skin=big*big.qss\nfont=*20*#FF0000\n"}) {
        SCOPED_TRACE(order);
        BuildSkinned(ShippedSkins().at(0), QStringLiteral("[btn]\ntype=button\ncaption=Кнопка\n"
                                                          "left=0\ntop=0\nwidth=300\nheight=60\n") +
                                               order);
        QWidget* btn = Widget("btn");
        EXPECT_EQ(QFontInfo(btn->font()).pixelSize(), PixelsOfPoints(20));
        const QImage shot = btn->grab().toImage();
        EXPECT_GE(PixelsNear(shot, QColor(255, 0, 0)), 20);
        EXPECT_EQ(GroundColour(shot, shot.rect()), QColor(255, 255, 0));
    }
}

// A label without a skin object is legible wherever it stands: on the
// window, on a panel without one, on a card.
TEST_F(SkinnedKeysTest, ALabelWithoutASkinObjectReadsUnderEveryShippedSkin) {
    const QStringList skins = ShippedSkins();
    const QStringList names = ShippedSkinNames();
    for (int i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        BuildSkinned(skins[i], "[free]\ntype=label\ncaption=На окне\nleft=10\ntop=10\n"
                               "width=150\nheight=24\n"
                               "[pnl]\ntype=panel\nleft=10\ntop=50\nwidth=200\nheight=40\n"
                               "[inner]\ntype=label\nmaster=pnl\ncaption=На панели\nleft=5\n"
                               "top=5\nwidth=150\nheight=24\n"
                               "[card]\ntype=panel\nskin=card\nleft=10\ntop=100\nwidth=200\n"
                               "height=40\n"
                               "[on_card]\ntype=label\nmaster=card\ncaption=На карточке\n"
                               "left=5\ntop=5\nwidth=150\nheight=24\n");
        for (const char* name : {"free", "inner", "on_card"})
            EXPECT_GE(InkContrast(form.get(), Widget(name)), ReadableContrast) << name;
    }
}

} // namespace
