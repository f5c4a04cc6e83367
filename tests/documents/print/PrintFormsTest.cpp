/*
 * Tests the print status window and the go-to-page dialog: their texts, sizes, fonts and the theme
 * they take from the form that opens them. The fixture gives an opener form a theme and takes over
 * the modal run through the recorded dialogs' OnModal hook. There a test can act on the window,
 * let the queued events run and return the window's ModalResult. Pages builds a work that asks the
 * status window's page event for pages 0 up to a count and logs each page and the label text until
 * the event sets stop. Clicks are posted rather than sent, so the window sees them only when
 * events next run during a later page.
 */
#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skSpinEdit.h"
#include "documents/print/Gopage.h"
#include "documents/print/PrintStatusForm.h"
#include "engine/skFrame.h"
#include "platform/Exceptions.h"
#include "platform/testing/SeamDoubles.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

// The print status window and the go-to-page dialog.

namespace {

// A skin that gives every widget its own font size, as the programs' skins do.
const QString kSheet = "QWidget { font-size: 20px; } TSkButton { background: #123456; }";

// A click as the user makes it: two events queued for the control, seen
// only when the events are next let run.
void PostClick(QWidget* control) {
    // The centre of the control in its own coordinates, plus the same point on screen, which each
    // mouse event carries.
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    const QPointF global = control->mapToGlobal(at);
    QCoreApplication::postEvent(control,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The release names no held buttons, since none stays down once it is over.
    QCoreApplication::postEvent(control,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The pages a test work went through and what the label showed after each.
struct TWorkLog {
    QList<int> Pages;
    QStringList Labels;
    // Set on every page-event call of the work: true only when the work ran inside a modal run
    // while the status window was shown.
    bool InsideRun = false;
};

class PrintFormsTest : public ::testing::Test {
protected:
    // The opener's theme is set before any window is built; the first test checks that both
    // windows carry the same theme object and link.
    PrintFormsTest() {
        opener->SkinForm->SetThemeObject("dialog");
        opener->SkinForm->SetThemeLink(kSheet);
    }

    // The modal run as the user plays it: the run's events are let through
    // (the window's work starts there) and the window's result is given.
    void PlayModalRuns(std::function<void(QWidget*)> before = {}) {
        // Runs in place of the window's modal loop: `before` acts first (a test may close the
        // window there), then the queued events run, which is where the window's work starts. The
        // window's ModalResult becomes the run's result.
        dialogs.OnModal = [this, before](QWidget* window) {
            inModal = true;
            if (before) before(window);
            QCoreApplication::processEvents();
            inModal = false;
            return int(static_cast<TSkForm*>(window)->ModalResult);
        };
    }

    // A work of the given number of pages that logs each page event, and
    // runs its script for a page before asking for it.
    TPrnStatusForm::TWork Pages(TPrnStatusForm& status, int count, TWorkLog& log,
                                std::function<void(int)> beforePage = {}) {
        // Page 0 is asked for too, so `count` 3 gives pages 0, 1, 2, 3. `beforePage` runs ahead of
        // each event, so a click posted there is handled by that page's event. A page whose event
        // sets stop is not logged.
        return [this, &status, count, &log, beforePage](const TPrnStatusForm::TPageEvent& event) {
            log.InsideRun = inModal && status.isVisible();
            for (int page = 0; page <= count; ++page) {
                if (beforePage) beforePage(page);
                bool stop = false;
                event(page, stop);
                if (stop) return;
                log.Pages << page;
                log.Labels << status.StatusLabel->text();
            }
        };
    }

    // The parent of every window a test builds, and the source of their theme.
    std::unique_ptr<TSkForm> opener = std::make_unique<TSkForm>();
    TRecordingDialogs dialogs;
    bool inModal = false;
};

} // namespace

TEST_F(PrintFormsTest, BothWindowsHaveTheirTextsPlacesAndTheOpenersSkin) {
    TPrnStatusForm status(opener.get());
    EXPECT_EQ(status.windowTitle(), "Статус");
    EXPECT_EQ(status.ClientArea()->size(), QSize(245, 94));
    EXPECT_EQ(status.CancelButton->geometry(), QRect(88, 56, 75, 25));
    EXPECT_EQ(status.CancelButton->text(), "Отмена");
    EXPECT_EQ(status.StatusLabel->geometry(), QRect(8, 24, 233, 13));
    EXPECT_EQ(status.StatusLabel->text(), "XXXXXXXX");
    EXPECT_FALSE(status.StatusLabel->AutoSize());
    EXPECT_EQ(status.SkinForm->BorderIcons(), int(kbiClose));

    TGoPageForm page(opener.get());
    EXPECT_EQ(page.windowTitle(), "Перейти на страницу");
    EXPECT_EQ(page.ClientArea()->size(), QSize(231, 138));
    EXPECT_EQ(page.lbIMessage->text(), "Перейти на страницу");
    EXPECT_EQ(page.lbIMessage->geometry(), QRect(8, 8, 217, 13));
    EXPECT_EQ(page.OKBtn->text(), "Ok");
    EXPECT_EQ(page.OKBtn->geometry(), QRect(40, 104, 75, 25));
    EXPECT_EQ(page.CancelBtn->geometry(), QRect(120, 104, 75, 25));
    EXPECT_EQ(page.GroupBox->geometry(), QRect(8, 32, 217, 65));
    EXPECT_EQ(page.PageNum->parentWidget(), page.GroupBox);
    EXPECT_EQ(page.PageNum->geometry(), QRect(72, 24, 81, 23));
    EXPECT_EQ(page.PageNum->value(), 1);
    EXPECT_FALSE(page.SkinForm->Sizeable());

    // The dialogs' own fonts hold in the skin, and so does a font the caller gives.
    for (QWidget* control :
         {static_cast<QWidget*>(status.StatusLabel), static_cast<QWidget*>(page.lbIMessage),
          static_cast<QWidget*>(page.OKBtn)})
        control->ensurePolished();
    // The stylesheet asks for 20 pixels, yet the dialogs keep their own 11-pixel font.
    EXPECT_EQ(status.StatusLabel->font().pixelSize(), 11);
    EXPECT_EQ(page.lbIMessage->font().pixelSize(), 11);
    EXPECT_TRUE(page.lbIMessage->font().bold());
    EXPECT_FALSE(page.OKBtn->font().bold());
    TFont message;
    message.Font = QFont("Arial");
    message.Font.setPixelSize(14);
    message.Color = clRed;
    // A font applied by the caller after construction outlasts polishing. Its colour is read back
    // from the palette's WindowText role.
    ApplyFont(status.StatusLabel, message);
    status.StatusLabel->ensurePolished();
    EXPECT_EQ(status.StatusLabel->font().pixelSize(), 14);
    EXPECT_EQ(status.StatusLabel->palette().color(QPalette::WindowText), QColor(Qt::red));

    for (const TSkForm* form : {static_cast<TSkForm*>(&status), static_cast<TSkForm*>(&page)}) {
        EXPECT_EQ(form->parentWidget(), opener.get());
        EXPECT_TRUE(form->isWindow());
        EXPECT_EQ(form->SkinForm->ThemeLink(), kSheet);
        EXPECT_EQ(form->SkinForm->ThemeObject(), "dialog");
    }
}

TEST_F(PrintFormsTest, TheWorkRunsInsideTheModalRunAndShowsEachPage) {
    PlayModalRuns();
    TPrnStatusForm status(opener.get());
    TWorkLog log;
    // Run gives false for a work that ran through. Page 0's label differs from the numbered labels
    // of pages 1 to 3.
    EXPECT_FALSE(status.Run(Pages(status, 3, log)));
    EXPECT_TRUE(log.InsideRun);
    EXPECT_EQ(log.Pages, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(log.Labels, QStringList({"Форматирование", "Номер страницы 1", "Номер страницы 2",
                                       "Номер страницы 3"}));
    // Exactly one modal run took place, and it was of the status window.
    EXPECT_EQ(dialogs.ModalWindows, QList<QWidget*>({&status}));
    EXPECT_FALSE(status.isVisible());
    EXPECT_FALSE(status.Cancelled());
}

TEST_F(PrintFormsTest, ARunEndedBeforeItsWorkStartedIsCancelledAndStartsNothingLater) {
    TWorkLog log;
    // A run the user closes at once...
    TPrnStatusForm closed(opener.get());
    // The window is closed before the events run, so the work never starts. Run gives true and
    // Cancelled is set.
    PlayModalRuns([](QWidget* window) { window->close(); });
    EXPECT_TRUE(closed.Run(Pages(closed, 2, log)));
    EXPECT_TRUE(closed.Cancelled());
    // ... and one whose events never ran.
    TPrnStatusForm unplayed(opener.get());
    // Without the hook the recorder answers mrOk at once and no events run inside the run. Run
    // still gives true, yet Cancelled stays false. The processEvents afterwards shows the work was
    // not left queued to start later.
    dialogs.OnModal = nullptr;
    dialogs.ModalAnswer = mrOk;
    EXPECT_TRUE(unplayed.Run(Pages(unplayed, 2, log)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.Pages.isEmpty());
    EXPECT_FALSE(unplayed.Cancelled());
}

TEST_F(PrintFormsTest, CancelDuringTheWorkStopsItAtTheNextPageAndStaysSet) {
    PlayModalRuns();
    TPrnStatusForm status(opener.get());
    TWorkLog log;
    // Pressed while page 3 is under way.
    const auto work = Pages(status, 6, log, [&](int page) {
        if (page == 4) PostClick(status.CancelButton);
    });
    EXPECT_TRUE(status.Run(work));
    EXPECT_EQ(log.Pages, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(status.StatusLabel->text(), "Номер страницы 3");
    EXPECT_TRUE(status.Cancelled());

    // The next run of the same window starts its work, which stops at once.
    TWorkLog next;
    // Cancelled survives into the next run of the same window. The work does start inside the
    // modal run, but its first page event already stops, so nothing is logged and the label is
    // unchanged.
    EXPECT_TRUE(status.Run(Pages(status, 6, next)));
    EXPECT_TRUE(next.InsideRun);
    EXPECT_TRUE(next.Pages.isEmpty());
    EXPECT_EQ(status.StatusLabel->text(), "Номер страницы 3");
    EXPECT_EQ(dialogs.ModalWindows.size(), 2);
}

TEST_F(PrintFormsTest, TheCloseButtonCountsAsCancelAndTheWindowStaysUntilTheWorkStops) {
    PlayModalRuns();
    TPrnStatusForm status(opener.get());
    TWorkLog log;
    // The skinned frame's own close button, found by its object name.
    auto* close = status.SkinForm->findChild<QToolButton*>("btn_close");
    ASSERT_NE(close, nullptr);
    bool shownAtStop = false;
    const auto work = [&](const TPrnStatusForm::TPageEvent& event) {
        for (int page = 0; page <= 5; ++page) {
            // Posted before page 3, so page 3's event sets stop. shownAtStop records that the
            // window is still visible at that moment: the close does not hide it while the work
            // runs.
            if (page == 3) PostClick(close);
            bool stop = false;
            event(page, stop);
            if (stop) {
                shownAtStop = status.isVisible();
                return;
            }
            log.Pages << page;
        }
    };
    EXPECT_TRUE(status.Run(work));
    EXPECT_EQ(log.Pages, QList<int>({0, 1, 2}));
    EXPECT_TRUE(shownAtStop);
    EXPECT_TRUE(status.Cancelled());
}

TEST_F(PrintFormsTest, AFailingWorkEndsTheRunCancelledAndTheErrorReachesTheCaller) {
    PlayModalRuns();
    TPrnStatusForm status(opener.get());
    int result = mrNone;
    // Replaces PlayModalRuns' hook so the window's ModalResult after the events ran is kept for
    // the check below.
    dialogs.OnModal = [&](QWidget* window) {
        QCoreApplication::processEvents();
        result = static_cast<TSkForm*>(window)->ModalResult;
        return result;
    };
    const auto failing = [](const TPrnStatusForm::TPageEvent& event) {
        bool stop = false;
        event(0, stop);
        // Thrown after one page. Run passes it on to the caller, with the result set to mrCancel
        // and the window hidden.
        throw EPrinter("Принтер не доступен");
    };
    try {
        status.Run(failing);
        ADD_FAILURE() << "the error was swallowed";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "Принтер не доступен");
    }
    EXPECT_EQ(result, int(mrCancel));
    EXPECT_FALSE(status.isVisible());
}

// The same runs in the window's own event loop, as the programs run them.
// A run that never ended would be ended by the guard, with its own result.
TEST_F(PrintFormsTest, InTheRealModalLoopTheRunEndsWithItsWork) {
    // Install returns the dialogs in use, which are put back at the end. Taking the recorder out
    // lets Run go through the window's own event loop.
    TDialogs* recorder = TDialogs::Install(nullptr);
    TPrnStatusForm status(opener.get());
    QTimer guard;
    guard.setSingleShot(true);
    // Ends a run that never finishes after five seconds, so the test cannot hang. Its context is
    // the status window.
    QObject::connect(&guard, &QTimer::timeout, &status, [&] { status.ModalResult = mrAbort; });

    TWorkLog log;
    // Started again before each run, as the timer is single-shot.
    guard.start(5000);
    EXPECT_FALSE(status.Run(Pages(status, 2, log)));
    EXPECT_EQ(log.Pages, QList<int>({0, 1, 2}));

    guard.start(5000);
    const auto failing = [](const TPrnStatusForm::TPageEvent&) {
        throw EPrinter("Принтер не доступен");
    };
    EXPECT_THROW(status.Run(failing), EPrinter);
    // In the real loop too, a failing work leaves ModalResult at mrCancel and the window hidden.
    EXPECT_EQ(int(status.ModalResult), int(mrCancel));
    EXPECT_FALSE(status.isVisible());
    TDialogs::Install(recorder);
}

TEST_F(PrintFormsTest, TheGoToPageDialogKeepsThePageWithinTheDocument) {
    struct TCase {
        // Value is put in the spin box before the run, Typed replaces its whole text, and Expected
        // is read after OK with the maximum at 5. For example, "9" ends at 5, "0" and "-2" end at
        // 1, and a preset 7 with nothing typed ends at 5.
        int Value; // set by the caller
        QString Typed;
        int Expected;
    };
    const TCase cases[] = {
        {2, "", 2}, {1, "4", 4}, {1, "5", 5}, {1, "9", 5}, {1, "0", 1}, {1, "-2", 1}, {7, "", 5},
    };
    for (const TCase& c : cases) {
        // Each case is traced by its typed text, or by its preset value when nothing is typed.
        SCOPED_TRACE(c.Typed.isEmpty() ? QString::number(c.Value).toStdString()
                                       : c.Typed.toStdString());
        TGoPageForm page(opener.get());
        page.PageNum->SetMaxValue(5);
        page.PageNum->setValue(c.Value);
        // Typing and the OK click happen inside the modal run; the run's result is whatever the
        // click set.
        dialogs.OnModal = [&](QWidget*) {
            if (!c.Typed.isEmpty()) {
                page.PageNum->selectAll();
                QTest::keyClicks(page.PageNum, c.Typed);
            }
            QTest::mouseClick(page.OKBtn, Qt::LeftButton);
            return int(page.ModalResult);
        };
        // Every case ends with mrOk: a number outside 1 to 5 is brought into range, never refused.
        EXPECT_EQ(page.ShowModal(), int(mrOk));
        EXPECT_EQ(page.PageNum->value(), c.Expected);
    }
}

TEST_F(PrintFormsTest, TheGoToPageDialogAnswersItsButtonsAndEscReleased) {
    struct TCase {
        const char* Name;
        std::function<void(TGoPageForm&)> Play;
        int Expected;
    };
    const TCase cases[] = {
        {"cancel", [](TGoPageForm& p) { QTest::mouseClick(p.CancelBtn, Qt::LeftButton); },
         mrCancel},
        {"enter on ok",
         [](TGoPageForm& p) {
             p.OKBtn->setFocus();
             QTest::keyClick(p.OKBtn, Qt::Key_Return);
         },
         mrOk},
        {"esc released in the number",
         [](TGoPageForm& p) {
             p.PageNum->setFocus();
             // Escape acts only when released; the press alone leaves ModalResult at mrNone.
             QTest::keyPress(p.PageNum, Qt::Key_Escape);
             EXPECT_EQ(int(p.ModalResult), int(mrNone)) << "the press alone";
             QTest::keyRelease(p.PageNum, Qt::Key_Escape);
         },
         mrCancel},
        {"esc released on a button",
         [](TGoPageForm& p) {
             p.CancelBtn->setFocus();
             // A release on a focused button cancels as well, with no press before it.
             QTest::keyRelease(p.CancelBtn, Qt::Key_Escape);
         },
         mrCancel},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGoPageForm page(opener.get());
        dialogs.OnModal = [&](QWidget*) {
            c.Play(page);
            return int(page.ModalResult);
        };
        EXPECT_EQ(page.ShowModal(), c.Expected);
    }
}
