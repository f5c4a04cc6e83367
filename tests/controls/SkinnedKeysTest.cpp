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
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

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

// The controls the legibility table shows, each with its class, its keys
// and how its text is put in and taken out again.
struct TFamily {
    const char* Name;
    const char* Class;
    const char* Keys; // null: the games' records list, which they make themselves
    std::function<void(QWidget*)> Fill, Clear;
};

std::vector<TFamily> Families() {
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
    return {
        {"label",
         "TSkLabel",
         "type=label\ncaption=Метка",
         {},
         [](QWidget* w) { qobject_cast<QLabel*>(w)->setText({}); }},
        {"button", "TSkButton", "type=button\ncaption=Кнопка", {}, clearButton},
        {"speed button", "TSkSpeedButton", "type=sp_button\ncaption=Кнопка", {}, clearButton},
        {"check box", "TSkCheckBox", "type=check_box\ncaption=Флажок", {}, clearButton},
        {"radio button", "TSkRadioButton", "type=r_button\ncaption=Выбор", {}, clearButton},
        {"edit box", "TSkEditBox", "type=edit_box",
         [](QWidget* w) { qobject_cast<QLineEdit*>(w)->setText("Текст в поле"); },
         [](QWidget* w) { qobject_cast<QLineEdit*>(w)->setText({}); }},
        // The special text of the smallest value is a blank.
        {"spin edit", "TSkSpinEdit", "type=spin_edit\nmin=0\nmax=100",
         [](QWidget* w) {
             auto* spin = qobject_cast<QSpinBox*>(w);
             spin->setSpecialValueText(" ");
             spin->setValue(42);
         },
         [](QWidget* w) { qobject_cast<QSpinBox*>(w)->setValue(0); }},
        {"combo box", "TSkComboBox", "type=combo_box\nload=lines.txt",
         [](QWidget* w) { qobject_cast<QComboBox*>(w)->setCurrentIndex(0); },
         [](QWidget* w) { qobject_cast<QComboBox*>(w)->setCurrentIndex(-1); }},
        {"list box",
         "TSkListBox",
         "type=list_box\nload=lines.txt",
         {},
         [](QWidget* w) {
             auto* list = qobject_cast<QListWidget*>(w);
             for (int i = 0; i < list->count(); ++i)
                 list->item(i)->setText({});
         }},
        {"tree", "TSkTree", "type=tree\nload=tree.txt", {}, clearTree},
        {"check-box tree", "TSkTreeEx", "type=tree_ex\nload=checks.txt", {}, clearTree},
        {"records list view", "TSkListView", nullptr, fillRecords,
         [](QWidget* w) {
             auto* view = qobject_cast<QTreeWidget*>(w);
             for (int i = 0; i < view->topLevelItemCount(); ++i)
                 for (int c = 0; c < view->columnCount(); ++c)
                     view->topLevelItem(i)->setText(c, {});
         }},
        {"records list header", "TSkListView", nullptr, fillRecords,
         [](QWidget* w) {
             auto* view = qobject_cast<QTreeWidget*>(w);
             for (int c = 0; c < view->columnCount(); ++c)
                 view->headerItem()->setText(c, {});
         }},
    };
    // The track bar and the progress bar show no text.
}

// What a sheet names: the panels' skin objects are surfaces, every other
// control's a variant of its family ("TSkButton", "accent").
struct TSheetNames {
    QStringList Surfaces;
    QList<QPair<QString, QString>> Variants;
};

TSheetNames NamesIn(const QString& sheet) {
    static const QRegularExpression named(
        QStringLiteral(R"re((TSk\w+)\[skinObject="([^"]+)"\])re"));
    TSheetNames names;
    for (auto it = named.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) == u"TSkPanel") {
            if (!names.Surfaces.contains(match.captured(2))) names.Surfaces << match.captured(2);
        } else if (!names.Variants.contains({match.captured(1), match.captured(2)})) {
            names.Variants.append({match.captured(1), match.captured(2)});
        }
    }
    return names;
}

// One shipped skin at a time, so the table's rows run side by side.
class SkinLegibilityTest : public SkinnedKeysTest, public ::testing::WithParamInterface<int> {
protected:
    // The surfaces of the skin: the window's page, the side panel and a card
    // wherever they come from, and every panel the sheet names.
    QStringList Surfaces(const QString& sheet) {
        QStringList surfaces = {QString(), "side", "card"};
        for (const QString& surface : NamesIn(sheet).Surfaces)
            if (!surfaces.contains(surface)) surfaces << surface;
        return surfaces;
    }

