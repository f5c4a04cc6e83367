#pragma once
// The print status window. One long piece of print work (laying a document
// out into pages, or printing a range of them) runs inside the window's own
// modal run: the work starts as the run begins, the label shows the page
// under way, Cancel stops the work at its next page, and the run ends when
// the work returns.

#include "documents/print/skCodeForm.h"

#include <exception>
#include <functional>

class TSkButton;
class TSkLabel;

namespace PrintStatusText {
inline const QString Caption = QStringLiteral("Статус");
inline const QString Cancel = QStringLiteral("Отмена");
inline const QString Formatting = QStringLiteral("Форматирование");
inline const QString PageNumber = QStringLiteral("Номер страницы ");
} // namespace PrintStatusText

class TPrnStatusForm : public TSkCodeForm {
    Q_OBJECT

public:
    // What a work calls: with 0 as it starts, then with each page number
    // before that page is done. The work ends at the call that sets stop.
    using TPageEvent = std::function<void(int page, bool& stop)>;
    using TWork = std::function<void(const TPageEvent& pageEvent)>;

    // owner: the window that opens it, whose skin it takes.
    explicit TPrnStatusForm(QWidget* owner);
    ~TPrnStatusForm() override;

    TSkButton* CancelButton;
    // The caller may give it its own font (ApplyFont) before a run.
    TSkLabel* StatusLabel;

    // Set by Cancel and by the close button, and never cleared: every later
    // run of the window still starts its work, which stops at its first page.
    bool Cancelled() const { return m_cancelled; }

    // Runs the work in the window's modal run; true (abort) when the run
    // ended cancelled. A work that throws ends the run as cancelled, and the
    // exception goes on to the caller once the run is over.
    bool Run(const TWork& work);

    // The page event handed to the work. Pending events run first, so that
    // a click on Cancel is seen during the work.
    void PageFormatted(int page, bool& stop);
    void CancelButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TRunState {
        const TWork* Work = nullptr;
        bool Started = false;
        std::exception_ptr Failure;
    };

    void StartWork(int run);

    TRunState* m_state = nullptr; // the present run's, held by Run
    int m_run = 0;                // serial of the present run
    bool m_working = false;
    bool m_cancelled = false;
};
