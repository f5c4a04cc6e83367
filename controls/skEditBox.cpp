#include "controls/skEditBox.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skHotKey.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

constexpr int kVkReturn = 13;

// Texts are stored in Windows-1251 (a records file above all): a character
// the code page cannot hold would be saved as another one, so the box never
// takes it.
class TCodePageValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return Win1251::CanEncode(input) ? Acceptable : Invalid;
    }
};

} // namespace

TSkEditBox::TSkEditBox(QWidget* parent)
    : QLineEdit(parent),
      m_digits(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this)),
      m_codePage(new TCodePageValidator(this)) {
    setTextMargins(1, 1, 1, 1);
    setFocusPolicy(Qt::StrongFocus);
    setValidator(m_codePage);
}

void TSkEditBox::SetNumberOnly(bool on) {
    m_numberOnly = on;
    // A validator refuses a typed or pasted text with any other character,
    // and lets deletions and cursor keys through.
    setValidator(on ? m_digits : m_codePage);
}

void TSkEditBox::SetMinLink(TSkEditBox* box) {
    m_minLink = box && box->NumberOnly() ? box : nullptr;
}

bool TSkEditBox::MakeClickAction(TSkStract&, RHelpAction&) {
    return false;
}

QString TSkEditBox::KeyAction(int key) {
    return key == kVkReturn ? Action : QString();
}

void TSkEditBox::keyReleaseEvent(QKeyEvent* event) {
    Guarded([&] {
        QLineEdit::keyReleaseEvent(event);
        // A held key repeats its press only; the release comes once.
        if (event->isAutoRepeat() || !OnKeyUp) return;
        OnKeyUp(TSkHotKey::VirtualKeyOf(*event), event->modifiers());
    });
}

TSkEditBox* GetEditBox(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkEditBox>(name);
}

void RegisterEditBox() {
    TSkType type;
    using E = TSkEditBox;
    type.Keyword = E::TypeKeyword;
    type.Create = SkTypes::Make<E>([](TSkStract& engine, E& made) {
        E* box = &made;
        box->OnKeyUp = [self = engine.Self(), box](int key, Qt::KeyboardModifiers shift) {
            if (*self) (*self)->ControlKeyUp(box, key, shift);
        };
        box->clear();
    });
    type.Keys = {
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"anchor", SkKeys::Anchor},
        {"only_number", SkTypes::Key<E>([](E& box, const QString& v) {
             box.SetNumberOnly(TextToBool(v, false));
         })},
        {"min_link", SkTypes::Key<E>([](TSkStract& engine, E& box, const QString& v) {
             box.SetMinLink(GetEditBox(engine, v));
         })},
    };
    SkTypes::Register(std::move(type));
}
