/*
 * Builds the go-to-page dialog from fixed positions, with a bold Tahoma 11-pixel form font, a
 * centred message, a page-number spin edit inside a flat group box, and OK and Cancel buttons. The
 * buttons and a released Esc only set ModalResult. Key releases are caught by an event filter on
 * the dialog and its controls, and are handed to FormKeyUp once each.
 */
#include "documents/print/Gopage.h"

#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skSpinEdit.h"
#include "engine/skHotKey.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"

#include <QGroupBox>
#include <QKeyEvent>

namespace {

// The window's font is already the bold form font here, so buttons get the same face and size
// without bold, both as a font and as a style sheet.
TSkButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                      const QRect& bounds) {
    auto* button = new TSkButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    QFont regular = parent->window()->font();
    regular.setBold(false);
    button->setFont(regular);
    button->setStyleSheet(FontSheet(regular));
    AlignLayout::SetBounds(button, bounds);
    button->show();
    return button;
}

} // namespace

TGoPageForm::TGoPageForm(QWidget* owner)
    : TSkCodeForm(owner, GoPageText::Caption, QSize(231, 138), false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(true);
    SetFormFont(font);

    lbIMessage = new TSkLabel(ClientArea());
    lbIMessage->setObjectName(QStringLiteral("lbIMessage"));
    lbIMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    AlignLayout::SetBounds(lbIMessage, QRect(8, 8, 217, 13));
    lbIMessage->SetText(GoPageText::Caption);
    lbIMessage->show();

    OKBtn = MakeButton(ClientArea(), "OKBtn", GoPageText::Ok, QRect(40, 104, 75, 25));
    CancelBtn = MakeButton(ClientArea(), "CancelBtn", GoPageText::Cancel, QRect(120, 104, 75, 25));
    connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded([this] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this,
            [this] { Guarded([this] { CancelBtnClick(); }); });

    GroupBox = new QGroupBox(ClientArea());
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupBox->setFlat(true);
    AlignLayout::SetBounds(GroupBox, QRect(8, 32, 217, 65));
    GroupBox->show();

    PageNum = new TSkSpinEdit(GroupBox);
    PageNum->setObjectName(QStringLiteral("PageNum"));
    // Only the lower bound is set here; the caller sets the upper bound and the value.
    PageNum->SetMinValue(1);
    PageNum->setValue(1);
    AlignLayout::SetBounds(PageNum, QRect(72, 24, 81, 23));
    PageNum->show();

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, PageNum);

    // Key preview of releases: every control of the dialog, and the dialog.
    installEventFilter(this);
    // Only controls that exist at this point get the filter, so a control added after the
    // constructor would not preview key releases.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

TGoPageForm::~TGoPageForm() = default;

void TGoPageForm::OKBtnClick() {
    ModalResult = mrOk;
}

void TGoPageForm::CancelBtnClick() {
    ModalResult = mrCancel;
}

void TGoPageForm::FormKeyUp(int key, Qt::KeyboardModifiers) {
    if (key == TSkHotKey::vkEscape) ModalResult = mrCancel;
}

bool TGoPageForm::eventFilter(QObject* watched, QEvent* event) {
    // Always returning false lets every key reach its control as usual, so typing in PageNum still
    // works.
    if (event->type() != QEvent::KeyRelease) return false;
    // Seen once, where the keyboard delivers it first, not again as it
    // travels up to the parents.
    QWidget* first = focusWidget();
    // With focus on PageNum, its filter sees the release first; the same release reaching GroupBox
    // or the dialog fails this test, so FormKeyUp runs once.
    if (watched != (first ? first : this)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    Guarded([&] { FormKeyUp(TSkHotKey::VirtualKeyOf(*key), key->modifiers()); }, this);
    return false;
}
