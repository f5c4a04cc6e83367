// Making an engine its form's current one, and keeping its layout in step
// with the window: panels centred and sized by percent on every resize, and
// the speed buttons of the form's maximised and normal states.

#include "archive/uUtils.h"
#include "engine/skControl.h"
#include "engine/skForm.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

#include <QStackedWidget>
#include <QWidget>

namespace {

template <class T> void ForEach(const TComponentList& list, void (T::*step)()) {
    for (QObject* item : list.Items())
        if (auto* control = dynamic_cast<T*>(item)) (control->*step)();
}

} // namespace

void TSkStract::ActivateForm() {
    if (!m_form) return;
    if (m_form->Notebook) m_form->Notebook->setCurrentIndex(PageIndex);
    m_form->SkinForm->OnMaximize = [self = Self()](bool&) {
        if (*self) (*self)->FormMaximize();
    };
    // Left by an engine that is gone, the size callback still turns painting
    // back on: the frame's resize callback may belong to another engine and
    // have switched it off.
    m_form->OnFormSize = [self = Self(), form = m_form](int width, int height) {
        if (*self)
            (*self)->FormResize(width, height);
        else if (form)
            form->SkinForm->SetPainting(true);
    };
    m_form->OnAction = MakeActionHook();
    // The window's outer size here; the size callback gives the client's.
    // Its "resize_form" goes to the host, which may free this engine.
    const std::shared_ptr<TSkStract*> self = Self();
    FormResize(m_form->width(), m_form->height());
    if (!*self || !m_form) return;
    ShowMaxButtons(m_form->SkinForm->WindowState() == kwsMaximized);
}

void TSkStract::FormResize(int width, int height) {
    // A whole list at a time, in the order the types registered: every
    // plain panel is centred before the first parent panel is sized.
    for (const QString& keyword : SkTypes::WithRole(srCentered | srSizedByPercent)) {
        const bool byPercent = SkTypes::Find(keyword)->Roles & srSizedByPercent;
        for (QObject* item : List(keyword).Items()) {
            if (auto* panel = dynamic_cast<TPanelLayout*>(item)) {
                panel->CenterInParent();
                if (byPercent) panel->ApplyPercentSize();
            }
        }
    }
    if (m_form) m_form->SkinForm->SetPainting(true);
    if (ActionResize) ExecCommand(QStringLiteral("resize_form*%1*%2").arg(width).arg(height));
}

void TSkStract::UpdatePanelPercents() {
    // Painting comes back when the size callback has laid the panels out.
    if (m_form) m_form->SkinForm->SetPainting(false);
    // The sizes the user gave the panels (with splitters) become their
    // percentages before the new window size is applied.
    for (const QString& keyword : SkTypes::WithRole(srSizedByPercent))
        ForEach<TPanelLayout>(List(keyword), &TPanelLayout::TakePercentsFromSize);
}

void TSkStract::FormMaximize() {
    if (!m_form || m_form->ShownMaximized.isEmpty() || m_form->ShownNormal.isEmpty()) return;
    // Raised before the change: the state is still the one being left.
    switch (m_form->SkinForm->WindowState()) {
    case kwsMaximized:
        ShowMaxButtons(false);
        break;
    case kwsNormal:
        ShowMaxButtons(true);
        break;
    default:
        break;
    }
}

void TSkStract::ShowMaxButtons(bool maximized) {
    if (!m_form) return;
    const auto apply = [this](const QString& names, bool visible) {
        QString rest = names;
        QString name;
        do {
            SplitFirst(rest, QStringLiteral(";"), name);
            QWidget* button = nullptr;
            {
                const TQuietLookup quiet(*this);
                button = qobject_cast<QWidget*>(GetComponentByRole(name, srStateButton));
            }
            if (button) button->setVisible(visible);
        } while (!rest.isEmpty());
    };
    // Copies: a button's visibility must not be able to change the lists.
    const QString shownMaximized = m_form->ShownMaximized;
    const QString shownNormal = m_form->ShownNormal;
    apply(shownMaximized, maximized);
    apply(shownNormal, !maximized);
}

// Only pictures fit themselves: every object of the engine is asked.
void TSkStract::SuspendImageFit() {
    ForEach<TImageFit>(m_all, &TImageFit::SuspendFit);
}

void TSkStract::ResumeImageFit() {
    ForEach<TImageFit>(m_all, &TImageFit::ResumeFit);
}
