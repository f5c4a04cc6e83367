#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

TModalWatchdog::TModalWatchdog(int ms) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Bite(); });
    m_timer.start(ms);
}

void TModalWatchdog::Bite() {
    QStringList closed;
    // A hidden window leaves the modal stack at once, so the one under it
    // comes next; one that will not close ends the walk.
    QWidget* last = nullptr;
    while (QWidget* window = QApplication::activeModalWidget()) {
        if (window == last) break;
        last = window;
        closed << QStringLiteral("%1 \"%2\"")
                      .arg(QLatin1String(window->metaObject()->className()), window->objectName());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
    if (closed.isEmpty()) return;
    m_closed += closed;
    ADD_FAILURE() << "modal windows still open at the deadline, closed: "
                  << closed.join(QStringLiteral(", ")).toStdString();
}
