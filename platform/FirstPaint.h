#pragma once
// The start-up bench's mark: once the paint under way is done, print the
// monotonic clock in nanoseconds as "first_paint N" and end the program there
// and then, without tearing anything down. Header-only, so the bench's bare
// window shares it without linking the run-time.

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

inline void ReportFirstPaintAndExit() {
    QTimer::singleShot(0, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first_paint %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        std::_Exit(0);
    });
}