    // The control on every surface of the skin, enabled and disabled. Its
    // text reads against what it stands on: the text's own pixels, found by
    // showing the control once more without them, against their ground. A
    // disabled control's text still reads, in an ink that clearly differs
    // from the enabled one's.
    void ExpectReadsOnEverySurface(const QString& sheet, const TFamily& family,
                                   const QString& skinObject = {}) {
        for (const QString& surface : Surfaces(sheet)) {
            SCOPED_TRACE((QString(family.Name) +
                          (skinObject.isEmpty() ? QString() : " \"" + skinObject + u'"') +
                          " on the " + (surface.isEmpty() ? "page" : surface))
                             .toStdString());
            const QString host = surface.isEmpty()
                                     ? QString()
                                     : QStringLiteral("[host]\ntype=panel\nskin=%1\nleft=0\ntop=0\n"
                                                      "width=300\nheight=160\n")
                                           .arg(surface);
            const QString keys = QStringLiteral("[x]\nleft=10\ntop=10\nwidth=260\nheight=120\n") +
                                 (surface.isEmpty() ? "" : "master=host\n") +
                                 (skinObject.isEmpty() ? QString() : "skin=" + skinObject + u'\n') +
                                 family.Keys + u'\n';
            TShownText shown[2]; // disabled, enabled
            for (const bool enabled : {true, false}) {
                BuildSkinned(sheet, host + (family.Keys ? keys : QString()));
                QWidget* parent = surface.isEmpty() ? Engine().Page() : Widget("host");
                QWidget* control = family.Keys ? Widget("x") : new TSkListView(parent);
                ASSERT_TRUE(control);
                if (!family.Keys) {
                    control->setGeometry(10, 10, 260, 120);
                    control->show();
                }
                control->setEnabled(enabled);
                if (family.Fill) family.Fill(control);
                // A text cursor would count as ink where it moves.
                if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
                QCoreApplication::processEvents();
                const QRect box(control->mapTo(form.get(), QPoint()), control->size());
                const QImage withText = form->grab().toImage().copy(box);
                family.Clear(control);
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
                << "disabled in the ink of enabled: " << shown[0].Ink.name().toStdString()
                << ", enabled " << colours(shown[1]);
        }
    }

    QString Sheet() { return ShippedSkins().at(GetParam()); }
    std::string SkinName() { return ShippedSkinNames().at(GetParam()).toStdString(); }
};

TEST_P(SkinLegibilityTest, EveryControlFamilyReadsOnEverySurfaceEnabledOrNot) {
    const QString sheet = Sheet();
    ASSERT_FALSE(sheet.isEmpty()) << SkinName();
    SCOPED_TRACE(SkinName());
    for (const TFamily& family : Families())
        ExpectReadsOnEverySurface(sheet, family);
}

// Every style the sheet gives a control of its own (an accent button, a
// title, a note...) is measured as the families are.
TEST_P(SkinLegibilityTest, EveryVariantTheSkinNamesReadsOnEverySurfaceEnabledOrNot) {
    const QString sheet = Sheet();
    ASSERT_FALSE(sheet.isEmpty()) << SkinName();
    SCOPED_TRACE(SkinName());
    const std::vector<TFamily> families = Families();
    const auto variants = NamesIn(sheet).Variants;
    EXPECT_FALSE(variants.isEmpty());
    for (const auto& [className, skinObject] : variants) {
        const auto family = std::find_if(families.begin(), families.end(), [&](const TFamily& f) {
            return f.Keys && className == QLatin1String(f.Class);
        });
        if (family == families.end()) {
            ADD_FAILURE() << "the table has no family of " << className.toStdString()
                          << " for its \"" << skinObject.toStdString() << "\"";
            continue;
        }
        ExpectReadsOnEverySurface(sheet, *family, skinObject);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedSkins, SkinLegibilityTest, ::testing::Range(0, int(ShippedSkinNames().size())),
    [](const ::testing::TestParamInfo<int>& info) {
        return ShippedSkinNames().at(info.param).section(u'.', 0, 0).toStdString();
    });

} // namespace
