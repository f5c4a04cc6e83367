#pragma once
// For tests that play a user on a real modal window: when the window they
// look for is not found, nothing would close it and the test would hang
// until ctest's timeout. Past its deadline the watchdog records a failure
// and closes every modal window still open, innermost first.

#include <QStringList>
#include <QTimer>

class TModalWatchdog {
public:
    explicit TModalWatchdog(int ms = 5000);

    // The windows it closed, by class and object name.
    const QStringList& Closed() const { return m_closed; }

private:
    void Bite();

    QTimer m_timer;
    QStringList m_closed;
};
