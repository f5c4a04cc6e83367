// What the keys of a control set, shown under the skins the programs ship:
// every skin starts with a rule that gives all widgets a font and a colour,
// and the keys must still win over it.

#include "controls/skControls.h"
#include "engine/skFrame.h"
#include "platform/Win1251.h"
#include "support/ShippedSkins.h"
#include "support/StractFixture.h"

#include "controls/skListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>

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
        fx.WriteFile("checks.txt", Win1251::Encode("Раздел\r\n\tУрок 1;l1\r\n\tУрок 2;l2\r\n"));
        fx.WriteFile("lines.txt", Win1251::Encode("Первая строка;1\r\nВторая строка;2\r\n"));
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
            if (c.Family) {
                EXPECT_EQ(font.family(), c.Family);
            }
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

// Every family of controls, enabled and disabled, on every surface the
// skins name (the window's page, the side panel, a card), under every
// shipped skin. Its text reads against what it stands on: the text's own
// pixels, found by showing the control once more without them, against
// their ground. A disabled control's text still reads, in an ink that
// clearly differs from the enabled one's.
TEST_F(SkinnedKeysTest, EveryControlFamilyReadsOnEverySurfaceEnabledOrNot) {
    const auto clearButton = [](QWidget* w) { qobject_cast<QAbstractButton*>(w)->setText({}); };
    const auto clearTree = [](QWidget* w) {
        auto* tree = qobject_cast<QTreeWidget*>(w);
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setText(0, {});
    };
    const auto fillRecords = [](QWidget* w) {
        qobject_cast<TSkListView*>(w)->FillFromList(
            {"Игрок[120]&&Очки[60]", "Анна&&120", "Борис&&95"});
    };
    const struct {
        const char* Family;
        const char* Keys; // null: the games' records list, which they make themselves
        std::function<void(QWidget*)> Fill, Clear;
    } cases[] = {
        {"label",
         "type=label\ncaption=Метка",
         {},
         [](QWidget* w) { qobject_cast<QLabel*>(w)->setText({}); }},
        {"button", "type=button\ncaption=Кнопка", {}, clearButton},
        {"speed button", "type=sp_button\ncaption=Кнопка", {}, clearButton},
        {"check box", "type=check_box\ncaption=Флажок", {}, clearButton},
        {"radio button", "type=r_button\ncaption=Выбор", {}, clearButton},
        {"edit box", "type=edit_box",
         [](QWidget* w) { qobject_cast<QLineEdit*>(w)->setText("Текст в поле"); },
         [](QWidget* w) { qobject_cast<QLineEdit*>(w)->setText({}); }},
        // The special text of the smallest value is a blank.
        {"spin edit", "type=spin_edit\nmin=0\nmax=100",
         [](QWidget* w) {
             auto* spin = qobject_cast<QSpinBox*>(w);
             spin->setSpecialValueText(" ");
             spin->setValue(42);
         },
         [](QWidget* w) { qobject_cast<QSpinBox*>(w)->setValue(0); }},
        {"combo box", "type=combo_box\nload=lines.txt",
         [](QWidget* w) { qobject_cast<QComboBox*>(w)->setCurrentIndex(0); },
         [](QWidget* w) { qobject_cast<QComboBox*>(w)->setCurrentIndex(-1); }},
        {"list box",
         "type=list_box\nload=lines.txt",
         {},
         [](QWidget* w) {
             auto* list = qobject_cast<QListWidget*>(w);
             for (int i = 0; i < list->count(); ++i)
                 list->item(i)->setText({});
         }},
        {"tree", "type=tree\nload=tree.txt", {}, clearTree},
        {"check-box tree", "type=tree_ex\nload=checks.txt", {}, clearTree},
        {"records list view", nullptr, fillRecords,
         [](QWidget* w) {
             auto* view = qobject_cast<QTreeWidget*>(w);
             for (int i = 0; i < view->topLevelItemCount(); ++i)
                 for (int c = 0; c < view->columnCount(); ++c)
                     view->topLevelItem(i)->setText(c, {});
         }},
        {"records list header", nullptr, fillRecords,
         [](QWidget* w) {
             auto* view = qobject_cast<QTreeWidget*>(w);
             for (int c = 0; c < view->columnCount(); ++c)
                 view->headerItem()->setText(c, {});
         }},
    };
    // The track bar and the progress bar show no text.
    const struct {
        const char* Name;
        const char* SkinObject; // null: the page itself
    } surfaces[] = {{"page", nullptr}, {"side panel", "side"}, {"card", "card"}};
    const QStringList skins = ShippedSkins();
    const QStringList names = ShippedSkinNames();
    for (int i = 0; i < skins.size(); ++i) {
        ASSERT_FALSE(skins[i].isEmpty()) << names[i].toStdString();
        for (const auto& c : cases) {
            for (const auto& surface : surfaces) {
                SCOPED_TRACE(
                    (names[i] + ": " + c.Family + " on the " + surface.Name).toStdString());
                const QString host =
                    surface.SkinObject
                        ? QStringLiteral("[host]\ntype=panel\nskin=%1\nleft=0\ntop=0\nwidth=300\n"
                                         "height=160\n")
                              .arg(surface.SkinObject)
                        : QString();
                const QString keys =
                    QStringLiteral("[x]\nleft=10\ntop=10\nwidth=260\nheight=120\n") +
                    (surface.SkinObject ? "master=host\n" : "") + c.Keys + u'\n';
                TShownText shown[2]; // disabled, enabled
                for (const bool enabled : {true, false}) {
                    BuildSkinned(skins[i], host + (c.Keys ? keys : QString()));
                    QWidget* parent = surface.SkinObject ? Widget("host") : Engine().Page();
                    QWidget* control = c.Keys ? Widget("x") : new TSkListView(parent);
                    ASSERT_TRUE(control);
                    if (!c.Keys) {
                        control->setGeometry(10, 10, 260, 120);
                        control->show();
                    }
                    control->setEnabled(enabled);
                    if (c.Fill) c.Fill(control);
                    // A text cursor would count as ink where it moves.
                    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
                    QCoreApplication::processEvents();
                    const QRect box(control->mapTo(form.get(), QPoint()), control->size());
                    const QImage withText = form->grab().toImage().copy(box);
                    c.Clear(control);
                    const QImage withoutText = form->grab().toImage().copy(box);
                    shown[enabled] = ShownText(withText, withoutText);
                }
                const auto colours = [](const TShownText& t) {
                    return t.Ink.name().toStdString() + " on " + t.Ground.name().toStdString();
                };
                EXPECT_GE(shown[1].Contrast, ReadableContrast) << "enabled: " << colours(shown[1]);
                EXPECT_GE(shown[0].Contrast, DisabledReadableContrast)
                    << "disabled: " << colours(shown[0]);
                EXPECT_GE(Contrast(shown[0].Ink, shown[1].Ink), DistinctInkContrast)
                    << "disabled in the ink of enabled: " << shown[0].Ink.name().toStdString();
            }
        }
    }
}

} // namespace
