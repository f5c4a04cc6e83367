/*
 * Builds structure-file engines over one test form and checks what they show. The constructor
 * registers two test control types and clears the record of created controls before any `Build`.
 * Each `Build` writes a Windows-1251 file and adds an engine over the same form. Its host commands
 * and unknown objects go into the fixture's lists. The free helpers read back pop-up menu
 * captions, count pixels, and find and measure Qt's shown tool tip.
 */
#include "support/StractFixture.h"

#include "engine/skPlacement.h"
#include "engine/skPopMenu.h"
#include "engine/skTypes.h"
#include "platform/Win1251.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTextDocument>

// A function-local static, so it lives for the whole test program; each `StractTest` constructor
// clears it, so a test sees only the controls its own builds created.
QStringList& CreatedControls() {
    static QStringList created;
    return created;
}

namespace {

// `Create` gives a plain 100x30 widget and records "name@parent": an item "a" created in a box "b"
// records "a@b". The record reads the parent's object name, so `Create` expects a parent.
TSkType TestType(const char* keyword, bool container) {
    TSkType type;
    type.Keyword = QString::fromLatin1(keyword);
    type.Container = container;
    type.Create = [](TSkStract&, QWidget* parent, const QString& name) {
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        w->resize(100, 30);
        CreatedControls() << name + u'@' + parent->objectName();
        return w;
    };
    // "anchor" goes to `PlaceControl` as real controls' keys do; "caption" is kept as a dynamic
    // property so a test can read back the value the engine passed.
    type.Keys.insert("anchor", [](TSkStract&, QWidget* c, const QString& v, const QString&) {
        PlaceControl(c, v);
    });
    type.Keys.insert("caption", [](TSkStract&, QWidget* c, const QString& v, const QString&) {
        c->setProperty("caption", v);
    });
    return type;
}

} // namespace

void RegisterTestTypes() {
    SkTypes::Register(TestType("t_box", true));
    SkTypes::Register(TestType("t_item", false));
}

// The form's name appears in the creation record of controls placed straight on it, as "b@form".
StractTest::StractTest() : form(std::make_unique<TSkForm>()) {
    RegisterTestTypes();
    CreatedControls().clear();
    form->setObjectName("form");
}

// Cleared in the body, so every engine is destroyed while the form it was built over still exists.
StractTest::~StractTest() {
    engines.clear();
}

// Each call adds one engine, so its index for `Engine`, `Widget` and `Get` is the number of
// earlier builds. Both hooks are set before `BuildForm`, so any action or unknown object met while
// building is recorded. A null parent gives an empty third field.
TSkStract& StractTest::Build(const QString& text, const QString& file) {
    fx.WriteFile(file, Win1251::Encode(text));
    engines.push_back(std::make_unique<TSkStract>(form.get(), file));
    TSkStract& engine = *engines.back();
    engine.OnAction = [this](RHelpAction& a) { hostCommands << a.Command; };
    engine.OnUnknownObject = [this](QWidget* parent, const QString& name, const QStringList& values,
                                    const QString& type) {
        unknownObjects << name + u'|' + type + u'|' + (parent ? parent->objectName() : QString()) +
                              u'|' + values.join(u',');
    };
    engine.BuildForm();
    return engine;
}

// `at` throws on an engine index never built; a name that is no widget gives null.
QWidget* StractTest::Widget(const QString& name, int engine) {
    return qobject_cast<QWidget*>(engines.at(engine)->GetControl(name));
}

// Messages and commands are cleared per keyword, so each count belongs to that keyword alone.
// Because `ASSERT_EQ` returns from this function, one failure skips the keywords after it. Host
// commands equal to exactly {"after"} show that execution continued past the failing command.
void StractTest::ExpectEachReportsAMissingControl(std::initializer_list<const char*> keywords) {
    for (const char* keyword : keywords) {
        SCOPED_TRACE(keyword);
        dialogs.Messages.clear();
        hostCommands.clear();
        Engine().ExecCommand(QString(keyword) + "*b*0//after");
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Texts()[0], "struct_main.txt\r\nGetComponent. Не найден контрол: b");
        EXPECT_EQ(hostCommands, QStringList{"after"});
    }
}

QStringList MenuCaptions(const TSkPopMenu& menu) {
    QStringList captions;
    for (int i = 0; i < menu.ItemCount(); ++i)
        captions << menu.ItemAt(i)->text();
    return captions;
}

// The box is clipped to the image first, so a 10x10 box at (-5,-5) checks only 25 pixels; colours
// must match exactly.
int CountPixels(const QImage& image, QRect box, QColor colour) {
    int n = 0;
    box &= image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

QString ShownTipText(const QString& tip) {
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    // A word joiner shows nothing.
    return shown.toPlainText().remove(QChar(0x2060));
}

QLabel* ShownTipLabel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return qobject_cast<QLabel*>(w);
    return nullptr;
}

::testing::AssertionResult TipShowsOneLine(const QString& text) {
    const QLabel* tip = ShownTipLabel();
    if (!tip) return ::testing::AssertionFailure() << "no tip is shown";
    const QString shown = ShownTipText(tip->text());
    if (shown != text)
        return ::testing::AssertionFailure() << "the tip shows \"" << shown.toStdString() << '"';
    const QFontMetrics metrics(tip->font());
    // A tip as high as two line spacings has wrapped, and one narrower than the text's advance has
    // cut it: with a spacing of 16, a height of 32 fails and 31 passes.
    if (tip->height() >= 2 * metrics.lineSpacing() ||
        tip->width() < metrics.horizontalAdvance(text))
        return ::testing::AssertionFailure()
               << "the tip is " << tip->width() << "x" << tip->height() << " for a text of "
               << metrics.horizontalAdvance(text) << "x" << metrics.lineSpacing();
    return ::testing::AssertionSuccess();
}
