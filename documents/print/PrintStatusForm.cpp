#include "documents/print/PrintStatusForm.h"

#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "engine/skDocumentRights.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"

#include <QCloseEvent>
#include <QPointer>

TPrnStatusForm::TPrnStatusForm(QWidget* owner)
    : TSkCodeForm(owner, PrintStatusText::Caption, QSize(245, 94), true) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    SetFormFont(font);

    CancelButton = new TSkButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(PrintStatusText::Cancel);
    AlignLayout::SetBounds(CancelButton, QRect(88, 56, 75, 25));
    CancelButton->show();
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { CancelButtonClick(); }); });

    StatusLabel = new TSkLabel(ClientArea());
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    AlignLayout::SetBounds(StatusLabel, QRect(8, 24, 233, 13));
    StatusLabel->SetText(QStringLiteral("XXXXXXXX"));
    StatusLabel->show();
}

TPrnStatusForm::~TPrnStatusForm() = default;

bool TPrnStatusForm::Run(const TWork& work) {
    TRunState state;
    state.Work = &work;
    m_state = &state;
    const int run = ++m_run;
    // Queued before the run begins, so that the work starts inside it.
    QMetaObject::invokeMethod(
        this, [this, run] { StartWork(run); }, Qt::QueuedConnection);

    QPointer<TPrnStatusForm> self(this);
    const int result = ShowModal();
    if (self) m_state = nullptr;
    if (state.Failure) std::rethrow_exception(state.Failure);
    // A run closed before its work could start did nothing: cancelled.
    return result == mrCancel || !state.Started;
}

void TPrnStatusForm::StartWork(int run) {
    // A start left over from an earlier run, or a run that ended before its
    // work began, starts nothing.
    if (!m_state || run != m_run || ModalResult != mrNone) return;
    TRunState& state = *m_state;
    state.Started = true;
    m_working = true;

    QPointer<TPrnStatusForm> self(this);
    const TPageEvent pageEvent = [self](int page, bool& stop) {
        if (self)
            self->PageFormatted(page, stop);
        else
            stop = true;
    };
    try {
        (*state.Work)(pageEvent);
    } catch (...) {
        // Kept for the caller: no exception may leave through the event loop.
        state.Failure = std::current_exception();
    }
    if (!self) return;
    m_working = false;
    ModalResult = m_cancelled || state.Failure ? mrCancel : mrOk;
}

void TPrnStatusForm::PageFormatted(int page, bool& stop) {
    QPointer<TPrnStatusForm> self(this);
    RunPendingEvents();
    if (!self) {
        stop = true;
        return;
    }
    if (m_cancelled)
        stop = true; // the label keeps the page it stopped at
    else
        StatusLabel->SetText(page == 0 ? PrintStatusText::Formatting
                                       : PrintStatusText::PageNumber + QString::number(page));
    // The work holds the event loop: the text shows only when painted now.
    repaint();
}

void TPrnStatusForm::CancelButtonClick() {
    m_cancelled = true;
}

void TPrnStatusForm::closeEvent(QCloseEvent* event) {
    // The close button is Cancel. While the work runs the window stays
    // until the work stops at its next page, and then the run ends.
    if (!m_state) {
        TSkForm::closeEvent(event);
        return;
    }
    m_cancelled = true;
    if (m_working) {
        event->ignore();
        return;
    }
    // Closed before its work started: the run ends, and the work never starts.
    TSkForm::closeEvent(event);
    if (event->isAccepted()) ModalResult = mrCancel;
}
