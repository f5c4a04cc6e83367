#pragma once
// Waiting in a test for what the event loop brings. Qt's QTRY_ macros end a
// GoogleTest test on a timeout by returning from it, which GoogleTest counts
// as a pass: a test waits with this and asserts on its answer.

#include <QDeadlineTimer>
#include <QTest>

// Whether done() held before ms milliseconds passed, events running meanwhile.
template <typename Predicate> [[nodiscard]] bool WaitUntil(Predicate done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}
