#pragma once
// The go-to-page dialog: asks for a page number. The caller sets the page
// number's range and value (and the message label's font), runs ShowModal
// and, after OK, reads the page number.

#include "documents/print/skCodeForm.h"

class QGroupBox;
class TSkButton;
class TSkLabel;
class TSkSpinEdit;

namespace GoPageText {
inline const QString Caption = QStringLiteral("Перейти на страницу");
inline const QString Ok = QStringLiteral("Ok");
inline const QString Cancel = QStringLiteral("Отмена");
} // namespace GoPageText

class TGoPageForm : public TSkCodeForm {
    Q_OBJECT

public:
    // owner: the window that opens it, whose skin it takes.
    explicit TGoPageForm(QWidget* owner);
    ~TGoPageForm() override;

    TSkLabel* lbIMessage;
    TSkButton* OKBtn;
    TSkButton* CancelBtn;
    QGroupBox* GroupBox;
    // From 1; a number typed outside the range is brought back into it.
    TSkSpinEdit* PageNum;

    void OKBtnClick();
    void CancelBtnClick();
    // Esc released anywhere in the dialog cancels it; Enter has no handler
    // of the dialog's own (it presses the focused button).
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
