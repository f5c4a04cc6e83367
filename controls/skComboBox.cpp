#include "controls/skComboBox.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TSkComboBox::TSkComboBox(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    ComboSetReadOnly(this, false);
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { IndexChanged(); }); });
}

void TSkComboBox::LoadListFile(const QString& name) {
    const QStringList lines = LoadPackStrings(name, ReadLimits::ListFile);
    if (lines.isEmpty()) return;
    FillFromList(lines);
    ValueOrigin = OriginOfFile(name);
}

void TSkComboBox::FillFromList(const QStringList& lines) {
    // Qt selects the first item added to an empty combo; the caller chooses
    // the selection, so filling is silent and ends with none.
    const QSignalBlocker quiet(this);
    ComboClearItems(this);
    ValueOrigin = TValueOrigin::Outside;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(ValueSeparator);
        if (at < 0)
            ComboAddItem(this, line, QString());
        else
            ComboAddItem(this, line.left(at), line.mid(at + ValueSeparator.size()));
    }
    setCurrentIndex(-1);
}

QString TSkComboBox::SelectedValue() const {
    const int i = currentIndex();
    if (i < 0 || i > count() - 1) return QString();
    return itemData(i).toString();
}

bool TSkComboBox::MakeClickAction(TSkStract&, RHelpAction& action) {
    if (currentIndex() < 0) return false;
    action.Command = InsertCommandValue(Action, SelectedValue(), false, ValueOrigin);
    return true;
}

void TSkComboBox::IndexChanged() {
    // Typing into an editable combo moves Qt's selection to matching items;
    // only Enter or a choice from the list sends.
    if (m_inKey && !m_readOnly) return;
    if (OnChange) OnChange(this);
}

bool TSkComboBox::ComboKeyPress(QKeyEvent* event) {
    if (m_readOnly) {
        // Qt would jump to the item that starts with the character.
        const QString text = event->text();
        return !text.isEmpty() && text.front().isPrint();
    }
    // Enter is ours (see ComboKeyUp): Qt would select or insert the text.
    return IsEnter(event->key());
}

void TSkComboBox::ComboKeyUp(QKeyEvent* event) {
    if (m_readOnly || !IsEnter(event->key()) || event->isAutoRepeat()) return;
    // The item whose caption is the typed text, if any, is chosen and sent;
    // the typed text itself never enters a command.
    const QString text = currentText();
    for (int i = 0; i < count(); ++i) {
        if (!SameName(itemText(i), text)) continue;
        {
            const QSignalBlocker quiet(this);
            setCurrentIndex(i);
        }
        if (OnChange) OnChange(this);
        return;
    }
}

void TSkComboBox::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        if (ComboKeyPress(event)) {
            event->accept();
            return;
        }
        const QScopedValueRollback inKey(m_inKey, true);
        QComboBox::keyPressEvent(event);
    });
}

void TSkComboBox::keyReleaseEvent(QKeyEvent* event) {
    Guarded([&] {
        {
            const QScopedValueRollback inKey(m_inKey, true);
            QComboBox::keyReleaseEvent(event);
        }
        ComboKeyUp(event);
    });
}

void TSkComboBox::wheelEvent(QWheelEvent* event) {
    // Neither this combo nor anything under it turns the item by the wheel.
    event->accept();
}

void ComboSetReadOnly(QComboBox* combo, bool on) {
    if (auto* sk = qobject_cast<TSkComboBox*>(combo)) sk->m_readOnly = on;
    const QString text = combo->currentText();
    combo->setEditable(!on);
    if (!on) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setEditText(text);
    }
}

void ComboAddItem(QComboBox* combo, const QString& caption, const QString& value) {
    if (caption.isEmpty()) return;
    combo->addItem(caption, value);
}

void ComboClearItems(QComboBox* combo) {
    combo->clear();
}

TSkComboBox* GetComboBox(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkComboBox>(name);
}

TSkComboBox* FindComboByAction(TSkStract& engine, const QString& name) {
    for (QObject* item : engine.List(TSkComboBox::TypeKeyword).Items()) {
        auto* combo = static_cast<TSkComboBox*>(item);
        if (SameName(combo->Action.section(QLatin1Char('*'), 0, 0), name)) return combo;
    }
    return nullptr;
}

void RegisterComboBox() {
    // The drop-down arrow the skins draw (url(:/controls/images/combo_arrow.png)).
    Q_INIT_RESOURCE(controls);
    using C = TSkComboBox;
    TSkType type;
    type.Keyword = C::TypeKeyword;
    // The change is wired before the keys: "load" selecting the first item
    // sends the action when "action" came before it.
    type.Create = SkTypes::Make<C>([](TSkStract& engine, C& combo) {
        combo.OnChange = SkKeys::ClickHook(engine);
        combo.setEditText(QString());
        SkKeys::DefaultSkin(engine, combo);
    });
    type.Keys = {
        {"action", SkKeys::Action},
        {"count_line", SkTypes::Key<C>([](C& combo, const QString& v) {
             combo.setMaxVisibleItems(StrToInt(v));
         })},
        {"load", SkTypes::Key<C>([](C& combo, const QString& v) {
             combo.LoadListFile(v);
             combo.setCurrentIndex(0);
         })},
        {"read_only", SkTypes::Key<C>([](C& combo, const QString& v) {
             ComboSetReadOnly(&combo, TextToBool(v, false));
         })},
        {"skin", SkKeys::SkinLinked},
        {"anchor", SkKeys::Anchor},
    };
    SkTypes::Register(std::move(type));

    // Loads the list, then clears the selection and selects the first item,
    // which sends the combo's action with that item's value.
    TSkStract::RegisterCommand(
        QStringLiteral("combo_load"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2, const QString&) {
            if (auto* combo = GetComboBox(engine, p1)) {
                combo->LoadListFile(p2);
                combo->setCurrentIndex(-1);
                combo->setCurrentIndex(0);
            }
        });
}
